#include "Form.h"
#include "FileDialogs.h"

#include "Fields.h"
#include "Language.h"
#include "StoredLayout.h"
#include "SystemColours.h"
#include "WideText.h"
#include "Window.h"
#include "behaviour/Layout.h"
#include "behaviour/Words.h"
#include "index/Lines.h"
#include "resource.h"

#include <commctrl.h>
#include <commdlg.h>
#include <shellapi.h>
#include <shlwapi.h>
#include <windowsx.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <utility>

namespace {

constexpr const wchar_t* FormClass = L"TForm1";
constexpr const wchar_t* ErrorTitle = L"artidx-compare";
// A call from the compare's thread, queued to the window's; lParam owns a std::function<void()>.
constexpr UINT WM_RUN_CALL = WM_APP + 1;
constexpr UINT_PTR SettleTimer = 1;
constexpr int MinimumWidth = 480;
constexpr int MinimumHeight = 300;
constexpr int BrowseWidth = 18;

std::string Home()
{
    const wchar_t* home = _wgetenv(L"USERPROFILE");
    return home != nullptr ? Utf8(home) : std::string();
}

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
        ListView_EnsureVisible(list, row, FALSE);
    }
}

int RowHeight(HWND list)
{
    RECT row{};
    if (ListView_GetItemCount(list) == 0 || !ListView_GetItemRect(list, 0, &row, LVIR_BOUNDS))
        return 1;
    return std::max(1, static_cast<int>(row.bottom - row.top));
}

}  // namespace

TForm1::TForm1(HINSTANCE instance)
    : home_(Home())
    , session_(
          *this, settings_,
          [this](std::function<void()> call) {
              auto* queued = new std::function<void()>(std::move(call));
              if (!PostMessageW(handle_, WM_RUN_CALL, 0, reinterpret_cast<LPARAM>(queued)))
                  delete queued;
          },
          home_)
{
    static const bool registered = [instance] {
        INITCOMMONCONTROLSEX controls{sizeof controls, ICC_LISTVIEW_CLASSES | ICC_BAR_CLASSES | ICC_STANDARD_CLASSES};
        InitCommonControlsEx(&controls);
        WNDCLASSEXW form{};
        form.cbSize = sizeof form;
        form.lpfnWndProc = WindowProc;
        form.hInstance = instance;
        form.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(IDI_APP));
        form.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        form.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        form.lpszClassName = FormClass;
        RegisterClassExW(&form);
        return true;
    }();
    (void)registered;

    constexpr DWORD style = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
    handle_ = CreateWindowExW(WS_EX_ACCEPTFILES, FormClass, StoredCaption, style, CW_USEDEFAULT, CW_USEDEFAULT,
                              CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, instance, this);
    if (handle_ == nullptr)
        throw std::runtime_error("The window could not be created.");
    dpi_ = GetDpiForWindow(handle_);
    CreateControls();
    ApplyDpi(dpi_);
    // The stored layout's client area, at this screen's scale; the window's place is the frame's.
    RECT outer{0, 0, Scaled(StoredWidth), Scaled(StoredHeight)};
    AdjustWindowRectExForDpi(&outer, style, FALSE, WS_EX_ACCEPTFILES, dpi_);
    SetWindowPos(handle_, nullptr, 232, 129, outer.right - outer.left, outer.bottom - outer.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    // The stored place where the window fits there, at this scale; moved onto the screen if not.
    KeepOnScreen();
    Anchor();
}

TForm1::~TForm1()
{
    session_.Abandon();
    bytes_.reset();
    if (IsWindow(handle_))
        DestroyWindow(handle_);
    watch_.Close();
    if (font_ != nullptr)
        DeleteObject(font_);
}

void TForm1::CreateControls()
{
    const auto instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(handle_, GWLP_HINSTANCE));
    // Above the dialog commands (IDOK is 1), so that a control's notices are never taken for them.
    int id = 1000;
    const auto make = [&](DWORD extended, const wchar_t* type, const wchar_t* text, DWORD style) {
        HWND control = CreateWindowExW(extended, type, text, WS_CHILD | style, 0, 0, 0, 0, handle_,
                                       reinterpret_cast<HMENU>(static_cast<INT_PTR>(id++)), instance, this);
        SetWindowSubclass(control, ControlProc, 0, reinterpret_cast<DWORD_PTR>(this));
        return control;
    };
    // Made in the order Tab takes: the fields, the button, the lists, the report.
    constexpr DWORD field = WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL;
    // Screen readers name a field by the static text just before it; these labels never show.
    const auto label = [&](const std::wstring& text) {
        CreateWindowExW(0, L"STATIC", text.c_str(), WS_CHILD, 0, 0, 0, 0, handle_, nullptr, instance, nullptr);
    };
    label(WideTr("TForm1", "First file (installed)"));
    Edit1 = make(WS_EX_CLIENTEDGE, L"EDIT", StoredEdit1Text, field);
    label(WideTr("TForm1", "Second file (working copy)"));
    Edit2 = make(WS_EX_CLIENTEDGE, L"EDIT", StoredEdit2Text, field);
    // The data files' fields show only when asked for, so the window starts as it always has.
    label(WideTr("TForm1", "Data file of the first file"));
    Data1 = make(WS_EX_CLIENTEDGE, L"EDIT", L"", field & ~WS_VISIBLE);
    label(WideTr("TForm1", "Data file of the second file"));
    Data2 = make(WS_EX_CLIENTEDGE, L"EDIT", L"", field & ~WS_VISIBLE);
    Button1 = CreateWindowExW(
        0, L"BUTTON", StoredButton1Text, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0, 0, 0, 0, handle_,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(CommandId(artidx::Command::Compare))), instance, nullptr);
    constexpr DWORD list =
        WS_VISIBLE | WS_TABSTOP | LVS_REPORT | LVS_OWNERDATA | LVS_NOCOLUMNHEADER | LVS_SHOWSELALWAYS;
    ListBox1 =
        make(WS_EX_CLIENTEDGE, WC_LISTVIEWW, WideTr("TForm1", "Slots of the first file").c_str(), list | LVS_SINGLESEL);
    ListBox2 = make(WS_EX_CLIENTEDGE, WC_LISTVIEWW, WideTr("TForm1", "Slots of the second file").c_str(),
                    list | LVS_SINGLESEL);
    overview_ = std::make_unique<TOverview>(
        handle_, View(),
        [this] { return std::pair(ListView_GetTopIndex(ListBox1), ListView_GetCountPerPage(ListBox1)); },
        [this](int y, int pixels) { session_.OverviewClicked(y, pixels); });
    Overview1 = overview_->Handle();
    Memo1 = make(WS_EX_CLIENTEDGE, WC_LISTVIEWW, WideTr("TForm1", "Difference report").c_str(), list);
    StatusBar1 = CreateWindowExW(0, STATUSCLASSNAMEW, L"",
                                 WS_CHILD | WS_VISIBLE | CCS_NORESIZE | CCS_NOPARENTALIGN | CCS_NODIVIDER
                                     | SBARS_SIZEGRIP | SBARS_TOOLTIPS,
                                 0, 0, 0, 0, handle_, nullptr, instance, nullptr);
    status_ = std::make_unique<TStatusParts>(StatusBar1);

    for (HWND view : {ListBox1, ListBox2, Memo1}) {
        ListView_SetExtendedListViewStyle(view, LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER);
        // A row's or a report line's slot details, under the mouse wherever it is on the row.
        tips_.AddAsked(view);
        LVCOLUMNW column{};
        column.mask = LVCF_WIDTH;
        column.cx = 100;
        ListView_InsertColumn(view, 0, &column);
    }
    const std::array<HWND, 4> fields = {Edit1, Edit2, Data1, Data2};
    for (std::size_t i = 0; i < fields.size(); ++i) {
        SHAutoComplete(fields[i], SHACF_FILESYSTEM | SHACF_AUTOSUGGEST_FORCE_ON | SHACF_AUTOAPPEND_FORCE_OFF);
        tips_.Add(fields[i], WindowText(fields[i]));
        browse_[i] =
            CreateWindowExW(0, L"BUTTON", L"…", WS_CHILD | WS_TABSTOP | (i < 2 ? WS_VISIBLE : 0U) | BS_PUSHBUTTON, 0, 0,
                            0, 0, handle_, reinterpret_cast<HMENU>(ID_BROWSE_FIELD + i), instance, nullptr);
        // Tab goes from each field to its button, then on to the next field.
        SetWindowPos(browse_[i], fields[i], 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        tips_.Add(browse_[i], i < 2 ? WideTr("TForm1", "Choose the index file (F4)")
                                    : WideTr("TForm1", "Choose the data file (F4)"));
    }
    // Short enough to show whole in the field's stored width.
    const std::wstring cue1 = WideTr("TForm1", "Data of the first index");
    const std::wstring cue2 = WideTr("TForm1", "Data of the second index");
    SendMessageW(Data1, EM_SETCUEBANNER, TRUE, reinterpret_cast<LPARAM>(cue1.c_str()));
    SendMessageW(Data2, EM_SETCUEBANNER, TRUE, reinterpret_cast<LPARAM>(cue2.c_str()));
}

POINT TForm1::MinimumSize() const
{
    RECT outer{0, 0, Scaled(MinimumWidth), Scaled(MinimumHeight)};
    AdjustWindowRectExForDpi(&outer, static_cast<DWORD>(GetWindowLongPtrW(handle_, GWL_STYLE)), FALSE,
                             static_cast<DWORD>(GetWindowLongPtrW(handle_, GWL_EXSTYLE)), dpi_);
    return {outer.right - outer.left, outer.bottom - outer.top};
}

void TForm1::ApplyDpi(UINT dpi)
{
    dpi_ = dpi;
    // The original's MS Sans Serif at 8 points, in its TrueType form, which scales without blur.
    HFONT font = CreateFontW(-Scaled(11), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                             CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY, DEFAULT_PITCH | FF_SWISS, L"Microsoft Sans Serif");
    for (HWND control : {Edit1, Edit2, Data1, Data2, Button1, ListBox1, ListBox2, Memo1, StatusBar1})
        SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    for (HWND browse : browse_)
        SendMessageW(browse, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    if (font_ != nullptr)
        DeleteObject(font_);
    font_ = font;
    MeasureReport();
}

void TForm1::Anchor()
{
    RECT client{};
    GetClientRect(handle_, &client);
    const int width = MulDiv(client.right, 96, static_cast<int>(dpi_));
    const int height = MulDiv(client.bottom, 96, static_cast<int>(dpi_));
    const artidx::FormBoxes boxes =
        artidx::Anchored(StoredBoxes, StoredWidth, StoredHeight, width, height, DataFieldsShown());
    HDWP places = BeginDeferWindowPos(14);
    const auto place = [&](HWND control, const artidx::Box& box) {
        places = DeferWindowPos(places, control, nullptr, Scaled(box.x), Scaled(box.y), Scaled(box.width),
                                Scaled(box.height), SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOCOPYBITS);
    };
    // Each field keeps its stored place with its browse button at the end.
    const std::array<HWND, 10> controls = {Edit1,    Edit2,   Data1,     Data2, ListBox1,
                                           ListBox2, Button1, Overview1, Memo1, StatusBar1};
    const std::array<artidx::Box, 10> boxesInOrder = boxes.InOrder();
    for (std::size_t i = 0; i < controls.size(); ++i) {
        const artidx::Box& box = boxesInOrder.at(i);
        if (i < browse_.size()) {
            place(controls.at(i), {box.x, box.y, box.width - BrowseWidth - 1, box.height});
            place(browse_.at(i), {box.x + box.width - BrowseWidth, box.y, BrowseWidth, box.height});
        } else {
            place(controls.at(i), box);
        }
    }
    EndDeferWindowPos(places);
    // A field grown wide enough shows its whole path again; one still too narrow, its end.
    for (HWND field : {Edit1, Edit2, Data1, Data2})
        ShowEnd(field);
    SizeColumns();
    status_->Layout(font_, dpi_);
    SyncScroll(ListBox1);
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

LRESULT CALLBACK TForm1::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* form = WindowObject<TForm1>(window, message, lParam);
    if (form != nullptr && message == WM_NCCREATE)
        form->handle_ = window;
    if (form == nullptr || message == WM_NCCREATE || message == WM_NCDESTROY)
        return DefWindowProcW(window, message, wParam, lParam);
    try {
        return form->Handle(message, wParam, lParam);
    } catch (const std::exception& error) {
        form->ErrorBox(error.what());
        return 0;
    }
}

LRESULT TForm1::Handle(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SIZE: Anchor(); return 0;
    case WM_GETMINMAXINFO: reinterpret_cast<MINMAXINFO*>(lParam)->ptMinTrackSize = MinimumSize(); return 0;
    case WM_DPICHANGED: {
        ApplyDpi(HIWORD(wParam));
        const auto* suggested = reinterpret_cast<const RECT*>(lParam);
        SetWindowPos(handle_, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                     suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
        KeepOnScreen();
        Anchor();
        return 0;
    }
    case WM_COMMAND: {
        // A field shows the end of its path, where the file name is, and the whole as a tooltip.
        const auto field = reinterpret_cast<HWND>(lParam);
        if (field != nullptr && (field == Edit1 || field == Edit2 || field == Data1 || field == Data2)) {
            if (HIWORD(wParam) == EN_CHANGE)
                tips_.Set(field, WindowText(field));
            if (HIWORD(wParam) == EN_CHANGE || HIWORD(wParam) == EN_KILLFOCUS)
                ShowEnd(field);
        }
        // Only menus, keys and pressed buttons command; a control's other notices do not.
        if (HIWORD(wParam) > 1)
            return 0;
        // Enter in a field asks the window for its default command.
        if (LOWORD(wParam) == IDOK) {
            const HWND focus = GetFocus();
            if (focus == Edit1 || focus == Edit2 || focus == Data1 || focus == Data2)
                Button1Click(Button1);
            else if ((focus == ListBox1 || focus == ListBox2) && View().Selected())
                session_.ShowBytes(*View().Selected());
            return 0;
        }
        Command(LOWORD(wParam));
        return 0;
    }
    case WM_NOTIFY: return Notify(reinterpret_cast<NMHDR*>(lParam));
    case WM_CONTEXTMENU:
        ContextMenu(reinterpret_cast<HWND>(wParam), {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        return 0;
    case WM_DROPFILES: DropFiles(reinterpret_cast<HDROP>(wParam)); return 0;
    case WM_TIMER:
        if (wParam == SettleTimer) {
            KillTimer(handle_, SettleTimer);
            session_.FilesSettled();
        }
        return 0;
    case WM_RUN_CALL: {
        const std::unique_ptr<std::function<void()>> call(reinterpret_cast<std::function<void()>*>(lParam));
        (*call)();
        return 0;
    }
    case WM_SHOWWINDOW:
        if (wParam != FALSE && !std::exchange(shown_, true))
            SetFocus(Edit1);
        break;
    case WM_CLOSE: {
        WINDOWPLACEMENT placement{};
        placement.length = sizeof placement;
        if (GetWindowPlacement(handle_, &placement))
            settings_.RememberPlacement(placement, dpi_);
        // A read that waits for a pipe's writer must not outlast the window's wish to close.
        session_.Abandon();
        DestroyWindow(handle_);
        return 0;
    }
    case WM_DESTROY: watch_.Close(); return 0;
    default: break;
    }
    return DefWindowProcW(handle_, message, wParam, lParam);
}

LRESULT CALLBACK TForm1::ControlProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR /*id*/,
                                     DWORD_PTR form)
{
    try {
        return reinterpret_cast<TForm1*>(form)->ControlMessage(window, message, wParam, lParam);
    } catch (const std::exception& error) {
        reinterpret_cast<TForm1*>(form)->ErrorBox(error.what());
        return 0;
    }
}

LRESULT TForm1::ControlMessage(HWND control, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCDESTROY)
        RemoveWindowSubclass(control, ControlProc, 0);
    const bool list = control == ListBox1 || control == ListBox2;
    const LRESULT result = DefSubclassProc(control, message, wParam, lParam);
    switch (message) {
    case WM_MOUSEMOVE:
        // Another row under the mouse: the tip asks for its details anew.
        if (list || control == Memo1) {
            if (const auto slot = SlotUnderMouse(control); slot != tipSlot_) {
                tipSlot_ = slot;
                tips_.Refresh();
            }
        }
        break;
    case WM_VSCROLL:
    case WM_MOUSEWHEEL:
    case WM_KEYDOWN:
    case WM_LBUTTONDOWN:
        // Row r is the same slot in both lists, so they scroll as one.
        if (list)
            SyncScroll(control);
        break;
    default: break;
    }
    return result;
}

void TForm1::Command(int id)
{
    if (id >= ID_BROWSE_FIELD && id < ID_BROWSE_FIELD + 4) {
        const HWND target = std::array{Edit1, Edit2, Data1, Data2}[id - ID_BROWSE_FIELD];
        BrowseInto(handle_, target, home_, target == Data1 || target == Data2);
        return;
    }
    if (id < ID_COMMANDS || id >= ID_COMMANDS + static_cast<int>(artidx::Commands().size()))
        return;
    const auto command = static_cast<artidx::Command>(id - ID_COMMANDS);
    if (session_.Do(command))
        return;
    const HWND focus = GetFocus();
    const bool field = focus == Edit1 || focus == Edit2 || focus == Data1 || focus == Data2;
    switch (command) {
    case artidx::Command::Copy:
        if (field)
            SendMessageW(focus, WM_COPY, 0, 0);
        else
            Copy();
        break;
    case artidx::Command::SelectAll:
        if (field)
            SendMessageW(focus, EM_SETSEL, 0, -1);
        else if (focus == Memo1)
            ListView_SetItemState(Memo1, -1, LVIS_SELECTED, LVIS_SELECTED);
        break;
    case artidx::Command::Browse:
        if (field)
            BrowseInto(handle_, focus, home_, focus == Data1 || focus == Data2);
        break;
    case artidx::Command::ContextMenu:
        if (focus == ListBox1 || focus == ListBox2 || focus == Memo1)
            ContextMenu(focus, {-1, -1});
        break;
    default: break;
    }
}

bool TForm1::KeyCommand(const MSG& message)
{
    if (message.message != WM_KEYDOWN && message.message != WM_SYSKEYDOWN)
        return false;
    const auto code = [](WPARAM key) -> std::optional<artidx::KeyCode> {
        switch (key) {
        case VK_F4: return artidx::KeyCode::F4;
        case VK_F5: return artidx::KeyCode::F5;
        case VK_F7: return artidx::KeyCode::F7;
        case VK_F10: return artidx::KeyCode::F10;
        case VK_UP: return artidx::KeyCode::Up;
        case VK_DOWN: return artidx::KeyCode::Down;
        case VK_ESCAPE: return artidx::KeyCode::Escape;
        default:
            if (key >= 'A' && key <= 'Z')
                return static_cast<artidx::KeyCode>(key);
            return std::nullopt;
        }
    }(message.wParam);
    if (!code)
        return false;
    const auto down = [](int key) { return (GetKeyState(key) & 0x8000) != 0; };
    const auto modifiers =
        static_cast<std::uint8_t>((down(VK_CONTROL) ? artidx::Ctrl : 0) | (down(VK_SHIFT) ? artidx::Shift : 0)
                                  | (down(VK_MENU) ? artidx::Alt : 0));
    const auto command = artidx::CommandOfKey({modifiers, *code});
    // A command not shown now, such as Stop while nothing runs, leaves its key to the controls;
    // the system opens the focused control's context menu on Shift+F10 itself.
    if (!command || !session_.State(*command).shown || *command == artidx::Command::ContextMenu)
        return false;
    Command(CommandId(*command));
    return true;
}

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
    case LVN_ITEMCHANGED: {
        const auto* change = reinterpret_cast<NMLISTVIEW*>(header);
        if (change->iItem < 0 || (change->uChanged & LVIF_STATE) == 0)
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

void TForm1::Button1Click(HWND /*Sender*/) { session_.Compare(); }

HWND TForm1::FieldOf(artidx::Field field) const
{
    return std::array{Edit1, Edit2, Data1, Data2}.at(static_cast<std::size_t>(field));
}

std::string TForm1::FieldText(artidx::Field field) const { return ::FieldText(FieldOf(field)); }

void TForm1::SetFieldText(artidx::Field field, const std::string& text)
{
    SetWindowTextW(FieldOf(field), Wide(text).c_str());
}

void TForm1::SetCaption(const std::string& caption) { SetWindowTextW(handle_, Wide(caption).c_str()); }

bool TForm1::ProcessMessages(DWORD timeout)
{
    if (!IsWindow(handle_))
        return false;
    const std::vector<HANDLE>& watches = watch_.Handles();
    const auto count = static_cast<DWORD>(watches.size());
    const DWORD woke = MsgWaitForMultipleObjectsEx(count, watches.data(), timeout, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    if (woke < WAIT_OBJECT_0 + count) {
        watch_.Changed(woke - WAIT_OBJECT_0);
        SetTimer(handle_, SettleTimer, artidx::SettleMilliseconds, nullptr);
    }
    MSG message{};
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(message.wParam));
            return false;
        }
        // The bytes window has keys of its own; the main window's are for the main window.
        const bool forBytes = bytes_ && bytes_->Owns(message);
        if (!forBytes && IsWindow(handle_) && (KeyCommand(message) || IsDialogMessageW(handle_, &message)))
            continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return IsWindow(handle_) != FALSE;
}

void TForm1::OpenAtStart(const std::vector<std::string>& files, const std::string& data1, const std::string& data2)
{
    if (session_.Start({files, data1, data2}))
        PostMessageW(handle_, WM_COMMAND, CommandId(artidx::Command::Compare), 0);
}

void TForm1::RestorePlace()
{
    std::optional<RegistrySettings::Place> stored = settings_.Placement();
    if (!stored || MonitorFromRect(&stored->placement.rcNormalPosition, MONITOR_DEFAULTTONULL) == nullptr)
        return;
    WINDOWPLACEMENT& placement = stored->placement;
    // A size taken at another scale is the same size in points at this one.
    RECT& normal = placement.rcNormalPosition;
    const auto scaled = [this, &stored](LONG value) {
        return MulDiv(value, static_cast<int>(dpi_), static_cast<int>(stored->dpi));
    };
    normal.right = normal.left + scaled(normal.right - normal.left);
    normal.bottom = normal.top + scaled(normal.bottom - normal.top);
    placement.showCmd = placement.showCmd == SW_SHOWMAXIMIZED ? SW_SHOWMAXIMIZED : SW_HIDE;
    placement.flags = 0;
    SetWindowPlacement(handle_, &placement);
    KeepOnScreen();
}

artidx::Box TForm1::Place() const
{
    RECT place{};
    GetWindowRect(handle_, &place);
    return {place.left, place.top, place.right - place.left, place.bottom - place.top};
}

artidx::Box TForm1::WorkArea() const
{
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(handle_, MONITOR_DEFAULTTONEAREST), &monitor);
    const RECT& work = monitor.rcWork;
    return {work.left, work.top, work.right - work.left, work.bottom - work.top};
}

void TForm1::KeepOnScreen()
{
    // Kept whole on the screen it is on, and never larger than that screen's work area.
    const artidx::Box place = Place();
    const artidx::Box kept = artidx::KeptWithin(place, WorkArea());
    if (kept != place)
        SetWindowPos(handle_, nullptr, kept.x, kept.y, kept.width, kept.height, SWP_NOZORDER | SWP_NOACTIVATE);
}

void TForm1::ShowDataFields(bool shown)
{
    for (HWND control : {Data1, Data2, browse_[2], browse_[3]})
        ShowWindow(control, shown ? SW_SHOW : SW_HIDE);
    Anchor();
    // The lists changed height: the selected row stays in view.
    if (const auto row = View().SelectedRow()) {
        ListView_EnsureVisible(ListBox1, *row, FALSE);
        SyncScroll(ListBox1);
    }
    if (shown && GetWindowTextLengthW(Data1) == 0)
        SetFocus(Data1);
}

void TForm1::ListBox1Click(HWND /*Sender*/) { session_.SelectRow(ListView_GetNextItem(ListBox1, -1, LVNI_SELECTED)); }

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

void TForm1::ShowSelection()
{
    const int row = View().SelectedRow().value_or(-1);
    SelectRow(ListBox1, row);
    SelectRow(ListBox2, row);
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

INT_PTR CALLBACK TForm1::GoToProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG) {
        SetWindowLongPtrW(dialog, DWLP_USER, lParam);
        // The dialog's words in the user's language, as the Qt window's are.
        SetWindowTextW(dialog, WideTr("TForm1", "Go to slot").c_str());
        SetDlgItemTextW(dialog, IDC_GOTO_LABEL, WideTr("TForm1", "Slot (Land 1A, Art 3001 or a slot number):").c_str());
        SetDlgItemTextW(dialog, IDCANCEL, WideTr("TForm1", "Cancel").c_str());
        return TRUE;
    }
    auto* form = reinterpret_cast<TForm1*>(GetWindowLongPtrW(dialog, DWLP_USER));
    if (message != WM_COMMAND || form == nullptr)
        return FALSE;
    switch (LOWORD(wParam)) {
    case IDOK: {
        HWND text = GetDlgItem(dialog, IDC_GOTO_TEXT);
        if (const auto refused = form->session_.GoTo(Utf8(WindowText(text)))) {
            // A bad entry keeps the dialog open and says why.
            SetDlgItemTextW(dialog, IDC_GOTO_LABEL, Wide(*refused).c_str());
            SendMessageW(text, EM_SETSEL, 0, -1);
            SetFocus(text);
            return TRUE;
        }
        EndDialog(dialog, IDOK);
        return TRUE;
    }
    case IDCANCEL: EndDialog(dialog, IDCANCEL); return TRUE;
    default: return FALSE;
    }
}

void TForm1::GoToSlot()
{
    const auto instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(handle_, GWLP_HINSTANCE));
    DialogBoxParamW(instance, MAKEINTRESOURCEW(IDD_GOTO), handle_, GoToProc, reinterpret_cast<LPARAM>(this));
}

void TForm1::AskSaveFile()
{
    SaveQuestion question;
    question.title = WideTr("ReportSaveDialog", "Save the report");
    for (const artidx::ReportType& type : artidx::ReportTypes())
        question.types.emplace_back(Wide(type.label), L"*." + Wide(type.extension));
    question.askToReplace = false;
    // A compared file is refused before any question of replacing it; the dialog stays open.
    // The name is the one the report is saved as: with the chosen type's ending if it has none.
    question.accept = [this, &question](HWND dialog, const std::filesystem::path& chosen, unsigned type) {
        const std::filesystem::path file = artidx::ReportFileName(chosen, artidx::ReportFormatAt(type - 1));
        if (const auto refused = session_.SaveRefusal(file)) {
            MessageBoxW(dialog, Wide(*refused).c_str(), question.title.c_str(), MB_OK | MB_ICONWARNING);
            return false;
        }
        std::error_code error;
        if (!std::filesystem::exists(file, error))
            return true;
        const std::wstring ask = Wide(artidx::Filled(
            artidx::Tr("ReportSaveDialog", "%1 already exists.\nDo you want to replace it?"), {Utf8(file.wstring())}));
        return MessageBoxW(dialog, ask.c_str(), question.title.c_str(), MB_YESNO | MB_ICONWARNING) == IDYES;
    };
    if (const auto file = ::AskSaveFile(handle_, question))
        session_.SaveReportAs(*file, artidx::ReportFormatAt(question.type - 1));
}

void TForm1::AskPatchFile()
{
    SaveQuestion question;
    question.title = WideTr("TForm1", "Save as Patch");
    question.types = {{WideTr("TForm1", "Patches (*.aip)"), L"*.aip"}, {WideTr("TForm1", "All files (*.*)"), L"*.*"}};
    question.extension = L"aip";
    if (const auto file = ::AskSaveFile(handle_, question))
        session_.SavePatchAs(*file);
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
        if (const std::string details = session_.SelectedDetails(); !details.empty())
            SetClipboardText(handle_, Wide(details));
    }
}

void TForm1::DropFiles(HDROP drop)
{
    std::vector<std::wstring> files(DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0));
    for (UINT i = 0; i < files.size(); ++i) {
        files[i].resize(DragQueryFileW(drop, i, nullptr, 0) + 1);
        files[i].resize(DragQueryFileW(drop, i, files[i].data(), static_cast<UINT>(files[i].size())));
    }
    POINT at{};
    DragQueryPoint(drop, &at);
    DragFinish(drop);
    std::vector<std::string> paths;
    for (const std::wstring& file : files)
        paths.push_back(Utf8(file));
    // One file dropped on a field, its button, or the list below it, sets that field.
    const HWND on = ChildWindowFromPointEx(handle_, at, CWP_SKIPINVISIBLE);
    const std::array<HWND, 4> fields = {Edit1, Edit2, Data1, Data2};
    const auto button = std::find(browse_.begin(), browse_.end(), on);
    const auto field = std::find(fields.begin(), fields.end(), on);
    std::optional<artidx::Field> target;
    if (on == ListBox1 || on == ListBox2)
        target = on == ListBox1 ? artidx::Field::Index1 : artidx::Field::Index2;
    else if (button != browse_.end())
        target = static_cast<artidx::Field>(button - browse_.begin());
    else if (field != fields.end())
        target = static_cast<artidx::Field>(field - fields.begin());
    session_.Dropped(paths, target);
}

void TForm1::ContextMenu(HWND on, POINT at)
{
    if (on != ListBox1 && on != ListBox2 && on != Memo1)
        return;
    const bool byKeyboard = at.x == -1 && at.y == -1;
    if (byKeyboard) {
        RECT place{};
        GetWindowRect(on, &place);
        at = {place.left + Scaled(8), place.top + Scaled(8)};
    } else {
        LVHITTESTINFO hit{};
        hit.pt = at;
        ScreenToClient(on, &hit.pt);
        const int row = ListView_HitTest(on, &hit);
        if (on != Memo1)
            session_.SelectRow(row);
        else
            session_.SelectReportLine(row);
    }
    HMENU menu = CreatePopupMenu();
    const artidx::MenuPlace place = on == Memo1 ? artidx::ReportMenu : artidx::ListMenu;
    for (const artidx::CommandInfo& info : artidx::Commands()) {
        const artidx::CommandState state = session_.State(info.command);
        if ((info.menus & place) == 0 || !state.shown)
            continue;
        std::string text = artidx::Tr("Commands", info.label);
        if (!info.keys.empty())
            text += "\t" + artidx::KeyText(info.keys.front());
        AppendMenuW(menu,
                    MF_STRING | (state.enabled ? MF_ENABLED : MF_GRAYED) | (state.checked ? MF_CHECKED : MF_UNCHECKED),
                    static_cast<UINT_PTR>(CommandId(info.command)), Wide(text).c_str());
        if (info.separatorAfter)
            AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    }
    SetFocus(on);
    const int chosen =
        static_cast<int>(TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON, at.x, at.y, 0, handle_, nullptr));
    DestroyMenu(menu);
    if (chosen != 0)
        Command(chosen);
}

bool TForm1::BytesShown() const { return bytes_ && IsWindowVisible(bytes_->Handle()); }

void TForm1::ShowBytes(const artidx::SharedResult& result, std::size_t slot)
{
    const bool opening = !BytesShown();
    if (!bytes_)
        bytes_ = std::make_unique<TBytes>(handle_, [this](SIZE size) { settings_.RememberBytesSize(size); });
    bytes_->ShowSlot(result, slot);
    if (!opening)
        return;
    // Beside the window, at the size it had last, or whole at first; kept on the window's screen.
    const int dpi = static_cast<int>(GetDpiForWindow(handle_));
    const SIZE size = settings_.BytesSize().value_or(bytes_->WholeSize());
    const artidx::Box place =
        artidx::BesidePlace(Place(), MulDiv(size.cx, dpi, 96), MulDiv(size.cy, dpi, 96), WorkArea());
    SetWindowPos(bytes_->Handle(), nullptr, place.x, place.y, place.width, place.height, SWP_NOZORDER | SWP_NOACTIVATE);
    ShowWindow(bytes_->Handle(), SW_SHOW);
    SetForegroundWindow(bytes_->Handle());
    SetFocus(bytes_->Table());
}

void TForm1::CopyText(const std::string& text) { SetClipboardText(handle_, Wide(text)); }

void TForm1::ErrorBox(const std::string& message)
{
    MessageBoxW(handle_, Wide(message).c_str(), ErrorTitle, MB_OK | MB_ICONERROR);
}
