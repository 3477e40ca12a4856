/*
 * Scales rows to the pixels of a strip. ShapeIn keeps the lanes from its last call and asks the
 * view for them again when the strip's height differs or Refresh has reset lanesFor_, so Refresh
 * must follow a change of rows.
 */
#include "OverviewMap.h"

#include <algorithm>
#include <bit>

namespace artidx {

int OverviewMap::YOfRow(const CompareView& view, const Box& strip, int row)
{
    const int rows = view.RowCount(1);
    // Multiplied as long long, as row times height can exceed an int.
    return rows == 0 ? strip.y : strip.y + static_cast<int>(static_cast<long long>(row) * strip.height / rows);
}

OverviewMap::Shape OverviewMap::ShapeIn(const CompareView& view, const Box& strip, int first, int count)
{
    Shape shape;
    if (strip.width <= 0 || strip.height <= 0)
        return shape;
    if (lanesFor_ != strip.height) {
        lanes_ = view.Overview(strip.height);
        lanesFor_ = strip.height;
    }
    const int lanes = view.OverviewLanes();
    const int width = strip.width / lanes;
    for (const auto& run : view.OverviewRuns(lanes_)) {
        // Each mark is the bit of its kind; the last lane takes what the division leaves.
        const auto kind = static_cast<DifferenceKind>(std::countr_zero(run.mark));
        const int laneWidth = run.lane == lanes - 1 ? strip.width - run.lane * width : width;
        shape.fills.push_back({{strip.x + run.lane * width, strip.y + run.top, laneWidth, run.height}, kind});
    }
    const int rows = view.RowCount(1);
    if (rows > 0 && count > 0) {
        const int top = YOfRow(view, strip, first);
        // At least 3 pixels tall: with 3000 rows in 300 pixels from y 0, rows 1000 to 1010 give
        // 100 and 101, so the bottom becomes 103.
        const int bottom = std::max(top + 3, YOfRow(view, strip, std::min(rows, first + count)));
        shape.frame = Box{strip.x, top, strip.width, bottom - top};
    }
    return shape;
}

}  // namespace artidx
