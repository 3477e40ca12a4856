#pragma once

#include "behaviour/Bytes.h"
#include "index/Result.h"

#include <QDialog>

#include <cstdint>
#include <memory>
#include <optional>

class QLabel;
class BytesView;

// The window that shows a slot's bytes from both data files side by side, and steps from one
// differing byte to the next with F7 and Shift+F7.
class BytesDialog final : public QDialog {
    Q_OBJECT

public:
    explicit BytesDialog(QWidget* parent = nullptr);

    void ShowSlot(const artidx::SharedResult& result, std::size_t slot);
    std::size_t Slot() const { return slot_; }
    BytesView* View() const { return view_; }
    // The offset within the slot of the byte selected, if any.
    std::optional<std::uint64_t> SelectedOffset() const;
    void NextDifference();
    void PreviousDifference();
    QString Summary() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Step(bool forward);

    BytesView* view_;
    QLabel* summary_;
    QLabel* status_;
    std::size_t slot_ = 0;
};
