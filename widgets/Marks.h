#pragma once

#include "index/Compare.h"

#include <QColor>
#include <QPalette>
#include <QScrollBar>

#include <vector>

// The colour a difference of this kind is marked with: a tint of the palette's base, so that
// the marks suit light and dark themes alike and the text on them stays readable. A strong
// mark, for thin marks beside the text, takes more of the colour.
QColor DifferenceColor(const QPalette& palette, artidx::DifferenceKind kind, bool strong = false);

// A vertical scroll bar that shows where the differences lie along the whole list, as a
// find-in-page scroll bar does.
class MarkedScrollBar final : public QScrollBar {
    Q_OBJECT

public:
    explicit MarkedScrollBar(QWidget* parent = nullptr);

    void SetComparison(const artidx::Comparison* comparison);
    bool HasMarks() const { return comparison_ != nullptr && comparison_->Count() > 0; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const artidx::Comparison* comparison_ = nullptr;
    std::vector<signed char> pixels_;  // per groove pixel row: -1, or the kind of difference marked there
    int pixelsFor_ = -1;               // the groove height pixels_ was made for
};
