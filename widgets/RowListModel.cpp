#include "RowListModel.h"

#include "Text.h"

int RowListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : shown_; }

QVariant RowListModel::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole
        || !checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    return ToQString(row(index.row()));
}

std::string_view RowListModel::row(int r) const
{
    const std::size_t begin = r == 0 ? 0 : ends_[static_cast<std::size_t>(r) - 1];
    return std::string_view(text_).substr(begin, ends_[static_cast<std::size_t>(r)] - begin);
}

void RowListModel::Clear()
{
    beginResetModel();
    text_.clear();
    ends_.clear();
    shown_ = 0;
    endResetModel();
}

void RowListModel::BeginUpdate() { ++updates_; }

void RowListModel::Add(std::string_view row)
{
    const bool shownNow = updates_ == 0;
    if (shownNow)
        beginInsertRows({}, shown_, shown_);
    text_.append(row);
    ends_.push_back(static_cast<std::uint32_t>(text_.size()));
    if (shownNow) {
        ++shown_;
        endInsertRows();
    }
}

void RowListModel::EndUpdate()
{
    if (updates_ == 0 || --updates_ > 0 || shown_ == static_cast<int>(ends_.size()))
        return;
    beginResetModel();
    shown_ = static_cast<int>(ends_.size());
    endResetModel();
}
