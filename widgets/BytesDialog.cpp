#include "BytesDialog.h"

#include "BytesView.h"
#include "Text.h"
#include "index/Describe.h"

#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

namespace {

QString Hex(std::uint64_t value, int width = 0) { return QString::fromStdString(artidx::Hex(value, width)); }

}  // namespace

BytesDialog::BytesDialog(QWidget* parent)
    : QDialog(parent)
    , view_(new BytesView(this))
    , summary_(new QLabel(this))
    , status_(new QLabel(this))
{
    setWindowTitle(tr("Bytes of the slot"));
    resize(1100, 520);
    summary_->setWordWrap(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(summary_);
    layout->addWidget(view_, 1);
    layout->addWidget(status_);
    view_->installEventFilter(this);
}

bool BytesDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == view_ && event->type() == QEvent::KeyPress) {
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
    const QString problem = view_->SetSlot(result, slot);
    QString summary = ToQString(artidx::BytesSummary(*result, slot));
    if (!problem.isEmpty())
        summary += QLatin1Char('\n') + problem;
    summary_->setText(summary);
    setWindowTitle(tr("Bytes of %1").arg(ToQString(artidx::SlotName(slot))));
    status_->setText(tr("F7: next differing byte · Shift+F7: previous"));
}

QString BytesDialog::Summary() const { return summary_->text(); }

std::optional<std::uint64_t> BytesDialog::SelectedOffset() const { return view_->SelectedOffset(); }

void BytesDialog::NextDifference() { Step(true); }

void BytesDialog::PreviousDifference() { Step(false); }

void BytesDialog::Step(bool forward)
{
    const auto found = view_->FindDifference(SelectedOffset(), forward);
    if (!found) {
        status_->setText(forward ? tr("No differing byte after this one") : tr("No differing byte before this one"));
        return;
    }
    view_->SelectOffset(*found);
    status_->setText(tr("Byte 0x%1").arg(Hex(*found)));
}
