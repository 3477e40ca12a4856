#pragma once

#include "behaviour/Bytes.h"
#include "index/Result.h"

#include <QDialog>

#include <cstdint>
#include <memory>
#include <optional>

class QLabel;
class BytesView;

// The window that shows a slot's bytes from both data files side by side: F7 and Shift+F7 step
// from one run of differing bytes to the next, Alt+F7 byte by byte, and the selected bytes copy
// as hex (Ctrl+C) or as a C array (Ctrl+Shift+C).
class BytesDialog final : public QDialog {
    Q_OBJECT

public:
    explicit BytesDialog(QWidget* parent = nullptr);

    void ShowSlot(const artidx::SharedResult& result, std::size_t slot, const std::string& notes = {});
    std::size_t Slot() const;
    BytesView* View() const { return view_; }
    // The offset within the slot of the byte the cursor is on, if any.
    std::optional<std::uint64_t> SelectedOffset() const;
    void NextDifference();
    void PreviousDifference();
    QString Summary() const;
    // "12 runs, 184 of 2048 bytes differ; run 3 of 12 at 0x1A0".
    QString Line() const;
    // Copies the selected bytes of a side to the clipboard.
    void Copy(int side, artidx::BytesBrowser::CopyForm form);
    // The size that shows both files' hex and text whole.
    QSize sizeHint() const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void ShowLine();
    // F7 and its kin: to the next or previous run of differing bytes, or byte.
    void Step(bool forward, bool byByte);

    BytesView* view_;
    QLabel* summary_;
    QLabel* line_;
    QLabel* status_;
};
