#include "Fields.h"

#include "WideText.h"
#include "behaviour/Paths.h"
#include "index/Loader.h"

#include <commdlg.h>

#include <array>
#include <filesystem>
#include <system_error>

std::wstring WindowText(HWND window)
{
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

std::string FieldText(HWND field) { return Utf8(WindowText(field)); }

void BrowseInto(HWND owner, HWND field, const std::string& home, bool data)
{
    std::array<wchar_t, 32768> file{};
    const std::filesystem::path current = artidx::PathFromUtf8(artidx::PathTextAsMeant(FieldText(field), home));
    std::error_code error;
    const std::wstring folder =
        std::filesystem::is_directory(current.parent_path(), error) ? current.parent_path().wstring() : L"";
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = owner;
    dialog.lpstrFilter = L"Art files (*.mul)\0*.mul\0All files (*.*)\0*.*\0";
    dialog.lpstrFile = file.data();
    dialog.nMaxFile = static_cast<DWORD>(file.size());
    dialog.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
    dialog.lpstrTitle = data ? L"Choose an art data file" : L"Choose an art index file";
    dialog.Flags = OFN_FILEMUSTEXIST | OFN_NOCHANGEDIR | OFN_EXPLORER;
    if (!GetOpenFileNameW(&dialog))
        return;
    SetWindowTextW(field, file.data());
    SetFocus(field);
}
