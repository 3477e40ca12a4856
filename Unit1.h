#pragma once

#include "index/Compare.h"
#include "index/IndexTable.h"
#include "ui_Unit1.h"
#include "widgets/ComparedTables.h"

#include <QFileSystemWatcher>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <array>
#include <cstddef>
#include <optional>

class QFileDialog;
class QInputDialog;
class QLineEdit;

// The main window: two index files listed side by side and the report of how they differ.
class TForm1 : public QWidget, public Ui::TForm1 {
    Q_OBJECT

public:
    explicit TForm1(QWidget* parent = nullptr);

    void Button1Click(QObject* Sender);
    void ListBox1Click(QObject* Sender);

    // Fills the fields from the files given on the command line, else from the last compare
    // that succeeded; given two files, compares them once the window shows.
    void OpenAtStart(const QStringList& files);
    // Compares again the files of the last compare, keeping the selected slot and the scrolling.
    void CompareAgain();
    QFileDialog* BrowseDialog() const { return browse_; }

    // Selects the slot in both lists, with its report line when it differs.
    void SelectSlot(std::size_t slot);
    // The slot selected in the lists, if any.
    std::optional<std::size_t> SelectedSlot() const;
    void NextDifference();
    void PreviousDifference();
    // Asks for a slot to go to.
    void GoToSlot();
    QInputDialog* GoToDialog() const { return goTo_; }

    // Zero until the first load; every load writes over them in place.
    artidx::IndexTable Table1{};
    artidx::IndexTable Table2{};

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void RunCompare(const QString& text1, const QString& text2);
    void StartCompare();
    void Browse(QLineEdit* field);
    // A drop of files: one sets the side it fell on (0 for none), two set both and compare.
    bool DropFiles(const QStringList& files, int side);
    void Watch();
    void WatchedChanged();
    void ShowCompared(bool shown);
    // The last compare, for the views, while it describes what the lists show.
    ComparedTables Compared() const;
    void SlotSelected(int row);
    void ReportCursorMoved(int line);
    void StepTo(std::optional<std::size_t> index, const char* noneText);
    void GoToEntered(const QString& text);

    artidx::Comparison comparison_;
    bool compared_ = false;  // comparison_ describes what the lists show
    bool linking_ = false;   // a selection is being carried to the other views
    bool running_ = false;   // a compare waits for a file, and the events go on meanwhile
    QInputDialog* goTo_ = nullptr;
    QFileDialog* browse_ = nullptr;

    // The files of the last compare that succeeded, watched for changes on disk.
    struct Watched {
        QString text;                                                  // as the field held it
        QString path;                                                  // what it means
        std::optional<std::pair<std::uintmax_t, std::int64_t>> stamp;  // size and modification time
    };
    std::array<Watched, 2> watched_;
    QFileSystemWatcher watcher_;
    QTimer settle_;  // lets a file that is being written fall quiet before it is compared again
};

extern TForm1* Form1;
