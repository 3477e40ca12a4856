#include "Marks.h"

#include <QPainter>
#include <QStyleOptionSlider>

QColor DifferenceColor(const QPalette& palette, artidx::DifferenceKind kind, bool strong)
{
    const QColor base = palette.color(QPalette::Base);
    const QColor accent = kind == artidx::DifferenceKind::Existence ? QColor(220, 60, 40) : QColor(40, 110, 230);
    const qreal share = strong ? 0.8 : base.lightnessF() > 0.5 ? 0.28 : 0.42;
    const auto mix = [share](int from, int to) { return qRound(from + (to - from) * share); };
    return QColor(mix(base.red(), accent.red()), mix(base.green(), accent.green()), mix(base.blue(), accent.blue()));
}

MarkedScrollBar::MarkedScrollBar(QWidget* parent)
    : QScrollBar(Qt::Vertical, parent)
{
}

void MarkedScrollBar::SetComparison(const artidx::Comparison* comparison)
{
    comparison_ = comparison;
    pixelsFor_ = -1;
    update();
}

void MarkedScrollBar::paintEvent(QPaintEvent* event)
{
    QScrollBar::paintEvent(event);
    if (!HasMarks())
        return;
    QStyleOptionSlider option;
    initStyleOption(&option);
    const QRect groove = style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarGroove, this);
    if (groove.height() <= 0)
        return;
    if (pixelsFor_ != groove.height()) {
        pixels_.assign(static_cast<std::size_t>(groove.height()), -1);
        for (const artidx::SlotDifference& difference : comparison_->differences) {
            auto& pixel = pixels_[difference.slot * pixels_.size() / artidx::SlotCount];
            if (pixel != static_cast<signed char>(artidx::DifferenceKind::Existence))
                pixel = static_cast<signed char>(difference.kind);
        }
        pixelsFor_ = groove.height();
    }
    QPainter painter(this);
    const int left = groove.left() + groove.width() / 4;
    const int width = std::max(2, groove.width() / 2);
    for (std::size_t y = 0; y < pixels_.size(); ++y) {
        if (pixels_[y] < 0)
            continue;
        // Two pixels high, so that a lone difference still shows.
        painter.fillRect(left, groove.top() + static_cast<int>(y), width, 2,
                         DifferenceColor(palette(), static_cast<artidx::DifferenceKind>(pixels_[y]), true));
    }
}
