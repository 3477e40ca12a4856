#include "Controls.h"

#include "Marks.h"
#include "Text.h"

#include <QHelpEvent>
#include <QPainter>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QTextBlock>
#include <QToolTip>

namespace {

// Rows of one height, with the rows of differing slots marked in the difference colours.
class SlotDelegate final : public QStyledItemDelegate {
public:
    SlotDelegate(int height, QObject* parent)
        : QStyledItemDelegate(parent)
        , height_(height)
    {
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const QSize natural = QStyledItemDelegate::sizeHint(option, index);
        return height_ < 0 ? natural : QSize(natural.width(), height_);
    }

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        const QVariant kind = index.data(RowListModel::DifferenceRole);
        if (kind.isValid())
            option->backgroundBrush =
                DifferenceColor(option->palette, static_cast<artidx::DifferenceKind>(kind.toInt()));
    }

private:
    int height_;
};

}  // namespace

TListBox::TListBox(QWidget* parent)
    : QListView(parent)
    , marks_(new MarkedScrollBar(this))
{
    setModel(&rows_);
    setVerticalScrollBar(marks_);
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setItemDelegate(new SlotDelegate(-1, this));
    // Focus alone moves the current row without selecting it, so only a selection counts as a click.
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (ItemIndex() >= 0)
            emit Click();
    });
}

int TListBox::ItemIndex() const
{
    const QModelIndexList selected = selectionModel()->selectedRows();
    return selected.isEmpty() ? -1 : selected.first().row();
}

void TListBox::SetItemIndex(int row)
{
    if (row == ItemIndex())
        return;
    const QModelIndex index = rows_.index(row, 0);
    if (!index.isValid()) {
        selectionModel()->clearSelection();
        return;
    }
    // A row jumped to shows in the middle, with what lies around it; one in view stays put.
    const bool inView = viewport()->rect().contains(visualRect(index));
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    if (!inView)
        scrollTo(index, QAbstractItemView::PositionAtCenter);
}

void TListBox::SetItemHeight(int height) { setItemDelegate(new SlotDelegate(height, this)); }

void TListBox::SetCompared(const ComparedTables& compared)
{
    rows_.SetCompared(compared);
    marks_->SetComparison(compared.comparison);
}

TMemo::TMemo(QWidget* parent)
    : QPlainTextEdit(parent)
{
    setReadOnly(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setTabChangesFocus(true);
    connect(this, &QPlainTextEdit::cursorPositionChanged, this, [this] { emit CursorMoved(CurrentLine()); });
}

void TMemo::BeginUpdate() { ++updates_; }

void TMemo::DropPending()
{
    pending_.clear();
    pendingLines_ = 0;
}

void TMemo::Clear()
{
    if (updates_ == 0) {
        const QSignalBlocker quiet(this);
        HighlightLine(-1);
        clear();
        return;
    }
    cleared_ = true;
    DropPending();
}

void TMemo::Add(std::string_view line)
{
    if (updates_ == 0) {
        appendPlainText(ToQString(line));
        return;
    }
    if (pendingLines_ > 0)
        pending_ += '\n';
    pending_ += line;
    ++pendingLines_;
}

void TMemo::EndUpdate()
{
    if (updates_ == 0 || --updates_ > 0)
        return;
    // Setting the text puts the cursor on the first line, which no reader moved it to.
    const QSignalBlocker quiet(this);
    if (cleared_) {
        HighlightLine(-1);
        setPlainText(ToQString(pending_));
    } else if (pendingLines_ > 0) {
        appendPlainText(ToQString(pending_));
    }
    cleared_ = false;
    DropPending();
}

int TMemo::CurrentLine() const { return textCursor().blockNumber(); }

void TMemo::SetCurrentLine(int line)
{
    const QTextBlock block = document()->findBlockByNumber(line);
    if (!block.isValid())
        return;
    setTextCursor(QTextCursor(block));
    ensureCursorVisible();
}

void TMemo::HighlightLine(int line)
{
    const QTextBlock block = document()->findBlockByNumber(line);
    highlighted_ = block.isValid() ? line : -1;
    QList<QTextEdit::ExtraSelection> selections;
    if (block.isValid()) {
        QTextEdit::ExtraSelection selection;
        selection.cursor = QTextCursor(block);
        selection.format.setBackground(palette().color(QPalette::AlternateBase).darker(115));
        selection.format.setProperty(QTextFormat::FullWidthSelection, true);
        selections.push_back(selection);
    }
    setExtraSelections(selections);
}

bool TMemo::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::ToolTip && lineToolTip_) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QTextCursor at = cursorForPosition(help->pos());
        const QRect line = cursorRect(QTextCursor(at.block()));
        const QString text = help->pos().y() <= line.bottom() ? lineToolTip_(at.blockNumber()) : QString();
        if (text.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), text, viewport());
        return true;
    }
    return QPlainTextEdit::viewportEvent(event);
}

ElidedLabel::ElidedLabel(QWidget* parent)
    : QLabel(parent)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

QSize ElidedLabel::minimumSizeHint() const { return {0, QLabel::minimumSizeHint().height()}; }

void ElidedLabel::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
    painter.drawText(contentsRect(), Qt::AlignVCenter | Qt::AlignLeft,
                     fontMetrics().elidedText(text(), Qt::ElideRight, contentsRect().width()));
}

TStatusBar::TStatusBar(QWidget* parent)
    : QStatusBar(parent)
    , slot_(new ElidedLabel(this))
    , summary_(new ElidedLabel(this))
{
    setSizeGripEnabled(false);
    // The left part keeps room for the phase texts.
    slot_->setMaximumWidth(210);
    summary_->setMaximumWidth(250);
    addPermanentWidget(slot_);
    addPermanentWidget(summary_);
}

void TStatusBar::SetSimpleText(std::string_view text) { showMessage(ToQString(text)); }

void TStatusBar::SetSlotText(const QString& text)
{
    slot_->setText(text);
    slot_->setToolTip(text);
}

void TStatusBar::SetSummary(const QString& text)
{
    summary_->setText(text);
    summary_->setToolTip(text);
}
