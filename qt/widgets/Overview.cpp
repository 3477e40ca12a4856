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
    map_.Refresh();
    update();
}

artidx::Box Overview::Strip() const { return {1, 1, width() - 2, height() - 2}; }

int Overview::YOfRow(int row) const { return view_ ? artidx::OverviewMap::YOfRow(*view_, Strip(), row) : 1; }

void Overview::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    const QPalette& colours = palette();
    painter.fillRect(rect(), colours.color(QPalette::Base));
    painter.setPen(colours.color(QPalette::Mid));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    if (view_ == nullptr)
        return;
    const MarkPalette marks = MarksFor(colours);
    const artidx::OverviewMap::Shape shape = map_.ShapeIn(*view_, Strip(), first_, count_);
    for (const auto& fill : shape.fills)
        painter.fillRect(fill.box.x, fill.box.y, fill.box.width, fill.box.height, marks.Background(fill.kind));
    if (shape.frame) {
        const artidx::Box& box = *shape.frame;
        QPen frame(colours.color(QPalette::Text));
        frame.setWidth(2);
        painter.setPen(frame);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRect(box.x + 1, box.y + 1, box.width - 2, box.height - 2));
    }
}

void Overview::mousePressEvent(QMouseEvent* event)
{
    if (view_ == nullptr || event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    const artidx::Box strip = Strip();
    emit Clicked(static_cast<int>(event->position().y()) - strip.y, strip.height);
}
