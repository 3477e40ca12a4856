#include "RegistrySettings.h"

#include "WideText.h"

namespace {

constexpr const wchar_t* Key = L"Software\\artidx-compare";

}  // namespace

std::string RegistrySettings::Text(const wchar_t* name) const
{
    DWORD size = 0;
    // The first call only asks for the size, in bytes. Should the value outgrow it before the
    // second call, that one fails and the text counts as empty.
    if (RegGetValueW(HKEY_CURRENT_USER, Key, name, RRF_RT_REG_SZ, nullptr, nullptr, &size) != ERROR_SUCCESS)
        return {};
    std::wstring text(size / sizeof(wchar_t), L'\0');
    if (RegGetValueW(HKEY_CURRENT_USER, Key, name, RRF_RT_REG_SZ, nullptr, text.data(), &size) != ERROR_SUCCESS)
        return {};
    // The size includes the terminating null: "ab" takes 6 bytes, so 3 characters are read and cut
    // to 2 here.
    text.resize(wcsnlen(text.c_str(), text.size()));
    return Utf8(text);
}

void RegistrySettings::Store(const wchar_t* name, DWORD type, const void* data, DWORD size)
{
    const LSTATUS status = RegSetKeyValueW(HKEY_CURRENT_USER, Key, name, type, data, size);
    if (status != ERROR_SUCCESS && failure_.empty())
        failure_ = "The settings could not be saved (error " + std::to_string(status) + ")";
}

artidx::RememberedFiles RegistrySettings::Remembered() const
{
    return {{Text(L"Path1"), Text(L"Path2")}, {Text(L"Data1"), Text(L"Data2")}, {Text(L"Base"), Text(L"DataBase")}};
}

void RegistrySettings::StoreText(const wchar_t* name, const std::string& text)
{
    const std::wstring wide = Wide(text);
    // The size is in bytes and counts the null: 4 characters are stored as 10 bytes.
    Store(name, REG_SZ, wide.c_str(), static_cast<DWORD>((wide.size() + 1) * sizeof(wchar_t)));
}

void RegistrySettings::Remember(const artidx::RememberedFiles& files)
{
    StoreText(L"Path1", files.indexes[0]);
    StoreText(L"Path2", files.indexes[1]);
    StoreText(L"Data1", files.data[0]);
    StoreText(L"Data2", files.data[1]);
    StoreText(L"Base", files.base[0]);
    StoreText(L"DataBase", files.base[1]);
}

std::optional<RegistrySettings::Place> RegistrySettings::Placement() const
{
    Place place{};
    DWORD size = sizeof place.placement;
    // A value of another size cannot be this structure and is dropped.
    if (RegGetValueW(HKEY_CURRENT_USER, Key, L"Placement", RRF_RT_REG_BINARY, nullptr, &place.placement, &size)
            != ERROR_SUCCESS
        || size != sizeof place.placement)
        return std::nullopt;
    place.placement.length = sizeof place.placement;
    // A place stored before the scale was kept with it was taken at 96 DPI.
    DWORD dpi = 96;
    size = sizeof dpi;
    // A missing scale, or one outside 48 to 960, falls back to 96 and the place is still used.
    if (RegGetValueW(HKEY_CURRENT_USER, Key, L"PlacementDpi", RRF_RT_REG_DWORD, nullptr, &dpi, &size) != ERROR_SUCCESS
        || dpi < 48 || dpi > 960)
        dpi = 96;
    place.dpi = dpi;
    return place;
}

void RegistrySettings::RememberPlacement(const WINDOWPLACEMENT& placement, UINT dpi)
{
    Store(L"Placement", REG_BINARY, &placement, sizeof placement);
    const DWORD value = dpi;
    Store(L"PlacementDpi", REG_DWORD, &value, sizeof value);
}

std::optional<SIZE> RegistrySettings::BytesSize() const
{
    SIZE size{};
    DWORD bytes = sizeof size;
    // A size under 100 either way counts as none stored.
    if (RegGetValueW(HKEY_CURRENT_USER, Key, L"BytesSize", RRF_RT_REG_BINARY, nullptr, &size, &bytes) != ERROR_SUCCESS
        || bytes != sizeof size || size.cx < 100 || size.cy < 100)
        return std::nullopt;
    return size;
}

void RegistrySettings::RememberBytesSize(SIZE size) { Store(L"BytesSize", REG_BINARY, &size, sizeof size); }

std::string RegistrySettings::TakeFailure()
{
    // failure_ is kept after it is told, so later failures are neither noted nor told.
    if (failure_.empty() || failureSaid_)
        return {};
    failureSaid_ = true;
    return failure_;
}
