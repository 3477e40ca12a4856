#include "Controls.h"

#include "Marks.h"
#include "Text.h"

#include <QHelpEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QTextBlock>
#include <QToolTip>

namespace {

// Rows of one height, with the rows of differing slots marked in the difference colours; a
// selected marked row keeps a stripe of its mark.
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
        // A negative height keeps the natural one. Otherwise only the height is replaced, and the
        // width still follows the text.
        return height_ < 0 ? natural : QSize(natural.width(), height_);
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::paint(painter, option, index);
        const QVariant kind = index.data(RowListModel::DifferenceRole);
        // The stripe is painted after the row, because the selection's own colour covers the
        // mark's background. A row without a difference has no valid kind and gets no stripe.
        if (kind.isValid() && (option.state & QStyle::State_Selected)) {
            const MarkPalette marks = MarksFor(option.palette);
            painter->fillRect(QRect(option.rect.left(), option.rect.top(), 4, option.rect.height()),
                              marks.Background(static_cast<artidx::DifferenceKind>(kind.toInt())));
        }
    }

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        // The base class fills the option from the model, so the mark's colours have to be set
        // after it or they would be overwritten.
        QStyledItemDelegate::initStyleOption(option, index);
        const QVariant kind = index.data(RowListModel::DifferenceRole);
        if (!kind.isValid())
            return;
        const MarkPalette marks = MarksFor(option->palette);
        const auto difference = static_cast<artidx::DifferenceKind>(kind.toInt());
        option->backgroundBrush = marks.Background(difference);
        option->palette.setColor(QPalette::Text, marks.Text(difference));
    }

private:
    int height_;
};

}  // namespace

TListBox::TListBox(QWidget* parent)
    : QListView(parent)
{
    setModel(&rows_);
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setItemDelegate(new SlotDelegate(-1, this));
    setFocusPolicy(Qt::StrongFocus);
    // Focus alone moves the current row without selecting it, so only a selection counts as a click.
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (ItemIndex() >= 0)
            emit Click();
    });
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &TListBox::Scrolled);
    connect(&rows_, &QAbstractItemModel::modelReset, this, &TListBox::Scrolled);
}

int TListBox::ItemIndex() const
{
    const QModelIndexList selected = selectionModel()->selectedRows();
    return selected.isEmpty() ? -1 : selected.first().row();
}

void TListBox::SetItemIndex(int row)
{
    // Choosing the selected row again does nothing: no scrolling and no second Click.
    if (row == ItemIndex())
        return;
    const QModelIndex index = rows_.index(row, 0);
    if (!index.isValid()) {
        // A row outside the list, such as -1, means no selection.
        selectionModel()->clearSelection();
        return;
    }
    // A row jumped to shows in the middle, with what lies around it; one in view stays put.
    const bool inView = viewport()->rect().contains(visualRect(index));
    // This emits Click just as a choice by mouse does. The view may also scroll to the new current
    // row by itself, so whether the row was in view is settled beforehand.
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    if (!inView)
        scrollTo(index, QAbstractItemView::PositionAtCenter);
}

void TListBox::SetItemHeight(int height)
{
    itemHeight_ = height;
    // A view does not own its delegate, so the list is made its parent and deletes it in the end.
    setItemDelegate(new SlotDelegate(height, this));
}

int TListBox::FirstVisibleRow() const
{
    const QModelIndex top = indexAt(QPoint(1, 1));
    return top.isValid() ? top.row() : 0;
}

// Only whole rows count: a viewport of 205 with rows of 20 holds 10. Until a height has been set
// the answer is 0.
int TListBox::VisibleRowCount() const { return itemHeight_ > 0 ? viewport()->height() / itemHeight_ : 0; }

void TListBox::paintEvent(QPaintEvent* event)
{
    QListView::paintEvent(event);
    if (!hasFocus())
        return;
    // The list that has the keyboard says so with a frame inside its edge.
    QPainter painter(viewport());
    QPen pen(palette().color(QPalette::Highlight));
    pen.setWidth(2);
    painter.setPen(pen);
    // A pen two pixels wide lies on both sides of its outline, so the rectangle is drawn in by one
    // to keep the frame inside the viewport.
    painter.drawRect(viewport()->rect().adjusted(1, 1, -1, -1));
}

void TListBox::resizeEvent(QResizeEvent* event)
{
    QListView::resizeEvent(event);
    // A new size changes which rows are in view even when the scroll bar's value stays the same.
    emit Scrolled();
}

TMemo::TMemo(QWidget* parent)
    : QPlainTextEdit(parent)
{
    setReadOnly(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setTabChangesFocus(true);
    setLineWrapMode(QPlainTextEdit::NoWrap);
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
        const MarkPalette marks = MarksFor(palette());
        QTextEdit::ExtraSelection selection;
        selection.cursor = QTextCursor(block);
        selection.format.setBackground(marks.line);
        selection.format.setForeground(marks.lineText);
        selection.format.setProperty(QTextFormat::FullWidthSelection, true);
        selections.push_back(selection);
    }
    setExtraSelections(selections);
}

void TMemo::changeEvent(QEvent* event)
{
    QPlainTextEdit::changeEvent(event);
    if (event->type() == QEvent::PaletteChange && highlighted_ >= 0)
        HighlightLine(highlighted_);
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

FittingLabel::FittingLabel(QWidget* parent)
    : QLabel(parent)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

void FittingLabel::SetTexts(const QStringList& texts)
{
    texts_ = texts;
    // The first text is the one the label asks room for. When there are others that may be shown
    // in its place, the tooltip keeps the first within reach.
    const QString first = texts.isEmpty() ? QString() : texts.front();
    setText(first);
    setToolTip(texts.size() > 1 ? first : QString());
    updateGeometry();
    update();
}

QString FittingLabel::Shown() const
{
    const int room = contentsRect().width();
    const QFontMetrics metrics = fontMetrics();
    for (const QString& text : texts_) {
        if (metrics.horizontalAdvance(text) <= room)
            return text;
    }
    if (texts_.isEmpty())
        return {};
    QStringList words = texts_.back().split(QLatin1Char(' '));
    while (!words.isEmpty()) {
        words.removeLast();
        const QString text = words.join(QLatin1Char(' ')) + QStringLiteral(" …");
        if (words.isEmpty() || metrics.horizontalAdvance(text) <= room)
            return words.isEmpty() ? QString() : text;
    }
    return {};
}

QSize FittingLabel::sizeHint() const
{
    // The hint is measured from the first text and not from the one shown, so a label that had to
    // shorten its text still asks for the full width.
    return {fontMetrics().horizontalAdvance(text()) + 8, QLabel::sizeHint().height()};
}

// A minimum width of 0 lets the layout squeeze the label, so a long text cannot force the window
// to stay wide.
QSize FittingLabel::minimumSizeHint() const { return {0, QLabel::minimumSizeHint().height()}; }

void FittingLabel::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
    // The label draws its text itself, since QLabel would draw the first text and cut it off at
    // the edge.
    painter.drawText(contentsRect(), Qt::AlignVCenter | Qt::AlignLeft, Shown());
}

TStatusBar::TStatusBar(QWidget* parent)
    : QStatusBar(parent)
    , phase_(new FittingLabel(this))
    , slot_(new FittingLabel(this))
    , summary_(new FittingLabel(this))
{
    setSizeGripEnabled(false);
    // The phase takes the room its words need first; the others share the rest.
    addWidget(phase_, 0);
    // The stretch factors 2 here and 3 for the summary divide the room: 500 pixels come to about
    // 200 and 300.
    addWidget(slot_, 2);
    addPermanentWidget(summary_, 3);
}

void TStatusBar::SetSimpleText(std::string_view text) { SetPhaseText(ToQString(text)); }

void TStatusBar::SetPhaseText(const QString& text) { phase_->SetTexts({text}); }

namespace {

QStringList ToQStrings(const std::vector<std::string>& texts)
{
    QStringList list;
    // The order is kept, because FittingLabel treats the first text as the preferred one.
    for (const std::string& text : texts)
        list.push_back(ToQString(text));
    return list;
}

}  // namespace

void TStatusBar::SetSlotTexts(const std::vector<std::string>& texts) { slot_->SetTexts(ToQStrings(texts)); }

void TStatusBar::SetSummaryTexts(const std::vector<std::string>& texts) { summary_->SetTexts(ToQStrings(texts)); }
