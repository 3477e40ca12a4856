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
    QColor content;
    QColor outside;
    QColor existenceText;
    QColor sizeText;
    QColor lineText;
    QColor contentText;
    QColor outsideText;

    QColor Background(artidx::DifferenceKind kind) const
    {
        const QColor colours[] = {existence, size, content, outside};
        return colours[static_cast<int>(kind)];
    }
    QColor Text(artidx::DifferenceKind kind) const
    {
        const QColor colours[] = {existenceText, sizeText, contentText, outsideText};
        return colours[static_cast<int>(kind)];
    }
};

MarkPalette MarksFor(const QPalette& palette);
