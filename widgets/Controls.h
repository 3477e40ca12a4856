#pragma once

// The controls a form is laid out with, each offering what the compare run and the form's
// handlers expect of it.
#include "RowListModel.h"
#include "index/Sinks.h"

#include <QListView>
#include <QPlainTextEdit>
#include <QStatusBar>

#include <string>

// A list of text rows with at most one selected.
class TListBox : public QListView {
    Q_OBJECT

public:
    explicit TListBox(QWidget* parent = nullptr);

    RowListModel& Rows() { return rows_; }
    // The selected row, or -1.
    int ItemIndex() const;
    void SetItemHeight(int height);

signals:
    // The user selected another row.
    void Click();

private:
    RowListModel rows_;
};

// A plain text editor whose lines are the report; lines added in an update are set in one go.
class TMemo : public QPlainTextEdit, public artidx::ReportSink {
    Q_OBJECT

public:
    explicit TMemo(QWidget* parent = nullptr);

    void BeginUpdate() override;
    void Clear() override;
    void Add(std::string_view line) override;
    std::size_t Count() const override;
    void EndUpdate() override;

private:
    std::size_t ShownLines() const;
    void DropPending();

    int updates_ = 0;
    bool cleared_ = false;
    std::string pending_;
    std::size_t pendingLines_ = 0;
};

// A status line that shows one simple text.
class TStatusBar : public QStatusBar, public artidx::StatusSink {
    Q_OBJECT

public:
    explicit TStatusBar(QWidget* parent = nullptr);

    void SetSimpleText(std::string_view text) override;
    QString SimpleText() const { return currentMessage(); }
};
