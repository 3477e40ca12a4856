#pragma once

#include "behaviour/Bytes.h"
#include "index/Result.h"

#include <QAbstractScrollArea>
#include <QStaticText>

#include <array>
#include <cstdint>
#include <optional>

// A slot's bytes from both data files, sixteen a row: offset, each file's bytes in hex and the
// same as text, with the differing bytes and the one cursor marked in both. Only the rows in view
// are read and drawn, so a slot of gigabytes opens as fast and costs as little as one of a few
// bytes. What a click or a key does is the browser's.
class BytesView final : public QAbstractScrollArea {
    Q_OBJECT

public:
    explicit BytesView(QWidget* parent = nullptr);

    // Shows the slot of the result at its first differing byte; returns why a data file cannot be read.
    QString SetSlot(const artidx::SharedResult& result, std::size_t slot);
    artidx::BytesBrowser& Browser() { return browser_; }
    int RowCount() const { return browser_.RowCount(); }
    // What the cell shows, and whether it is marked as differing.
    QString CellText(int row, int column) const;
    bool Differs(int row, int column) const;

    std::optional<std::uint64_t> SelectedOffset() const { return browser_.Cursor(); }
    // Puts the cursor on the byte and scrolls it into view.
    void SelectOffset(std::uint64_t offset);
    // Scrolls the cursor's row into view, after the browser moved it.
    void ShowCursor();
    int FirstVisibleRow() const;
    int VisibleRows() const;
    // The width that shows every column without scrolling.
    int WholeWidth() const;

signals:
    void CursorMoved();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void Measure();
    int RowHeight() const;
    int ColumnLeft(int column) const;
    int ColumnWidth(int column) const;
    void UpdateRange();
    // The byte under a point of the viewport, and its side, if any.
    std::optional<std::pair<std::uint64_t, int>> ByteUnder(QPoint at) const;

    artidx::BytesBrowser browser_;
    std::array<int, artidx::BytesGrid::Columns + 1> lefts_{};
    int rowHeight_ = 1;
    int letterWidth_ = 1;
    std::array<QStaticText, 256> hex_;  // the values' hex, laid out for the font
    bool placing_ = false;              // a slot set before the view had its size shows its cursor once it has
};
