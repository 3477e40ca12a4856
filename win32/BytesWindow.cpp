#include "BytesWindow.h"

#include "Fields.h"
#include "Language.h"
#include "SystemColours.h"
#include "WideText.h"
#include "Window.h"
#include "behaviour/Export.h"
#include "behaviour/Words.h"
#include "index/Describe.h"
#include "resource.h"

#include <windowsx.h>

#include <algorithm>
#include <array>
#include <string>
#include <utility>

namespace {

constexpr const wchar_t* BytesClass = L"TBytes";
constexpr int BytesPerRow = artidx::SlotBytes::BytesPerRow;
// Blank pixels on both sides of the letters. The column width, the drawing and the hit test must
// use the same value, or a click would land beside the letter seen.
constexpr int LetterPadding = 6;
// Numbered from 1, as TrackPopupMenu returns 0 when nothing is chosen. The order matters: the menu
// handler takes values from CopyHex2 on as the second file.
enum CopyCommand { CopyHex1 = 1, CopyArray1, CopyHex2, CopyArray2 };

// The text and background colours of a byte with its mark; CLR_INVALID leaves the background as it is.
struct ByteColours {
    COLORREF text;
    COLORREF back;
};

// Asks for the colours at each call, so a change of the system's colours shows at the next paint.
// Unmarked bytes leave the switch and get the plain window text without a background.
ByteColours ColoursOf(artidx::BytesBrowser::Mark mark)
{
    switch (mark) {
    case artidx::BytesBrowser::Mark::Cursor: return {GetSysColor(COLOR_HIGHLIGHTTEXT), GetSysColor(COLOR_HIGHLIGHT)};
    case artidx::BytesBrowser::Mark::Selected: return {ToColorRef(Marks().lineText), ToColorRef(Marks().line)};
    case artidx::BytesBrowser::Mark::Differs:
        return {ToColorRef(Marks().Text(artidx::DifferenceKind::Content)),
                ToColorRef(Marks().Back(artidx::DifferenceKind::Content))};
    case artidx::BytesBrowser::Mark::None: break;
    }
    return {GetSysColor(COLOR_WINDOWTEXT), CLR_INVALID};
}

}  // namespace

TBytes::TBytes(HWND owner, Closed closed)
    : closed_(std::move(closed))
{
    const auto instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(owner, GWLP_HINSTANCE));
    // A window class is registered once per process: the static's initialiser runs for the first
    // TBytes only, and later ones reuse the class.
    static const bool registered = [instance] {
        WNDCLASSEXW type{};
        type.cbSize = sizeof type;
        type.lpfnWndProc = WindowProc;
        type.hInstance = instance;
        type.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(IDI_APP));
        type.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        // A system colour stands in for a brush as its index plus one, so that index 0 is not
        // taken for no brush.
        type.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        type.lpszClassName = BytesClass;
        return RegisterClassExW(&type) != 0;
    }();
    (void)registered;
    const UINT dpi = GetDpiForWindow(owner);
    // Turns a length at 96 DPI into the owner's pixels: at 144 DPI, 1140 becomes 1710.
    const auto scaled = [dpi](int value) { return MulDiv(value, static_cast<int>(dpi), 96); };
    // Made without WS_VISIBLE, so it stays hidden until it is shown from outside. The last
    // argument hands this object to WindowProc, which runs before the call returns.
    handle_ = CreateWindowExW(0, BytesClass, WideTr("BytesDialog", "Bytes of the slot").c_str(),
                              WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, CW_USEDEFAULT, CW_USEDEFAULT, scaled(1140),
                              scaled(600), owner, nullptr, instance, this);
    // A negative height asks for the height of the characters, not of the line with its leading.
    font_ = CreateFontW(-scaled(11), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                        CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY, DEFAULT_PITCH | FF_SWISS, L"Microsoft Sans Serif");
    fixed_ = CreateFontW(-scaled(12), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                         CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY, FIXED_PITCH | FF_MODERN, L"Consolas");
    summary_ = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX, 0, 0, 0, 0, handle_,
                               nullptr, instance, nullptr);
    line_ = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX, 0, 0, 0, 0, handle_,
                            nullptr, instance, nullptr);
    // With LVS_OWNERDATA the list stores no rows: it is told a count and asks for the text of a
    // cell through LVN_GETDISPINFOW when it needs it.
    table_ = CreateWindowExW(WS_EX_CLIENTEDGE, WC_LISTVIEWW, WideTr("BytesView", "Bytes of both data files").c_str(),
                             WS_CHILD | WS_VISIBLE | WS_TABSTOP | LVS_REPORT | LVS_OWNERDATA | LVS_SINGLESEL, 0, 0, 0,
                             0, handle_, nullptr, instance, nullptr);
    status_ = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX, 0, 0, 0, 0, handle_,
                              nullptr, instance, nullptr);
    // The subclass keeps a plain pointer to this object, which therefore has to stay at its
    // address as long as the table lives.
    SetWindowSubclass(table_, TableProc, 0, reinterpret_cast<DWORD_PTR>(this));
    SendMessageW(summary_, WM_SETFONT, reinterpret_cast<WPARAM>(font_), TRUE);
    SendMessageW(line_, WM_SETFONT, reinterpret_cast<WPARAM>(font_), TRUE);
    SendMessageW(status_, WM_SETFONT, reinterpret_cast<WPARAM>(font_), TRUE);
    SendMessageW(table_, WM_SETFONT, reinterpret_cast<WPARAM>(fixed_), TRUE);
    ListView_SetExtendedListViewStyle(table_, LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER | LVS_EX_GRIDLINES);

    // Offset, the first file's bytes and text, then the second file's.
    HDC dc = GetDC(table_);
    // Measured in the font the table draws with; a fresh device context has another one selected,
    // and the columns would come out wrong.
    HGDIOBJ old = SelectObject(dc, fixed_);
    const auto width = [dc](const wchar_t* sample) {
        SIZE extent{};
        GetTextExtentPoint32W(dc, sample, lstrlenW(sample), &extent);
        return static_cast<int>(extent.cx);
    };
    const int byteWidth = width(L"0000");
    letterWidth_ = width(L"W");
    // Room for one letter a byte and the padding at both ends: with letters 7 pixels wide, 16 * 7
    // + 2 * 6 = 124.
    const int textWidth = BytesPerRow * letterWidth_ + 2 * LetterPadding;
    const int offsetWidth = width(L"0000000000");
    SelectObject(dc, old);
    ReleaseDC(table_, dc);
    for (int column = 0; column < artidx::BytesGrid::Columns; ++column) {
        std::wstring title = Wide(artidx::BytesGrid::Title(column));
        const bool text = artidx::BytesGrid::IsText(column);
        const int columnWidth = column == 0 ? offsetWidth : text ? textWidth : byteWidth;
        LVCOLUMNW header{};
        header.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
        header.fmt = text ? LVCFMT_LEFT : LVCFMT_CENTER;
        header.pszText = title.data();
        header.cx = columnWidth;
        ListView_InsertColumn(table_, column, &header);
        // Summed up for WholeSize, which works out from it how wide the window must be.
        columnsWidth_ += columnWidth;
    }
    // Needed here because the WM_SIZE sent while the window was being created found no table yet
    // and laid nothing out.
    Layout();
}

SIZE TBytes::WholeSize() const
{
    // The columns, the list's scroll bar and edges, and the window's margins and frame.
    const UINT dpi = GetDpiForWindow(handle_);
    RECT frame{0, 0, columnsWidth_ + GetSystemMetricsForDpi(SM_CXVSCROLL, dpi) + MulDiv(24, static_cast<int>(dpi), 96),
               MulDiv(600, static_cast<int>(dpi), 96)};
    // Grows the rectangle outwards by the frame, so left and top turn negative; the size is the
    // difference of the edges, not right and bottom alone.
    AdjustWindowRectExForDpi(&frame, WS_OVERLAPPEDWINDOW, FALSE, 0, dpi);
    return {MulDiv(frame.right - frame.left, 96, static_cast<int>(dpi)),
            MulDiv(frame.bottom - frame.top, 96, static_cast<int>(dpi))};
}

TBytes::~TBytes()
{
    // An owned window is destroyed with its owner, so the handle may be gone by now. The window
    // goes before the fonts, as its controls still use them.
    if (IsWindow(handle_))
        DestroyWindow(handle_);
    DeleteObject(font_);
    DeleteObject(fixed_);
}

bool TBytes::Owns(const MSG& message) const
{
    return message.hwnd == handle_ || IsChild(handle_, message.hwnd) != FALSE;
}

void TBytes::ShowSlot(const artidx::SharedResult& result, std::size_t slot, const std::string& notes)
{
    std::string summary = artidx::BytesSummary(*result, slot, notes);
    if (const std::string problem = browser_.Open(*result, slot); !problem.empty())
        summary += "\n" + problem;
    ListView_SetItemCountEx(table_, browser_.RowCount(), 0);
    SetWindowTextW(summary_, Wide(summary).c_str());
    SetWindowTextW(handle_,
                   Wide(artidx::Filled(artidx::Tr("BytesDialog", "Bytes of %1"), {artidx::SlotName(slot)})).c_str());
    SetWindowTextW(status_, WideTr("BytesDialog", "F7: next run · Shift+F7: previous run · Alt+F7: next byte · "
                                                  "Ctrl+C: copy as hex · Ctrl+Shift+C: as C")
                                .c_str());
    // Every slot starts at its top, then shows its first differing byte.
    ListView_EnsureVisible(table_, 0, FALSE);
    ShowCursor();
}

std::wstring TBytes::Line() const { return Wide(browser_.SummaryLine()); }

// Called after each change of cursor or selection. Without a cursor nothing scrolls, but the line
// and the marks are still brought up to date.
void TBytes::ShowCursor()
{
    if (const auto cursor = browser_.Cursor()) {
        // Offset 100 is in row 100 / 16 = 6; row 4 is brought into view first, then row 6, which
        // must come last to be the one surely visible.
        const auto row = static_cast<int>(*cursor / BytesPerRow);
        // A little of what comes before shows too.
        ListView_EnsureVisible(table_, std::max(0, row - 2), FALSE);
        ListView_EnsureVisible(table_, row, FALSE);
    }
    SetWindowTextW(line_, Line().c_str());
    // The list knows nothing of the browser's marks, so it has to be told to paint again. No
    // erasing is asked for, as the cells paint their own background.
    InvalidateRect(table_, nullptr, FALSE);
}

// With nothing to copy the clipboard keeps what it had. The line is rewritten in either case,
// since the browser's summary may differ after a copy.
void TBytes::Copy(int side, artidx::BytesBrowser::CopyForm form)
{
    if (const auto text = browser_.Copy(side, form))
        SetClipboardText(handle_, Wide(artidx::WithLineEnds(*text)));
    SetWindowTextW(line_, Line().c_str());
}

// Returns whether the key was used; TableProc passes the others on to the list. The F7, copy and
// Escape cases finish by themselves, while the arrow and page keys only set a step in bytes for
// the one Move at the end.
bool TBytes::Key(WPARAM key)
{
    const bool shift = GetKeyState(VK_SHIFT) < 0;
    const bool control = GetKeyState(VK_CONTROL) < 0;
    const bool alt = GetKeyState(VK_MENU) < 0;
    // A page is the rows in view times the bytes in a row: 20 rows make 320 bytes. At least one
    // row counts, so that the page keys still move in a very low window.
    const int page = std::max(1, ListView_GetCountPerPage(table_)) * BytesPerRow;
    std::int64_t step = 0;
    switch (key) {
    case VK_F7:
        if (alt)
            browser_.StepByte(!shift);
        else
            browser_.StepRun(!shift);
        ShowCursor();
        return true;
    case 'C':
        if (!control)
            return false;
        Copy(browser_.Side(), shift ? artidx::BytesBrowser::CopyForm::CArray : artidx::BytesBrowser::CopyForm::Hex);
        return true;
    // Goes the way of the close button, so that the size is reported here too.
    case VK_ESCAPE: SendMessageW(handle_, WM_CLOSE, 0, 0); return true;
    case VK_LEFT: step = -1; break;
    case VK_RIGHT: step = 1; break;
    case VK_UP: step = -BytesPerRow; break;
    case VK_DOWN: step = BytesPerRow; break;
    case VK_PRIOR: step = -page; break;
    case VK_NEXT: step = page; break;
    default: return false;
    }
    // With Shift held the selection is extended, otherwise the cursor just moves.
    browser_.Move(step, shift);
    ShowCursor();
    return true;
}

// Stacks the summary, the line, the table and the status from top to bottom, with the table taking
// the height left over. At 96 DPI and 600 pixels the table starts at 92 and is 474 high, ending 8
// above the status at 574.
void TBytes::Layout()
{
    RECT client{};
    GetClientRect(handle_, &client);
    const int dpi = static_cast<int>(GetDpiForWindow(handle_));
    const int margin = MulDiv(8, dpi, 96);
    const int summary = MulDiv(58, dpi, 96);  // the slot, both records and how many bytes differ
    const int line = MulDiv(18, dpi, 96);
    const int status = MulDiv(18, dpi, 96);
    const int width = client.right - 2 * margin;
    MoveWindow(summary_, margin, margin, width, summary, TRUE);
    MoveWindow(line_, margin, margin + summary, width, line, TRUE);
    const int top = 2 * margin + summary + line;
    MoveWindow(table_, margin, top, width, client.bottom - top - 2 * margin - status, TRUE);
    MoveWindow(status_, margin, client.bottom - margin - status, width, status, TRUE);
}

LRESULT CALLBACK TBytes::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* bytes = WindowObject<TBytes>(window, message, lParam);
    // CreateWindowExW has not returned yet, but messages sent during the creation already go
    // through Handle, which needs the handle.
    if (bytes != nullptr && message == WM_NCCREATE)
        bytes->handle_ = window;
    // Some messages come before WM_NCCREATE, when no object is known. The first and last messages
    // of the window's life are left to the system.
    if (bytes == nullptr || message == WM_NCCREATE || message == WM_NCDESTROY)
        return DefWindowProcW(window, message, wParam, lParam);
    return bytes->Handle(message, wParam, lParam);
}

LRESULT TBytes::Handle(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SIZE:
        if (table_ != nullptr)
            Layout();
        return 0;
    case WM_NOTIFY: return Notify(reinterpret_cast<NMHDR*>(lParam));
    // The table has the keys, so the focus must not stay on the window itself.
    case WM_SETFOCUS: SetFocus(table_); return 0;
    // Closing only hides it, so that it opens again where it was; its size is kept for next time.
    case WM_CLOSE: {
        RECT place{};
        GetWindowRect(handle_, &place);
        const int dpi = static_cast<int>(GetDpiForWindow(handle_));
        // Reported in pixels at 96 DPI, so that the size fits a screen of another scale: 1710 wide
        // at 144 DPI is told as 1140.
        if (closed_)
            closed_({MulDiv(place.right - place.left, 96, dpi), MulDiv(place.bottom - place.top, 96, dpi)});
        // The message is not passed on, as the default handling would destroy the window.
        ShowWindow(handle_, SW_HIDE);
        return 0;
    }
    case WM_CONTEXTMENU: {
        HMENU menu = CreatePopupMenu();
        AppendMenuW(menu, MF_STRING, CopyHex1, WideTr("BytesDialog", "Copy File 1 as &Hex").c_str());
        AppendMenuW(menu, MF_STRING, CopyArray1, WideTr("BytesDialog", "Copy File 1 as &C Array").c_str());
        AppendMenuW(menu, MF_STRING, CopyHex2, WideTr("BytesDialog", "Copy File 2 as He&x").c_str());
        AppendMenuW(menu, MF_STRING, CopyArray2, WideTr("BytesDialog", "Copy File 2 as C &Array").c_str());
        POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        // Both are -1 when the menu was asked for from the keyboard; it then opens at the mouse
        // pointer.
        if (at.x == -1 && at.y == -1)
            GetCursorPos(&at);
        // TPM_RETURNCMD gives the choice back as the result, so no WM_COMMAND has to be handled.
        const int chosen =
            static_cast<int>(TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON, at.x, at.y, 0, handle_, nullptr));
        DestroyMenu(menu);
        // CopyHex2, which is 3, copies side 1 as hex; CopyArray1, which is 2, copies side 0 as a C
        // array.
        if (chosen != 0)
            Copy(chosen >= CopyHex2 ? 1 : 0, chosen == CopyHex1 || chosen == CopyHex2
                                                 ? artidx::BytesBrowser::CopyForm::Hex
                                                 : artidx::BytesBrowser::CopyForm::CArray);
        return 0;
    }
    default: return DefWindowProcW(handle_, message, wParam, lParam);
    }
}

// Stands before the list's own procedure and turns keys, clicks and drags into moves of the
// browser's cursor.
LRESULT CALLBACK TBytes::TableProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR /*id*/,
                                   DWORD_PTR bytes)
{
    if (message == WM_NCDESTROY)
        RemoveWindowSubclass(window, TableProc, 0);
    // The browser has the keys: the list's own would move a row, not a byte. Alt+F7 comes as a
    // system key.
    auto* self = reinterpret_cast<TBytes*>(bytes);
    if ((message == WM_KEYDOWN || (message == WM_SYSKEYDOWN && wParam == VK_F7)) && self->Key(wParam))
        return 0;
    if (message == WM_LBUTTONDOWN || (message == WM_MOUSEMOVE && (wParam & MK_LBUTTON) != 0)) {
        LVHITTESTINFO hit{};
        hit.pt = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        if (ListView_SubItemHitTest(window, &hit) >= 0) {
            std::optional<std::pair<std::uint64_t, int>> byte;
            if (artidx::BytesGrid::IsText(hit.iSubItem)) {
                RECT cell{};
                ListView_GetSubItemRect(window, hit.iItem, hit.iSubItem, LVIR_BOUNDS, &cell);
                // The letter under the mouse: with letters 7 wide, 48 pixels into the cell gives
                // (48 - 6) / 7 = 6, and in row 2 that is offset 2 * 16 + 6 = 38. The clamp gives
                // the padding to the nearest letter.
                const int at = std::clamp(static_cast<int>(hit.pt.x - cell.left - LetterPadding) / self->letterWidth_,
                                          0, BytesPerRow - 1);
                byte = std::pair{static_cast<std::uint64_t>(hit.iItem) * BytesPerRow + static_cast<std::uint64_t>(at),
                                 hit.iSubItem == artidx::BytesGrid::TextColumn1 ? 0 : 1};
            } else if (const auto offset = artidx::BytesGrid::OffsetAt(hit.iItem, hit.iSubItem)) {
                byte = std::pair{*offset, artidx::BytesGrid::ByteAt(hit.iSubItem)->side};
            }
            if (byte) {
                const bool extend = message == WM_MOUSEMOVE || (wParam & MK_SHIFT) != 0;
                // A drag keeps the side it began on, even when the mouse strays into the other
                // file's columns.
                self->browser_.Place(byte->first, message == WM_MOUSEMOVE ? self->browser_.Side() : byte->second,
                                     extend);
                SetFocus(window);
                self->ShowCursor();
            }
        }
        // Kept from the list, which would start selecting rows; mouse moves still go on to it.
        if (message == WM_LBUTTONDOWN)
            return 0;
    }
    return DefSubclassProc(window, message, wParam, lParam);
}

LRESULT TBytes::Notify(NMHDR* header)
{
    if (header->hwndFrom != table_)
        return 0;
    switch (header->code) {
    case LVN_GETDISPINFOW: {
        LVITEMW& item = reinterpret_cast<NMLVDISPINFOW*>(header)->item;
        if ((item.mask & LVIF_TEXT) == 0 || item.cchTextMax <= 0)
            return 0;
        const std::string text = artidx::BytesGrid::CellText(browser_.Bytes().RowAt(item.iItem), item.iSubItem);
        // Copies no more than the list's buffer holds, the closing zero included.
        lstrcpynW(item.pszText, Wide(text).c_str(), item.cchTextMax);
        return 0;
    }
    case NM_CUSTOMDRAW: {
        auto* draw = reinterpret_cast<NMLVCUSTOMDRAW*>(header);
        switch (draw->nmcd.dwDrawStage) {
        // The list asks cell by cell only if told to: this answer brings the item stage, and that
        // one's answer brings the cell stage.
        case CDDS_PREPAINT: return CDRF_NOTIFYITEMDRAW;
        case CDDS_ITEMPREPAINT:
            // The selected byte is marked, not its whole row.
            draw->nmcd.uItemState &= ~static_cast<UINT>(CDIS_SELECTED | CDIS_FOCUS);
            return CDRF_NOTIFYSUBITEMDRAW;
        case CDDS_ITEMPREPAINT | CDDS_SUBITEM: {
            // Settings carry from one cell to the next: each cell sets its own.
            draw->clrText = GetSysColor(COLOR_WINDOWTEXT);
            draw->clrTextBk = GetSysColor(COLOR_WINDOW);
            const int rowIndex = static_cast<int>(draw->nmcd.dwItemSpec);
            if (artidx::BytesGrid::IsText(draw->iSubItem)) {
                DrawLetters(*draw, rowIndex, draw->iSubItem == artidx::BytesGrid::TextColumn1 ? 0 : 1);
                // The letters are already drawn, and the list must not write its own text over
                // them.
                return CDRF_SKIPDEFAULT;
            }
            const auto cell = artidx::BytesGrid::ByteAt(draw->iSubItem);
            // A column that stands for no byte, such as the offset, keeps the plain colours set
            // above.
            if (!cell)
                return CDRF_NEWFONT;
            const ByteColours colours = ColoursOf(browser_.MarkAt(rowIndex, cell->side, cell->byte));
            draw->clrText = colours.text;
            if (colours.back != CLR_INVALID)
                draw->clrTextBk = colours.back;
            return CDRF_NEWFONT;
        }
        default: return CDRF_DODEFAULT;
        }
    }
    default: return 0;
    }
}

// Paints a text cell whole, because the list can give a cell one pair of colours only, while here
// neighbouring bytes may have different marks.
void TBytes::DrawLetters(NMLVCUSTOMDRAW& draw, int row, int side)
{
    // A letter a byte, each marked as its hex is.
    RECT cell{};
    ListView_GetSubItemRect(table_, row, draw.iSubItem, LVIR_BOUNDS, &cell);
    HDC dc = draw.nmcd.hdc;
    // A system brush belongs to the system and is not deleted, unlike the brushes made for the
    // marks below.
    HBRUSH window = GetSysColorBrush(COLOR_WINDOW);
    FillRect(dc, &cell, window);
    const artidx::SlotBytes::Row& bytes = browser_.Bytes().RowAt(row);
    HGDIOBJ old = SelectObject(dc, fixed_);
    SetBkMode(dc, TRANSPARENT);
    // The sides are counted apart, as one file may have fewer bytes in this row than the other;
    // the rest of the cell stays blank.
    for (int byte = 0; byte < bytes.count.at(static_cast<std::size_t>(side)); ++byte) {
        RECT place{cell.left + LetterPadding + byte * letterWidth_, cell.top,
                   cell.left + LetterPadding + (byte + 1) * letterWidth_, cell.bottom};
        const ByteColours colours = ColoursOf(browser_.MarkAt(row, side, byte));
        if (colours.back != CLR_INVALID) {
            HBRUSH brush = CreateSolidBrush(colours.back);
            FillRect(dc, &place, brush);
            DeleteObject(brush);
        }
        SetTextColor(dc, colours.text);
        const std::wstring letter = Wide(bytes.Letter(side, byte));
        DrawTextW(dc, letter.c_str(), static_cast<int>(letter.size()), &place,
                  DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
    SelectObject(dc, old);
}
