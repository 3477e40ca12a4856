#pragma once
// Compares two files on a thread of its own and hands the window what it finds: the indexes'
// result at once, the data compare's so far now and then, and one finished result or the
// failure. A compare that is stopped or left behind really stops: its thread sees the stop
// between blocks, and a pipe that keeps the read waiting is given up within 50 ms. The runner
// owns its threads and joins them; it calls the window's post without holding a lock.
#include "index/Result.h"

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

namespace artidx {

class CompareRunner {
public:
    // How a call made on the compare's thread is queued to the window's thread; each face has its own.
    using Post = std::function<void(std::function<void()>)>;
    struct Handlers {
        std::function<void(const std::string& phase)> phase;  // "Loading File 1", ..., "Finished comparing"
        // The indexes' result before the data files are read, then the data compare so far.
        std::function<void(const SharedResult&)> progress;
        // The end: the whole result, or with data files stopped part way, the result so far.
        std::function<void(const SharedResult&)> finished;
        std::function<void(const CompareFailure&)> failed;
        // Stopped while an index was read, with nothing to show.
        std::function<void()> stopped;
    };

    // How two files are compared; CompareFiles but where a test stands in for it.
    using Compare = std::function<SharedResult(const std::filesystem::path&, const std::filesystem::path&,
                                               const DataPaths&, const CompareProgress&)>;

    // One run's work, with everything it reads bound in: what the window asked for, chosen on
    // the window's thread before the run starts.
    using Task = std::function<SharedResult(const CompareProgress&)>;

    CompareRunner(Post post, Handlers handlers, Compare compare = CompareFiles);
    // Stops every compare it started and waits for their threads to end: nothing outlives it.
    ~CompareRunner();
    CompareRunner(const CompareRunner&) = delete;
    CompareRunner& operator=(const CompareRunner&) = delete;

    // Starts comparing, after a wait where one is given; a compare still running is stopped and
    // says nothing more.
    void Start(const std::filesystem::path& file1, const std::filesystem::path& file2, const DataPaths& data = {},
               std::chrono::milliseconds wait = {});
    void Start(Task task, std::chrono::milliseconds wait = {});
    bool Running() const { return running_; }
    // Asks the running compare to stop; it ends as finished with what it has, or as stopped.
    void Stop();
    // Stops the running compare, and nothing more is heard of it.
    void Abandon();

    // Compare threads that have not ended yet, this runner's own and any it stopped.
    std::size_t Threads() const;
    // Waits up to the time given for every compare thread to end; whether they all did.
    bool WaitForThreads(std::chrono::milliseconds most) const;

private:
    struct Channel;
    // A compare's thread, and whether it has ended, so that it is joined without waiting.
    struct Worker {
        std::shared_ptr<std::atomic<bool>> ended;
        std::jthread thread;
    };
    // Joins the threads that have ended.
    void Reap();
    static void Work(const std::shared_ptr<Channel>& channel, const Task& task, std::uint64_t run,
                     std::chrono::milliseconds wait, const std::stop_token& stop);

    std::shared_ptr<Channel> channel_;
    Handlers handlers_;
    Compare compare_;
    std::uint64_t run_ = 0;
    bool running_ = false;
    // Destroyed first: each thread is asked to stop and joined while the rest is still there.
    std::vector<Worker> workers_;
};

}  // namespace artidx
