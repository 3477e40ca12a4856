#include "BytesDialog.h"

#include "Marks.h"
#include "Text.h"
#include "index/Describe.h"

#include <QFontDatabase>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QTableView>
#include <QVBoxLayout>

namespace {

QString Hex(std::uint64_t value, int width = 0) { return QString::fromStdString(artidx::Hex(value, width)); }

}  // namespace

QString BytesModel::SetSlot(const artidx::SharedResult& result, std::size_t slot)
{
    beginResetModel();
    const std::string problem = bytes_.SetSlot(*result, slot);
    endResetModel();
    return QString::fromStdString(problem);
}

int BytesModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : bytes_.RowCount(); }

int BytesModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : artidx::BytesGrid::Columns;
}

QVariant BytesModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const int column = index.column();
    const artidx::SlotBytes::Row& row = bytes_.RowAt(index.row());
    const auto cell = artidx::BytesGrid::ByteAt(column);
    const bool differs =
        cell && cell->byte < row.count.at(static_cast<std::size_t>(cell->side)) && row.Differs(cell->side, cell->byte);
    switch (role) {
    case Qt::TextAlignmentRole:
        return artidx::BytesGrid::IsText(column) ? int(Qt::AlignLeft | Qt::AlignVCenter) : int(Qt::AlignCenter);
    case Qt::DisplayRole: return QString::fromStdString(artidx::BytesGrid::CellText(row, column));
    case Qt::BackgroundRole:
        return differs ? QVariant(MarksFor(QPalette()).Background(artidx::DifferenceKind::Content)) : QVariant();
    case Qt::ForegroundRole:
        return differs ? QVariant(MarksFor(QPalette()).Text(artidx::DifferenceKind::Content)) : QVariant();
    default: return {};
    }
}

QVariant BytesModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    return QString::fromStdString(artidx::BytesGrid::Title(section));
}

BytesDialog::BytesDialog(QWidget* parent)
    : QDialog(parent)
    , table_(new QTableView(this))
    , summary_(new QLabel(this))
    , status_(new QLabel(this))
{
    setWindowTitle(tr("Bytes of the slot"));
    resize(1100, 520);
    table_->setModel(&model_);
    table_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    table_->verticalHeader()->hide();
    table_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() + 4);
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table_->horizontalHeader()->setDefaultSectionSize(table_->fontMetrics().horizontalAdvance(QStringLiteral("000")));
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setAccessibleName(tr("Bytes of both data files"));
    summary_->setWordWrap(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(summary_);
    layout->addWidget(table_, 1);
    layout->addWidget(status_);
    table_->installEventFilter(this);
}

bool BytesDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == table_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_F7) {
            Step(!(key->modifiers() & Qt::ShiftModifier));
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void BytesDialog::ShowSlot(const artidx::SharedResult& result, std::size_t slot)
{
    slot_ = slot;
    const QString problem = model_.SetSlot(result, slot);
    const int fixed = table_->fontMetrics().horizontalAdvance(QStringLiteral("0000000000"));
    table_->setColumnWidth(0, fixed);
    const int text = table_->fontMetrics().horizontalAdvance(QString(BytesModel::BytesPerRow + 2, QLatin1Char('W')));
    table_->setColumnWidth(artidx::BytesGrid::TextColumn1, text);
    table_->setColumnWidth(artidx::BytesGrid::TextColumn2, text);
    QString summary = ToQString(artidx::BytesSummary(*result, slot));
    if (!problem.isEmpty())
        summary += QLatin1Char('\n') + problem;
    summary_->setText(summary);
    setWindowTitle(tr("Bytes of %1").arg(ToQString(artidx::SlotName(slot))));
    status_->setText(tr("F7: next differing byte · Shift+F7: previous"));
}

QString BytesDialog::Summary() const { return summary_->text(); }

std::optional<std::uint64_t> BytesDialog::SelectedOffset() const
{
    const QModelIndex current = table_->currentIndex();
    return current.isValid() ? artidx::BytesGrid::OffsetAt(current.row(), current.column()) : std::nullopt;
}

void BytesDialog::NextDifference() { Step(true); }

void BytesDialog::PreviousDifference() { Step(false); }

void BytesDialog::Step(bool forward)
{
    const auto found = model_.FindDifference(SelectedOffset(), forward);
    if (!found) {
        status_->setText(forward ? tr("No differing byte after this one") : tr("No differing byte before this one"));
        return;
    }
    const QModelIndex index = model_.index(static_cast<int>(*found / BytesModel::BytesPerRow),
                                           1 + static_cast<int>(*found % BytesModel::BytesPerRow));
    table_->setCurrentIndex(index);
    table_->scrollTo(index, QAbstractItemView::PositionAtCenter);
    status_->setText(tr("Byte 0x%1").arg(Hex(*found)));
}
