#pragma once
// What the window remembers between runs, under HKEY_CURRENT_USER\Software\artidx-compare.
#include <windows.h>

#include <array>
#include <optional>
#include <string>

class Settings {
public:
    // The last two index files that compared successfully, as UTF-8.
    std::array<std::string, 2> Paths() const;
    void RememberPaths(const std::string& path1, const std::string& path2);
    std::array<std::string, 2> DataPaths() const;
    void RememberDataPaths(const std::string& data1, const std::string& data2);
    std::optional<WINDOWPLACEMENT> Placement() const;
    void RememberPlacement(const WINDOWPLACEMENT& placement);
    // Why settings could not be saved, once; empty when they could.
    std::string TakeFailure();

private:
    std::string Text(const wchar_t* name) const;
    void Store(const wchar_t* name, DWORD type, const void* data, DWORD size);
    void StoreText(const wchar_t* name, const std::string& text);
    std::string failure_;
    bool failureSaid_ = false;
};
