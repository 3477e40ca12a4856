#pragma once

#include "behaviour/Bytes.h"
#include "index/Result.h"

#include <QAbstractTableModel>
#include <QDialog>

#include <cstdint>
#include <memory>
#include <optional>

class QLabel;
class QTableView;

// A slot's bytes from both data files, sixteen a row: offset, each file's bytes in hex and the
// same as text. Rows are read when they are shown, so a slot of megabytes costs no more.
class BytesModel final : public QAbstractTableModel {
    Q_OBJECT

public:
    static constexpr int BytesPerRow = artidx::SlotBytes::BytesPerRow;

    using QAbstractTableModel::QAbstractTableModel;

    // Shows the slot of the result; returns why a data file cannot be read, or nothing.
    QString SetSlot(const artidx::SharedResult& result, std::size_t slot);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    std::optional<std::uint64_t> FindDifference(std::optional<std::uint64_t> from, bool forward)
    {
        return bytes_.FindDifference(from, forward);
    }

private:
    artidx::SlotBytes bytes_;
};

// The window that shows a slot's bytes from both data files side by side, and steps from one
// differing byte to the next with F7 and Shift+F7.
class BytesDialog final : public QDialog {
    Q_OBJECT

public:
    explicit BytesDialog(QWidget* parent = nullptr);

    void ShowSlot(const artidx::SharedResult& result, std::size_t slot);
    std::size_t Slot() const { return slot_; }
    BytesModel& Model() { return model_; }
    QTableView* Table() const { return table_; }
    // The offset within the slot of the byte selected, if any.
    std::optional<std::uint64_t> SelectedOffset() const;
    void NextDifference();
    void PreviousDifference();
    QString Summary() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Step(bool forward);

    BytesModel model_;
    QTableView* table_;
    QLabel* summary_;
    QLabel* status_;
    std::size_t slot_ = 0;
};
