#pragma once
// The mark colours for the system's colours, as Windows takes colours.
#include "behaviour/Colours.h"

#include <windows.h>

inline COLORREF ToColorRef(const artidx::Rgb& colour) { return RGB(colour.red, colour.green, colour.blue); }

inline artidx::Rgb ToRgb(COLORREF colour) { return {GetRValue(colour), GetGValue(colour), GetBValue(colour)}; }

// Every painted row asks; the answer changes only with the system's colours.
inline const artidx::MarkColours& Marks()
{
    static COLORREF base = CLR_INVALID;
    static COLORREF highlight = CLR_INVALID;
    static artidx::MarkColours marks;
    const COLORREF nowBase = GetSysColor(COLOR_WINDOW);
    const COLORREF nowHighlight = GetSysColor(COLOR_HIGHLIGHT);
    if (nowBase != base || nowHighlight != highlight) {
        marks = artidx::MarkColoursFor(ToRgb(nowBase), ToRgb(nowHighlight));
        base = nowBase;
        highlight = nowHighlight;
    }
    return marks;
}
