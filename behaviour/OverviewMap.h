#pragma once

// Where the overview's marks and its frame lie in a strip of pixels: found once here, and drawn
// by each face in its own colours.
#include "CompareView.h"
#include "Layout.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace artidx {

class OverviewMap {
public:
    struct Fill {
        Box box;
        DifferenceKind kind;
    };
    struct Shape {
        std::vector<Fill> fills;
        std::optional<Box> frame;  // where the lists' view is
    };

    // The rows changed: the marks are found again when next asked for.
    void Refresh() { lanesFor_ = -1; }
    // The marks in their lanes and the frame around the rows first to first + count.
    Shape ShapeIn(const CompareView& view, const Box& strip, int first, int count);
    // The pixel row of the strip where a row is drawn.
    static int YOfRow(const CompareView& view, const Box& strip, int row);

private:
    std::vector<OverviewMarks> lanes_;
    int lanesFor_ = -1;  // the strip height lanes_ was made for
};

}  // namespace artidx
