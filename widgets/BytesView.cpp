#include "BytesView.h"

#include "Marks.h"

#include <QFontDatabase>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStaticText>

#include <algorithm>

namespace {

constexpr int Padding = 6;

}  // namespace

BytesView::BytesView(QWidget* parent)
    : QAbstractScrollArea(parent)
{
    setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // The font has to be set by now, because every width is taken from it.
    Measure();
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(tr("Bytes of both data files"));
    verticalScrollBar()->setSingleStep(1);
    horizontalScrollBar()->setSingleStep(fontMetrics().horizontalAdvance(QLatin1Char('0')));
}

QString BytesView::SetSlot(const artidx::SharedResult& result, std::size_t slot)
{
    const std::string problem = bytes_.SetSlot(*result, slot);
    selected_.reset();
    UpdateRange();
    verticalScrollBar()->setValue(0);
    viewport()->update();
    return QString::fromStdString(problem);
}

QString BytesView::CellText(int row, int column) const
{
    return QString::fromStdString(artidx::BytesGrid::CellText(bytes_.RowAt(row), column));
}

bool BytesView::Differs(int row, int column) const
{
    const auto cell = artidx::BytesGrid::ByteAt(column);
    if (!cell)
        return false;
    const artidx::SlotBytes::Row& bytes = bytes_.RowAt(row);
    return cell->byte < bytes.count.at(static_cast<std::size_t>(cell->side)) && bytes.Differs(cell->side, cell->byte);
}

int BytesView::RowHeight() const { return rowHeight_; }

// The first row is the header of the columns.
int BytesView::VisibleRows() const { return std::max(1, viewport()->height() / RowHeight() - 1); }

int BytesView::FirstVisibleRow() const { return verticalScrollBar()->value(); }

void BytesView::Measure()
{
    // Measured once a font: every painted cell asks where its column lies.
    const QFontMetrics metrics = fontMetrics();
    const int offset = metrics.horizontalAdvance(QStringLiteral("00000000")) + 2 * Padding;
    const int text = metrics.horizontalAdvance(QString(artidx::SlotBytes::BytesPerRow, QLatin1Char('W'))) + 2 * Padding;
    const int byte = metrics.horizontalAdvance(QStringLiteral("00")) + Padding;
    lefts_[0] = 0;
    for (int column = 0; column < artidx::BytesGrid::Columns; ++column) {
        const int width = column == 0 ? offset : artidx::BytesGrid::IsText(column) ? text : byte;
        lefts_.at(static_cast<std::size_t>(column) + 1) = lefts_.at(static_cast<std::size_t>(column)) + width;
    }
    rowHeight_ = metrics.height() + 4;
    // Each of the 256 values is laid out once a font: a page of bytes is mostly these.
    for (std::size_t value = 0; value < hex_.size(); ++value) {
        hex_.at(value).setText(QString::fromStdString(artidx::Hex(value, 2)));
        hex_.at(value).prepare({}, font());
    }
}

int BytesView::ColumnLeft(int column) const { return lefts_.at(static_cast<std::size_t>(column)); }

int BytesView::ColumnWidth(int column) const { return ColumnLeft(column + 1) - ColumnLeft(column); }

void BytesView::changeEvent(QEvent* event)
{
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        // New metrics change how many rows and columns fit, so the ranges follow the measuring.
        Measure();
        UpdateRange();
    }
}

void BytesView::UpdateRange()
{
    // The largest value puts the last row at the bottom: 100 rows with 20 in view give a maximum
    // of 80, which shows rows 80 to 99. A slot that fits whole gives 0.
    verticalScrollBar()->setRange(0, std::max(0, RowCount() - VisibleRows()));
    verticalScrollBar()->setPageStep(VisibleRows());
    const int width = ColumnLeft(artidx::BytesGrid::Columns);
    horizontalScrollBar()->setRange(0, std::max(0, width - viewport()->width()));
    horizontalScrollBar()->setPageStep(viewport()->width());
}

void BytesView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    UpdateRange();
}

void BytesView::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(viewport());
    const QPalette& colours = palette();
    painter.fillRect(viewport()->rect(), colours.color(QPalette::Base));
    const MarkPalette marks = MarksFor(colours);
    const int height = RowHeight();
    const int shift = horizontalScrollBar()->value();
    const auto cellRect = [&](int column, int line) {
        return QRect(ColumnLeft(column) - shift, line * height, ColumnWidth(column), height);
    };
    painter.fillRect(QRect(0, 0, viewport()->width(), height), colours.color(QPalette::Button));
    painter.setPen(colours.color(QPalette::ButtonText));
    for (int column = 0; column < artidx::BytesGrid::Columns; ++column)
        painter.drawText(cellRect(column, 0), Qt::AlignCenter,
                         QString::fromStdString(artidx::BytesGrid::Title(column)));
    const int first = FirstVisibleRow();
    const int last = std::min(RowCount(), first + VisibleRows() + 1);
    for (int row = first; row < last; ++row) {
        const int line = row - first + 1;
        const artidx::SlotBytes::Row& bytes = bytes_.RowAt(row);
        for (int column = 0; column < artidx::BytesGrid::Columns; ++column) {
            const QRect cell = cellRect(column, line);
            QColor text = colours.color(QPalette::Text);
            if (selected_ && selected_ == artidx::BytesGrid::OffsetAt(row, column)) {
                painter.fillRect(cell, colours.color(QPalette::Highlight));
                text = colours.color(QPalette::HighlightedText);
            } else if (Differs(row, column)) {
                painter.fillRect(cell, marks.Background(artidx::DifferenceKind::Content));
                text = marks.Text(artidx::DifferenceKind::Content);
            }
            painter.setPen(text);
            const auto byte = artidx::BytesGrid::ByteAt(column);
            if (!byte) {
                const bool left = artidx::BytesGrid::IsText(column);
                const Qt::Alignment align = (left ? Qt::AlignLeft : Qt::AlignHCenter) | Qt::AlignVCenter;
                painter.drawText(cell.adjusted(left ? Padding : 0, 0, 0, 0), static_cast<int>(align.toInt()),
                                 QString::fromStdString(artidx::BytesGrid::CellText(bytes, column)));
            } else if (const auto side = static_cast<std::size_t>(byte->side); byte->byte < bytes.count.at(side)) {
                const QStaticText& hex = hex_.at(bytes.bytes.at(side).at(static_cast<std::size_t>(byte->byte)));
                const QSizeF size = hex.size();
                painter.drawStaticText(QPointF(cell.x() + (cell.width() - size.width()) / 2,
                                               cell.y() + (cell.height() - size.height()) / 2),
                                       hex);
            }
        }
    }
}

void BytesView::SelectOffset(std::uint64_t offset)
{
    if (offset >= bytes_.Length())
        return;
    selected_ = offset;
    const auto row = static_cast<int>(offset / artidx::SlotBytes::BytesPerRow);
    if (row < FirstVisibleRow() || row >= FirstVisibleRow() + VisibleRows())
        verticalScrollBar()->setValue(row - VisibleRows() / 2);
    viewport()->update();
}

void BytesView::mousePressEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    const int line = at.y() / RowHeight();
    const int x = at.x() + horizontalScrollBar()->value();
    for (int column = 0; line > 0 && column < artidx::BytesGrid::Columns; ++column) {
        if (x >= ColumnLeft(column) && x < ColumnLeft(column + 1)) {
            if (const auto offset = artidx::BytesGrid::OffsetAt(FirstVisibleRow() + line - 1, column))
                SelectOffset(*offset);
            break;
        }
    }
    QAbstractScrollArea::mousePressEvent(event);
}

void BytesView::keyPressEvent(QKeyEvent* event)
{
    const auto perRow = static_cast<std::int64_t>(artidx::SlotBytes::BytesPerRow);
    const std::int64_t page = perRow * VisibleRows();
    std::int64_t step = 0;
    switch (event->key()) {
    case Qt::Key_Left: step = -1; break;
    case Qt::Key_Right: step = 1; break;
    case Qt::Key_Up: step = -perRow; break;
    case Qt::Key_Down: step = perRow; break;
    case Qt::Key_PageUp: step = -page; break;
    case Qt::Key_PageDown: step = page; break;
    default: QAbstractScrollArea::keyPressEvent(event); return;
    }
    const auto length = static_cast<std::int64_t>(bytes_.Length());
    if (length == 0)
        return;
    const auto from = static_cast<std::int64_t>(selected_.value_or(0));
    SelectOffset(static_cast<std::uint64_t>(std::clamp<std::int64_t>(from + step, 0, length - 1)));
}
