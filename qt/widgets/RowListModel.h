#pragma once

#include <QAbstractListModel>

#include <optional>
#include <string>

namespace artidx {
class CompareView;
enum class DifferenceKind : std::uint8_t;
}  // namespace artidx

// The rows of one side's list, as the view gives them: formatted only for the rows shown, with
// the slot details as tooltips and the kind of each row's difference.
class RowListModel final : public QAbstractListModel {
    Q_OBJECT

public:
    // The artidx::DifferenceKind of a differing slot's row, as an int; nothing elsewhere.
    static constexpr int DifferenceRole = Qt::UserRole + 1;

    explicit RowListModel(QObject* parent = nullptr);

    void SetView(const artidx::CompareView* view, int side);
    int Side() const { return side_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    std::string row(int r) const;
    // The slot a row shows, for a window that must never read it from the row's text.
    std::size_t SlotAt(int r) const;
    std::optional<artidx::DifferenceKind> KindAt(int r) const;

    // The view's rows changed as a whole.
    void Reset();
    // The same rows got other marks and tooltips.
    void MarksChanged();

private:
    const artidx::CompareView* view_ = nullptr;
    int side_ = 1;
    int rows_ = 0;  // the rows the views know of
};
