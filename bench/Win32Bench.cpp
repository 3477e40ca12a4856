// The Windows window against a floor of the same controls with no compare behind them, in one
// run: from the press of the button to the last painted row, and from start to the first
// painted window.
#include "Form.h"
#include "WideText.h"
#include "Window.h"
#include "behaviour/CompareView.h"
#include "index/IndexTable.h"
#include "index/Record.h"
#include "index/Result.h"

#include <commctrl.h>
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::duration time) { return std::chrono::duration<double, std::milli>(time).count(); }

// Takes a copy, so the caller's order is kept, and needs at least one time. With an even count it
// gives the upper of the two middle values.
double Median(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// Gives all slots the same record, so two files written with different sizes differ in every slot.
void WriteIndex(const std::filesystem::path& file, std::int32_t size)
{
    const std::vector<artidx::IndexEntry> records(artidx::SlotCount, artidx::IndexEntry{0x100, size, 0});
    std::ofstream(file, std::ios::binary) << artidx::EncodeRecords(records);
}

// The stored layout's controls in a bare window: lists and report as owner-data views, filled from
// a compare made beforehand.
class Floor {
public:
    explicit Floor(const artidx::CompareView& view)
        : view_(view)
    {
        WNDCLASSEXW type{};
        type.cbSize = sizeof type;
        type.lpfnWndProc = Proc;
        type.hInstance = GetModuleHandleW(nullptr);
        // Windows expects a system colour passed as a class brush to be its index plus one.
        type.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        type.lpszClassName = L"Floor";
        RegisterClassExW(&type);
        RECT outer{0, 0, 688, 453};
        // 688 by 453 is the client area. This grows it by the frame and caption, so the controls'
        // coordinates below fit inside.
        AdjustWindowRectEx(&outer, WS_OVERLAPPEDWINDOW, FALSE, 0);
        // The last argument reaches Proc through the creation message, which is how the window can
        // be tied to this object. Proc already runs during this call, before window_ is set.
        window_ = CreateWindowExW(0, L"Floor", L"Form1", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 232, 129,
                                  outer.right - outer.left, outer.bottom - outer.top, nullptr, nullptr,
                                  GetModuleHandleW(nullptr), this);
        const auto make = [this](const wchar_t* type, DWORD style, int x, int y, int width, int height) {
            return CreateWindowExW(WS_EX_CLIENTEDGE, type, L"", WS_CHILD | WS_VISIBLE | style, x, y, width, height,
                                   window_, nullptr, GetModuleHandleW(nullptr), nullptr);
        };
        make(L"EDIT", ES_AUTOHSCROLL, 16, 16, 185, 21);
        make(L"EDIT", ES_AUTOHSCROLL, 216, 16, 161, 21);
        CreateWindowExW(0, L"BUTTON", L"Start Compare", WS_CHILD | WS_VISIBLE, 384, 16, 83, 25, window_, nullptr,
                        GetModuleHandleW(nullptr), nullptr);
        // With LVS_OWNERDATA the lists store no text. They know only a row count and ask Proc for
        // a row's text when they need it.
        constexpr DWORD list = LVS_REPORT | LVS_OWNERDATA | LVS_NOCOLUMNHEADER | LVS_SHOWSELALWAYS;
        lists_[0] = make(WC_LISTVIEWW, list, 16, 40, 185, 385);
        lists_[1] = make(WC_LISTVIEWW, list, 216, 40, 161, 385);
        lists_[2] = make(WC_LISTVIEWW, list, 480, 16, 201, 409);
        CreateWindowExW(0, STATUSCLASSNAMEW, L"", WS_CHILD | WS_VISIBLE | CCS_NORESIZE | CCS_NOPARENTALIGN, 0, 434, 688,
                        19, window_, nullptr, GetModuleHandleW(nullptr), nullptr);
        for (HWND view : lists_) {
            ListView_SetExtendedListViewStyle(view, LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER);
            // A report view draws no rows until it has a column, even with its header hidden.
            LVCOLUMNW column{};
            column.mask = LVCF_WIDTH;
            column.cx = 200;
            ListView_InsertColumn(view, 0, &column);
        }
    }
    // Destroying the window destroys its child controls too.
    ~Floor() { DestroyWindow(window_); }

    HWND Handle() const { return window_; }

    // Sets counts only, so it costs little by itself. The text is fetched during the paint that
    // follows, and a fair timing has to include that paint.
    void Fill(int rows, int lines)
    {
        ListView_SetItemCountEx(lists_[0], rows, LVSICF_NOSCROLL);
        ListView_SetItemCountEx(lists_[1], rows, LVSICF_NOSCROLL);
        ListView_SetItemCountEx(lists_[2], lines, LVSICF_NOSCROLL);
    }

private:
    static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        auto* floor = WindowObject<Floor>(window, message, lParam);
        // Messages can arrive before the object is tied to the window, so the pointer is checked
        // before use.
        if (message == WM_NOTIFY && floor != nullptr) {
            auto* header = reinterpret_cast<NMHDR*>(lParam);
            if (header->code == LVN_GETDISPINFOW) {
                LVITEMW& item = reinterpret_cast<NMLVDISPINFOW*>(header)->item;
                const std::wstring text =
                    header->hwndFrom == floor->lists_[2]
                        ? Wide(artidx::ReportLineAt(floor->view_.Result()->comparison,
                                                    static_cast<std::size_t>(item.iItem)))
                        : Wide(floor->view_.RowText(header->hwndFrom == floor->lists_[0] ? 1 : 2, item.iItem));
                // Copies into the list's own buffer, cutting the text to its size, because the
                // string here is gone once the handler returns.
                lstrcpynW(item.pszText, text.c_str(), item.cchTextMax);
            }
            return 0;
        }
        return DefWindowProcW(window, message, wParam, lParam);
    }

    // Held by reference, so the view must outlive the floor. Both callers declare the view first,
    // and it is therefore destroyed last.
    const artidx::CompareView& view_;
    HWND window_ = nullptr;
    HWND lists_[3] = {};
};

// Handles what is waiting, paints included, and returns as soon as the queue is empty instead of
// waiting for more.
void Drain()
{
    MSG message{};
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

// Starts the program and waits until its window has painted and waits for input.
double StartToFirstPaint(const std::wstring& commandLine)
{
    // CreateProcessW may write into the command line it is given, so it gets a copy of its own.
    std::wstring line = commandLine;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    const auto start = Clock::now();
    // A program that cannot be started yields -1 in place of a time.
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return -1;
    WaitForInputIdle(process.hProcess, 30000);
    const double time = Milliseconds(Clock::now() - start);
    TerminateProcess(process.hProcess, 0);
    // TerminateProcess only asks for the end, so this waits for it; otherwise the next start could
    // be timed while the old process was still closing.
    WaitForSingleObject(process.hProcess, 30000);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
    return time;
}

// The other side of the start measure: this program, run again with --bare, shows the floor with
// empty lists. It stays in its message loop until StartToFirstPaint ends the process.
int RunBare()
{
    // Registers the list view and status bar classes, without which creating those controls would
    // fail.
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_LISTVIEW_CLASSES | ICC_BAR_CLASSES};
    InitCommonControlsEx(&controls);
    const artidx::CompareView view;
    Floor floor(view);
    ShowWindow(floor.Handle(), SW_SHOW);
    MSG message{};
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    // Comes before everything else, so a bare child neither clears the registry key nor touches
    // the parent's files, and its start time holds no compare.
    if (argc > 1 && std::wstring(argv[1]) == L"--bare")
        return RunBare();
    const int turns = argc > 1 ? _wtoi(argv[1]) : 15;
    // Deletes the key with all beneath it for the user who runs the bench. This happens before the
    // form is made, so nothing left there from earlier use can affect it.
    RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\artidx-compare");
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "artidx-win32-bench";
    std::filesystem::create_directories(dir);
    WriteIndex(dir / "first.mul", 0x40);
    WriteIndex(dir / "second.mul", 0x41);

    // Every slot differs; the floor shows the same rows from a compare made beforehand.
    artidx::CompareView shown;
    // The result must be in place before the counts below are taken and before the floor asks for
    // row text.
    shown.ShowResult(artidx::CompareFiles(dir / "first.mul", dir / "second.mul"));
    const int rows = shown.RowCount(1);
    const int lines = static_cast<int>(artidx::ReportLineCount(shown.Result()->comparison));

    TForm1 form(GetModuleHandleW(nullptr));
    SetWindowTextW(form.Edit1, (dir / "first.mul").wstring().c_str());
    SetWindowTextW(form.Edit2, (dir / "second.mul").wstring().c_str());
    ShowWindow(form.Handle(), SW_SHOW);
    Floor floor(shown);
    ShowWindow(floor.Handle(), SW_SHOW);
    // Gets the first paint of both windows out of the way, so the first turn does not pay for it.
    Drain();

    std::vector<double> compare;
    std::vector<double> filled;
    for (int turn = 0; turn < turns; ++turn) {
        // Empty both first, so that each turn paints every visible row anew.
        floor.Fill(0, 0);
        UpdateWindow(floor.Handle());
        auto start = Clock::now();
        floor.Fill(rows, lines);
        // Paints the invalid parts before returning, child lists included. Without this the paint
        // would wait for the message loop and fall outside the time.
        RedrawWindow(floor.Handle(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
        filled.push_back(Milliseconds(Clock::now() - start));

        start = Clock::now();
        SendMessageW(form.Button1, BM_CLICK, 0, 0);
        // The click returns while the compare may still be running, so messages are handled until
        // the form has its outcome.
        while (form.Comparing())
            form.ProcessMessages(1);
        RedrawWindow(form.Handle(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
        compare.push_back(Milliseconds(Clock::now() - start));
        // Clears leftover messages outside the timed span, so they do not slow the floor's next
        // turn.
        Drain();
    }
    std::vector<double> alone;
    for (int turn = 0; turn < turns; ++turn) {
        const auto start = Clock::now();
        // The same two files without a window, to show how much of the button's time is the
        // compare itself.
        artidx::CompareFiles(dir / "first.mul", dir / "second.mul");
        alone.push_back(Milliseconds(Clock::now() - start));
    }
    std::printf("The compare alone: %.2f ms\n", Median(alone));
    // Medians keep one disturbed turn from shifting the ratio.
    const double compareTime = Median(compare);
    const double floorTime = Median(filled);
    std::printf("Button to last painted row, every slot differing: %.2f ms; floor of the same controls: %.2f ms; "
                "ratio %.2f (goal <= 1.3)\n",
                compareTime, floorTime, compareTime / floorTime);

    wchar_t self[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    // The program under test is looked for in the bench's own folder.
    const std::filesystem::path folder = std::filesystem::path(self).parent_path();
    std::vector<double> program;
    std::vector<double> bare;
    // Starting processes is slow, so a third of the turns is used but never fewer than three: 15
    // turns give 5 starts, 6 give 3. The two programs alternate, so both meet the same state of
    // the machine.
    for (int turn = 0; turn < std::max(3, turns / 3); ++turn) {
        // The quotes keep a path with spaces together as one argument.
        program.push_back(StartToFirstPaint(L"\"" + (folder / "artidx-compare.exe").wstring() + L"\""));
        bare.push_back(StartToFirstPaint(L"\"" + std::wstring(self) + L"\" --bare"));
    }
    const double programTime = Median(program);
    const double bareTime = Median(bare);
    std::printf("Start to first painted window: %.1f ms; bare window of the same controls: %.1f ms; ratio %.2f "
                "(goal <= 1.5)\n",
                programTime, bareTime, programTime / bareTime);
    std::filesystem::remove_all(dir);
    return 0;
}
