/*
 * Draws a map of the differences in a child window and reports clicks on it through a callback.
 * The constructor hands the object to CreateWindowExW, and WindowProc gets it back through
 * WindowObject. Each paint asks rows_ where the lists stand and map_ for the boxes to draw. Marks
 * and clicks both go by the rectangle that Strip gives, so their heights agree.
 */
#include "OverviewWindow.h"
#include "Language.h"

#include "SystemColours.h"
#include "Window.h"

#include <windowsx.h>

#include <utility>

namespace {

constexpr const wchar_t* OverviewClass = L"TOverview";

}  // namespace

// The view is held by reference and must outlive this object. The window keeps the object's
// address, so the object must not move while the window lives.
TOverview::TOverview(HWND parent, const artidx::CompareView& view, Rows rows, Clicked clicked)
    : view_(view)
    , rows_(std::move(rows))
    , clicked_(std::move(clicked))
{
    const auto instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(parent, GWLP_HINSTANCE));
    // The static's initialiser runs once, so later objects use the class already registered.
    static const bool registered = [instance] {
        WNDCLASSEXW overview{};
        overview.cbSize = sizeof overview;
        overview.style = CS_HREDRAW | CS_VREDRAW;
        overview.lpfnWndProc = WindowProc;
        overview.hInstance = instance;
        overview.hCursor = LoadCursorW(nullptr, IDC_HAND);
        overview.lpszClassName = OverviewClass;
        RegisterClassExW(&overview);
        return true;
    }();
    (void)registered;
    // WindowProc already runs during this call, before handle_ is set. The size of zero leaves the
    // placing to the owner, through Handle().
    handle_ = CreateWindowExW(0, OverviewClass, WideTr("Overview", "Overview of the differences").c_str(),
                              WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, parent, nullptr, instance, this);
}

void TOverview::Refresh()
{
    map_.Refresh();
    InvalidateRect(handle_, nullptr, FALSE);
}

RECT TOverview::Strip() const
{
    RECT strip{};
    GetClientRect(handle_, &strip);
    // Leaves out the one-pixel border that Paint draws round the window.
    InflateRect(&strip, -1, -1);
    return strip;
}

LRESULT CALLBACK TOverview::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* overview = WindowObject<TOverview>(window, message, lParam);
    // There is no object before WM_NCCREATE or after WM_NCDESTROY.
    if (overview == nullptr)
        return DefWindowProcW(window, message, wParam, lParam);
    switch (message) {
    // Claims the background as erased, since the paint covers the whole client area.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {
        PAINTSTRUCT paint{};
        HDC dc = BeginPaint(window, &paint);
        RECT client{};
        GetClientRect(window, &client);
        // Painted aside and shown whole, so that scrolling never flickers.
        HDC aside = CreateCompatibleDC(dc);
        // Made to match the window's DC: a new memory DC holds a monochrome bitmap, and one made
        // to match that would lose the colours.
        HBITMAP bitmap = CreateCompatibleBitmap(dc, client.right, client.bottom);
        HGDIOBJ old = SelectObject(aside, bitmap);
        overview->Paint(aside, client);
        BitBlt(dc, 0, 0, client.right, client.bottom, aside, 0, 0, SRCCOPY);
        // A bitmap cannot be deleted properly while it is selected into a DC.
        SelectObject(aside, old);
        DeleteObject(bitmap);
        DeleteDC(aside);
        EndPaint(window, &paint);
        return 0;
    }
    case WM_LBUTTONDOWN: {
        const RECT strip = overview->Strip();
        // In a client area 102 high the strip is 100 high from y 1, so a click at 51 passes 50 of
        // 100. The border counts too: a click at 0 passes -1.
        overview->clicked_(GET_Y_LPARAM(lParam) - strip.top, static_cast<int>(strip.bottom - strip.top));
        return 0;
    }
    default: return DefWindowProcW(window, message, wParam, lParam);
    }
}

void TOverview::Paint(HDC dc, const RECT& area)
{
    const auto fill = [dc](const artidx::Box& box, COLORREF colour) {
        const RECT r{box.x, box.y, box.x + box.width, box.y + box.height};
        SetBkColor(dc, colour);
        // With ETO_OPAQUE and no text this fills the box in the background colour, with no brush
        // to create and delete.
        ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &r, nullptr, 0, nullptr);
    };
    fill({0, 0, static_cast<int>(area.right), static_cast<int>(area.bottom)}, GetSysColor(COLOR_WINDOW));
    FrameRect(dc, &area, GetSysColorBrush(COLOR_BTNSHADOW));
    const RECT strip = Strip();
    const auto [first, count] = rows_();
    const artidx::OverviewMap::Shape shape =
        map_.ShapeIn(view_,
                     {static_cast<int>(strip.left), static_cast<int>(strip.top),
                      static_cast<int>(strip.right - strip.left), static_cast<int>(strip.bottom - strip.top)},
                     first, count);
    const artidx::MarkColours& marks = Marks();
    for (const auto& mark : shape.fills)
        fill(mark.box, ToColorRef(marks.Back(mark.kind)));
    // Drawn after the marks, so that they do not cover it.
    if (shape.frame) {
        const artidx::Box& box = *shape.frame;
        const RECT frame{box.x, box.y, box.x + box.width, box.y + box.height};
        FrameRect(dc, &frame, GetSysColorBrush(COLOR_WINDOWTEXT));
    }
}
