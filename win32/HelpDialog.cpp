/*
 * Shows a text in a modal dialog sized to that text. ShowHelp turns each line feed into a CR LF
 * pair and passes a HelpText on its own stack to the dialog; on WM_INITDIALOG, HelpProc creates
 * the font and has FitToText measure with it, then size the box and place the button and the
 * dialog. DialogBoxParamW returns only once the dialog has ended, so the struct outlives its use
 * and the font is deleted last.
 */
#include "HelpDialog.h"

#include "WideText.h"
#include "resource.h"

#include <algorithm>

namespace {

// The font stays null when the dialog never gets as far as WM_INITDIALOG.
struct HelpText {
    std::wstring text;
    HFONT font = nullptr;
};

// Sizes the help's box to its longest line and its lines, within the work area, so that the
// lines stand as written; the dialog and its button follow.
void FitToText(HWND dialog, HWND text, HFONT font, const std::wstring& help)
{
    HDC dc = GetDC(text);
    const HGDIOBJ old = SelectObject(dc, font);
    SIZE letter{};
    // The font is asked for as fixed pitch, so one letter gives the width of every column.
    GetTextExtentPoint32W(dc, L"M", 1, &letter);
    SelectObject(dc, old);
    ReleaseDC(text, dc);
    std::size_t columns = 0;
    // Counting starts at 1 because the last line needs no line feed: "ab\r\nc" gives 2 lines and 2
    // columns.
    std::size_t lines = 1;
    std::size_t column = 0;
    for (const wchar_t c : help) {
        if (c == L'\n') {
            ++lines;
            column = 0;
        } else if (c != L'\r') {
            columns = std::max(columns, ++column);
        }
    }
    const UINT dpi = GetDpiForWindow(dialog);
    const int edges = 2 * GetSystemMetricsForDpi(SM_CXEDGE, dpi) + MulDiv(8, static_cast<int>(dpi), 96);
    int width = static_cast<int>(columns) * letter.cx + edges + GetSystemMetricsForDpi(SM_CXVSCROLL, dpi);
    int height = static_cast<int>(lines) * letter.cy + edges + GetSystemMetricsForDpi(SM_CYHSCROLL, dpi);
    RECT box{};
    GetWindowRect(text, &box);
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&box), 2);
    RECT outer{};
    GetWindowRect(dialog, &outer);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(dialog, MONITOR_DEFAULTTONEAREST), &monitor);
    const RECT& work = monitor.rcWork;
    // What the dialog has beside the box: its margins, the button's row and its frame.
    const int besideX = (outer.right - outer.left) - (box.right - box.left);
    const int besideY = (outer.bottom - outer.top) - (box.bottom - box.top);
    // The width never falls below the box's present one unless the work area forces it; the height
    // may also shrink to a short text.
    width = std::min(std::max(width, static_cast<int>(box.right - box.left)),
                     static_cast<int>(work.right - work.left) - besideX);
    height = std::min(height, static_cast<int>(work.bottom - work.top) - besideY);
    const int grownX = width - (box.right - box.left);
    const int grownY = height - (box.bottom - box.top);
    SetWindowPos(text, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER);
    const HWND ok = GetDlgItem(dialog, IDOK);
    RECT button{};
    GetWindowRect(ok, &button);
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&button), 2);
    // The button moves by what the box grew, or shrank when negative, and so keeps its distance
    // from the box's lower right corner.
    SetWindowPos(ok, nullptr, button.left + grownX, button.top + grownY, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    const int wholeX = (outer.right - outer.left) + grownX;
    const int wholeY = (outer.bottom - outer.top) + grownY;
    SetWindowPos(dialog, nullptr, work.left + ((work.right - work.left) - wholeX) / 2,
                 work.top + ((work.bottom - work.top) - wholeY) / 2, wholeX, wholeY, SWP_NOZORDER);
}

INT_PTR CALLBACK HelpProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG) {
        auto* help = reinterpret_cast<HelpText*>(lParam);
        const HWND text = GetDlgItem(dialog, IDC_HELP_TEXT);
        // A negative height asks for the height of the characters, not of the cell: 9 points are
        // -12 at 96 DPI.
        const int height = -MulDiv(9, static_cast<int>(GetDpiForWindow(dialog)), 72);
        help->font = CreateFontW(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                                 CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY, FIXED_PITCH | FF_MODERN, L"Consolas");
        SendMessageW(text, WM_SETFONT, reinterpret_cast<WPARAM>(help->font), FALSE);
        SetWindowTextW(text, help->text.c_str());
        FitToText(dialog, text, help->font, help->text);
        SetFocus(GetDlgItem(dialog, IDOK));
        // FALSE keeps the focus just set; TRUE would let the dialog manager choose the control.
        return FALSE;
    }
    // Esc and the close box arrive as IDCANCEL.
    if (message == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
        EndDialog(dialog, IDOK);
        return TRUE;
    }
    return FALSE;
}

}  // namespace

void ShowHelp(HINSTANCE instance, const std::string& text)
{
    HelpText help;
    for (const wchar_t c : Wide(text))
        help.text += c == L'\n' ? std::wstring(L"\r\n") : std::wstring(1, c);
    DialogBoxParamW(instance, MAKEINTRESOURCEW(IDD_HELP), nullptr, HelpProc, reinterpret_cast<LPARAM>(&help));
    if (help.font != nullptr)
        DeleteObject(help.font);
}
