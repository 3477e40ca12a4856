/*
 * Holds one change notification per distinct parent folder of the given files and leaves out
 * folders that cannot be watched; Watch starts afresh each time.
 */
#include "FolderWatch.h"

#include <set>

void TFolderWatch::Watch(const std::vector<std::filesystem::path>& files)
{
    Close();
    std::set<std::filesystem::path> folders;
    for (const auto& path : files)
        folders.insert(path.parent_path());
    for (const auto& folder : folders) {
        HANDLE watch = FindFirstChangeNotificationW(folder.c_str(), FALSE,
                                                    FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_SIZE
                                                        | FILE_NOTIFY_CHANGE_LAST_WRITE);
        if (watch != INVALID_HANDLE_VALUE)
            watches_.push_back(watch);
    }
}

void TFolderWatch::Close()
{
    for (HANDLE watch : watches_)
        FindCloseChangeNotification(watch);
    watches_.clear();
}

void TFolderWatch::Changed(std::size_t index)
{
    const auto changed = watches_.begin() + static_cast<std::ptrdiff_t>(index);
    // A notification signals once and must be armed again. Erasing moves later handles down one
    // place, so indexes taken earlier no longer fit.
    if (!FindNextChangeNotification(*changed)) {
        FindCloseChangeNotification(*changed);
        watches_.erase(changed);
    }
}
