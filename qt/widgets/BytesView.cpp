#include "BytesView.h"

#include "Marks.h"
#include "index/Hex.h"

#include <QFontDatabase>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStaticText>

#include <algorithm>

namespace {

constexpr int Padding = 6;
constexpr int PerRow = artidx::SlotBytes::BytesPerRow;

}  // namespace

BytesView::BytesView(QWidget* parent)
    : QAbstractScrollArea(parent)
{
    setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    Measure();
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(tr("Bytes of both data files"));
    verticalScrollBar()->setSingleStep(1);
    horizontalScrollBar()->setSingleStep(fontMetrics().horizontalAdvance(QLatin1Char('0')));
}

QString BytesView::SetSlot(const artidx::SharedResult& result, std::size_t slot)
{
    const std::string problem = browser_.Open(*result, slot);
    UpdateRange();
    verticalScrollBar()->setValue(browser_.TopRow(0, VisibleRows()));
    placing_ = !isVisible();
    viewport()->update();
    emit CursorMoved();
    return QString::fromStdString(problem);
}

QString BytesView::CellText(int row, int column) const
{
    return QString::fromStdString(artidx::BytesGrid::CellText(browser_.Bytes().RowAt(row), column));
}

bool BytesView::Differs(int row, int column) const
{
    const auto cell = artidx::BytesGrid::ByteAt(column);
    if (!cell)
        return false;
    const artidx::SlotBytes::Row& bytes = browser_.Bytes().RowAt(row);
    return cell->byte < bytes.count.at(static_cast<std::size_t>(cell->side)) && bytes.Differs(cell->side, cell->byte);
}

int BytesView::RowHeight() const { return rowHeight_; }

// The first row is the header of the columns.
int BytesView::VisibleRows() const { return std::max(1, viewport()->height() / RowHeight() - 1); }

int BytesView::FirstVisibleRow() const { return verticalScrollBar()->value(); }

int BytesView::WholeWidth() const
{
    return ColumnLeft(artidx::BytesGrid::Columns) + verticalScrollBar()->sizeHint().width() + 2 * frameWidth();
}

void BytesView::Measure()
{
    // Measured once a font: every painted cell asks where its column lies.
    const QFontMetrics metrics = fontMetrics();
    letterWidth_ = metrics.horizontalAdvance(QLatin1Char('W'));
    const int offset = metrics.horizontalAdvance(QStringLiteral("00000000")) + 2 * Padding;
    const int text = PerRow * letterWidth_ + 2 * Padding;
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
        Measure();
        UpdateRange();
    }
}

void BytesView::UpdateRange()
{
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
    if (placing_)
        verticalScrollBar()->setValue(browser_.TopRow(0, VisibleRows()));
}

void BytesView::paintEvent(QPaintEvent* /*event*/)
{
    placing_ = false;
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
    // Fills a byte's place as its mark asks, and returns the colour to write it in.
    const auto mark = [&](const QRect& place, int row, int side, int byte) {
        switch (browser_.MarkAt(row, side, byte)) {
        case artidx::BytesBrowser::Mark::Cursor:
            painter.fillRect(place, colours.color(QPalette::Highlight));
            return colours.color(QPalette::HighlightedText);
        case artidx::BytesBrowser::Mark::Selected:
            // Selected bytes as the report's line of the selected slot: apart from marks and cursor.
            painter.fillRect(place, marks.Line());
            return marks.LineText();
        case artidx::BytesBrowser::Mark::Differs:
            painter.fillRect(place, marks.Background(artidx::DifferenceKind::Content));
            return marks.Text(artidx::DifferenceKind::Content);
        case artidx::BytesBrowser::Mark::None: break;
        }
        return colours.color(QPalette::Text);
    };
    const int first = FirstVisibleRow();
    const int last = std::min(RowCount(), first + VisibleRows() + 1);
    for (int row = first; row < last; ++row) {
        const int line = row - first + 1;
        const artidx::SlotBytes::Row& bytes = browser_.Bytes().RowAt(row);
        painter.setPen(colours.color(QPalette::Text));
        painter.drawText(cellRect(0, line), Qt::AlignCenter,
                         QString::fromStdString(artidx::BytesGrid::CellText(bytes, 0)));
        for (int column = 1; column < artidx::BytesGrid::Columns; ++column) {
            const QRect cell = cellRect(column, line);
            if (artidx::BytesGrid::IsText(column)) {
                // A letter a byte, each marked as its hex is.
                const int side = column == artidx::BytesGrid::TextColumn1 ? 0 : 1;
                for (int byte = 0; byte < bytes.count.at(static_cast<std::size_t>(side)); ++byte) {
                    const QRect place(cell.x() + Padding + byte * letterWidth_, cell.y(), letterWidth_, height);
                    painter.setPen(mark(place, row, side, byte));
                    painter.drawText(place, Qt::AlignCenter, QString::fromStdString(bytes.Letter(side, byte)));
                }
                continue;
            }
            const auto byte = artidx::BytesGrid::ByteAt(column);
            const auto side = static_cast<std::size_t>(byte->side);
            if (byte->byte >= bytes.count.at(side))
                continue;
            painter.setPen(mark(cell, row, byte->side, byte->byte));
            const QStaticText& hex = hex_.at(bytes.bytes.at(side).at(static_cast<std::size_t>(byte->byte)));
            const QSizeF size = hex.size();
            painter.drawStaticText(
                QPointF(cell.x() + (cell.width() - size.width()) / 2, cell.y() + (cell.height() - size.height()) / 2),
                hex);
        }
    }
}

void BytesView::ShowCursor()
{
    verticalScrollBar()->setValue(browser_.TopRow(FirstVisibleRow(), VisibleRows()));
    viewport()->update();
    emit CursorMoved();
}

void BytesView::SelectOffset(std::uint64_t offset)
{
    browser_.Place(offset, browser_.Side(), false);
    ShowCursor();
}

std::optional<std::pair<std::uint64_t, int>> BytesView::ByteUnder(QPoint at) const
{
    const int line = at.y() / RowHeight();
    const int x = at.x() + horizontalScrollBar()->value();
    const int row = FirstVisibleRow() + line - 1;
    for (int column = 0; line > 0 && column < artidx::BytesGrid::Columns; ++column) {
        if (x < ColumnLeft(column) || x >= ColumnLeft(column + 1))
            continue;
        if (artidx::BytesGrid::IsText(column)) {
            const int byte = std::clamp((x - ColumnLeft(column) - Padding) / letterWidth_, 0, PerRow - 1);
            return std::pair{static_cast<std::uint64_t>(row) * PerRow + static_cast<std::uint64_t>(byte),
                             column == artidx::BytesGrid::TextColumn1 ? 0 : 1};
        }
        if (const auto offset = artidx::BytesGrid::OffsetAt(row, column))
            return std::pair{*offset, artidx::BytesGrid::ByteAt(column)->side};
        return std::nullopt;
    }
    return std::nullopt;
}

void BytesView::mousePressEvent(QMouseEvent* event)
{
    if (const auto byte = ByteUnder(event->position().toPoint()); byte && event->button() == Qt::LeftButton) {
        browser_.Place(byte->first, byte->second, (event->modifiers() & Qt::ShiftModifier) != 0);
        viewport()->update();
        emit CursorMoved();
    }
    QAbstractScrollArea::mousePressEvent(event);
}

void BytesView::mouseMoveEvent(QMouseEvent* event)
{
    // Dragging selects.
    if ((event->buttons() & Qt::LeftButton) != 0) {
        if (const auto byte = ByteUnder(event->position().toPoint())) {
            browser_.Place(byte->first, browser_.Side(), true);
            ShowCursor();
        }
    }
    QAbstractScrollArea::mouseMoveEvent(event);
}

void BytesView::keyPressEvent(QKeyEvent* event)
{
    const std::int64_t page = std::int64_t{PerRow} * VisibleRows();
    std::int64_t step = 0;
    switch (event->key()) {
    case Qt::Key_Left: step = -1; break;
    case Qt::Key_Right: step = 1; break;
    case Qt::Key_Up: step = -PerRow; break;
    case Qt::Key_Down: step = PerRow; break;
    case Qt::Key_PageUp: step = -page; break;
    case Qt::Key_PageDown: step = page; break;
    default: QAbstractScrollArea::keyPressEvent(event); return;
    }
    browser_.Move(step, (event->modifiers() & Qt::ShiftModifier) != 0);
    ShowCursor();
}
