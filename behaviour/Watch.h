#pragma once

// When a change on disk leads to a new compare, and what the status line says about it.
#include "index/Result.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace artidx {

// How long the files must be quiet after a change before they are compared again, so that a
// file being written is read once it is whole.
inline constexpr int SettleMilliseconds = 300;

// What the status line says when a compare started by a change on disk fails.
std::string CompareAgainFailed(std::string_view why);

// What the window says as a compare ends. One started by a change on disk says, once done, what
// changed, and says a failure in the status line; one the user asked for fails in an error box.
class CompareNotices {
public:
    void Asked();
    void OnChange(std::string notice);
    // The texts to say in turn once the compare has finished, the empty ones left out.
    std::vector<std::string> Finished(const std::string& unwatchable, const std::string& settingsFailure);
    // The status text for a failed compare started by a change on disk; nothing for an error box.
    std::optional<std::string> Failed(std::string_view message);

private:
    bool automatic_ = false;
    std::string pending_;
};

enum class WatchAction : std::uint8_t {
    None,          // nothing changed
    CompareAgain,  // the fields still name the changed files: compare them again
    Notice,        // say notice, compare nothing
};

struct WatchVerdict {
    WatchAction action = WatchAction::None;
    std::string notice;  // for the status line; with CompareAgain, to say once the compare is done
    // With CompareAgain, what to say instead where the user stopped the compare: the change
    // waits for them.
    std::string waiting;
};

// The files behind the result shown, the two indexes and any data files, as they were read.
class WatchedPair {
public:
    // Watches the files of the result from now on, and any more given; returns what cannot be
    // watched, to say once.
    std::string Watch(const CompareResult& result,
                      const std::vector<std::pair<std::filesystem::path, FileStamp>>& more = {});
    // Watches these files from now on, as they were when stamped; one missing then counts as
    // changed once it is there.
    std::string Watch(const std::vector<std::filesystem::path>& paths, const std::vector<FileStamp>& stamps);
    bool Active() const { return !files_.empty(); }
    std::vector<std::filesystem::path> Paths() const;

    // Compares the files as they are now with the files as they were read. fields are the
    // absolute paths the fields name now, in the same order: indexes, then any data files.
    WatchVerdict Check(const std::vector<std::filesystem::path>& fields, const std::vector<FileStamp>& now);
    // The same, with the files' stamps taken now.
    WatchVerdict CheckNow(const std::vector<std::filesystem::path>& fields);

private:
    struct File {
        std::filesystem::path path;
        FileStamp stamp;
    };
    std::vector<File> files_;
    bool goneSaid_ = false;
};

}  // namespace artidx
