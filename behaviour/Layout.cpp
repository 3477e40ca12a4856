#include "Layout.h"

#include <algorithm>

namespace artidx {

FormBoxes Anchored(const FormBoxes& stored, int storedWidth, int storedHeight, int width, int height, bool dataShown,
                   bool baseShown)
{
    const int dw = width - storedWidth;
    const int dh = height - storedHeight;
    const int widths = stored.edit1.width + stored.edit2.width + stored.memo1.width;
    const int row = stored.data1.height + 3;
    const int dataRow = (dataShown ? row : 0) + (baseShown ? row : 0);
    const int baseAt = dataShown ? row : 0;
    const int grow1 = widths > 0 ? dw * stored.edit1.width / widths : 0;
    const int grow2 = widths > 0 ? dw * stored.edit2.width / widths : 0;
    const int grow3 = dw - grow1 - grow2;
    const auto place = [](const Box& box, int dx, int dwidth, int dheight, int dy = 0) {
        return Box{box.x + dx, box.y + dy, box.width + dwidth, box.height + dheight};
    };
    return {
        .edit1 = place(stored.edit1, 0, grow1, 0),
        .edit2 = place(stored.edit2, grow1, grow2, 0),
        .data1 = place(stored.data1, 0, grow1, 0),
        .data2 = place(stored.data2, grow1, grow2, 0),
        .listBox1 = place(stored.listBox1, 0, grow1, dh - dataRow, dataRow),
        .listBox2 = place(stored.listBox2, grow1, grow2, dh - dataRow, dataRow),
        .button1 = place(stored.button1, grow1 + grow2, 0, 0),
        .overview1 = place(stored.overview1, grow1 + grow2, 0, dh),
        .memo1 = place(stored.memo1, grow1 + grow2, grow3, dh),
        .statusBar1 = place(stored.statusBar1, 0, dw, 0, dh),
        .base = place(stored.data1, 0, grow1, 0, baseAt),
        .dataBase = place(stored.data2, grow1, grow2, 0, baseAt),
    };
}

Box KeptWithin(const Box& window, const Box& area)
{
    Box kept = window;
    // The size is cut first, so that the upper bounds below are not less than the lower ones, as
    // std::clamp requires.
    kept.width = std::min(window.width, area.width);
    kept.height = std::min(window.height, area.height);
    kept.x = std::clamp(window.x, area.x, area.x + area.width - kept.width);
    kept.y = std::clamp(window.y, area.y, area.y + area.height - kept.height);
    return kept;
}

Box BesidePlace(const Box& beside, int width, int height, const Box& area)
{
    const int right = beside.x + beside.width;
    const int areaRight = area.x + area.width;
    Box place{0, beside.y, width, height};
    if (right + width <= areaRight)
        place.x = right;
    else if (beside.x - width >= area.x)
        place.x = beside.x - width;
    else {
        place.x = beside.x + (beside.width - width) / 2;
        place.y = beside.y + (beside.height - height) / 2;
    }
    return KeptWithin(place, area);
}

}  // namespace artidx
