/*
 * Wraps the Win32 calls the form makes on its path fields, on tooltips and on the clipboard. Text
 * leaves a control as UTF-16 through WindowText and becomes UTF-8 in FieldText; BrowseInto starts
 * the open dialog from that path and writes the choice back to the field. TTips makes one tooltip
 * window at the first Register and adds further controls to it, so Set and Refresh do nothing
 * before then.
 */
#include "Fields.h"
#include "FileDialogs.h"
#include "Language.h"

#include "WideText.h"
#include "behaviour/Paths.h"
#include "index/Files.h"

#include <commctrl.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <system_error>

std::wstring WindowText(HWND window)
{
    // GetWindowTextW also writes a terminating null, hence the extra place; the second resize
    // drops it and follows the count really copied. For "abc" the length is 3, the buffer 4 and
    // the result 3 again.
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

std::string FieldText(HWND field) { return Utf8(WindowText(field)); }

void BrowseInto(HWND owner, HWND field, const std::string& home, bool data)
{
    const std::filesystem::path current = artidx::PathFromUtf8(artidx::PathTextAsMeant(FieldText(field), home));
    const std::wstring title =
        data ? WideTr("PathField", "Choose an art data file") : WideTr("PathField", "Choose an art index file");
    const auto file = AskOpenFile(
        owner, title,
        {{WideTr("PathField", "Art files (*.mul)"), L"*.mul"}, {WideTr("TForm1", "All files (*.*)"), L"*.*"}},
        current.parent_path());
    if (!file)
        return;
    SetWindowTextW(field, file->c_str());
    SetFocus(field);
}

void ShowEnd(HWND field)
{
    // Moving the selection here would take the caret away from where the user is typing.
    if (GetFocus() == field)
        return;
    // From the start, so that a path that fits shows whole, then to the end, where the file name is.
    SendMessageW(field, EM_SETSEL, 0, 0);
    SendMessageW(field, EM_SCROLLCARET, 0, 0);
    const int length = GetWindowTextLengthW(field);
    SendMessageW(field, EM_SETSEL, static_cast<WPARAM>(length), static_cast<LPARAM>(length));
    SendMessageW(field, EM_SCROLLCARET, 0, 0);
}

TTips::~TTips()
{
    if (tips_ != nullptr)
        DestroyWindow(tips_);
}

void TTips::Register(HWND control, wchar_t* text)
{
    const HWND owner = GetParent(control);
    if (tips_ == nullptr) {
        tips_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP,
                                CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, owner, nullptr,
                                reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(owner, GWLP_HINSTANCE)), nullptr);
        // Long paths and a slot's lines wrap rather than run off the screen.
        SendMessageW(tips_, TTM_SETMAXTIPWIDTH, 0, 600);
    }
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = owner;
    tool.uId = reinterpret_cast<UINT_PTR>(control);
    tool.lpszText = text;
    SendMessageW(tips_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
}

void TTips::Add(HWND control, const std::wstring& text)
{
    // The message wants a writable pointer. The tooltip control keeps its own copy of the text, so
    // this one may go when the method returns.
    std::wstring copy = text;
    Register(control, copy.data());
}

// This value in place of a pointer makes the control ask through TTN_GETDISPINFOW.
void TTips::AddAsked(HWND control) { Register(control, LPSTR_TEXTCALLBACKW); }

void TTips::Refresh()
{
    if (tips_ != nullptr)
        SendMessageW(tips_, TTM_POP, 0, 0);
}

void TTips::Set(HWND control, const std::wstring& text)
{
    if (tips_ == nullptr)
        return;
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    tool.hwnd = GetParent(control);
    tool.uId = reinterpret_cast<UINT_PTR>(control);
    std::wstring copy = text;
    tool.lpszText = copy.data();
    SendMessageW(tips_, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
}

void SetClipboardText(HWND owner, const std::wstring& text)
{
    if (!OpenClipboard(owner))
        return;
    EmptyClipboard();
    if (HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t))) {
        auto* chars = static_cast<wchar_t*>(GlobalLock(memory));
        std::copy(text.c_str(), text.c_str() + text.size() + 1, chars);
        GlobalUnlock(memory);
        // Once SetClipboardData succeeds the system owns the memory and it must not be freed here;
        // after a failure it is still ours.
        if (SetClipboardData(CF_UNICODETEXT, memory) == nullptr)
            GlobalFree(memory);
    }
    CloseClipboard();
}
