#include "ResponsiveRead.h"

#include "index/Loader.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <chrono>
#include <future>
#include <thread>

ReadAbandoned::ReadAbandoned()
    : std::runtime_error("Reading was abandoned as the program closed.")
{
}

std::size_t ReadIndexFileResponsively(const std::filesystem::path& fileName, artidx::IndexTable& table)
{
    using namespace std::chrono_literals;
    // The thread reads into a table of its own, so that a read nobody waits for any more harms
    // nothing and a failed one leaves the caller's table as it was.
    std::packaged_task<artidx::ReadTable()> task([fileName] { return artidx::ReadIndex(fileName); });
    std::future<artidx::ReadTable> result = task.get_future();
    std::thread(std::move(task)).detach();

    if (result.wait_for(30ms) != std::future_status::ready) {
        QEventLoop loop;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            if (result.wait_for(0ms) == std::future_status::ready)
                loop.quit();
        });
        poll.start(10);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
        if (result.wait_for(0ms) != std::future_status::ready)
            throw ReadAbandoned();
    }
    const artidx::ReadTable read = result.get();
    table = *read.table;
    return read.wholeRecords;
}
