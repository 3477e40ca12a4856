#include "Watch.h"

#include "Words.h"
#include "index/Files.h"

#include <algorithm>
#include <utility>

namespace artidx {

namespace {

std::string Capitalised(std::string text)
{
    // Only the plain letters a to z are raised; a translated text that begins with any other
    // character stands as it is.
    if (!text.empty() && text[0] >= 'a' && text[0] <= 'z')
        text[0] = static_cast<char>(text[0] - 'a' + 'A');
    return text;
}

std::size_t CountOf(const std::vector<bool>& which)
{
    return static_cast<std::size_t>(std::count(which.begin(), which.end(), true));
}

// "The first file", "Both files", "3 files", to begin a sentence with.
std::string Files(const std::vector<bool>& which)
{
    const std::size_t count = CountOf(which);
    // The position of the single mark picks the name, so there may be at most four marks: {false,
    // false, true, false} gives position 2, "The first data file".
    if (count == 1) {
        const std::string names[] = {Tr("Watch", "the first file"), Tr("Watch", "the second file"),
                                     Tr("Watch", "the first data file"), Tr("Watch", "the second data file")};
        return Capitalised(names[std::find(which.begin(), which.end(), true) - which.begin()]);
    }
    return Capitalised(count == 2 ? Tr("Watch", "both files")
                                  : Filled(Tr("Watch", "%1 files"), {std::to_string(count)}));
}

// The sentence about one file or about more, with the files named.
std::string Said(const std::vector<bool>& which, const std::string& one, const std::string& more)
{
    return Filled(CountOf(which) > 1 ? more : one, {Files(which)});
}

}  // namespace

std::string WatchedPair::Watch(const CompareResult& result,
                               const std::vector<std::pair<std::filesystem::path, FileStamp>>& more)
{
    std::vector<std::filesystem::path> paths = {result.path1, result.path2};
    std::vector<FileStamp> stamps = {result.stamp1, result.stamp2};
    if (result.comparison.dataCompared) {
        paths.insert(paths.end(), {result.data1, result.data2});
        stamps.insert(stamps.end(), {result.dataStamp1, result.dataStamp2});
    }
    for (const auto& [path, stamp] : more) {
        paths.push_back(path);
        stamps.push_back(stamp);
    }
    return Watch(paths, stamps);
}

std::string WatchedPair::Watch(const std::vector<std::filesystem::path>& paths, const std::vector<FileStamp>& stamps)
{
    files_.clear();
    for (std::size_t i = 0; i < paths.size() && i < stamps.size(); ++i)
        files_.push_back({paths[i], stamps[i]});
    // What was said of the files watched before must not lead to a "back on disk" notice about
    // these.
    goneSaid_ = false;
    std::vector<bool> unwatchable(files_.size());
    // A missing file is not counted here: its appearance can still be noticed, unlike a change in
    // a pipe or device.
    for (std::size_t i = 0; i < files_.size(); ++i)
        unwatchable[i] = files_[i].stamp.exists && !files_[i].stamp.regular;
    if (CountOf(unwatchable) == 0)
        return {};
    return Said(unwatchable, Tr("Watch", "%1 is not a plain file, so its changes on disk are not followed"),
                Tr("Watch", "%1 are not a plain file, so its changes on disk are not followed"));
}

std::vector<std::filesystem::path> WatchedPair::Paths() const
{
    std::vector<std::filesystem::path> paths;
    for (const File& file : files_)
        paths.push_back(file.path);
    return paths;
}

std::string CompareAgainFailed(std::string_view why)
{
    return Filled(Tr("Watch", "Could not compare again: %1"), {why});
}

void CompareNotices::Asked()
{
    // A notice still waiting from an earlier change is dropped, or this compare would announce it
    // as its own.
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
    // The exchange empties pending_, so a notice is said once. Each text is a copy of its own,
    // which may be moved from.
    for (std::string text : {std::exchange(pending_, {}), unwatchable, settingsFailure}) {
        if (!text.empty())
            texts.push_back(std::move(text));
    }
    return texts;
}

std::optional<std::string> CompareNotices::Failed(std::string_view message)
{
    // The notice goes even when an error box follows, since it may say the files were compared
    // again.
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
    // Without one stamp for each file there is nothing to pair, and the verdict is None.
    if (files_.empty() || now.size() != files_.size())
        return {};
    std::vector<bool> gone(files_.size());
    std::vector<bool> changed(files_.size());
    for (std::size_t i = 0; i < files_.size(); ++i) {
        const FileStamp& then = files_[i].stamp;
        if (then.exists && !then.regular)
            continue;  // pipes and devices say nothing of their changes
        // A file that vanished is marked gone and not changed as well, so the two lists never name
        // the same file.
        gone[i] = then.exists && !now[i].exists;
        changed[i] = !gone[i] && now[i] != then;
    }
    // Gone files are judged first, so no compare starts while one is missing. The kept stamps stay
    // as they were, so a change in another file is still found at a later check.
    if (CountOf(gone) > 0) {
        goneSaid_ = true;
        return {WatchAction::Notice,
                Said(gone, Tr("Watch", "%1 is gone from disk; the result shown is of the last compare"),
                     Tr("Watch", "%1 are gone from disk; the result shown is of the last compare")),
                {}};
    }
    if (CountOf(changed) == 0) {
        if (!goneSaid_)
            return {};
        goneSaid_ = false;  // moved away and back again
        return {WatchAction::Notice, Tr("Watch", "The files are back on disk as they were compared"), {}};
    }
    goneSaid_ = false;
    // The counts differ once data files were added to the fields or taken out; the loop then never
    // runs, and fields is not read past its end.
    bool stillNamed = fields.size() == files_.size();
    for (std::size_t i = 0; stillNamed && i < files_.size(); ++i)
        stillNamed = FullPath(fields[i]) == FullPath(files_[i].path);
    if (!stillNamed)
        return {WatchAction::Notice,
                Filled(Tr("Watch",
                          "%1 changed on disk, but the fields name other files now; the result shown is out of date"),
                       {Files(changed)}),
                {}};
    // Check does not take over the new stamps: until Watch is called again, the same change gives
    // this verdict each time.
    return {WatchAction::CompareAgain,
            Said(changed, Tr("Watch", "%1 changed on disk and was compared again"),
                 Tr("Watch", "%1 changed on disk and were compared again")),
            Said(changed, Tr("Watch", "%1 changed on disk; Start Compare compares it again"),
                 Tr("Watch", "%1 changed on disk; Start Compare compares them again"))};
}

}  // namespace artidx
