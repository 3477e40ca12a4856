#include "Controls.h"

#include "Marks.h"
#include "Text.h"
#include "behaviour/Fitting.h"
#include "index/Compare.h"

#include <QApplication>
#include <QClipboard>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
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
        return height_ < 0 ? natural : QSize(natural.width(), height_);
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::paint(painter, option, index);
        const QVariant kind = index.data(RowListModel::DifferenceRole);
        if (kind.isValid() && (option.state & QStyle::State_Selected)) {
            const MarkPalette marks = MarksFor(option.palette);
            painter->fillRect(QRect(option.rect.left(), option.rect.top(), 4, option.rect.height()),
                              marks.Background(static_cast<artidx::DifferenceKind>(kind.toInt())));
        }
    }

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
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
    // Shift with a click or an arrow selects the rows between; the session keeps them as one run.
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setItemDelegate(new SlotDelegate(-1, this));
    setFocusPolicy(Qt::StrongFocus);
    // Focus alone moves the current row without selecting it, so only a selection counts as a click.
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (ItemIndex() >= 0)
            emit Click();
    });
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &TListBox::Scrolled);
    // Later, so that new rows are laid out once, when they are painted.
    connect(&rows_, &QAbstractItemModel::modelReset, this, &TListBox::Scrolled, Qt::QueuedConnection);
}

int TListBox::ItemIndex() const
{
    const QModelIndex current = selectionModel()->currentIndex();
    if (current.isValid() && selectionModel()->isSelected(current))
        return current.row();
    const QModelIndexList selected = selectionModel()->selectedRows();
    return selected.isEmpty() ? -1 : selected.first().row();
}

std::pair<int, int> TListBox::SelectedSpan() const
{
    std::pair span{-1, -1};
    for (const QItemSelectionRange& range : selectionModel()->selection()) {
        span.first = span.first < 0 ? range.top() : std::min(span.first, range.top());
        span.second = std::max(span.second, range.bottom());
    }
    return span;
}

std::vector<int> TListBox::SelectedRowList() const
{
    std::vector<int> rows;
    for (const QModelIndex& index : selectionModel()->selectedRows())
        rows.push_back(index.row());
    std::sort(rows.begin(), rows.end());
    return rows;
}

void TListBox::SetSelection(const std::vector<int>& rows, int current)
{
    if (rows.empty() || rows.back() - rows.front() + 1 == static_cast<int>(rows.size())) {
        SetSelection(rows.empty() ? current : rows.front(), rows.empty() ? current : rows.back(), current);
        return;
    }
    if (SelectedRowList() == rows && ItemIndex() == current)
        return;
    QItemSelection selection;
    for (const int row : rows)
        selection.select(rows_.index(row, 0), rows_.index(row, 0));
    selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    selectionModel()->setCurrentIndex(rows_.index(current, 0), QItemSelectionModel::NoUpdate);
    scrollTo(rows_.index(current, 0));
}

void TListBox::SetSelection(int first, int last, int current)
{
    if (first == last) {
        SetItemIndex(current);
        return;
    }
    if (SelectedSpan() == std::pair{first, last} && ItemIndex() == current && selectionModel()->selection().size() == 1)
        return;
    const QItemSelection rows(rows_.index(first, 0), rows_.index(last, 0));
    selectionModel()->select(rows, QItemSelectionModel::ClearAndSelect);
    selectionModel()->setCurrentIndex(rows_.index(current, 0), QItemSelectionModel::NoUpdate);
    scrollTo(rows_.index(current, 0));
}

void TListBox::SetItemIndex(int row)
{
    if (row == ItemIndex() && SelectedSpan() == std::pair{row, row})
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

void TListBox::SetItemHeight(int height)
{
    itemHeight_ = height;
    setItemDelegate(new SlotDelegate(height, this));
}

// The list scrolls by whole rows, so its scroll bar counts the rows above the view.
int TListBox::FirstVisibleRow() const { return verticalScrollBar()->value(); }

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
    painter.drawRect(viewport()->rect().adjusted(1, 1, -1, -1));
}

void TListBox::resizeEvent(QResizeEvent* event)
{
    QListView::resizeEvent(event);
    emit Scrolled();
}

int ReportLinesModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() || !result_ ? 0 : static_cast<int>(artidx::ReportLineCount(result_->comparison));
}

QVariant ReportLinesModel::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole
        || !checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    return ToQString(Line(index.row()));
}

std::string ReportLinesModel::Line(int line) const
{
    if (line < 0 || line >= rowCount())
        return {};
    return std::string(artidx::ReportLineAt(result_->comparison, static_cast<std::size_t>(line)));
}

void ReportLinesModel::SetReport(artidx::SharedResult result)
{
    beginResetModel();
    result_ = std::move(result);
    endResetModel();
}

namespace {

// Report lines of one height, the highlighted one across the viewport's whole width.
class ReportDelegate final : public QStyledItemDelegate {
public:
    ReportDelegate(const TMemo* memo, QObject* parent)
        : QStyledItemDelegate(parent)
        , memo_(memo)
    {
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        return {width_, QStyledItemDelegate::sizeHint(option, index).height()};
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        if (index.row() == memo_->HighlightedLine() && !(option.state & QStyle::State_Selected)) {
            const MarkPalette marks = MarksFor(option.palette);
            painter->fillRect(QRect(0, option.rect.top(), std::max(option.rect.right(), memo_->viewport()->width()) + 1,
                                    option.rect.height()),
                              marks.Line());
            QStyleOptionViewItem line = option;
            line.palette.setColor(QPalette::Text, marks.LineText());
            QStyledItemDelegate::paint(painter, line, index);
            return;
        }
        QStyledItemDelegate::paint(painter, option, index);
    }

    void SetWidth(int width) { width_ = width; }

private:
    const TMemo* memo_;
    int width_ = 0;
};

}  // namespace

TMemo::TMemo(QWidget* parent)
    : QListView(parent)
{
    setModel(&lines_);
    setItemDelegate(new ReportDelegate(this, this));
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setTabKeyNavigation(false);
    FitLineWidth();
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& current) {
        if (!setting_)
            emit CursorMoved(current.isValid() ? current.row() : -1);
    });
}

void TMemo::FitLineWidth()
{
    // Every line is as wide as the widest a report can have, so that one size serves all.
    const int widest = fontMetrics().horizontalAdvance(QStringLiteral("Land: Difference in existance :0xFFFFFFFF"));
    static_cast<ReportDelegate*>(itemDelegate())->SetWidth(widest + 8);
    scheduleDelayedItemsLayout();
}

void TMemo::ShowReport(artidx::SharedResult result)
{
    setting_ = true;
    HighlightLine(-1);
    lines_.SetReport(std::move(result));
    setting_ = false;
}

QString TMemo::toPlainText() const
{
    QStringList lines;
    for (int line = 0; line < lines_.rowCount(); ++line)
        lines.push_back(ToQString(lines_.Line(line)));
    return lines.join(QLatin1Char('\n'));
}

QRect TMemo::LineRect(int line) const { return visualRect(lines_.index(line, 0)); }

int TMemo::CurrentLine() const { return currentIndex().isValid() ? currentIndex().row() : -1; }

void TMemo::SetCurrentLine(int line)
{
    const QModelIndex index = lines_.index(line, 0);
    if (!index.isValid())
        return;
    // The cursor moves without selecting, so that the line's highlight shows.
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    scrollTo(index);
}

void TMemo::HighlightLine(int line)
{
    highlighted_ = line >= 0 && line < lines_.rowCount() ? line : -1;
    viewport()->update();
}

QString TMemo::SelectedText() const
{
    QModelIndexList selected = selectionModel()->selectedRows();
    std::sort(selected.begin(), selected.end(),
              [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    if (selected.isEmpty())
        return toPlainText();
    QStringList lines;
    for (const QModelIndex& index : selected)
        lines.push_back(ToQString(lines_.Line(index.row())));
    return lines.join(QLatin1Char('\n'));
}

void TMemo::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Copy)) {
        QApplication::clipboard()->setText(SelectedText());
        return;
    }
    QListView::keyPressEvent(event);
}

void TMemo::focusInEvent(QFocusEvent* event)
{
    // Tabbing in puts the cursor on the selected slot's line, or silently on the first: the
    // focus alone never changes what is selected.
    setting_ = true;
    if (!currentIndex().isValid() && highlighted_ >= 0)
        selectionModel()->setCurrentIndex(lines_.index(highlighted_, 0), QItemSelectionModel::NoUpdate);
    QListView::focusInEvent(event);
    setting_ = false;
}

void TMemo::changeEvent(QEvent* event)
{
    QListView::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        FitLineWidth();
}

bool TMemo::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::ToolTip && lineToolTip_) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QModelIndex at = indexAt(help->pos());
        const QString text = at.isValid() ? lineToolTip_(at.row()) : QString();
        if (text.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), text, viewport());
        return true;
    }
    return QListView::viewportEvent(event);
}

FittingLabel::FittingLabel(QWidget* parent)
    : QLabel(parent)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

void FittingLabel::SetTexts(const QStringList& texts)
{
    texts_ = texts;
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
    std::vector<std::string> texts;
    for (const QString& text : texts_)
        texts.push_back(text.toStdString());
    const artidx::Measure width = [&metrics](std::string_view text) {
        return metrics.horizontalAdvance(ToQString(text));
    };
    // Only a room too small for every count is cut, and says so.
    return ToQString(artidx::Elided(artidx::FitText(texts, room, width), room, width));
}

QSize FittingLabel::sizeHint() const
{
    return {fontMetrics().horizontalAdvance(text()) + 8, QLabel::sizeHint().height()};
}

QSize FittingLabel::minimumSizeHint() const { return {0, QLabel::minimumSizeHint().height()}; }

void FittingLabel::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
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
    addWidget(slot_, 2);
    addPermanentWidget(summary_, 3);
}

void TStatusBar::SetSimpleText(std::string_view text) { SetPhaseText(ToQString(text)); }

void TStatusBar::SetPhaseText(const QString& text) { phase_->SetTexts({text}); }

namespace {

QStringList ToQStrings(const std::vector<std::string>& texts)
{
    QStringList list;
    for (const std::string& text : texts)
        list.push_back(ToQString(text));
    return list;
}

}  // namespace

void TStatusBar::SetSlotTexts(const std::vector<std::string>& texts) { slot_->SetTexts(ToQStrings(texts)); }

void TStatusBar::SetSummaryTexts(const std::vector<std::string>& texts) { summary_->SetTexts(ToQStrings(texts)); }
