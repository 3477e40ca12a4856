#pragma once

#include "ComparedTables.h"
#include "index/Sinks.h"

#include <QAbstractListModel>

#include <cstdint>
#include <string>
#include <vector>

// The rows of a list: a table's listing, formatted only for the rows a view shows, then any
// rows added as text. A finished compare adds tooltips and the kind of each row's difference.
class RowListModel final : public QAbstractListModel, public artidx::ListSink {
    Q_OBJECT

public:
    // The artidx::DifferenceKind of a differing slot's row, as an int; nothing elsewhere.
    static constexpr int DifferenceRole = Qt::UserRole + 1;

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    std::string row(int r) const;

    void Clear() override;
    void BeginUpdate() override;
    void Add(std::string_view row) override;
    void AddSlots(const artidx::IndexTable& table) override;
    // Shows the rows added since BeginUpdate with one reset.
    void EndUpdate() override;

    void SetCompared(const ComparedTables& compared);

private:
    void ShowPending();

    const artidx::IndexTable* table_ = nullptr;
    int tableRows_ = 0;  // the first rows list table_, row r slot r
    std::string text_;
    std::vector<std::uint32_t> ends_;  // ends_[i] is where text row i ends in text_
    int shown_ = 0;                    // rows the views know of; the rest wait for EndUpdate
    int updates_ = 0;
    ComparedTables compared_;
};
