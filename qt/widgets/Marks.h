#pragma once

#include "behaviour/Colours.h"

#include <QColor>
#include <QPalette>

// The colours differences are marked with, made for the palette's base and selection colours
// so that marks, selection and line highlight stay apart in light and dark themes alike.
struct MarkPalette {
    artidx::MarkColours colours;

    QColor Background(artidx::DifferenceKind kind) const { return ToColor(colours.Back(kind)); }
    QColor Text(artidx::DifferenceKind kind) const { return ToColor(colours.Text(kind)); }
    QColor Line() const { return ToColor(colours.line); }
    QColor LineText() const { return ToColor(colours.lineText); }
    static QColor ToColor(const artidx::Rgb& colour) { return {colour.red, colour.green, colour.blue}; }
};

MarkPalette MarksFor(const QPalette& palette);
