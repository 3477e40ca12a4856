#include "Watch.h"

#include "index/Loader.h"

#include <algorithm>
#include <utility>

namespace artidx {

namespace {

constexpr const char* Names[] = {"first file", "second file", "first data file", "second data file"};

std::string Capitalised(std::string text)
{
    if (!text.empty() && text[0] >= 'a' && text[0] <= 'z')
        text[0] = static_cast<char>(text[0] - 'a' + 'A');
    return text;
}

// "the first file", "both files", "3 files"
std::string Files(const std::vector<bool>& which)
{
    const auto count = static_cast<std::size_t>(std::count(which.begin(), which.end(), true));
    if (count == 1)
        return "the " + std::string(Names[std::find(which.begin(), which.end(), true) - which.begin()]);
    return count == 2 ? "both files" : std::to_string(count) + " files";
}

std::size_t CountOf(const std::vector<bool>& which)
{
    return static_cast<std::size_t>(std::count(which.begin(), which.end(), true));
}

const char* Is(const std::vector<bool>& which) { return CountOf(which) > 1 ? " are" : " is"; }
const char* Was(const std::vector<bool>& which) { return CountOf(which) > 1 ? " were" : " was"; }

}  // namespace

std::string WatchedPair::Watch(const CompareResult& result)
{
    std::vector<std::filesystem::path> paths = {result.path1, result.path2};
    std::vector<FileStamp> stamps = {result.stamp1, result.stamp2};
    if (result.comparison.dataCompared) {
        paths.insert(paths.end(), {result.data1, result.data2});
        stamps.insert(stamps.end(), {result.dataStamp1, result.dataStamp2});
    }
    return Watch(paths, stamps);
}

std::string WatchedPair::Watch(const std::vector<std::filesystem::path>& paths, const std::vector<FileStamp>& stamps)
{
    files_.clear();
    for (std::size_t i = 0; i < paths.size() && i < stamps.size(); ++i)
        files_.push_back({paths[i], stamps[i]});
    goneSaid_ = false;
    std::vector<bool> unwatchable(files_.size());
    for (std::size_t i = 0; i < files_.size(); ++i)
        unwatchable[i] = files_[i].stamp.exists && !files_[i].stamp.regular;
    if (CountOf(unwatchable) == 0)
        return {};
    return Capitalised(Files(unwatchable)) + Is(unwatchable)
           + " not a plain file, so its changes on disk are not followed";
}

std::vector<std::filesystem::path> WatchedPair::Paths() const
{
    std::vector<std::filesystem::path> paths;
    for (const File& file : files_)
        paths.push_back(file.path);
    return paths;
}

std::string CompareAgainFailed(std::string_view why) { return "Could not compare again: " + std::string(why); }

void CompareNotices::Asked()
{
    automatic_ = false;
    pending_.clear();
}

void CompareNotices::OnChange(std::string notice)
{
    automatic_ = true;
    pending_ = std::move(notice);
}

std::vector<std::string> CompareNotices::Finished(const std::string& unwatchable, const std::string& settingsFailure)
{
    std::vector<std::string> texts;
    for (std::string text : {std::exchange(pending_, {}), unwatchable, settingsFailure}) {
        if (!text.empty())
            texts.push_back(std::move(text));
    }
    return texts;
}

std::optional<std::string> CompareNotices::Failed(std::string_view message)
{
    pending_.clear();
    if (!automatic_)
        return std::nullopt;
    return CompareAgainFailed(message);
}

WatchVerdict WatchedPair::CheckNow(const std::vector<std::filesystem::path>& fields)
{
    std::vector<FileStamp> now;
    for (const File& file : files_)
        now.push_back(StampOf(file.path));
    return Check(fields, now);
}

WatchVerdict WatchedPair::Check(const std::vector<std::filesystem::path>& fields, const std::vector<FileStamp>& now)
{
    if (files_.empty() || now.size() != files_.size())
        return {};
    std::vector<bool> gone(files_.size());
    std::vector<bool> changed(files_.size());
    for (std::size_t i = 0; i < files_.size(); ++i) {
        const FileStamp& then = files_[i].stamp;
        if (then.exists && !then.regular)
            continue;  // pipes and devices say nothing of their changes
        gone[i] = then.exists && !now[i].exists;
        changed[i] = !gone[i] && now[i] != then;
    }
    if (CountOf(gone) > 0) {
        goneSaid_ = true;
        return {WatchAction::Notice,
                Capitalised(Files(gone)) + Is(gone) + " gone from disk; the result shown is of the last compare"};
    }
    if (CountOf(changed) == 0) {
        if (!goneSaid_)
            return {};
        goneSaid_ = false;  // moved away and back again
        return {WatchAction::Notice, "The files are back on disk as they were compared"};
    }
    goneSaid_ = false;
    const std::string who = Capitalised(Files(changed));
    bool stillNamed = fields.size() == files_.size();
    for (std::size_t i = 0; stillNamed && i < files_.size(); ++i)
        stillNamed = FullPath(fields[i]) == FullPath(files_[i].path);
    if (!stillNamed)
        return {WatchAction::Notice,
                who + " changed on disk, but the fields name other files now; the result shown is out of date"};
    return {WatchAction::CompareAgain, who + " changed on disk and" + Was(changed) + " compared again"};
}

}  // namespace artidx
