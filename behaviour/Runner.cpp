#include "Runner.h"

#include <mutex>
#include <thread>
#include <utility>

namespace artidx {

// The thread's way back to the runner: cut when the runner goes, so that a read finishing after
// the window has closed reaches nothing.
struct CompareRunner::Channel {
    std::mutex mutex;
    CompareRunner* runner = nullptr;
    Post post;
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
    const std::lock_guard lock(channel_->mutex);
    channel_->runner = nullptr;
}

void CompareRunner::Start(const std::filesystem::path& file1, const std::filesystem::path& file2, const DataPaths& data,
                          std::chrono::milliseconds wait)
{
    const std::uint64_t run = ++run_;
    running_ = true;
    // The thread owns what it reads; it is left to finish on its own if nobody waits any more.
    std::thread([channel = channel_, compare = compare_, run, file1, file2, data, wait] {
        if (wait.count() > 0)
            std::this_thread::sleep_for(wait);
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
        try {
            SharedResult result = compare(
                file1, file2,
                [&post](std::string_view phase) {
                    post([text = std::string(phase)](CompareRunner& runner) {
                        if (runner.handlers_.phase)
                            runner.handlers_.phase(text);
                    });
                },
                data);
            post([result = std::move(result)](CompareRunner& runner) {
                runner.running_ = false;
                runner.handlers_.finished(result);
            });
        } catch (const CompareFailed& failed) {
            post([failure = failed.failure()](CompareRunner& runner) {
                runner.running_ = false;
                runner.handlers_.failed(failure);
            });
        } catch (const std::exception& error) {
            post([message = std::string(error.what())](CompareRunner& runner) {
                runner.running_ = false;
                runner.handlers_.failed({1, message, {}, {}});
            });
        }
    }).detach();
}

void CompareRunner::Abandon()
{
    ++run_;
    running_ = false;
}

}  // namespace artidx
