#pragma once
// Compares two files on a thread of its own and hands the window one finished result, or the
// failure. A file that keeps the read waiting (a pipe whose writer has not come) never holds up
// the window: a newer compare, or the end of the program, leaves that read behind.
#include "index/Result.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace artidx {

class CompareRunner {
public:
    // How a call made on the compare's thread is queued to the window's thread; each face has its own.
    using Post = std::function<void(std::function<void()>)>;
    struct Handlers {
        std::function<void(const std::string& phase)> phase;  // "Loading File 1", ..., "Finished comparing"
        std::function<void(const SharedResult&)> finished;
        std::function<void(const CompareFailure&)> failed;
    };

    // How two files are compared; CompareFiles but where a test stands in for it.
    using Compare = std::function<SharedResult(const std::filesystem::path&, const std::filesystem::path&,
                                               const std::function<void(std::string_view)>&, const DataPaths&)>;

    CompareRunner(Post post, Handlers handlers, Compare compare = CompareFiles);
    ~CompareRunner();
    CompareRunner(const CompareRunner&) = delete;
    CompareRunner& operator=(const CompareRunner&) = delete;

    // Starts comparing, after a wait where one is given; a compare still running is abandoned and
    // says nothing more.
    void Start(const std::filesystem::path& file1, const std::filesystem::path& file2, const DataPaths& data = {},
               std::chrono::milliseconds wait = {});
    bool Running() const { return running_; }
    // Leaves the compare running behind: nothing more is heard of it.
    void Abandon();

private:
    struct Channel;
    std::shared_ptr<Channel> channel_;
    Handlers handlers_;
    Compare compare_;
    std::uint64_t run_ = 0;
    bool running_ = false;
};

}  // namespace artidx
