#pragma once

#include "behaviour/Commands.h"
#include "behaviour/Layout.h"
#include "behaviour/Session.h"
#include "index/IndexTable.h"
#include "ui_Unit1.h"
#include "widgets/FileWatch.h"
#include "widgets/Settings.h"

#include <QMargins>
#include <QStringList>
#include <QWidget>

class QFileDialog;
class QMenuBar;

#include <cstddef>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <optional>

class QAction;
class QInputDialog;
class ReportSaveDialog;

// The main window: two index files listed side by side and the report of how they differ. It
// draws what the compare session tells it and forwards the user's input to it.
class TForm1 : public QWidget, public Ui::TForm1, private artidx::SessionFace {
    Q_OBJECT

public:
    explicit TForm1(QWidget* parent = nullptr);

    void Button1Click(QObject* Sender);
    void ListBox1Click(QObject* Sender);

    // Fills the fields from the files given on the command line, else from the last compare
    // that succeeded; given two files, compares them once the window shows.
    void OpenAtStart(const QStringList& files, const QStringList& data = {}, const QString& patch = {},
                     const QStringList& base = {});
    bool DataFieldsShown() const { return !Data1->isHidden(); }
    bool BaseFieldsShown() const { return !Base1->isHidden(); }
    // The base's fields, which the stored layout has no place for.
    PathField* BaseField() const { return Base1; }
    PathField* DataBaseField() const { return DataBase1; }
    class BytesDialog* Bytes() const { return bytes_; }
    // Takes the size and place the window had when it last closed, kept on a screen.
    void RestorePlace();
    bool Comparing() const { return session_.Comparing(); }

    const artidx::CompareView& View() const { return session_.View(); }
    artidx::CompareSession& Session() { return session_; }
    void SelectSlot(std::size_t slot) { session_.SelectSlot(slot); }
    std::optional<std::size_t> SelectedSlot() const { return View().Selected(); }
    void NextDifference() { session_.Next(); }
    void PreviousDifference() { session_.Previous(); }
    void SetDifferencesOnly(bool on) { session_.SetDifferencesOnly(on); }
    // Asks for a slot to go to.
    void GoToSlot();
    QInputDialog* GoToDialog() const { return goTo_; }
    ReportSaveDialog* SaveDialog() const { return saveDialog_; }
    void SaveReportAs(const QString& file, artidx::ReportFormat format);
    // The window's action of a command of the table, which carries its keys.
    QAction* ActionOf(artidx::Command command) const { return actions_.at(static_cast<std::size_t>(command)); }
    // The menu bar above the stored layout, made from the table of commands.
    QMenuBar* MenuBar() const { return menuBar_; }
    // The stored layout's area, below the menu bar.
    QWidget* Client() const { return client_; }
    // Carries out a command of the table, as its key or its menu entry does, on the control it
    // was given in.
    void Run(artidx::Command command, QWidget* on);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SetFieldText(artidx::Field field, const std::string& text) override;
    // Shows or hides the fields of the data files, as the session says: their bytes are compared
    // while they show.
    void ShowDataFields(bool shown) override;
    void ShowBaseFields(bool shown) override;
    // Shows or hides a row of fields, the base's data field as both rows say, and gives the first
    // field the keys when it shows empty.
    void ShowFieldRow(std::initializer_list<PathField*> fields, bool shown);
    void SetPhase(const std::string& text) override;
    void SetSlotTexts(const std::vector<std::string>& texts) override;
    void SetSummaryTexts(const std::vector<std::string>& texts) override;
    void SetCaption(const std::string& caption) override;
    void RowsChanged() override;
    void MarksChanged() override;
    void ShowSelection() override;
    void ErrorBox(const std::string& message) override;
    void ShowComparing(bool comparing) override;
    void Watch(const std::vector<std::filesystem::path>& files) override;
    bool BytesShown() const override;
    void ShowBytes(const artidx::SharedResult& result, std::size_t slot, const std::string& notes) override;
    void AskSaveFile() override;
    void AskPatchFile(const std::filesystem::path& suggested) override;
    void AskGoTo() override { GoToSlot(); }
    void AskPairFile(const std::string& title, const std::filesystem::path& suggested) override;
    void AskPatchToOpen(const std::filesystem::path& folder) override;
    bool Confirm(const std::string& question) override;
    artidx::SaveAnswer AskToSave(const std::string& question) override;
    void CloseWindow() override;
    void ShowText(const std::string& title, const std::string& text) override;
    void FocusLists() override;
    // The menu bar's menus from the table, each entry's state asked for as it opens.
    void MakeMenuBar();
    int BarHeight() const;
    void CopyText(const std::string& text) override;

    // Each action's state from the session: a command not shown takes no key.
    void UpdateCommands();
    // Asks for the name of a new file of the types given, as a save dialog does, offering the
    // name suggested in its folder.
    QFileDialog* AskNewFile(const QString& title, const QString& types, const QString& ending,
                            const std::filesystem::path& suggested,
                            const std::function<void(const std::filesystem::path&)>& chosen);
    PathField* FieldOf(artidx::Field field) const;
    void StartCompare();
    void ContextMenu(QWidget* on, const QPoint& at, std::optional<std::size_t> slot);
    void FitOnScreen();
    void RefitForFrame();
    // How far the window's frame reaches beyond its client area on each side.
    QMargins FrameMargins() const;
    void Anchor();

    Settings settings_;
    artidx::CompareSession session_;
    FileWatch watch_;
    artidx::SharedResult reported_;  // the result the report shows
    QInputDialog* goTo_ = nullptr;
    ReportSaveDialog* saveDialog_ = nullptr;
    std::vector<QAction*> actions_;
    QMenuBar* menuBar_ = nullptr;
    QWidget* client_ = nullptr;
    class BytesDialog* bytes_ = nullptr;
    // The stored layout's places, which the controls keep at the stored size and are anchored
    // from at any other.
    QSize storedSize_;
    bool shown_ = false;
    // The frame the window was last fitted with: a window manager tells it only after showing.
    QMargins fittedFrame_;
    artidx::FormBoxes stored_;
    PathField* Base1 = nullptr;
    PathField* DataBase1 = nullptr;

public:
    // Zero until the first load; filled from each compare's result.
    const artidx::IndexTable& Table1() const { return session_.Table1(); }
    const artidx::IndexTable& Table2() const { return session_.Table2(); }
};

extern TForm1* Form1;
