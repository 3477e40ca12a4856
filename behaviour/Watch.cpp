#include "Watch.h"

#include "index/Loader.h"

namespace artidx {

namespace {

const char* Name(std::size_t i) { return i == 0 ? "first" : "second"; }

std::string Capitalised(std::string text)
{
    if (!text.empty() && text[0] >= 'a' && text[0] <= 'z')
        text[0] = static_cast<char>(text[0] - 'a' + 'A');
    return text;
}

// "the first file", "the second file" or "both files"
std::string Files(const std::array<bool, 2>& which)
{
    return which[0] && which[1] ? "both files" : "the " + std::string(Name(which[0] ? 0 : 1)) + " file";
}

const char* Is(const std::array<bool, 2>& which) { return which[0] && which[1] ? " are" : " is"; }
const char* Was(const std::array<bool, 2>& which) { return which[0] && which[1] ? " were" : " was"; }

bool SamePath(const std::filesystem::path& a, const std::filesystem::path& b) { return FullPath(a) == FullPath(b); }

}  // namespace

std::string WatchedPair::Watch(const CompareResult& result)
{
    files_ = {File{result.path1, result.stamp1}, File{result.path2, result.stamp2}};
    active_ = true;
    goneSaid_ = false;
    std::array<bool, 2> unwatchable{};
    for (std::size_t i = 0; i < 2; ++i)
        unwatchable[i] = files_[i].stamp.exists && !files_[i].stamp.regular;
    if (!unwatchable[0] && !unwatchable[1])
        return {};
    return Capitalised(Files(unwatchable)) + Is(unwatchable)
           + " not a plain file, so its changes on disk are not followed";
}

WatchVerdict WatchedPair::Check(const std::filesystem::path& field1, const std::filesystem::path& field2,
                                const FileStamp& now1, const FileStamp& now2)
{
    if (!active_)
        return {};
    const std::array<const FileStamp*, 2> now = {&now1, &now2};
    std::array<bool, 2> gone{};
    std::array<bool, 2> changed{};
    for (std::size_t i = 0; i < 2; ++i) {
        if (!files_[i].stamp.regular)
            continue;  // pipes and devices say nothing of their changes
        gone[i] = !now[i]->exists;
        changed[i] = !gone[i] && *now[i] != files_[i].stamp;
    }
    if (gone[0] || gone[1]) {
        goneSaid_ = true;
        const std::string who = Capitalised(Files(gone));
        return {WatchAction::Notice, who + Is(gone) + " gone from disk; the result shown is of the last compare"};
    }
    if (!changed[0] && !changed[1]) {
        if (!goneSaid_)
            return {};
        goneSaid_ = false;  // moved away and back again
        return {WatchAction::Notice, "Both files are back on disk as they were compared"};
    }
    goneSaid_ = false;
    const std::string who = Capitalised(Files(changed));
    const bool stillNamed = SamePath(field1, files_[0].path) && SamePath(field2, files_[1].path);
    if (!stillNamed)
        return {WatchAction::Notice,
                who + " changed on disk, but the fields name other files now; the result shown is out of date"};
    return {WatchAction::CompareAgain, who + " changed on disk and" + Was(changed) + " compared again"};
}

}  // namespace artidx
