/*
 * Ties a CompareRunner to Qt: what the runner reports through its callbacks goes out as the
 * signals of a QObject.
 */
#include "CompareJob.h"

#include "Text.h"

#include <QMetaObject>

CompareJob::CompareJob(QObject* parent)
    : QObject(parent)
    , runner_(
          [this](std::function<void()> call) {
              // Queued, the call runs in the event loop of this object's thread, and Qt drops it
              // if the object is gone by then.
              QMetaObject::invokeMethod(this, std::move(call), Qt::QueuedConnection);
          },
          {
              .phase = [this](const std::string& text) { emit Phase(ToQString(text)); },
              .finished = [this](const artidx::SharedResult& result) { emit Finished(result); },
              .failed = [this](const artidx::CompareFailure& failure) { emit Failed(failure); },
          })
{
    qRegisterMetaType<artidx::SharedResult>();
    qRegisterMetaType<artidx::CompareFailure>();
}

void CompareJob::Start(const std::filesystem::path& file1, const std::filesystem::path& file2,
                       const artidx::DataPaths& data)
{
    runner_.Start(file1, file2, data);
}
