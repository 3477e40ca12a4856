#pragma once

#include "index/Sinks.h"

#include <QAbstractListModel>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Rows of text kept in one buffer; a view asks only for the rows it shows.
class RowListModel final : public QAbstractListModel, public artidx::ListSink {
    Q_OBJECT

public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    std::string_view row(int r) const;

    void Clear() override;
    void BeginUpdate() override;
    void Add(std::string_view row) override;
    // Shows the rows added since BeginUpdate with one reset.
    void EndUpdate() override;

private:
    std::string text_;
    std::vector<std::uint32_t> ends_;  // ends_[r] is where row r ends in text_
    int shown_ = 0;                    // rows the views know of; the rest wait for EndUpdate
    int updates_ = 0;
};
