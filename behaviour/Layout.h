#pragma once
// Where the window's controls go at any size: the stored layout's places, anchored so that
// lists and report take new height and the three columns share new width as they share the
// stored one.
#include <array>

namespace artidx {

struct Box {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    friend bool operator==(const Box&, const Box&) = default;
};

struct FormBoxes {
    Box edit1;
    Box edit2;
    Box data1;
    Box data2;
    Box listBox1;
    Box listBox2;
    Box button1;
    Box overview1;
    Box memo1;
    Box statusBar1;
    // The base's fields, a row below the data files' where those show; none in the stored layout.
    Box base;
    Box dataBase;
    friend bool operator==(const FormBoxes&, const FormBoxes&) = default;

    // The boxes in the order of the controls, Edit1 to StatusBar1, for a face to place its own.
    std::array<Box, 10> InOrder() const
    {
        return {edit1, edit2, data1, data2, listBox1, listBox2, button1, overview1, memo1, statusBar1};
    }
};

// A window's place kept whole within an area, such as a screen's work area: no larger than it,
// and moved in where it would stand out; a place that fits stays as it is.
Box KeptWithin(const Box& window, const Box& area);

// Where a window of width × height opens beside another: to its right where it fits there, else
// to its left, else over its centre; always kept within the area.
Box BesidePlace(const Box& beside, int width, int height, const Box& area);

// The places for a client area of width × height, from those stored for storedWidth ×
// storedHeight; the data files' fields, when they show, push the lists down by a row, and the
// base's fields by another.
FormBoxes Anchored(const FormBoxes& stored, int storedWidth, int storedHeight, int width, int height, bool dataShown,
                   bool baseShown = false);

}  // namespace artidx
