#pragma once
// The main window as a native Windows program: the stored layout's controls, drawing what the
// compare view holds and forwarding the user's input to it.
#include "Bytes.h"
#include "Settings.h"
#include "behaviour/CompareView.h"
#include "behaviour/Runner.h"
#include "behaviour/Watch.h"
#include "index/IndexTable.h"

#include <windows.h>

#include <commctrl.h>

#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class TForm1 {
public:
    explicit TForm1(HINSTANCE instance);
    ~TForm1();
    TForm1(const TForm1&) = delete;
    TForm1& operator=(const TForm1&) = delete;

    HWND Handle() const { return handle_; }
    void Button1Click(HWND Sender);
    void ListBox1Click(HWND Sender);
    // Fills the fields from the files given on the command line, else from the last compare that
    // succeeded; given two files, compares them once the window runs its messages.
    void OpenAtStart(const std::vector<std::string>& files, const std::string& data1 = {},
                     const std::string& data2 = {});
    // Takes the size and place the window had when it last closed, kept on a screen.
    void RestorePlace();
    void ShowDataFields(bool shown);
    bool DataFieldsShown() const { return IsWindowVisible(Data1) != FALSE; }
    bool Comparing() const { return runner_.Running(); }
    const artidx::CompareView& View() const { return view_; }
    void SelectSlot(std::size_t slot);
    void SetDifferencesOnly(bool on);
    // Handles what has come, waiting up to timeout for a message or a change on disk; false once
    // the window has gone.
    bool ProcessMessages(DWORD timeout);
    // Opens the bytes of the slot from both data files, side by side.
    void ShowBytes(std::size_t slot);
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
    // Zero until the first load; filled from each compare's result.
    artidx::IndexTable Table1{};
    artidx::IndexTable Table2{};

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK OverviewProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK ControlProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                        DWORD_PTR form);
    static INT_PTR CALLBACK GoToProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT ControlMessage(HWND control, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Notify(NMHDR* header);
    LRESULT CustomDraw(NMLVCUSTOMDRAW* draw);
    void Command(int id);
    void CreateControls();
    void ApplyDpi(UINT dpi);
    int Scaled(int value) const { return MulDiv(value, static_cast<int>(dpi_), 96); }
    void Anchor();

    void StartCompare();
    void StartRun();
    std::string FieldText(HWND field) const;
    std::filesystem::path FieldPath(HWND field) const;
    std::vector<std::filesystem::path> FieldPaths() const;
    void Finished(const artidx::SharedResult& result);
    void Failed(const artidx::CompareFailure& failure);
    void CheckWatched();
    void WatchFolders();
    void CloseWatches();

    void RowsChanged();
    void ShowSelection();
    void SlotSelected(int row);
    void ReportCursorMoved(int line);
    void SyncScroll(HWND from);
    void SizeColumns();
    void MeasureReport();
    void NextDifference();
    void PreviousDifference();
    void GoToSlot();
    void SwapSides();
    void SaveReport();
    void Browse(HWND field);
    void Copy();
    void DropFiles(HDROP drop);
    void ContextMenu(HWND on, POINT at);
    void ErrorBox(const std::string& message);

    void SetPhaseText(const std::string& text);
    void SetSlotTexts(std::vector<std::string> texts);
    void SetSummaryTexts(std::vector<std::string> texts);
    void LayoutStatus();
    void PaintOverview(HDC dc, const RECT& area);

    // The browse buttons beside Edit1, Edit2, Data1 and Data2, within each field's stored place.
    std::array<HWND, 4> browse_{};
    HWND handle_ = nullptr;
    std::unique_ptr<TBytes> bytes_;
    HACCEL accelerators_ = nullptr;
    HFONT font_ = nullptr;
    UINT dpi_ = 96;
    bool shown_ = false;
    artidx::CompareView view_;
    artidx::CompareRunner runner_;
    artidx::WatchedPair watched_;
    std::vector<HANDLE> watches_;
    Settings settings_;
    artidx::CompareNotices notices_;
    bool linking_ = false;  // a selection is being carried to the other views
    std::string phase_;
    std::vector<std::string> slotTexts_;
    std::vector<std::string> summaryTexts_;
    std::vector<std::uint8_t> lanes_;
    int lanesFor_ = -1;
    int reportWidth_ = 0;  // the widest report line's, in pixels
};
