#include "RowListModel.h"

#include "Text.h"
#include "behaviour/CompareView.h"

RowListModel::RowListModel(QObject* parent)
    : QAbstractListModel(parent)
{
}

void RowListModel::SetView(const artidx::CompareView* view, int side)
{
    beginResetModel();
    view_ = view;
    side_ = side;
    rows_ = view_ ? view_->RowCount(side_) : 0;
    endResetModel();
}

int RowListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows_; }

QVariant RowListModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    switch (role) {
    // Formatted here, for the rows a view paints only.
    case Qt::DisplayRole: return ToQString(view_->RowText(side_, index.row()));
    case Qt::ToolTipRole: {
        const std::string details = view_->Details(SlotAt(index.row()));
        return details.empty() ? QVariant() : QVariant(ToQString(details));
    }
    case DifferenceRole:
        if (const auto kind = KindAt(index.row()))
            return static_cast<int>(*kind);
        return {};
    default: return {};
    }
}

std::string RowListModel::row(int r) const
{
    return r >= 0 && r < rows_ ? std::string(view_->RowText(side_, r)) : std::string();
}

std::size_t RowListModel::SlotAt(int r) const { return view_->SlotAt(r); }

std::optional<artidx::DifferenceKind> RowListModel::KindAt(int r) const
{
    return r >= 0 && r < rows_ ? view_->KindAtRow(r) : std::nullopt;
}

void RowListModel::Reset()
{
    beginResetModel();
    rows_ = view_ ? view_->RowCount(side_) : 0;
    endResetModel();
}

void RowListModel::MarksChanged()
{
    if (rows_ > 0)
        emit dataChanged(index(0), index(rows_ - 1), {Qt::ToolTipRole, DifferenceRole});
}
