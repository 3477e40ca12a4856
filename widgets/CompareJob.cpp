#include "CompareJob.h"

#include "Text.h"

#include <QMetaObject>

#include <mutex>
#include <thread>

// The thread's way back to the job: cut when the job goes, so that a read finishing after the
// window has closed reaches nothing.
struct CompareJob::Channel {
    std::mutex mutex;
    CompareJob* job = nullptr;
};

CompareJob::CompareJob(QObject* parent)
    : QObject(parent)
    , channel_(std::make_shared<Channel>())
{
    qRegisterMetaType<artidx::SharedResult>();
    qRegisterMetaType<artidx::CompareFailure>();
    channel_->job = this;
}

CompareJob::~CompareJob()
{
    const std::lock_guard lock(channel_->mutex);
    channel_->job = nullptr;
}

void CompareJob::Start(const std::filesystem::path& file1, const std::filesystem::path& file2,
                       const artidx::DataPaths& data)
{
    const std::uint64_t run = ++run_;
    running_ = true;
    // The thread owns what it reads; it is left to finish on its own if nobody waits any more.
    std::thread([channel = channel_, run, file1, file2, data] {
        const auto post = [&channel, run](std::function<void(CompareJob&)> call) {
            const std::lock_guard lock(channel->mutex);
            if (channel->job == nullptr)
                return;
            CompareJob* job = channel->job;
            QMetaObject::invokeMethod(
                job,
                [job, run, call = std::move(call)] {
                    if (run == job->run_)
                        call(*job);
                },
                Qt::QueuedConnection);
        };
        try {
            artidx::SharedResult result = artidx::CompareFiles(
                file1, file2,
                [&post](std::string_view phase) {
                    post([text = ToQString(phase)](CompareJob& job) { emit job.Phase(text); });
                },
                data);
            post([result = std::move(result)](CompareJob& job) {
                job.running_ = false;
                emit job.Finished(result);
            });
        } catch (const artidx::CompareFailed& failed) {
            post([failure = failed.failure()](CompareJob& job) {
                job.running_ = false;
                emit job.Failed(failure);
            });
        } catch (const std::exception& error) {
            post([message = std::string(error.what())](CompareJob& job) {
                job.running_ = false;
                emit job.Failed({1, message, {}, {}});
            });
        }
    }).detach();
}

void CompareJob::Abandon()
{
    ++run_;
    running_ = false;
}
