#include "Runner.h"

#include "index/Errors.h"

#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>

namespace artidx {

// The thread's way back to the runner: cut when the runner goes, so that a call the window
// runs after the runner has gone reaches nothing.
struct CompareRunner::Channel {
    mutable std::mutex mutex;
    mutable std::condition_variable ended;
    CompareRunner* runner = nullptr;
    Post post;  // set once, before any thread starts: called without the lock
    std::size_t threads = 0;
};

CompareRunner::CompareRunner(Post post, Handlers handlers, Compare compare)
    : channel_(std::make_shared<Channel>())
    , handlers_(std::move(handlers))
    , compare_(std::move(compare))
{
    channel_->runner = this;
    channel_->post = std::move(post);
}

CompareRunner::~CompareRunner()
{
    {
        // From here on a queued call finds no runner and does nothing. The lock is let go before
        // the joins below, as each thread takes it once more to lower the count.
        const std::lock_guard lock(channel_->mutex);
        channel_->runner = nullptr;
    }
    // All are asked to stop before the first is joined, so they wind down at the same time.
    for (Worker& worker : workers_)
        worker.thread.request_stop();
    workers_.clear();
}

void CompareRunner::Reap()
{
    std::erase_if(workers_, [](const Worker& worker) { return worker.ended->load(); });
}

void CompareRunner::Start(const std::filesystem::path& file1, const std::filesystem::path& file2, const DataPaths& data,
                          std::chrono::milliseconds wait)
{
    Start([compare = compare_, file1, file2,
           data](const CompareProgress& progress) { return compare(file1, file2, data, progress); },
          wait);
}

void CompareRunner::Start(Task task, std::chrono::milliseconds wait)
{
    Stop();
    Reap();
    const std::uint64_t run = ++run_;
    running_ = true;
    {
        const std::lock_guard lock(channel_->mutex);
        ++channel_->threads;
    }
    auto ended = std::make_shared<std::atomic<bool>>(false);
    workers_.push_back({ended, std::jthread([channel = channel_, task = std::move(task), run, wait,
                                             ended](const std::stop_token& stop) {
                            Work(channel, task, run, wait, stop);
                            const std::lock_guard lock(channel->mutex);
                            --channel->threads;
                            ended->store(true);
                            channel->ended.notify_all();
                        })});
}

void CompareRunner::Work(const std::shared_ptr<Channel>& channel, const Task& task, std::uint64_t run,
                         std::chrono::milliseconds wait, const std::stop_token& stop)
{
    // Queued to the window's thread, and run there only if the runner still waits for this run.
    const auto post = [&channel, run](std::function<void(CompareRunner&)> call) {
        channel->post([channel, run, call = std::move(call)] {
            CompareRunner* runner = nullptr;
            {
                const std::lock_guard lock(channel->mutex);
                runner = channel->runner;
            }
            if (runner != nullptr && run == runner->run_)
                call(*runner);
        });
    };
    const auto end = [&post](std::function<void(CompareRunner&)> call) {
        post([call = std::move(call)](CompareRunner& runner) {
            runner.running_ = false;
            call(runner);
        });
    };
    try {
        // Looked at every 10 ms rather than woken by the stop: MinGW's library can lose the
        // wake-up that ends a wait on a stop token, and the thread would never end.
        for (const auto until = std::chrono::steady_clock::now() + wait;
             !stop.stop_requested() && std::chrono::steady_clock::now() < until;)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (stop.stop_requested())
            throw ReadStopped();
        const auto told = [&post](const SharedResult& result) {
            post([result](CompareRunner& runner) {
                if (runner.handlers_.progress)
                    runner.handlers_.progress(result);
            });
        };
        SharedResult result = task({
            .phase =
                [&post](std::string_view phase) {
                    post([text = std::string(phase)](CompareRunner& runner) {
                        if (runner.handlers_.phase)
                            runner.handlers_.phase(text);
                    });
                },
            .indexed = told,
            .partial = told,
            .stop = stop,
        });
        end([result = std::move(result)](CompareRunner& runner) { runner.handlers_.finished(result); });
    } catch (const ReadStopped&) {
        end([](CompareRunner& runner) {
            if (runner.handlers_.stopped)
                runner.handlers_.stopped();
        });
    } catch (const CompareFailed& failed) {
        end([failure = failed.failure()](CompareRunner& runner) { runner.handlers_.failed(failure); });
    } catch (const std::exception& error) {
        end([message = std::string(error.what())](CompareRunner& runner) {
            CompareFailure failure;
            failure.message = message;
            runner.handlers_.failed(failure);
        });
    }
}

void CompareRunner::Stop()
{
    // Asking the newest thread is enough, as the ones before it were asked when it was started.
    if (!workers_.empty())
        workers_.back().thread.request_stop();
}

void CompareRunner::Abandon()
{
    Stop();
    // The run is left without a successor: its end will be dropped as stale, so running_ has to be
    // cleared here.
    ++run_;
    running_ = false;
}

std::size_t CompareRunner::Threads() const
{
    const std::lock_guard lock(channel_->mutex);
    return channel_->threads;
}

bool CompareRunner::WaitForThreads(std::chrono::milliseconds most) const
{
    std::unique_lock lock(channel_->mutex);
    return channel_->ended.wait_for(lock, most, [this] { return channel_->threads == 0; });
}

}  // namespace artidx
