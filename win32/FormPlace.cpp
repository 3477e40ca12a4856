// The main window's size and place: its least size, its scale, its controls anchored from the
// stored layout, and where it stands on the screen.
#include "Fields.h"
#include "Form.h"
#include "StoredLayout.h"
#include "behaviour/Layout.h"

#include <array>

namespace {

constexpr int MinimumWidth = 480;
constexpr int MinimumHeight = 300;
constexpr int BrowseWidth = 18;

}  // namespace

POINT TForm1::MinimumSize() const
{
    RECT outer{0, 0, Scaled(MinimumWidth), Scaled(MinimumHeight)};
    AdjustWindowRectExForDpi(&outer, static_cast<DWORD>(GetWindowLongPtrW(handle_, GWL_STYLE)), TRUE,
                             static_cast<DWORD>(GetWindowLongPtrW(handle_, GWL_EXSTYLE)), dpi_);
    return {outer.right - outer.left, outer.bottom - outer.top};
}

void TForm1::ApplyDpi(UINT dpi)
{
    dpi_ = dpi;
    // The original's MS Sans Serif at 8 points, in its TrueType form, which scales without blur.
    HFONT font = CreateFontW(-Scaled(11), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                             CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY, DEFAULT_PITCH | FF_SWISS, L"Microsoft Sans Serif");
    for (HWND control : {Edit1, Edit2, Data1, Data2, Base1, DataBase1, Button1, ListBox1, ListBox2, Memo1, StatusBar1})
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
        artidx::Anchored(StoredBoxes, StoredWidth, StoredHeight, width, height, DataFieldsShown(), BaseFieldsShown());
    HDWP places = BeginDeferWindowPos(18);
    const auto place = [&](HWND control, const artidx::Box& box) {
        places = DeferWindowPos(places, control, nullptr, Scaled(box.x), Scaled(box.y), Scaled(box.width),
                                Scaled(box.height), SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOCOPYBITS);
    };
    // Each field keeps its stored place with its browse button at the end.
    const std::array<HWND, 12> controls = {Edit1,   Edit2,     Data1, Data2,      ListBox1, ListBox2,
                                           Button1, Overview1, Memo1, StatusBar1, Base1,    DataBase1};
    const std::array<artidx::Box, 10> stored = boxes.InOrder();
    std::array<artidx::Box, 12> boxesInOrder{};
    std::copy(stored.begin(), stored.end(), boxesInOrder.begin());
    boxesInOrder[10] = boxes.base;
    boxesInOrder[11] = boxes.dataBase;
    for (std::size_t i = 0; i < controls.size(); ++i) {
        const artidx::Box& box = boxesInOrder.at(i);
        // The fields are the first four controls and the last two, each with its browse button.
        const std::size_t button = i < 4 ? i : i >= 10 ? i - 6 : browse_.size();
        if (button < browse_.size()) {
            place(controls.at(i), {box.x, box.y, box.width - BrowseWidth - 1, box.height});
            place(browse_.at(button), {box.x + box.width - BrowseWidth, box.y, BrowseWidth, box.height});
        } else {
            place(controls.at(i), box);
        }
    }
    EndDeferWindowPos(places);
    // A field grown wide enough shows its whole path again; one still too narrow, its end.
    for (HWND field : Fields())
        ShowEnd(field);
    SizeColumns();
    status_->Layout(font_, dpi_);
    SyncScroll(ListBox1);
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
