#pragma once

#include "behaviour/CompareView.h"
#include "behaviour/Export.h"
#include "behaviour/Layout.h"
#include "behaviour/Watch.h"
#include "index/IndexTable.h"
#include "ui_Unit1.h"
#include "widgets/CompareJob.h"
#include "widgets/FileWatch.h"
#include "widgets/Settings.h"

#include <QStringList>
#include <QWidget>

#include <array>
#include <cstddef>
#include <optional>
#include <vector>

class QAction;
class QFileDialog;
class QInputDialog;

// The main window: two index files listed side by side and the report of how they differ. It
// draws what the compare view holds and forwards the user's input to it.
class TForm1 : public QWidget, public Ui::TForm1 {
    Q_OBJECT

public:
    explicit TForm1(QWidget* parent = nullptr);

    void Button1Click(QObject* Sender);
    void ListBox1Click(QObject* Sender);

    // Fills the fields from the files given on the command line, else from the last compare
    // that succeeded; given two files, compares them once the window shows.
    void OpenAtStart(const QStringList& files, const QStringList& data = {});
    // Shows or hides the fields of the data files, whose bytes are compared while they show.
    void ShowDataFields(bool shown);
    bool DataFieldsShown() const { return !Data1->isHidden(); }
    // Opens the bytes of the slot from both data files, side by side.
    void ShowBytes(std::size_t slot);
    class BytesDialog* Bytes() const { return bytes_; }
    // Takes the size and place the window had when it last closed, kept on a screen.
    void RestorePlace();
    // Whether a compare is running.
    bool Comparing() const { return job_.Running(); }

    const artidx::CompareView& View() const { return view_; }
    // Selects the slot in both lists, with its report line when it differs.
    void SelectSlot(std::size_t slot);
    // The slot selected in the lists, if any.
    std::optional<std::size_t> SelectedSlot() const { return view_.Selected(); }
    void NextDifference();
    void PreviousDifference();
    // Asks for a slot to go to.
    void GoToSlot();
    QInputDialog* GoToDialog() const { return goTo_; }
    void SetDifferencesOnly(bool on);
    // Swaps the two paths and compares again.
    void SwapSides();
    // Asks where to save the report, as text, JSON or CSV.
    void SaveReport();
    QFileDialog* SaveDialog() const { return saveDialog_; }
    void SaveReportAs(const QString& file, artidx::ReportFormat format);
    QAction* DifferencesOnlyAction() const { return differencesOnly_; }
    QAction* SwapAction() const { return swap_; }
    QAction* CopyAction() const { return copy_; }
    QAction* DataAction() const { return data_; }

    // Zero until the first load; filled from each compare's result.
    artidx::IndexTable Table1{};
    artidx::IndexTable Table2{};

signals:
    // A compare ended, in a result or a failure.
    void CompareEnded();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void StartCompare();
    // Compares the files the fields name.
    void StartRun();
    // The data files the fields name, when they show; throws when only one is named.
    artidx::DataPaths DataNamed() const;
    std::vector<std::filesystem::path> FieldPaths() const;
    void Finished(const artidx::SharedResult& result);
    void Failed(const artidx::CompareFailure& failure);
    void CheckWatched();
    void DropFiles(const QStringList& files);
    void RowsChanged();
    void ShowSelection();
    void SlotSelected(int row);
    void ReportCursorMoved(int line);
    void GoToEntered(const QString& text);
    void ContextMenu(QWidget* on, const QPoint& at, std::optional<std::size_t> slot);
    void FitOnScreen();
    void Anchor();

    artidx::CompareView view_;
    CompareJob job_;
    artidx::WatchedPair watched_;
    FileWatch watch_;
    Settings settings_;
    artidx::CompareNotices notices_;
    bool linking_ = false;  // a selection is being carried to the other views
    QInputDialog* goTo_ = nullptr;
    QFileDialog* saveDialog_ = nullptr;
    QAction* differencesOnly_ = nullptr;
    QAction* swap_ = nullptr;
    QAction* copy_ = nullptr;
    QAction* save_ = nullptr;
    QAction* data_ = nullptr;
    class BytesDialog* bytes_ = nullptr;
    // The stored layout's places, which the controls keep at the stored size and are anchored
    // from at any other.
    QSize storedSize_;
    bool shown_ = false;
    artidx::FormBoxes stored_;
};

extern TForm1* Form1;
