#include "BytesDialog.h"

#include "BytesView.h"
#include "Text.h"
#include "index/Describe.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QVBoxLayout>

BytesDialog::BytesDialog(QWidget* parent)
    : QDialog(parent)
    , view_(new BytesView(this))
    , summary_(new QLabel(this))
    , line_(new QLabel(this))
    , status_(new QLabel(this))
{
    setWindowTitle(tr("Bytes of the slot"));
    summary_->setWordWrap(true);
    line_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(summary_);
    layout->addWidget(line_);
    layout->addWidget(view_, 1);
    layout->addWidget(status_);
    status_->setText(
        tr("F7: next run · Shift+F7: previous run · Alt+F7: next byte · Ctrl+C: copy as hex · Ctrl+Shift+C: as C"));
    view_->installEventFilter(this);
    connect(view_, &BytesView::CursorMoved, this, &BytesDialog::ShowLine);
    resize(sizeHint());
}

QSize BytesDialog::sizeHint() const
{
    const QMargins margins = layout()->contentsMargins();
    return {view_->WholeWidth() + margins.left() + margins.right(), 560};
}

bool BytesDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == view_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool shift = (key->modifiers() & Qt::ShiftModifier) != 0;
        artidx::BytesBrowser& browser = view_->Browser();
        if (key->key() == Qt::Key_F7) {
            Step(!shift, (key->modifiers() & Qt::AltModifier) != 0);
            return true;
        }
        if (key->key() == Qt::Key_C && (key->modifiers() & Qt::ControlModifier) != 0) {
            Copy(browser.Side(), shift ? artidx::BytesBrowser::CopyForm::CArray : artidx::BytesBrowser::CopyForm::Hex);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void BytesDialog::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu menu(this);
    for (const int side : {0, 1}) {
        menu.addAction(tr("Copy File %1 as Hex").arg(side + 1), this,
                       [this, side] { Copy(side, artidx::BytesBrowser::CopyForm::Hex); });
        menu.addAction(tr("Copy File %1 as C Array").arg(side + 1), this,
                       [this, side] { Copy(side, artidx::BytesBrowser::CopyForm::CArray); });
    }
    menu.exec(event->globalPos());
}

void BytesDialog::Copy(int side, artidx::BytesBrowser::CopyForm form)
{
    if (const auto text = view_->Browser().Copy(side, form))
        QApplication::clipboard()->setText(ToQString(*text));
    ShowLine();
}

void BytesDialog::ShowSlot(const artidx::SharedResult& result, std::size_t slot, const std::string& notes)
{
    const QString problem = view_->SetSlot(result, slot);
    QString summary = ToQString(artidx::BytesSummary(*result, slot, notes));
    if (!problem.isEmpty())
        summary += QLatin1Char('\n') + problem;
    summary_->setText(summary);
    setWindowTitle(tr("Bytes of %1").arg(ToQString(artidx::SlotName(slot))));
    ShowLine();
}

void BytesDialog::ShowLine() { line_->setText(ToQString(view_->Browser().SummaryLine())); }

std::size_t BytesDialog::Slot() const { return view_->Browser().Slot(); }

QString BytesDialog::Summary() const { return summary_->text(); }

QString BytesDialog::Line() const { return line_->text(); }

std::optional<std::uint64_t> BytesDialog::SelectedOffset() const { return view_->SelectedOffset(); }

void BytesDialog::NextDifference() { Step(true, false); }

void BytesDialog::PreviousDifference() { Step(false, false); }

void BytesDialog::Step(bool forward, bool byByte)
{
    if (byByte)
        view_->Browser().StepByte(forward);
    else
        view_->Browser().StepRun(forward);
    view_->ShowCursor();
}
