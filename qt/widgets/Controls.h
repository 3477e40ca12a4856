#pragma once

// The controls a form is laid out with, each offering what the compare run and the form's
// handlers expect of it.
#include "RowListModel.h"
#include "index/Result.h"
#include "index/Sinks.h"

#include <QLabel>
#include <QListView>
#include <QStatusBar>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// A list of text rows with at most one selected; rows of differing slots are marked.
class TListBox : public QListView {
    Q_OBJECT

public:
    explicit TListBox(QWidget* parent = nullptr);

    RowListModel& Rows() { return rows_; }
    const RowListModel& Rows() const { return rows_; }
    // The selected row, the current one of several, or -1.
    int ItemIndex() const;
    // The first and last row selected, or -1 and -1.
    std::pair<int, int> SelectedSpan() const;
    // Every row selected, in order.
    std::vector<int> SelectedRowList() const;
    // Selects the row and scrolls it to the middle unless it is in view; -1, or a row the list
    // lacks, selects none.
    void SetItemIndex(int row);
    // Selects the rows from first to last, current among them, as SetItemIndex selects one.
    void SetSelection(int first, int last, int current);
    void SetSelection(const std::vector<int>& rows, int current);
    void SetItemHeight(int height);
    // The first row shown and how many fit.
    int FirstVisibleRow() const;
    int VisibleRowCount() const;

signals:
    // The user selected another row.
    void Click();
    // The rows in view changed.
    void Scrolled();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    RowListModel rows_;
    int itemHeight_ = 13;
};

// The report's lines as rows: those of a compare made from its differences when shown, others
// kept as one text with the line ends noted. A report of every slot is 32,767 lines.
class ReportLinesModel final : public QAbstractListModel {
    Q_OBJECT

public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    std::string Line(int line) const;

    // Replaces every line with the report of a compare, each line made when it is shown; none
    // without one.
    void SetReport(artidx::SharedResult result);

private:
    artidx::SharedResult result_;
};

// The difference report: read-only lines, one difference a line, never wrapped; lines added in
// an update are set in one go. Its current line is watched, one line can be highlighted across
// the whole width, and Ctrl+A and Ctrl+C copy its text exactly.
class TMemo : public QListView {
    Q_OBJECT

public:
    explicit TMemo(QWidget* parent = nullptr);

    // Shows the report of a finished compare, as WriteReport would write it, in one go.
    void ShowReport(artidx::SharedResult result);
    // Shows no report.
    void Clear() { ShowReport(nullptr); }

    // The report's lines, as text.
    QString toPlainText() const;
    int LineCount() const { return lines_.rowCount(); }
    QRect LineRect(int line) const;
    // The line the cursor is on, or -1.
    int CurrentLine() const;
    // Puts the cursor on the line and scrolls it into view.
    void SetCurrentLine(int line);
    // Marks the line in the highlight colour; -1 marks none.
    void HighlightLine(int line);
    int HighlightedLine() const { return highlighted_; }
    // Gives the tooltip for a report line; an empty text shows none.
    void SetLineToolTip(std::function<QString(int line)> toolTip) { lineToolTip_ = std::move(toolTip); }
    // The selected lines as text, or every line when none is selected.
    QString SelectedText() const;

signals:
    // The cursor moved, by the reader or by SetCurrentLine; setting the text does not count.
    void CursorMoved(int line);

protected:
    bool viewportEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void FitLineWidth();

    ReportLinesModel lines_;
    int highlighted_ = -1;
    bool setting_ = false;  // the lines are being replaced: the cursor moves on its own
    std::function<QString(int)> lineToolTip_;
};

// A label that shows the longest of its texts that fits, and otherwise drops whole words from
// the end of the shortest: never a word cut in half.
class FittingLabel final : public QLabel {
    Q_OBJECT

public:
    explicit FittingLabel(QWidget* parent = nullptr);
    // The texts, longest first; the first is the label's text and its tooltip.
    void SetTexts(const QStringList& texts);
    QStringList Texts() const { return texts_; }
    // What is drawn at the present width.
    QString Shown() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QStringList texts_;
};

// A status line: the phase of the run on the left, then what the selected slot holds, and a
// summary of the last compare; each keeps a part of its own.
class TStatusBar : public QStatusBar {
    Q_OBJECT

public:
    explicit TStatusBar(QWidget* parent = nullptr);

    void SetSimpleText(std::string_view text);
    // The same for a text of the window's own, such as a notice of a change on disk.
    void SetPhaseText(const QString& text);
    QString SimpleText() const { return phase_->text(); }
    void SetSlotTexts(const std::vector<std::string>& texts);
    QString SlotText() const { return slot_->text(); }
    void SetSummaryTexts(const std::vector<std::string>& texts);
    QString Summary() const { return summary_->text(); }
    QString ShownSummary() const { return summary_->Shown(); }

private:
    FittingLabel* phase_;
    FittingLabel* slot_;
    FittingLabel* summary_;
};
