#include "Marks.h"

#include "behaviour/Colours.h"

namespace {

artidx::Rgb ToRgb(const QColor& colour) { return {colour.red(), colour.green(), colour.blue()}; }

}  // namespace

MarkPalette MarksFor(const QPalette& palette)
{
    // Every painted row asks; the answer changes only with the theme.
    static QRgb base = 0;
    static QRgb highlight = 0;
    static MarkPalette marks;
    static bool made = false;
    const QColor nowBase = palette.color(QPalette::Base);
    const QColor nowHighlight = palette.color(QPalette::Highlight);
    if (made && nowBase.rgb() == base && nowHighlight.rgb() == highlight)
        return marks;
    marks = {artidx::MarkColoursFor(ToRgb(nowBase), ToRgb(nowHighlight))};
    base = nowBase.rgb();
    highlight = nowHighlight.rgb();
    made = true;
    return marks;
}
