#include "RowListModel.h"

#include "Text.h"
#include "index/Lines.h"

int RowListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : shown_; }

QVariant RowListModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const auto slot = static_cast<std::size_t>(index.row());
    switch (role) {
    case Qt::DisplayRole:
        // Straight from the line built in place; this runs for every row a view paints.
        return index.row() < tableRows_ ? ToQString(artidx::ListingLine(slot, (*table_)[slot]))
                                        : ToQString(row(index.row()));
    case Qt::ToolTipRole: return index.row() < tableRows_ ? QVariant(compared_.Details(slot)) : QVariant();
    case DifferenceRole:
        if (const auto kind = index.row() < tableRows_ ? compared_.KindAt(slot) : std::nullopt)
            return static_cast<int>(*kind);
        return {};
    default: return {};
    }
}

std::string RowListModel::row(int r) const
{
    if (r < tableRows_)
        return std::string(artidx::ListingLine(static_cast<std::size_t>(r), (*table_)[static_cast<std::size_t>(r)]));
    const auto i = static_cast<std::size_t>(r - tableRows_);
    const std::size_t begin = i == 0 ? 0 : ends_[i - 1];
    return text_.substr(begin, ends_[i] - begin);
}

void RowListModel::Clear()
{
    beginResetModel();
    table_ = nullptr;
    tableRows_ = 0;
    text_.clear();
    ends_.clear();
    shown_ = 0;
    compared_ = {};
    endResetModel();
}

void RowListModel::BeginUpdate() { ++updates_; }

void RowListModel::Add(std::string_view row)
{
    text_.append(row);
    ends_.push_back(static_cast<std::uint32_t>(text_.size()));
    if (updates_ == 0)
        ShowPending();
}

void RowListModel::AddSlots(const artidx::IndexTable& table)
{
    if (tableRows_ > 0 || !ends_.empty()) {
        ListSink::AddSlots(table);  // only an empty list can take the table itself
        return;
    }
    table_ = &table;
    tableRows_ = static_cast<int>(artidx::SlotCount);
    if (updates_ == 0)
        ShowPending();
}

void RowListModel::EndUpdate()
{
    if (updates_ == 0 || --updates_ > 0)
        return;
    const int all = tableRows_ + static_cast<int>(ends_.size());
    if (shown_ == all)
        return;
    beginResetModel();
    shown_ = all;
    endResetModel();
}

void RowListModel::ShowPending()
{
    const int all = tableRows_ + static_cast<int>(ends_.size());
    if (shown_ == all)
        return;
    beginInsertRows({}, shown_, all - 1);
    shown_ = all;
    endInsertRows();
}

void RowListModel::SetCompared(const ComparedTables& compared)
{
    compared_ = compared;
    if (shown_ > 0)
        emit dataChanged(index(0), index(shown_ - 1), {Qt::ToolTipRole, DifferenceRole});
}
