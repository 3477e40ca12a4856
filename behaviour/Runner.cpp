#include "Runner.h"

#include "index/Loader.h"

#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>

namespace artidx {

// The thread's way back to the runner: cut when the runner goes, so that a read finishing after
// the window has closed reaches nothing.
struct CompareRunner::Channel {
    mutable std::mutex mutex;
    mutable std::condition_variable ended;
    CompareRunner* runner = nullptr;
    Post post;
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
    stop_.request_stop();
    {
        const std::lock_guard lock(channel_->mutex);
        channel_->runner = nullptr;
    }
    WaitForThreads(std::chrono::milliseconds(200));
}

void CompareRunner::Start(const std::filesystem::path& file1, const std::filesystem::path& file2, const DataPaths& data,
                          std::chrono::milliseconds wait)
{
    stop_.request_stop();
    stop_ = std::stop_source();
    const std::uint64_t run = ++run_;
    running_ = true;
    {
        const std::lock_guard lock(channel_->mutex);
        ++channel_->threads;
    }
    // The thread owns what it reads; nobody waits for it, and it ends soon after a stop.
    std::thread([channel = channel_, compare = compare_, run, file1, file2, data, wait, stop = stop_.get_token()] {
        const auto post = [&channel, run](std::function<void(CompareRunner&)> call) {
            const std::lock_guard lock(channel->mutex);
            if (channel->runner == nullptr)
                return;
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
            SharedResult result = compare(file1, file2, data,
                                          {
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
                runner.handlers_.failed({1, message, {}, {}});
            });
        }
        const std::lock_guard lock(channel->mutex);
        --channel->threads;
        channel->ended.notify_all();
    }).detach();
}

void CompareRunner::Stop() { stop_.request_stop(); }

void CompareRunner::Abandon()
{
    stop_.request_stop();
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
