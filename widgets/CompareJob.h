#pragma once

#include "behaviour/Runner.h"
#include "index/Result.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <filesystem>
#include <memory>

Q_DECLARE_METATYPE(artidx::SharedResult)
Q_DECLARE_METATYPE(artidx::CompareFailure)

// Compares two files on a thread of its own and hands the window one finished result, or the
// failure. A file that keeps the read waiting (a pipe whose writer has not come) never holds
// up the window: a newer compare, or the end of the program, leaves that read behind.
class CompareJob final : public QObject {
    Q_OBJECT

public:
    explicit CompareJob(QObject* parent = nullptr);

    // Starts comparing; a compare still running is abandoned and says nothing more.
    void Start(const std::filesystem::path& file1, const std::filesystem::path& file2,
               const artidx::DataPaths& data = {});
    bool Running() const { return runner_.Running(); }
    // Leaves the compare running behind: nothing more is heard of it.
    void Abandon() { runner_.Abandon(); }

signals:
    // "Loading File 1", "Loading File 2", "Comparing Files", "Finished comparing".
    void Phase(const QString& text);
    void Finished(const artidx::SharedResult& result);
    void Failed(const artidx::CompareFailure& failure);

private:
    artidx::CompareRunner runner_;
};
