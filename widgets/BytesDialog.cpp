#include "BytesDialog.h"

#include "Marks.h"
#include "Text.h"
#include "index/Describe.h"
#include "index/Lines.h"

#include <QFontDatabase>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <cstring>

namespace {

QString Hex(std::uint64_t value, int width = 0)
{
    return QStringLiteral("%1").arg(value, width, 16, QLatin1Char('0')).toUpper();
}

}  // namespace

QString BytesModel::SetSlot(const artidx::SharedResult& result, std::size_t slot)
{
    beginResetModel();
    cached_ = {};
    length_ = 0;
    QString problem;
    const artidx::IndexEntry* entries[] = {&(*result->table1)[slot], &(*result->table2)[slot]};
    const std::filesystem::path* paths[] = {&result->data1, &result->data2};
    for (int i = 0; i < 2; ++i) {
        Side& side = sides_[i];
        side = {};
        try {
            side.reader = std::make_unique<artidx::DataReader>(*paths[i]);
        } catch (const std::exception& error) {
            problem = QString::fromStdString(error.what());
            continue;
        }
        const artidx::IndexEntry& entry = *entries[i];
        if (!artidx::IsAbsent(entry) && artidx::InsideData(entry, side.reader->Size())) {
            side.position = static_cast<std::uint64_t>(entry.Position);
            side.length = static_cast<std::uint64_t>(entry.Size);
        }
        length_ = std::max(length_, side.length);
    }
    endResetModel();
    return problem;
}

int BytesModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>((length_ + BytesPerRow - 1) / BytesPerRow);
}

int BytesModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : TextColumn2 + 1; }

const BytesModel::Row& BytesModel::RowBytes(int row) const
{
    if (cached_.row == row)
        return cached_;
    cached_ = {};
    cached_.row = row;
    const std::uint64_t offset = static_cast<std::uint64_t>(row) * BytesPerRow;
    for (int i = 0; i < 2; ++i) {
        const Side& side = sides_[i];
        if (!side.reader || offset >= side.length)
            continue;
        const auto count = static_cast<std::size_t>(std::min<std::uint64_t>(BytesPerRow, side.length - offset));
        try {
            const auto bytes = side.reader->Read(side.position + offset, count);
            std::copy(bytes.begin(), bytes.end(), cached_.bytes[i].begin());
            cached_.count[i] = static_cast<int>(count);
        } catch (const artidx::DataFileError&) {
            cached_.count[i] = 0;  // the file changed; nothing of it is shown
        }
    }
    return cached_;
}

QVariant BytesModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const int column = index.column();
    if (role == Qt::TextAlignmentRole)
        return column == TextColumn1 || column == TextColumn2 ? int(Qt::AlignLeft | Qt::AlignVCenter)
                                                              : int(Qt::AlignCenter);
    if (column == 0)
        return role == Qt::DisplayRole ? QVariant(Hex(static_cast<std::uint64_t>(index.row()) * BytesPerRow, 8))
                                       : QVariant();
    const Row& row = RowBytes(index.row());
    if (column == TextColumn1 || column == TextColumn2) {
        if (role != Qt::DisplayRole)
            return {};
        const int side = column == TextColumn1 ? 0 : 1;
        QString text;
        for (int i = 0; i < row.count[side]; ++i) {
            const unsigned char byte = row.bytes[side][static_cast<std::size_t>(i)];
            text += byte >= 0x20 && byte < 0x7F ? QChar(byte) : QChar(u'·');
        }
        return text;
    }
    const int side = column < TextColumn1 ? 0 : 1;
    const int byte = column - (side == 0 ? 1 : FirstColumn2);
    if (byte >= row.count[side])
        return {};
    const unsigned char value = row.bytes[side][static_cast<std::size_t>(byte)];
    const bool differs = byte >= row.count[1 - side] || row.bytes[1 - side][static_cast<std::size_t>(byte)] != value;
    switch (role) {
    case Qt::DisplayRole: return Hex(value, 2);
    case Qt::BackgroundRole: return differs ? QVariant(MarksFor(QPalette()).content) : QVariant();
    case Qt::ForegroundRole: return differs ? QVariant(MarksFor(QPalette()).contentText) : QVariant();
    default: return {};
    }
}

QVariant BytesModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    if (section == 0)
        return tr("Offset");
    if (section == TextColumn1)
        return tr("File 1");
    if (section == TextColumn2)
        return tr("File 2");
    return Hex(static_cast<std::uint64_t>(section < TextColumn1 ? section - 1 : section - FirstColumn2));
}

std::optional<std::uint64_t> BytesModel::FindDifference(std::optional<std::uint64_t> from, bool forward)
{
    if (!sides_[0].reader || !sides_[1].reader)
        return std::nullopt;
    artidx::DataReader& data1 = *sides_[0].reader;
    artidx::DataReader& data2 = *sides_[1].reader;
    // Past the end of the shorter side, every byte differs.
    const std::uint64_t common = std::min(sides_[0].length, sides_[1].length);
    try {
        if (forward) {
            const std::uint64_t begin = from ? *from + 1 : 0;
            if (begin < common) {
                if (const auto found = artidx::CompareBytes(data1, sides_[0].position + begin, data2,
                                                            sides_[1].position + begin, common - begin, false))
                    return begin + found->firstDifference;
            }
            const std::uint64_t next = std::max(begin, common);
            return next < length_ ? std::optional(next) : std::nullopt;
        }
        std::uint64_t end = from ? *from : length_;
        if (end > common)
            return end - 1;
        // Backwards a block at a time, each from its end.
        while (end > 0) {
            const std::uint64_t begin = end > artidx::DataReader::BlockBytes ? end - artidx::DataReader::BlockBytes : 0;
            const auto count = static_cast<std::size_t>(end - begin);
            const auto bytes1 = data1.Read(sides_[0].position + begin, count);
            const auto bytes2 = data2.Read(sides_[1].position + begin, count);
            for (std::size_t i = count; i-- > 0;) {
                if (bytes1[i] != bytes2[i])
                    return begin + i;
            }
            end = begin;
        }
    } catch (const artidx::DataFileError&) {
        // A file that changed has no differing byte to show; the summary names the change.
    }
    return std::nullopt;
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
    table_->setColumnWidth(BytesModel::TextColumn1, text);
    table_->setColumnWidth(BytesModel::TextColumn2, text);
    QString summary = ToQString(artidx::SlotDetails(slot, (*result->table1)[slot], (*result->table2)[slot]));
    if (const artidx::ContentDifference* content = result->comparison.ContentAt(slot))
        summary += tr("\n%1 of %2 bytes differ, the first at byte 0x%3")
                       .arg(content->differingBytes)
                       .arg((*result->table1)[slot].Size)
                       .arg(Hex(content->firstDifference));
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
    if (!current.isValid() || current.column() == 0 || current.column() == BytesModel::TextColumn1
        || current.column() == BytesModel::TextColumn2)
        return std::nullopt;
    const int byte =
        current.column() < BytesModel::TextColumn1 ? current.column() - 1 : current.column() - BytesModel::FirstColumn2;
    return static_cast<std::uint64_t>(current.row()) * BytesModel::BytesPerRow + static_cast<std::uint64_t>(byte);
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
