#include "Form.h"
#include "FileDialogs.h"

#include "Fields.h"
#include "Language.h"
#include "StoredLayout.h"
#include "WideText.h"
#include "Window.h"
#include "behaviour/Layout.h"
#include "behaviour/Words.h"
#include "resource.h"

#include <commctrl.h>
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
// The title of the window's message boxes.
constexpr const wchar_t* BoxTitle = L"artidx-compare";
// A call from the compare's thread, queued to the window's; lParam owns a std::function<void()>.
constexpr UINT WM_RUN_CALL = WM_APP + 1;
constexpr UINT_PTR SettleTimer = 1;

std::string Home()
{
    const wchar_t* home = _wgetenv(L"USERPROFILE");
    return home != nullptr ? Utf8(home) : std::string();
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
    // The session holds what the fields name, from the stored layout's texts on.
    for (HWND field : Fields())
        session_.FieldEdited(FieldAt(field), ::FieldText(field));
    MakeMenuBar();
    ApplyDpi(dpi_);
    // The stored layout's client area, at this screen's scale, below the menu bar, which lies
    // outside it; the window's place is the frame's.
    RECT outer{0, 0, Scaled(StoredWidth), Scaled(StoredHeight)};
    AdjustWindowRectExForDpi(&outer, style, TRUE, WS_EX_ACCEPTFILES, dpi_);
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
    label(WideTr("TForm1", "Base: the index both files were made from"));
    Base1 = make(WS_EX_CLIENTEDGE, L"EDIT", L"", field & ~WS_VISIBLE);
    label(WideTr("TForm1", "Data file of the base"));
    DataBase1 = make(WS_EX_CLIENTEDGE, L"EDIT", L"", field & ~WS_VISIBLE);
    Button1 = CreateWindowExW(
        0, L"BUTTON", StoredButton1Text, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0, 0, 0, 0, handle_,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(CommandId(artidx::Command::Compare))), instance, nullptr);
    constexpr DWORD list =
        WS_VISIBLE | WS_TABSTOP | LVS_REPORT | LVS_OWNERDATA | LVS_NOCOLUMNHEADER | LVS_SHOWSELALWAYS;
    // Shift with a click or an arrow selects the rows between, to take them across at once.
    ListBox1 = make(WS_EX_CLIENTEDGE, WC_LISTVIEWW, WideTr("TForm1", "Slots of the first file").c_str(), list);
    ListBox2 = make(WS_EX_CLIENTEDGE, WC_LISTVIEWW, WideTr("TForm1", "Slots of the second file").c_str(), list);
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
    const std::array<HWND, 6> fields = Fields();
    for (std::size_t i = 0; i < fields.size(); ++i) {
        SHAutoComplete(fields[i], SHACF_FILESYSTEM | SHACF_AUTOSUGGEST_FORCE_ON | SHACF_AUTOAPPEND_FORCE_OFF);
        tips_.Add(fields[i], WindowText(fields[i]));
        browse_[i] =
            CreateWindowExW(0, L"BUTTON", L"…", WS_CHILD | WS_TABSTOP | (i < 2 ? WS_VISIBLE : 0U) | BS_PUSHBUTTON, 0, 0,
                            0, 0, handle_, reinterpret_cast<HMENU>(ID_BROWSE_FIELD + i), instance, nullptr);
        // Tab goes from each field to its button, then on to the next field.
        SetWindowPos(browse_[i], fields[i], 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        tips_.Add(browse_[i], i < 2 || i == 4 ? WideTr("TForm1", "Choose the index file (F4)")
                                              : WideTr("TForm1", "Choose the data file (F4)"));
    }
    // Short enough to show whole in the field's stored width.
    const std::wstring cue1 = WideTr("TForm1", "Data of the first index");
    const std::wstring cue2 = WideTr("TForm1", "Data of the second index");
    SendMessageW(Data1, EM_SETCUEBANNER, TRUE, reinterpret_cast<LPARAM>(cue1.c_str()));
    SendMessageW(Data2, EM_SETCUEBANNER, TRUE, reinterpret_cast<LPARAM>(cue2.c_str()));
    const std::wstring cueBase = WideTr("TForm1", "Base index (installed)");
    const std::wstring cueDataBase = WideTr("TForm1", "Data of the base");
    SendMessageW(Base1, EM_SETCUEBANNER, TRUE, reinterpret_cast<LPARAM>(cueBase.c_str()));
    SendMessageW(DataBase1, EM_SETCUEBANNER, TRUE, reinterpret_cast<LPARAM>(cueDataBase.c_str()));
}

bool TForm1::IsField(HWND control) const
{
    const std::array<HWND, 6> fields = Fields();
    return control != nullptr && std::find(fields.begin(), fields.end(), control) != fields.end();
}

LRESULT CALLBACK TForm1::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* form = WindowObject<TForm1>(window, message, lParam);
    // Set here so that the messages that follow during creation already find the window's handle
    // in the form.
    if (form != nullptr && message == WM_NCCREATE)
        form->handle_ = window;
    // Messages that come before the form is attached, and the last one, go straight to the default
    // procedure.
    if (form == nullptr || message == WM_NCCREATE || message == WM_NCDESTROY)
        return DefWindowProcW(window, message, wParam, lParam);
    // An exception must not leave a window procedure, since the frames above it belong to the
    // system. It is shown to the user and the message counts as handled.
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
    case WM_INITMENUPOPUP: FillBarMenu(reinterpret_cast<HMENU>(wParam)); return 0;
    case WM_COMMAND: {
        // A field shows the end of its path, where the file name is, and the whole as a tooltip.
        const auto field = reinterpret_cast<HWND>(lParam);
        if (IsField(field)) {
            if (HIWORD(wParam) == EN_CHANGE) {
                tips_.Set(field, WindowText(field));
                session_.FieldEdited(FieldAt(field), ::FieldText(field));
            }
            if (HIWORD(wParam) == EN_CHANGE || HIWORD(wParam) == EN_KILLFOCUS)
                ShowEnd(field);
        }
        // Only menus, keys and pressed buttons command; a control's other notices do not.
        if (HIWORD(wParam) > 1)
            return 0;
        // Enter in a field asks the window for its default command.
        if (LOWORD(wParam) == IDOK) {
            const HWND focus = GetFocus();
            if (IsField(focus))
                Button1Click(Button1);
            else if ((focus == ListBox1 || focus == ListBox2) && View().Selected())
                session_.ShowBytes(*View().Selected());
            return 0;
        }
        Command(LOWORD(wParam));
        return 0;
    }
    case WM_NOTIFY: return Notify(reinterpret_cast<NMHDR*>(lParam));
    case WM_LIST_SELECTION:
        selectionPosted_ = false;
        ListSelectionChanged(reinterpret_cast<HWND>(wParam));
        return 0;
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
    case WM_ACTIVATE:
        // The control that had the keys gets them back when the window is active again, as after
        // a dialog or the bytes window, rather than the window itself, where no key reaches a control.
        if (LOWORD(wParam) == WA_INACTIVE) {
            if (const HWND focus = GetFocus(); focus != nullptr && IsChild(handle_, focus) != FALSE)
                focusBefore_ = focus;
        } else if (shown_) {
            SetFocus(focusBefore_ != nullptr && IsWindow(focusBefore_) != FALSE ? focusBefore_ : ListBox1);
            return 0;
        }
        break;
    case WM_CLOSE: {
        if (!session_.MayClose())
            return 0;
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
    // A subclass has to be taken off before its window is gone. DefSubclassProc below still
    // carries this last message to the control.
    if (message == WM_NCDESTROY)
        RemoveWindowSubclass(control, ControlProc, 0);
    const bool list = control == ListBox1 || control == ListBox2;
    // The control acts first, so that SyncScroll reads the top row as it is after the scroll, key
    // or click.
    const LRESULT result = DefSubclassProc(control, message, wParam, lParam);
    switch (message) {
    case WM_MOUSEMOVE:
        // Another row under the mouse: the tip asks for its details anew.
        if (list || control == Memo1) {
            // tipSlot_ remembers the slot the tip was last asked for. Movement within one row
            // changes nothing, so the tip does not flicker or start again at every mouse message.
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
    if (id >= ID_BROWSE_FIELD && id < ID_BROWSE_FIELD + static_cast<int>(browse_.size())) {
        const HWND target = Fields().at(static_cast<std::size_t>(id - ID_BROWSE_FIELD));
        BrowseInto(handle_, target, home_, target == Data1 || target == Data2 || target == DataBase1);
        return;
    }
    if (id < ID_COMMANDS || id >= ID_COMMANDS + static_cast<int>(artidx::Commands().size()))
        return;
    const auto command = static_cast<artidx::Command>(id - ID_COMMANDS);
    const HWND focus = GetFocus();
    const bool field = IsField(focus);
    // A field undoes its own typing; with none, the undo is the window's.
    if (field && (command == artidx::Command::Undo || command == artidx::Command::Redo)
        && SendMessageW(focus, EM_CANUNDO, 0, 0) != FALSE) {
        SendMessageW(focus, EM_UNDO, 0, 0);
        return;
    }
    if (session_.Do(command))
        return;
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
            BrowseInto(handle_, focus, home_, focus == Data1 || focus == Data2 || focus == DataBase1);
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
    // Alt let go after Alt+Right ran a command is no press of Alt alone: the menu bar stays shut,
    // and the next keys still reach the lists.
    if ((message.message == WM_SYSKEYUP || message.message == WM_KEYUP)
        && (message.wParam == VK_MENU || message.wParam == VK_LMENU || message.wParam == VK_RMENU)
        && std::exchange(altUsed_, false))
        return true;
    if (message.message != WM_KEYDOWN && message.message != WM_SYSKEYDOWN)
        return false;
    const auto code = [](WPARAM key) -> std::optional<artidx::KeyCode> {
        switch (key) {
        case VK_F1: return artidx::KeyCode::F1;
        case VK_F4: return artidx::KeyCode::F4;
        case VK_F5: return artidx::KeyCode::F5;
        case VK_F7: return artidx::KeyCode::F7;
        case VK_F8: return artidx::KeyCode::F8;
        case VK_F10: return artidx::KeyCode::F10;
        case VK_UP: return artidx::KeyCode::Up;
        case VK_DOWN: return artidx::KeyCode::Down;
        case VK_RIGHT: return artidx::KeyCode::Right;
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
    altUsed_ = (modifiers & artidx::Alt) != 0;
    Command(CommandId(*command));
    return true;
}

void TForm1::Button1Click(HWND /*Sender*/) { session_.Compare(); }

HWND TForm1::FieldOf(artidx::Field field) const { return Fields().at(static_cast<std::size_t>(field)); }

artidx::Field TForm1::FieldAt(HWND field) const
{
    const std::array<HWND, 6> fields = Fields();
    return static_cast<artidx::Field>(std::find(fields.begin(), fields.end(), field) - fields.begin());
}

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

void TForm1::OpenAtStart(const std::vector<std::string>& files, const std::string& data1, const std::string& data2,
                         const std::string& patch, const std::string& base, const std::string& dataBase)
{
    if (session_.Start({files, data1, data2, patch, base, dataBase}))
        PostMessageW(handle_, WM_COMMAND, CommandId(artidx::Command::Compare), 0);
}

void TForm1::ShowDataFields(bool shown) { ShowFieldRow({Data1, Data2, browse_[2], browse_[3]}, shown, Data1); }

void TForm1::ShowBaseFields(bool shown) { ShowFieldRow({Base1, browse_[4]}, shown, Base1); }

void TForm1::ShowFieldRow(std::initializer_list<HWND> controls, bool shown, HWND first)
{
    for (HWND control : controls)
        ShowWindow(control, shown ? SW_SHOW : SW_HIDE);
    // The base's data field is the data files' and the base's at once.
    for (HWND control : {DataBase1, browse_[5]})
        ShowWindow(control, DataFieldsShown() && BaseFieldsShown() ? SW_SHOW : SW_HIDE);
    Anchor();
    // The lists changed height: the selected row stays in view.
    if (const auto row = View().SelectedRow()) {
        ListView_EnsureVisible(ListBox1, *row, FALSE);
        SyncScroll(ListBox1);
    }
    if (shown && GetWindowTextLengthW(first) == 0)
        SetFocus(first);
}

void TForm1::ListBox1Click(HWND /*Sender*/) { session_.SelectRow(ListView_GetNextItem(ListBox1, -1, LVNI_SELECTED)); }

void TForm1::MakeMenuBar()
{
    HMENU bar = CreateMenu();
    for (const artidx::BarMenu& menu : artidx::MenuBar()) {
        HMENU popup = CreatePopupMenu();
        barMenus_.push_back(popup);
        AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(popup), WideTr("Commands", menu.title).c_str());
        FillBarMenu(popup);
    }
    SetMenu(handle_, bar);
}

void TForm1::FillBarMenu(HMENU popup)
{
    const auto found = std::find(barMenus_.begin(), barMenus_.end(), popup);
    if (found == barMenus_.end())
        return;
    const artidx::BarMenu& menu = artidx::MenuBar()[static_cast<std::size_t>(found - barMenus_.begin())];
    while (GetMenuItemCount(popup) > 0)
        DeleteMenu(popup, 0, MF_BYPOSITION);
    // Each entry's state as the menu opens, its key beside it.
    for (const artidx::MenuEntry& shown :
         artidx::EntriesOf(menu, [this](artidx::Command command) { return session_.State(command); })) {
        if (!shown.command) {
            AppendMenuW(popup, MF_SEPARATOR, 0, nullptr);
            continue;
        }
        const artidx::CommandInfo& info = artidx::InfoOf(*shown.command);
        std::string text = artidx::Tr("Commands", info.label);
        if (!info.keys.empty()) {
            text += '\t';
            text += artidx::KeyText(info.keys.front());
        }
        AppendMenuW(popup,
                    MF_STRING | (shown.state.enabled ? MF_ENABLED : MF_GRAYED)
                        | (shown.state.checked ? MF_CHECKED : MF_UNCHECKED),
                    static_cast<UINT_PTR>(CommandId(info.command)), Wide(text).c_str());
    }
}

void TForm1::ShowText(const std::string& title, const std::string& text)
{
    MessageBoxW(handle_, Wide(text).c_str(), Wide(title).c_str(), MB_OK | MB_ICONINFORMATION);
    FocusLists();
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
        if (!info.keys.empty()) {
            text += '\t';
            text += artidx::KeyText(info.keys.front());
        }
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

void TForm1::ShowBytes(const artidx::SharedResult& result, std::size_t slot, const std::string& notes)
{
    const bool opening = !BytesShown();
    if (!bytes_)
        bytes_ = std::make_unique<TBytes>(handle_, [this](SIZE size) { settings_.RememberBytesSize(size); });
    bytes_->ShowSlot(result, slot, notes);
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

bool TForm1::Confirm(const std::string& question)
{
    const bool yes = MessageBoxW(handle_, Wide(question).c_str(), BoxTitle, MB_YESNO | MB_ICONQUESTION) == IDYES;
    FocusLists();
    return yes;
}

artidx::SaveAnswer TForm1::AskToSave(const std::string& question)
{
    // The system's own question of this kind: Save, Don't Save, Cancel.
    const std::wstring text = Wide(question);
    const std::wstring save = WideTr("TForm1", "&Save");
    const std::wstring discard = WideTr("TForm1", "Do&n't Save");
    const std::array<TASKDIALOG_BUTTON, 2> buttons = {{{IDYES, save.c_str()}, {IDNO, discard.c_str()}}};
    TASKDIALOGCONFIG config{};
    config.cbSize = sizeof config;
    config.hwndParent = handle_;
    config.dwFlags = TDF_ALLOW_DIALOG_CANCELLATION;
    config.dwCommonButtons = TDCBF_CANCEL_BUTTON;
    config.pszWindowTitle = BoxTitle;
    config.pszMainIcon = TD_WARNING_ICON;
    config.pszContent = text.c_str();
    config.cButtons = static_cast<UINT>(buttons.size());
    config.pButtons = buttons.data();
    config.nDefaultButton = IDYES;
    int chosen = IDCANCEL;
    if (FAILED(TaskDialogIndirect(&config, &chosen, nullptr, nullptr)))
        chosen = MessageBoxW(handle_, text.c_str(), BoxTitle, MB_YESNOCANCEL | MB_ICONWARNING);
    FocusLists();
    return chosen == IDYES  ? artidx::SaveAnswer::Save
           : chosen == IDNO ? artidx::SaveAnswer::Discard
                            : artidx::SaveAnswer::Cancel;
}

void TForm1::FocusLists()
{
    const HWND focus = GetFocus();
    if (focus != ListBox1 && focus != ListBox2 && focus != Memo1)
        SetFocus(ListBox1);
}

void TForm1::CopyText(const std::string& text) { SetClipboardText(handle_, Wide(text)); }

void TForm1::ErrorBox(const std::string& message)
{
    MessageBoxW(handle_, Wide(message).c_str(), BoxTitle, MB_OK | MB_ICONERROR);
    FocusLists();
}
