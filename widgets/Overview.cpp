#include "Overview.h"

#include "Marks.h"
#include "behaviour/CompareView.h"

#include <QMouseEvent>
#include <QPainter>

Overview::Overview(QWidget* parent)
    : QWidget(parent)
{
    setToolTip(tr("Where the differences lie; click to go to one"));
    setAccessibleName(tr("Overview of the differences"));
    // Qt no longer clears the widget first, so paintEvent has to cover all of it, even without a
    // view.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void Overview::SetView(const artidx::CompareView* view)
{
    view_ = view;
    Refresh();
}

void Overview::SetVisibleRows(int first, int count)
{
    if (first == first_ && count == count_)
        return;
    first_ = first;
    count_ = count;
    update();
}

void Overview::Refresh()
{
    lanesFor_ = -1;
    update();
}

QRect Overview::Strip() const { return rect().adjusted(1, 1, -1, -1); }

int Overview::YOfRow(int row) const
{
    const int rows = view_ ? view_->RowCount(1) : 0;
    const QRect strip = Strip();
    return rows == 0 ? strip.top()
                     : strip.top() + static_cast<int>(static_cast<long long>(row) * strip.height() / rows);
}

void Overview::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    const QPalette& colours = palette();
    painter.fillRect(rect(), colours.color(QPalette::Base));
    painter.setPen(colours.color(QPalette::Mid));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    if (view_ == nullptr)
        return;
    const QRect strip = Strip();
    if (lanesFor_ != strip.height()) {
        lanes_ = view_->Overview(strip.height());
        lanesFor_ = strip.height();
    }
    const MarkPalette marks = MarksFor(colours);
    const int lanes = view_->OverviewLanes();
    const int width = strip.width() / lanes;
    for (const auto& run : view_->OverviewRuns(lanes_)) {
        const QColor& colour = run.mark == artidx::ExistenceMark ? marks.existence
                               : run.mark == artidx::SizeMark    ? marks.size
                               : run.mark == artidx::ContentMark ? marks.content
                                                                 : marks.outside;
        // The last lane takes what the division leaves.
        const int laneWidth = run.lane == lanes - 1 ? strip.width() - run.lane * width : width;
        painter.fillRect(strip.left() + run.lane * width, strip.top() + run.top, laneWidth, run.height, colour);
    }
    const int rows = view_->RowCount(1);
    if (rows > 0 && count_ > 0) {
        const int top = YOfRow(first_);
        const int bottom = std::max(top + 3, YOfRow(std::min(rows, first_ + count_)));
        QPen frame(colours.color(QPalette::Text));
        frame.setWidth(2);
        painter.setPen(frame);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRect(QPoint(strip.left() + 1, top + 1), QPoint(strip.right() - 1, bottom - 1)));
    }
}

void Overview::mousePressEvent(QMouseEvent* event)
{
    if (view_ == nullptr || event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    const QRect strip = Strip();
    const int y = static_cast<int>(event->position().y()) - strip.top();
    if (const auto slot = view_->DifferenceAtOverview(y, strip.height()))
        emit DifferenceClicked(*slot);
}
