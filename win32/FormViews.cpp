// The main window's list views: their rows' text and marks, the selection they show, the tips of
// their rows and the report's width.
#include "Form.h"
#include "SystemColours.h"
#include "WideText.h"
#include "Window.h"
#include "index/Lines.h"

#include <commctrl.h>

#include <algorithm>
#include <string_view>

namespace {

// Copies text into a control's buffer, cut to fit.
void CopyInto(std::string_view text, wchar_t* buffer, int size)
{
    if (buffer == nullptr || size <= 0)
        return;
    const std::wstring wide = Wide(text);
    const std::size_t count = std::min(wide.size(), static_cast<std::size_t>(size - 1));
    std::copy_n(wide.begin(), count, buffer);
    buffer[count] = L'\0';
}

// Clears the rows selected one by one: a list of owner data told to clear all of its rows may
// visit each of them.
void ClearSelection(HWND list)
{
    for (int row = ListView_GetNextItem(list, -1, LVNI_SELECTED); row >= 0;
         row = ListView_GetNextItem(list, row, LVNI_SELECTED))
        ListView_SetItemState(list, row, 0, LVIS_SELECTED | LVIS_FOCUSED);
}

void SelectRow(HWND list, int row)
{
    if (row >= 0 && row < ListView_GetItemCount(list)
        && ListView_GetItemState(list, row, LVIS_SELECTED | LVIS_FOCUSED) == (LVIS_SELECTED | LVIS_FOCUSED)) {
        ListView_EnsureVisible(list, row, FALSE);
        return;
    }
    ClearSelection(list);
    if (row >= 0 && row < ListView_GetItemCount(list)) {
        ListView_SetItemState(list, row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        // Shift with an arrow or a click extends from here, not from a row selected before.
        ListView_SetSelectionMark(list, row);
        ListView_EnsureVisible(list, row, FALSE);
    }
}

// Selects the rows, in order, the focus on current, unless they are so already.
void SelectRows(HWND list, const std::vector<int>& rows, int current)
{
    if (rows.empty() || rows.back() >= ListView_GetItemCount(list))
        return;
    std::vector<int> selected;
    for (int row = -1; (row = ListView_GetNextItem(list, row, LVNI_SELECTED)) >= 0;)
        selected.push_back(row);
    if (selected != rows) {
        ClearSelection(list);
        for (const int row : rows)
            ListView_SetItemState(list, row, LVIS_SELECTED, LVIS_SELECTED);
    }
    if (ListView_GetNextItem(list, -1, LVNI_FOCUSED) != current)
        ListView_SetItemState(list, current, LVIS_FOCUSED, LVIS_FOCUSED);
    ListView_EnsureVisible(list, current, FALSE);
}

int RowHeight(HWND list)
{
    RECT row{};
    if (ListView_GetItemCount(list) == 0 || !ListView_GetItemRect(list, 0, &row, LVIR_BOUNDS))
        return 1;
    return std::max(1, static_cast<int>(row.bottom - row.top));
}

}  // namespace

LRESULT TForm1::Notify(NMHDR* header)
{
    if (header->code == TTN_GETDISPINFOW && header->hwndFrom == tips_.Handle())
        return RowTip(reinterpret_cast<NMTTDISPINFOW*>(header));
    const HWND from = header->hwndFrom;
    const bool list = from == ListBox1 || from == ListBox2;
    if (!list && from != Memo1)
        return 0;
    switch (header->code) {
    case LVN_GETDISPINFOW: {
        LVITEMW& item = reinterpret_cast<NMLVDISPINFOW*>(header)->item;
        if ((item.mask & LVIF_TEXT) == 0)
            return 0;
        if (list) {
            CopyInto(View().RowText(from == ListBox1 ? 1 : 2, item.iItem), item.pszText, item.cchTextMax);
        } else if (const artidx::SharedResult& result = View().Result()) {
            CopyInto(artidx::ReportLineAt(result->comparison, static_cast<std::size_t>(item.iItem)), item.pszText,
                     item.cchTextMax);
        }
        return 0;
    }
    case LVN_ODSTATECHANGED:
        if (list && !showing_)
            PostListSelection(from);
        return 0;
    case LVN_ITEMCHANGED: {
        const auto* change = reinterpret_cast<NMLISTVIEW*>(header);
        if ((change->uChanged & LVIF_STATE) == 0 || (list && showing_))
            return 0;
        if (list && ListView_GetSelectedCount(from) > 1) {
            PostListSelection(from);
            return 0;
        }
        if (change->iItem < 0)
            return 0;
        const bool selected = (change->uNewState & LVIS_SELECTED) != 0 && (change->uOldState & LVIS_SELECTED) == 0;
        const bool focused = (change->uNewState & LVIS_FOCUSED) != 0 && (change->uOldState & LVIS_FOCUSED) == 0;
        if (from == ListBox1 && selected)
            ListBox1Click(ListBox1);
        else if (list && selected)
            session_.SelectRow(change->iItem);
        if (from == Memo1 && focused)
            session_.SelectReportLine(change->iItem);
        return 0;
    }
    case LVN_ITEMACTIVATE: {
        const auto* activated = reinterpret_cast<NMITEMACTIVATE*>(header);
        if (list && activated->iItem >= 0 && activated->iItem < View().RowCount(1))
            session_.ShowBytes(View().SlotAt(activated->iItem));
        return 0;
    }
    case NM_CUSTOMDRAW: return CustomDraw(reinterpret_cast<NMLVCUSTOMDRAW*>(header));
    default: return 0;
    }
}

LRESULT TForm1::RowTip(NMTTDISPINFOW* tip)
{
    const auto view = reinterpret_cast<HWND>(tip->hdr.idFrom);
    tipText_.clear();
    if (const auto slot = SlotUnderMouse(view))
        tipText_ = Wide(View().Details(*slot));
    tip->lpszText = tipText_.data();
    return 0;
}

std::optional<std::size_t> TForm1::SlotUnderMouse(HWND view) const
{
    LVHITTESTINFO hit{};
    GetCursorPos(&hit.pt);
    ScreenToClient(view, &hit.pt);
    const int row = ListView_HitTest(view, &hit);
    if (row < 0)
        return std::nullopt;
    if (view == Memo1)
        return View().SlotOfReportLine(static_cast<std::size_t>(row));
    if (row < View().RowCount(1))
        return View().SlotAt(row);
    return std::nullopt;
}

LRESULT TForm1::CustomDraw(NMLVCUSTOMDRAW* draw)
{
    switch (draw->nmcd.dwDrawStage) {
    case CDDS_PREPAINT: return CDRF_NOTIFYITEMDRAW;
    case CDDS_ITEMPREPAINT: {
        const HWND from = draw->nmcd.hdr.hwndFrom;
        const int row = static_cast<int>(draw->nmcd.dwItemSpec);
        const artidx::MarkColours& marks = Marks();
        // Selected rows take the colours here, the same focused or not, so that the list's own
        // pale selection never hides a mark; the mark stays as a stripe beside the selection.
        const bool selected = ListView_GetItemState(from, row, LVIS_SELECTED) != 0;
        draw->nmcd.uItemState &= ~static_cast<UINT>(CDIS_SELECTED | CDIS_FOCUS);
        const auto paint = [draw](const artidx::Rgb& back, const artidx::Rgb& text) {
            draw->clrTextBk = ToColorRef(back);
            draw->clrText = ToColorRef(text);
        };
        if (from == Memo1) {
            if (View().SelectedReportLine() == static_cast<std::size_t>(row))
                paint(marks.line, marks.lineText);
            else if (selected)
                paint(marks.selection, marks.selectionText);
            return CDRF_NEWFONT;
        }
        const auto kind = View().KindAtRow(row);
        if (selected)
            paint(marks.selection, marks.selectionText);
        else if (kind)
            paint(marks.Back(*kind), marks.Text(*kind));
        return selected && kind ? CDRF_NEWFONT | CDRF_NOTIFYPOSTPAINT : CDRF_NEWFONT;
    }
    case CDDS_ITEMPOSTPAINT: {
        const int row = static_cast<int>(draw->nmcd.dwItemSpec);
        const auto kind = View().KindAtRow(row);
        RECT bounds{};
        if (!kind || !ListView_GetItemRect(draw->nmcd.hdr.hwndFrom, row, &bounds, LVIR_BOUNDS))
            return CDRF_DODEFAULT;
        // The mark, and a line of the base between it and the selection, so it stands apart.
        const RECT mark{bounds.left, bounds.top, bounds.left + Scaled(4), bounds.bottom};
        const RECT gap{mark.right, mark.top, mark.right + Scaled(1), mark.bottom};
        SetBkColor(draw->nmcd.hdc, ToColorRef(Marks().Back(*kind)));
        ExtTextOutW(draw->nmcd.hdc, 0, 0, ETO_OPAQUE, &mark, nullptr, 0, nullptr);
        SetBkColor(draw->nmcd.hdc, GetSysColor(COLOR_WINDOW));
        ExtTextOutW(draw->nmcd.hdc, 0, 0, ETO_OPAQUE, &gap, nullptr, 0, nullptr);
        return CDRF_DODEFAULT;
    }
    default: return CDRF_DODEFAULT;
    }
}

void TForm1::SizeColumns()
{
    for (HWND list : {ListBox1, ListBox2}) {
        RECT client{};
        GetClientRect(list, &client);
        ListView_SetColumnWidth(list, 0, client.right);
    }
    RECT client{};
    GetClientRect(Memo1, &client);
    ListView_SetColumnWidth(Memo1, 0, std::max<int>(client.right, reportWidth_));
}

void TForm1::MeasureReport()
{
    // The report's lines are never wrapped: its column is as wide as its widest line.
    reportWidth_ = 0;
    const artidx::SharedResult& result = View().Result();
    if (!result)
        return;
    const std::size_t lines = artidx::ReportLineCount(result->comparison);
    std::size_t longest = 0;
    std::size_t longestLine = 0;
    for (std::size_t line = 0; line < lines; ++line) {
        const std::size_t size = std::string_view(artidx::ReportLineAt(result->comparison, line)).size();
        if (size > longest) {
            longest = size;
            longestLine = line;
        }
    }
    if (lines == 0)
        return;
    const std::wstring text = Wide(artidx::ReportLineAt(result->comparison, longestLine));
    HDC dc = GetDC(Memo1);
    HGDIOBJ old = SelectObject(dc, font_);
    SIZE extent{};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
    SelectObject(dc, old);
    ReleaseDC(Memo1, dc);
    reportWidth_ = static_cast<int>(extent.cx) + Scaled(16);
}

void TForm1::RowsChanged()
{
    ListView_SetItemCountEx(ListBox1, View().RowCount(1), LVSICF_NOSCROLL);
    ListView_SetItemCountEx(ListBox2, View().RowCount(2), LVSICF_NOSCROLL);
    const artidx::SharedResult& result = View().Result();
    ListView_SetItemCountEx(Memo1, result ? static_cast<int>(artidx::ReportLineCount(result->comparison)) : 0,
                            LVSICF_NOSCROLL);
    MeasureReport();
    SizeColumns();
    overview_->Refresh();
    ShowSelection();
}

void TForm1::MarksChanged()
{
    // The report gains lines; nothing scrolls, and the selected slot's line stays marked.
    const artidx::SharedResult& result = View().Result();
    ListView_SetItemCountEx(Memo1, result ? static_cast<int>(artidx::ReportLineCount(result->comparison)) : 0,
                            LVSICF_NOSCROLL | LVSICF_NOINVALIDATEALL);
    MeasureReport();
    ClearSelection(Memo1);
    if (const auto line = View().SelectedReportLine())
        ListView_SetItemState(Memo1, static_cast<int>(*line), LVIS_SELECTED | LVIS_FOCUSED,
                              LVIS_SELECTED | LVIS_FOCUSED);
    for (HWND list : {ListBox1, ListBox2, Memo1})
        InvalidateRect(list, nullptr, FALSE);
    overview_->Refresh();
}

void TForm1::PostListSelection(HWND list)
{
    if (!selectionPosted_)
        selectionPosted_ = PostMessageW(handle_, WM_LIST_SELECTION, reinterpret_cast<WPARAM>(list), 0) != FALSE;
}

void TForm1::ListSelectionChanged(HWND list)
{
    std::vector<int> rows;
    for (int row = -1; (row = ListView_GetNextItem(list, row, LVNI_SELECTED)) >= 0;)
        rows.push_back(row);
    if (rows.empty())
        return;
    const int focused = ListView_GetNextItem(list, -1, LVNI_FOCUSED);
    session_.SelectRowList(rows, std::find(rows.begin(), rows.end(), focused) != rows.end() ? focused : rows.front());
}

void TForm1::ShowSelection()
{
    const int row = View().SelectedRow().value_or(-1);
    const std::vector<int> rows = View().SelectedRowList();
    showing_ = true;
    for (HWND list : {ListBox1, ListBox2}) {
        if (rows.size() <= 1)
            SelectRow(list, row);
        else
            SelectRows(list, rows, row);
    }
    showing_ = false;
    const auto line = View().SelectedReportLine();
    if (line)
        SelectRow(Memo1, static_cast<int>(*line));
    else
        ClearSelection(Memo1);
    InvalidateRect(Memo1, nullptr, FALSE);
    SyncScroll(ListBox1);
}

void TForm1::SyncScroll(HWND from)
{
    const HWND other = from == ListBox1 ? ListBox2 : ListBox1;
    const int top = ListView_GetTopIndex(from);
    const int otherTop = ListView_GetTopIndex(other);
    if (top != otherTop)
        ListView_Scroll(other, 0, (top - otherTop) * RowHeight(other));
    InvalidateRect(Overview1, nullptr, FALSE);
}

void TForm1::Copy()
{
    const HWND focus = GetFocus();
    const artidx::SharedResult& result = View().Result();
    if (focus == Memo1 && result) {
        // The selected lines exactly, each ended as Windows ends lines.
        std::wstring text;
        for (int line = ListView_GetNextItem(Memo1, -1, LVNI_SELECTED); line >= 0;
             line = ListView_GetNextItem(Memo1, line, LVNI_SELECTED)) {
            text += Wide(artidx::ReportLineAt(result->comparison, static_cast<std::size_t>(line)));
            text += L"\r\n";
        }
        if (!text.empty())
            SetClipboardText(handle_, text);
    } else if (focus == ListBox1 || focus == ListBox2) {
        session_.Do(artidx::Command::CopyDetails);
    }
}
