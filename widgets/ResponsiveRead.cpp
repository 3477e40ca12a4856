#include "ResponsiveRead.h"

#include "index/Loader.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <chrono>
#include <future>
#include <memory>
#include <thread>

ReadAbandoned::ReadAbandoned()
    : std::runtime_error("Reading was abandoned as the program closed.")
{
}

std::size_t ReadIndexFileResponsively(const std::filesystem::path& fileName, artidx::IndexTable& table)
{
    using namespace std::chrono_literals;
    // The thread owns what it reads into, so that a read nobody waits for any more harms nothing.
    auto scratch = std::make_shared<artidx::IndexTable>();
    std::packaged_task<std::size_t()> task([fileName, scratch] { return artidx::ReadIndexFile(fileName, *scratch); });
    std::future<std::size_t> result = task.get_future();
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
    const std::size_t whole = result.get();
    table = *scratch;
    return whole;
}
