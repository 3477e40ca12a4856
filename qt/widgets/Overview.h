#pragma once

#include "behaviour/OverviewMap.h"

#include <QWidget>

#include <cstdint>
#include <vector>

// One strip that shows where every difference lies among all rows: existence marks in the left
// lane, size marks in the right, so both stay visible when every slot differs, and a frame
// where the lists' view is. A click goes to the difference nearest the place clicked.
class Overview final : public QWidget {
    Q_OBJECT

public:
    explicit Overview(QWidget* parent = nullptr);

    void SetView(const artidx::CompareView* view);
    // The rows the lists show, from first to first + count.
    void SetVisibleRows(int first, int count);
    // The rows have changed: marks are drawn afresh.
    void Refresh();
    // The pixel row of the strip where a row is drawn, for tests and clicks.
    int YOfRow(int row) const;

signals:
    // A click at y of a strip so many pixels high.
    void Clicked(int y, int pixels);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    artidx::Box Strip() const;

    const artidx::CompareView* view_ = nullptr;
    artidx::OverviewMap map_;
    int first_ = 0;
    int count_ = 0;
};
