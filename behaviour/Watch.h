#pragma once

// When a change on disk leads to a new compare, and what the status line says about it.
#include "index/Result.h"

#include <array>
#include <filesystem>
#include <optional>
#include <string>

namespace artidx {

enum class WatchAction {
    None,          // nothing changed
    CompareAgain,  // the fields still name the changed files: compare them again
    Notice,        // say notice, compare nothing
};

struct WatchVerdict {
    WatchAction action = WatchAction::None;
    std::string notice;  // for the status line; with CompareAgain, to say once the compare is done
};

// The pair of files behind the result shown, as they were when they were read.
class WatchedPair {
public:
    // Watches the files of the result from now on; returns what cannot be watched, to say once.
    std::string Watch(const CompareResult& result);
    bool Active() const { return active_; }
    const std::filesystem::path& Path(int file) const { return files_[static_cast<std::size_t>(file - 1)].path; }
    // Whether the file is a plain file whose changes can be seen.
    bool Watchable(int file) const { return files_[static_cast<std::size_t>(file - 1)].stamp.regular; }

    // Compares the files as they are now with the files as they were read. field1 and field2
    // are the absolute paths the fields name now.
    WatchVerdict Check(const std::filesystem::path& field1, const std::filesystem::path& field2, const FileStamp& now1,
                       const FileStamp& now2);

private:
    struct File {
        std::filesystem::path path;
        FileStamp stamp;
    };
    std::array<File, 2> files_;
    bool active_ = false;
    bool goneSaid_ = false;
};

}  // namespace artidx
