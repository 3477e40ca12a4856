#pragma once
// What the window remembers between runs, under HKEY_CURRENT_USER\Software\artidx-compare.
#include "behaviour/Session.h"

#include <windows.h>

#include <array>
#include <optional>
#include <string>

class RegistrySettings final : public artidx::PathStore {
public:
    // The files of the last compare the user made, as UTF-8.
    artidx::RememberedFiles Remembered() const override;
    void Remember(const artidx::RememberedFiles& files) override;
    // The window's place and the screen scale it was taken at.
    struct Place {
        WINDOWPLACEMENT placement;
        UINT dpi;
    };
    std::optional<Place> Placement() const;
    void RememberPlacement(const WINDOWPLACEMENT& placement, UINT dpi);
    // The bytes window's size when it last closed, in pixels at 96 DPI.
    std::optional<SIZE> BytesSize() const;
    void RememberBytesSize(SIZE size);
    // Why settings could not be saved, once; empty when they could.
    std::string TakeFailure() override;

private:
    std::string Text(const wchar_t* name) const;
    void Store(const wchar_t* name, DWORD type, const void* data, DWORD size);
    void StoreText(const wchar_t* name, const std::string& text);
    std::string failure_;
    bool failureSaid_ = false;
};
