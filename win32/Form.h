#pragma once
// The main window as a native Windows program: the stored layout's controls, drawing what the
// compare session tells it and forwarding the user's input to it.
#include "BytesWindow.h"
#include "Fields.h"
#include "FolderWatch.h"
#include "OverviewWindow.h"
#include "RegistrySettings.h"
#include "StatusParts.h"
#include "behaviour/Commands.h"
#include "behaviour/Layout.h"
#include "behaviour/Session.h"
#include "index/IndexTable.h"

#include "resource.h"

#include <windows.h>

#include <commctrl.h>

#include <array>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// A command of the table as the window's menus and WM_COMMAND name it.
constexpr int CommandId(artidx::Command command) { return ID_COMMANDS + static_cast<int>(command); }

class TForm1 : private artidx::SessionFace {
public:
    explicit TForm1(HINSTANCE instance);
    ~TForm1() override;
    TForm1(const TForm1&) = delete;
    TForm1& operator=(const TForm1&) = delete;

    HWND Handle() const { return handle_; }
    // The tooltips of the fields and of the rows.
    HWND Tips() const { return tips_.Handle(); }
    void Button1Click(HWND Sender);
    void ListBox1Click(HWND Sender);
    // Fills the fields from the files given on the command line, else from the last compare that
    // succeeded; given two files, compares them once the window runs its messages.
    void OpenAtStart(const std::vector<std::string>& files, const std::string& data1 = {},
                     const std::string& data2 = {}, const std::string& patch = {}, const std::string& base = {},
                     const std::string& dataBase = {});
    // Takes the size and place the window had when it last closed, kept on a screen.
    void RestorePlace();
    // Shown as the session asked, whether or not the window itself shows yet.
    bool DataFieldsShown() const { return (GetWindowLongW(Data1, GWL_STYLE) & WS_VISIBLE) != 0; }
    bool BaseFieldsShown() const { return (GetWindowLongW(Base1, GWL_STYLE) & WS_VISIBLE) != 0; }
    bool Comparing() const { return session_.Comparing(); }
    const artidx::CompareView& View() const { return session_.View(); }
    artidx::CompareSession& Session() { return session_; }
    void SelectSlot(std::size_t slot) { session_.SelectSlot(slot); }
    void SetDifferencesOnly(bool on) { session_.SetDifferencesOnly(on); }
    // Handles what has come, waiting up to timeout for a message or a change on disk; false once
    // the window has gone.
    bool ProcessMessages(DWORD timeout);
    TBytes* Bytes() const { return bytes_.get(); }

    // The stored layout's controls.
    HWND Edit1 = nullptr;
    HWND Edit2 = nullptr;
    HWND Data1 = nullptr;
    HWND Data2 = nullptr;
    HWND ListBox1 = nullptr;
    HWND ListBox2 = nullptr;
    HWND Button1 = nullptr;
    HWND Overview1 = nullptr;
    HWND Memo1 = nullptr;
    HWND StatusBar1 = nullptr;
    // The base's fields, which the stored layout has no place for.
    HWND Base1 = nullptr;
    HWND DataBase1 = nullptr;

private:
    // Every field, in the order of the session's Field.
    std::array<HWND, 6> Fields() const { return {Edit1, Edit2, Data1, Data2, Base1, DataBase1}; }
    bool IsField(HWND control) const;
    void SetFieldText(artidx::Field field, const std::string& text) override;
    void ShowDataFields(bool shown) override;
    void ShowBaseFields(bool shown) override;
    // Shows or hides a row of fields with their buttons, the base's data field as both rows say,
    // and gives the first field the keys when it shows empty.
    void ShowFieldRow(std::initializer_list<HWND> controls, bool shown, HWND first);
    void SetPhase(const std::string& text) override { status_->SetPhase(text); }
    void SetSlotTexts(const std::vector<std::string>& texts) override { status_->SetSlotTexts(texts); }
    void SetSummaryTexts(const std::vector<std::string>& texts) override { status_->SetSummaryTexts(texts); }
    void SetCaption(const std::string& caption) override;
    void RowsChanged() override;
    void MarksChanged() override;
    void ShowSelection() override;
    void ErrorBox(const std::string& message) override;
    void ShowComparing(bool /*comparing*/) override {}
    void Watch(const std::vector<std::filesystem::path>& files) override { watch_.Watch(files); }
    bool BytesShown() const override;
    void ShowBytes(const artidx::SharedResult& result, std::size_t slot, const std::string& notes) override;
    void AskSaveFile() override;
    void AskPatchFile(const std::filesystem::path& suggested) override;
    void AskGoTo() override { GoToSlot(); }
    void AskPairFile(const std::string& title, const std::filesystem::path& suggested) override;
    void AskPatchToOpen(const std::filesystem::path& folder) override;
    bool Confirm(const std::string& question) override;
    artidx::SaveAnswer AskToSave(const std::string& question) override;
    void CloseWindow() override { PostMessageW(handle_, WM_CLOSE, 0, 0); }
    void ShowText(const std::string& title, const std::string& text) override;
    // The menu bar from the table; a menu's entries are made anew, with their state, as it opens.
    void MakeMenuBar();
    void FillBarMenu(HMENU popup);
    void FocusLists() override;
    void CopyText(const std::string& text) override;

    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK ControlProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                        DWORD_PTR form);
    static INT_PTR CALLBACK GoToProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT ControlMessage(HWND control, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Notify(NMHDR* header);
    LRESULT CustomDraw(NMLVCUSTOMDRAW* draw);
    LRESULT RowTip(NMTTDISPINFOW* tip);
    // The slot of the row or report line under the mouse in a list or the report.
    std::optional<std::size_t> SlotUnderMouse(HWND view) const;
    void Command(int id);
    // Runs the command of a key pressed in the window, if it has one now.
    bool KeyCommand(const MSG& message);
    void CreateControls();
    // The least the window may be, frame included, at its scale.
    POINT MinimumSize() const;
    void ApplyDpi(UINT dpi);
    int Scaled(int value) const { return MulDiv(value, static_cast<int>(dpi_), 96); }
    void Anchor();
    void KeepOnScreen();
    // The window's place on the screen, its frame included, and the work area of its screen.
    artidx::Box Place() const;
    artidx::Box WorkArea() const;

    HWND FieldOf(artidx::Field field) const;
    // Which field a control is, of the four.
    artidx::Field FieldAt(HWND field) const;
    void SyncScroll(HWND from);
    void SizeColumns();
    void MeasureReport();
    void GoToSlot();
    void Copy();
    void DropFiles(HDROP drop);
    void ContextMenu(HWND on, POINT at);
    // The rows selected in a list changed by more than one; wParam is the list.
    static constexpr UINT WM_LIST_SELECTION = WM_APP + 2;
    // Tells the session the rows the user selected in a list: one, or several from first to last.
    void ListSelectionChanged(HWND list);
    // Once the list has done changing several rows, the session hears of them.
    void PostListSelection(HWND list);

    // The browse buttons beside each field, within its place.
    std::array<HWND, 6> browse_{};
    HWND handle_ = nullptr;
    std::string home_;
    std::unique_ptr<TBytes> bytes_;
    std::unique_ptr<TOverview> overview_;
    std::unique_ptr<TStatusParts> status_;
    TTips tips_;
    std::wstring tipText_;  // the text a row's tip shows, kept while it shows
    std::optional<std::size_t> tipSlot_;
    HFONT font_ = nullptr;
    UINT dpi_ = 96;
    bool shown_ = false;
    // The control that had the keys as the window was last left.
    HWND focusBefore_ = nullptr;
    std::vector<HMENU> barMenus_;
    // A command ran on a key with Alt held, whose letting go opens no menu.
    bool altUsed_ = false;
    RegistrySettings settings_;
    artidx::CompareSession session_;
    TFolderWatch watch_;
    int reportWidth_ = 0;  // the widest report line's, in pixels
    // The window itself selects rows: the lists' changes are its own.
    bool showing_ = false;
    bool selectionPosted_ = false;

public:
    // Zero until the first load; filled from each compare's result.
    const artidx::IndexTable& Table1() const { return session_.Table1(); }
    const artidx::IndexTable& Table2() const { return session_.Table2(); }
};
