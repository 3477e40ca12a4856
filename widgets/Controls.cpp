#include "Controls.h"

#include "Text.h"

#include <QStyledItemDelegate>

namespace {

class FixedHeightDelegate final : public QStyledItemDelegate {
public:
    FixedHeightDelegate(int height, QObject* parent)
        : QStyledItemDelegate(parent)
        , height_(height)
    {
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        return {QStyledItemDelegate::sizeHint(option, index).width(), height_};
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

void TListBox::SetItemHeight(int height) { setItemDelegate(new FixedHeightDelegate(height, this)); }

TMemo::TMemo(QWidget* parent)
    : QPlainTextEdit(parent)
{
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

std::size_t TMemo::Count() const { return (updates_ > 0 && cleared_ ? 0 : ShownLines()) + pendingLines_; }

void TMemo::EndUpdate()
{
    if (updates_ == 0 || --updates_ > 0)
        return;
    if (cleared_)
        setPlainText(ToQString(pending_));
    else if (pendingLines_ > 0)
        appendPlainText(ToQString(pending_));
    cleared_ = false;
    DropPending();
}

std::size_t TMemo::ShownLines() const
{
    const QTextDocument* text = document();
    return text->isEmpty() ? 0 : static_cast<std::size_t>(text->blockCount());
}

TStatusBar::TStatusBar(QWidget* parent)
    : QStatusBar(parent)
{
    setSizeGripEnabled(false);
}

void TStatusBar::SetSimpleText(std::string_view text) { showMessage(ToQString(text)); }
