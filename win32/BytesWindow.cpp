#include "BytesWindow.h"

#include "SystemColours.h"
#include "WideText.h"
#include "Window.h"
#include "index/Describe.h"
#include "resource.h"

#include <array>
#include <string>

namespace {

constexpr const wchar_t* BytesClass = L"TBytes";
constexpr int BytesPerRow = artidx::SlotBytes::BytesPerRow;

}  // namespace

TBytes::TBytes(HWND owner)
{
    const auto instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(owner, GWLP_HINSTANCE));
    static const bool registered = [instance] {
        WNDCLASSEXW type{};
        type.cbSize = sizeof type;
        type.lpfnWndProc = WindowProc;
        type.hInstance = instance;
        type.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(IDI_APP));
        type.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        type.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        type.lpszClassName = BytesClass;
        return RegisterClassExW(&type) != 0;
    }();
    (void)registered;
    const UINT dpi = GetDpiForWindow(owner);
    const auto scaled = [dpi](int value) { return MulDiv(value, static_cast<int>(dpi), 96); };
    handle_ = CreateWindowExW(0, BytesClass, L"Bytes of the slot", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, CW_USEDEFAULT,
                              CW_USEDEFAULT, scaled(1140), scaled(560), owner, nullptr, instance, this);
    font_ = CreateFontW(-scaled(11), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                        CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY, DEFAULT_PITCH | FF_SWISS, L"Microsoft Sans Serif");
    fixed_ = CreateFontW(-scaled(12), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                         CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY, FIXED_PITCH | FF_MODERN, L"Consolas");
    summary_ = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX, 0, 0, 0, 0, handle_,
                               nullptr, instance, nullptr);
    table_ = CreateWindowExW(WS_EX_CLIENTEDGE, WC_LISTVIEWW, L"Bytes of both data files",
                             WS_CHILD | WS_VISIBLE | WS_TABSTOP | LVS_REPORT | LVS_OWNERDATA | LVS_SINGLESEL
                                 | LVS_SHOWSELALWAYS,
                             0, 0, 0, 0, handle_, nullptr, instance, nullptr);
    status_ = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX, 0, 0, 0, 0, handle_,
                              nullptr, instance, nullptr);
    SetWindowSubclass(table_, TableProc, 0, reinterpret_cast<DWORD_PTR>(this));
    SendMessageW(summary_, WM_SETFONT, reinterpret_cast<WPARAM>(font_), TRUE);
    SendMessageW(status_, WM_SETFONT, reinterpret_cast<WPARAM>(font_), TRUE);
    SendMessageW(table_, WM_SETFONT, reinterpret_cast<WPARAM>(fixed_), TRUE);
    ListView_SetExtendedListViewStyle(table_, LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER | LVS_EX_GRIDLINES);

    // Offset, the first file's bytes and text, then the second file's.
    HDC dc = GetDC(table_);
    HGDIOBJ old = SelectObject(dc, fixed_);
    const auto width = [dc](const wchar_t* sample) {
        SIZE extent{};
        GetTextExtentPoint32W(dc, sample, lstrlenW(sample), &extent);
        return static_cast<int>(extent.cx);
    };
    const int byteWidth = width(L"0000");
    const int textWidth = width(L"WWWWWWWWWWWWWWWWWW");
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
    }
    Layout();
}

TBytes::~TBytes()
{
    if (IsWindow(handle_))
        DestroyWindow(handle_);
    DeleteObject(font_);
    DeleteObject(fixed_);
}

bool TBytes::Owns(const MSG& message) const
{
    return message.hwnd == handle_ || IsChild(handle_, message.hwnd) != FALSE;
}

void TBytes::ShowSlot(const artidx::SharedResult& result, std::size_t slot)
{
    slot_ = slot;
    selected_.reset();
    std::string summary = artidx::BytesSummary(*result, slot);
    if (const std::string problem = bytes_.SetSlot(*result, slot); !problem.empty())
        summary += "\n" + problem;
    ListView_SetItemCountEx(table_, bytes_.RowCount(), 0);
    SetWindowTextW(summary_, Wide(summary).c_str());
    SetWindowTextW(handle_, Wide("Bytes of " + artidx::SlotName(slot)).c_str());
    SetWindowTextW(status_, L"F7: next differing byte \u00B7 Shift+F7: previous");
    InvalidateRect(table_, nullptr, TRUE);
}

void TBytes::Step(bool forward)
{
    const auto found = bytes_.FindDifference(selected_, forward);
    if (!found) {
        SetWindowTextW(status_, forward ? L"No differing byte after this one" : L"No differing byte before this one");
        return;
    }
    Select(*found);
    SetWindowTextW(status_, Wide("Byte 0x" + artidx::Hex(*found)).c_str());
}

void TBytes::Select(std::uint64_t offset)
{
    selected_ = offset;
    ListView_EnsureVisible(table_, static_cast<int>(offset / BytesPerRow), FALSE);
    InvalidateRect(table_, nullptr, FALSE);
}

void TBytes::Layout()
{
    RECT client{};
    GetClientRect(handle_, &client);
    const int dpi = static_cast<int>(GetDpiForWindow(handle_));
    const int margin = MulDiv(8, dpi, 96);
    const int summary = MulDiv(58, dpi, 96);  // the slot, both records and how many bytes differ
    const int status = MulDiv(18, dpi, 96);
    const int width = client.right - 2 * margin;
    MoveWindow(summary_, margin, margin, width, summary, TRUE);
    MoveWindow(table_, margin, 2 * margin + summary, width, client.bottom - 4 * margin - summary - status, TRUE);
    MoveWindow(status_, margin, client.bottom - margin - status, width, status, TRUE);
}

LRESULT CALLBACK TBytes::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* bytes = WindowObject<TBytes>(window, message, lParam);
    if (bytes != nullptr && message == WM_NCCREATE)
        bytes->handle_ = window;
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
    case WM_SETFOCUS: SetFocus(table_); return 0;
    // Closing only hides it, so that it opens again where it was.
    case WM_CLOSE: ShowWindow(handle_, SW_HIDE); return 0;
    default: return DefWindowProcW(handle_, message, wParam, lParam);
    }
}

LRESULT CALLBACK TBytes::TableProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR /*id*/,
                                   DWORD_PTR bytes)
{
    if (message == WM_NCDESTROY)
        RemoveWindowSubclass(window, TableProc, 0);
    if (message == WM_KEYDOWN && (wParam == VK_F7 || wParam == VK_ESCAPE)) {
        auto* self = reinterpret_cast<TBytes*>(bytes);
        if (wParam == VK_ESCAPE)
            ShowWindow(self->handle_, SW_HIDE);
        else
            self->Step(GetKeyState(VK_SHIFT) >= 0);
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
        const std::string text = artidx::BytesGrid::CellText(bytes_.RowAt(item.iItem), item.iSubItem);
        lstrcpynW(item.pszText, Wide(text).c_str(), item.cchTextMax);
        return 0;
    }
    case NM_CLICK: {
        const auto* click = reinterpret_cast<NMITEMACTIVATE*>(header);
        if (const auto offset = artidx::BytesGrid::OffsetAt(click->iItem, click->iSubItem))
            Select(*offset);
        return 0;
    }
    case NM_CUSTOMDRAW: {
        auto* draw = reinterpret_cast<NMLVCUSTOMDRAW*>(header);
        switch (draw->nmcd.dwDrawStage) {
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
            const auto cell = artidx::BytesGrid::ByteAt(draw->iSubItem);
            if (!cell)
                return CDRF_NEWFONT;
            const artidx::SlotBytes::Row& row = bytes_.RowAt(rowIndex);
            if (selected_ == artidx::BytesGrid::OffsetAt(rowIndex, draw->iSubItem)) {
                draw->clrTextBk = GetSysColor(COLOR_HIGHLIGHT);
                draw->clrText = GetSysColor(COLOR_HIGHLIGHTTEXT);
            } else if (cell->byte < row.count.at(static_cast<std::size_t>(cell->side))
                       && row.Differs(cell->side, cell->byte)) {
                draw->clrTextBk = ToColorRef(Marks().Back(artidx::DifferenceKind::Content));
                draw->clrText = ToColorRef(Marks().Text(artidx::DifferenceKind::Content));
            }
            return CDRF_NEWFONT;
        }
        default: return CDRF_DODEFAULT;
        }
    }
    default: return 0;
    }
}
