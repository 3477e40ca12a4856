#pragma once
// The overview beside the lists: where every difference lies, and a frame where the lists' view
// is; a click goes to the difference nearest the place clicked.
#include "behaviour/OverviewMap.h"

#include <windows.h>

#include <functional>

class TOverview {
public:
    // rows gives the first row the lists show and how many; clicked takes y within the strip
    // and the strip's height.
    using Rows = std::function<std::pair<int, int>()>;
    using Clicked = std::function<void(int y, int pixels)>;

    TOverview(HWND parent, const artidx::CompareView& view, Rows rows, Clicked clicked);
    HWND Handle() const { return handle_; }
    // The rows changed: the marks are found again.
    void Refresh();

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void Paint(HDC dc, const RECT& area);
    RECT Strip() const;

    HWND handle_ = nullptr;
    const artidx::CompareView& view_;
    Rows rows_;
    Clicked clicked_;
    artidx::OverviewMap map_;
};
