#pragma once

// The controls a form is laid out with, each offering what the compare run and the form's
// handlers expect of it.
#include "ComparedTables.h"
#include "RowListModel.h"
#include "index/Sinks.h"

#include <QLabel>
#include <QListView>
#include <QPlainTextEdit>
#include <QStatusBar>

#include <functional>
#include <string>

class MarkedScrollBar;

// A list of text rows with at most one selected; rows of differing slots are marked.
class TListBox : public QListView {
    Q_OBJECT

public:
    explicit TListBox(QWidget* parent = nullptr);

    RowListModel& Rows() { return rows_; }
    // The selected row, or -1.
    int ItemIndex() const;
    // Selects the row and scrolls it to the middle unless it is in view; -1, or a row the list
    // lacks, selects none.
    void SetItemIndex(int row);
    void SetItemHeight(int height);
    void SetCompared(const ComparedTables& compared);
    MarkedScrollBar* Marks() const { return marks_; }

signals:
    // The user selected another row.
    void Click();

private:
    RowListModel rows_;
    MarkedScrollBar* marks_;
};

// A read-only plain text editor whose lines are the report; lines added in an update are set in
// one go. Its cursor line is watched, and one line can be highlighted.
class TMemo : public QPlainTextEdit, public artidx::ReportSink {
    Q_OBJECT

public:
    explicit TMemo(QWidget* parent = nullptr);

    void BeginUpdate() override;
    void Clear() override;
    void Add(std::string_view line) override;
    void EndUpdate() override;

    // The line the cursor is on.
    int CurrentLine() const;
    // Puts the cursor at the start of the line and scrolls it into view.
    void SetCurrentLine(int line);
    // Marks the line in the highlight colour; -1 marks none.
    void HighlightLine(int line);
    int HighlightedLine() const { return highlighted_; }
    // Gives the tooltip for a report line; an empty text shows none.
    void SetLineToolTip(std::function<QString(int line)> toolTip) { lineToolTip_ = std::move(toolTip); }

signals:
    // The cursor moved, by the reader or by SetCurrentLine; setting the text does not count.
    void CursorMoved(int line);

protected:
    bool viewportEvent(QEvent* event) override;

private:
    void DropPending();

    int updates_ = 0;
    bool cleared_ = false;
    std::string pending_;
    std::size_t pendingLines_ = 0;
    int highlighted_ = -1;
    std::function<QString(int)> lineToolTip_;
};

// A label that shortens its text with an ellipsis rather than grow past its room.
class ElidedLabel final : public QLabel {
    Q_OBJECT

public:
    explicit ElidedLabel(QWidget* parent = nullptr);
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// A status line: the simple text on the left, and on the right what the selected slot holds
// and a summary of the last compare.
class TStatusBar : public QStatusBar, public artidx::StatusSink {
    Q_OBJECT

public:
    explicit TStatusBar(QWidget* parent = nullptr);

    void SetSimpleText(std::string_view text) override;
    QString SimpleText() const { return currentMessage(); }
    void SetSlotText(const QString& text);
    QString SlotText() const { return slot_->text(); }
    void SetSummary(const QString& text);
    QString Summary() const { return summary_->text(); }

private:
    ElidedLabel* slot_;
    ElidedLabel* summary_;
};
