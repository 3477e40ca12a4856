#pragma once
// Watches the folders of files for a file written, renamed over, or moved away and back; the
// message loop waits on the handles and says which one woke it.
#include <windows.h>

#include <filesystem>
#include <vector>

class TFolderWatch {
public:
    TFolderWatch() = default;
    ~TFolderWatch() { Close(); }
    TFolderWatch(const TFolderWatch&) = delete;
    TFolderWatch& operator=(const TFolderWatch&) = delete;

    void Watch(const std::vector<std::filesystem::path>& files);
    void Close();
    const std::vector<HANDLE>& Handles() const { return watches_; }
    // The handle at index woke the loop: it waits for the next change, or goes if it cannot.
    void Changed(std::size_t index);

private:
    std::vector<HANDLE> watches_;
};
