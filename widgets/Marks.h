#pragma once

#include "index/Compare.h"

#include <QColor>
#include <QPalette>

// The colours differences are marked with, made for the palette's base and selection colours
// so that marks, selection and line highlight stay apart in light and dark themes alike.
struct MarkPalette {
    QColor existence;
    QColor size;
    QColor line;
    QColor existenceText;
    QColor sizeText;
    QColor lineText;

    QColor Background(artidx::DifferenceKind kind) const
    {
        return kind == artidx::DifferenceKind::Existence ? existence : size;
    }
    QColor Text(artidx::DifferenceKind kind) const
    {
        return kind == artidx::DifferenceKind::Existence ? existenceText : sizeText;
    }
};

MarkPalette MarksFor(const QPalette& palette);
