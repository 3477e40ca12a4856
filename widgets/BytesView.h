#pragma once

#include "behaviour/Bytes.h"
#include "index/Result.h"

#include <QAbstractScrollArea>
#include <QStaticText>

#include <array>
#include <cstdint>
#include <optional>

// A slot's bytes from both data files, sixteen a row: offset, each file's bytes in hex and the
// same as text, with the differing bytes marked. Only the rows in view are read and drawn, so a
// slot of gigabytes opens as fast and costs as little as one of a few bytes.
class BytesView final : public QAbstractScrollArea {
    Q_OBJECT

public:
    explicit BytesView(QWidget* parent = nullptr);

    // Shows the slot of the result from its first row; returns why a data file cannot be read.
    QString SetSlot(const artidx::SharedResult& result, std::size_t slot);
    int RowCount() const { return bytes_.RowCount(); }
    // What the cell shows, and whether it is marked as differing.
    QString CellText(int row, int column) const;
    bool Differs(int row, int column) const;

    std::optional<std::uint64_t> SelectedOffset() const { return selected_; }
    // Selects the byte and scrolls it into the middle of the view.
    void SelectOffset(std::uint64_t offset);
    std::optional<std::uint64_t> FindDifference(std::optional<std::uint64_t> from, bool forward)
    {
        return bytes_.FindDifference(from, forward);
    }
    int FirstVisibleRow() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void Measure();
    int RowHeight() const;
    int VisibleRows() const;
    int ColumnLeft(int column) const;
    int ColumnWidth(int column) const;
    void UpdateRange();

    artidx::SlotBytes bytes_;
    std::optional<std::uint64_t> selected_;
    std::array<int, artidx::BytesGrid::Columns + 1> lefts_{};
    int rowHeight_ = 1;
    std::array<QStaticText, 256> hex_;  // the values' hex, laid out for the font
};
