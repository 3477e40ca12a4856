// The Windows window's wiring, driven through its messages as a user would act: what the
// behaviour layer does is tested without any window.
#include "Fixtures.h"
#include "Form.h"
#include "HelpDialog.h"
#include "Language.h"
#include "SystemColours.h"
#include "WideText.h"
#include "behaviour/WindowArguments.h"
#include "behaviour/Words.h"
#include "patch/Apply.h"
#include "resource.h"

#include <commctrl.h>
#include <shlobj.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

namespace artidx::test {
namespace {

// Position 0x100 and Size 0x40. The caption shows sizes in decimal, so a slot holding this record
// gives the "64" that several tests expect.
constexpr IndexEntry Present{0x100, 0x40, 0};

// Every slot is present and alike except slot 3, whose size 0x240 is 576 in decimal. That one odd
// size lets a test tell from the caption that slot 3 is the one shown.
std::vector<IndexEntry> FirstFile()
{
    auto records = Records(SlotCount, Present);
    records[3] = {8, 0x240, 0};
    return records;
}

// Differs from FirstFile in exactly two slots, and the tests count on it: slot 0x1A has no
// position, and slot 0x4000 has size 0x120 (288) instead of 0x40 (64). The report then has two
// lines in slot order, row 0 for Land 0x1A and row 1 for slot 0x4000, which is shown as Art 0x0.
std::vector<IndexEntry> SecondFile()
{
    auto records = FirstFile();
    records[0x1A].Position = -1;
    records[0x4000].Size = 0x120;
    return records;
}

std::wstring Text(HWND window)
{
    // One character more than the length, because GetWindowTextW writes a terminator as well. The
    // count it returns leaves the terminator out and trims the string; a window without text gives
    // an empty string.
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

std::string ItemText(HWND list, int row)
{
    // The message cuts a text that is longer than the buffer, so a row can be read up to 255
    // characters. The resize drops the unused zeros, which would otherwise make every comparison
    // fail.
    std::wstring text(256, L'\0');
    ListView_GetItemText(list, row, 0, text.data(), static_cast<int>(text.size()));
    text.resize(wcslen(text.c_str()));
    return Utf8(text);
}

std::string StatusText(HWND status, int part)
{
    // SB_GETTEXTW is told no buffer size and writes the whole text, so the buffer must be longer
    // than any status text the tests bring up.
    std::wstring text(512, L'\0');
    SendMessageW(status, SB_GETTEXTW, part, reinterpret_cast<LPARAM>(text.data()));
    text.resize(wcslen(text.c_str()));
    return Utf8(text);
}

// Searching from -1 includes row 0. The result is -1 when no row is selected.
int SelectedRow(HWND list) { return ListView_GetNextItem(list, -1, LVNI_SELECTED); }

class Win32WindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The settings go before the form is built, so that paths or a place left by a run that
        // was broken off can't change the layout the tests expect.
        RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\artidx-compare");
        WriteIndex(dir / "first.mul", FirstFile());
        WriteIndex(dir / "second.mul", SecondFile());
        form = std::make_unique<TForm1>(GetModuleHandleW(nullptr));
        ShowWindow(form->Handle(), SW_SHOW);
        Pump(std::chrono::milliseconds(50));
    }

    void TearDown() override
    {
        // The form goes first, so that whatever it might still store while it is destroyed is
        // removed with the key.
        form.reset();
        RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\artidx-compare");
    }

    void Pump(std::chrono::milliseconds time)
    {
        // Ends early when ProcessMessages returns false, which it does once the window has been
        // closed.
        const auto end = std::chrono::steady_clock::now() + time;
        while (std::chrono::steady_clock::now() < end && form->ProcessMessages(10)) {
        }
    }

    // Names the files in the fields and presses the button, then waits for the compare to end.
    void Compare(const std::string& first, const std::string& second)
    {
        SetWindowTextW(form->Edit1, (dir / first).wstring().c_str());
        SetWindowTextW(form->Edit2, (dir / second).wstring().c_str());
        // The click is sent, not posted, so the button's handler has run before Wait looks at
        // Comparing(). Posted, the click could still be in the queue, and Wait would return before
        // the compare had begun.
        SendMessageW(form->Button1, BM_CLICK, 0, 0);
        Wait();
    }

    // Waits for the compare that runs to end.
    void Wait()
    {
        // The limit keeps a compare that hangs from hanging the whole run. The ASSERT leaves only
        // this helper, so the calling test goes on and its own checks fail too. The last Pump
        // handles what the end of the compare may have put in the queue.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (form->Comparing() && std::chrono::steady_clock::now() < end)
            form->ProcessMessages(10);
        ASSERT_FALSE(form->Comparing()) << "the compare did not end";
        Pump(std::chrono::milliseconds(20));
    }

    // The two files compared with data files whose bytes agree, so that slots may be taken across.
    void CompareWithData()
    {
        WriteFile(dir / "first.dat", std::string(0x1000, 'a'));
        WriteFile(dir / "second.dat", std::string(0x1000, 'a'));
        SendMessageW(form->Handle(), WM_COMMAND, CommandId(artidx::Command::DataFields), 0);
        SetWindowTextW(form->Data1, (dir / "first.dat").wstring().c_str());
        SetWindowTextW(form->Data2, (dir / "second.dat").wstring().c_str());
        Compare("first.mul", "second.mul");
    }

    void Press(HWND to, WPARAM key)
    {
        // The keys are posted so that they pass through the form's message loop, where shortcuts
        // and dialog keys can be picked out; a sent message would go straight to the control. The
        // 1 is the repeat count, and the two top bits of the second value mark a key that was down
        // and is now released. Posted keys don't change the keyboard state, so this can't press a
        // combination with Ctrl.
        PostMessageW(to, WM_KEYDOWN, key, 1);
        PostMessageW(to, WM_KEYUP, key, 0xC0000001);
        Pump(std::chrono::milliseconds(50));
    }

    // Declared before form, so that it is destroyed after it and the folder outlives the window
    // that works on its files.
    TempDir dir;
    std::unique_ptr<TForm1> form;
};

TEST_F(Win32WindowTest, OpensAtTheStoredLayout)
{
    RECT client{};
    GetClientRect(form->Handle(), &client);
    EXPECT_EQ(client.right, 688);
    EXPECT_EQ(client.bottom, 453);
    EXPECT_EQ(Text(form->Handle()), L"Form1");
    EXPECT_EQ(Text(form->Button1), L"Start Compare");
    EXPECT_EQ(Text(form->Edit1), L"c:\\Program Files\\Velmaran 2D\\ArtIdx.Mul");
    // Gives a control's place as "left,top widthxheight" in the form's client coordinates.
    // GetWindowRect answers in screen coordinates, and MapWindowPoints converts both corners of
    // the box as two points.
    const auto place = [this](HWND control) {
        RECT box{};
        GetWindowRect(control, &box);
        MapWindowPoints(nullptr, form->Handle(), reinterpret_cast<POINT*>(&box), 2);
        return std::to_string(box.left) + "," + std::to_string(box.top) + " " + std::to_string(box.right - box.left)
               + "x" + std::to_string(box.bottom - box.top);
    };
    // The field ends at 16 + 166 = 182 and its button starts at 183, so together they take 16 to
    // 201.
    EXPECT_EQ(place(form->Edit1), "16,16 166x21") << "with its browse button, its stored place";
    EXPECT_EQ(place(GetDlgItem(form->Handle(), ID_BROWSE_FIELD)), "183,16 18x21");
    EXPECT_EQ(place(form->ListBox2), "216,40 161x385");
    EXPECT_EQ(place(form->Overview1), "384,48 83x377");
    EXPECT_EQ(place(form->Memo1), "480,16 201x409");
    // 434 + 19 = 453: the status bar ends exactly at the client area's lower edge.
    EXPECT_EQ(place(form->StatusBar1), "0,434 688x19");
    EXPECT_FALSE(IsWindowVisible(form->Data1));
    // Screen readers take a field's name from the static text before it.
    EXPECT_EQ(Text(GetWindow(form->Edit2, GW_HWNDPREV)), L"Second file (working copy)");
    EXPECT_EQ(Text(form->ListBox1), L"Slots of the first file");
}

TEST_F(Win32WindowTest, CompareFillsTheListsAndTheReport)
{
    Compare("first.mul", "second.mul");

    EXPECT_EQ(ListView_GetItemCount(form->ListBox1), static_cast<int>(SlotCount));
    EXPECT_EQ(ListView_GetItemCount(form->ListBox2), static_cast<int>(SlotCount));
    // Slot 0x1A still has size 0x40 in the second file, but its position of -1 alone makes the row
    // read "(leer)".
    EXPECT_EQ(ItemText(form->ListBox1, 0x1A), "Land: 0x1A(S:0x40)");
    EXPECT_EQ(ItemText(form->ListBox2, 0x1A), "Land: 0x1A(leer)");
    ASSERT_EQ(ListView_GetItemCount(form->Memo1), 2);
    EXPECT_EQ(ItemText(form->Memo1, 0), "Land: Difference in existance :0x1A");
    // Slot 0x4000 is the first one counted as art, so the report numbers it from zero again.
    EXPECT_EQ(ItemText(form->Memo1, 1), "Art: Difference in SIZE :0x0");
    EXPECT_EQ(StatusText(form->StatusBar1, 0), "Finished comparing");
    EXPECT_NE(StatusText(form->StatusBar1, 2).find("2 slots differ"), std::string::npos)
        << StatusText(form->StatusBar1, 2);
}

// The window in German, as a user whose Windows speaks it sees it.
class Win32GermanTest : public Win32WindowTest {
protected:
    void SetUp() override
    {
        // Set before the base class builds the form, so that the words the form takes while it is
        // built are German already.
        UseLanguage(MAKELANGID(LANG_GERMAN, SUBLANG_GERMAN));
        Win32WindowTest::SetUp();
    }
    void TearDown() override
    {
        // The reverse of SetUp: the window goes first, then English comes back, because the tests
        // that follow in this process expect the English words.
        Win32WindowTest::TearDown();
        UseLanguage(MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US));
    }
};

TEST_F(Win32GermanTest, TheWindowsOwnWordsAreGermanAndTheOriginalsStayAsTheyAre)
{
    // The label and the count of differing slots are translated. The button, the report's lines
    // and the "Finished comparing" status keep their wording in both languages.
    EXPECT_EQ(Text(GetWindow(form->Edit1, GW_HWNDPREV)), L"Erste Datei (installiert)");
    EXPECT_EQ(Text(form->Button1), L"Start Compare");
    Compare("first.mul", "second.mul");
    EXPECT_EQ(ItemText(form->Memo1, 0), "Land: Difference in existance :0x1A");
    EXPECT_EQ(StatusText(form->StatusBar1, 0), "Finished comparing");
    EXPECT_NE(StatusText(form->StatusBar1, 2).find("2 Slots unterscheiden sich"), std::string::npos)
        << StatusText(form->StatusBar1, 2);
}

// The visible windows of a class of a thread: dialogs are "#32770", popup menus "#32768".
std::vector<HWND> ThreadWindows(DWORD thread, const std::wstring& type)
{
    std::pair<std::vector<HWND>, const std::wstring*> found{{}, &type};
    EnumThreadWindows(
        thread,
        [](HWND window, LPARAM asked) {
            auto& [windows, wanted] = *reinterpret_cast<std::pair<std::vector<HWND>, const std::wstring*>*>(asked);
            wchar_t name[16] = {};
            GetClassNameW(window, name, 16);
            if (*wanted == name && IsWindowVisible(window))
                windows.push_back(window);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found.first;
}

std::vector<HWND> Dialogs(DWORD thread) { return ThreadWindows(thread, L"#32770"); }

// Opens a modal dialog with open(); a second thread, as a user would, finds it, reads it with
// read() and closes it with the command given.
void WithDialog(const std::function<void()>& open, const std::function<void(HWND)>& read, WPARAM close = IDCANCEL)
{
    // open() doesn't return while its dialog is up, so the dialog has to be read and closed from
    // another thread. That thread looks for a visible dialog every 20 milliseconds, for 20 seconds
    // at most, and handles the first it finds. When open() returns without having shown one, done
    // ends the search.
    std::atomic<bool> done = false;
    // Taken here and not inside the lambda: the dialogs belong to the thread that runs the test,
    // and the user thread would find none under its own id.
    const DWORD thread = GetCurrentThreadId();
    std::thread user([&] {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done && std::chrono::steady_clock::now() < end) {
            if (const std::vector<HWND> boxes = Dialogs(thread); !boxes.empty()) {
                read(boxes.front());
                // Posted, so the user thread doesn't wait for the dialog to act on it. The dialog
                // takes it from its own loop as if the button with that id had been pressed.
                PostMessageW(boxes.front(), WM_COMMAND, close, 0);
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });
    open();
    done = true;
    // The thread uses this function's locals and writes into the caller's variables through
    // read(), so it has to end before either is touched again.
    user.join();
}

TEST_F(Win32GermanTest, TheGoToDialogAndTheHelpSpeakGermanAndTheHelpsLinesStandAsWritten)
{
    std::wstring caption;
    std::wstring cancel;
    WithDialog([this] { SendMessageW(form->Handle(), WM_COMMAND, CommandId(artidx::Command::GoTo), 0); },
               [&](HWND box) {
                   caption = Text(box);
                   cancel = Text(GetDlgItem(box, IDCANCEL));
               });
    EXPECT_EQ(caption, L"Gehe zu Slot");
    EXPECT_EQ(cancel, L"Abbrechen");

    const std::string help = WindowHelp();
    EXPECT_EQ(help.rfind("Aufruf: artidx-compare", 0), 0U) << help;
    EXPECT_EQ(help.find("-platform"), std::string::npos) << "no Qt options in the Windows help";
    int lines = 0;
    std::wstring shown;
    WithDialog([&help] { ShowHelp(GetModuleHandleW(nullptr), help); },
               [&](HWND box) {
                   const HWND text = GetDlgItem(box, IDC_HELP_TEXT);
                   lines = static_cast<int>(SendMessageW(text, EM_GETLINECOUNT, 0, 0));
                   shown = Text(text);
               });
    EXPECT_EQ(lines, static_cast<int>(std::count(help.begin(), help.end(), '\n')) + 1) << "no line wrapped";
    EXPECT_EQ(Utf8(shown).rfind("Aufruf: artidx-compare", 0), 0U);
}

TEST_F(Win32GermanTest, TheCatalogueCarriesEveryKindOfCharacterWhole)
{
    const std::vector<std::tuple<const char*, const char*, std::string>> cases = {
        {"TForm1", "Patches (*.aip);;All files (*)", "Patches (*.aip);;Alle Dateien (*)"},
        {"ReportSaveDialog", "%1 already exists.\nDo you want to replace it?",
         "%1 ist bereits vorhanden.\nM\u00f6chten Sie sie ersetzen?"},
        {"Commands", "&Save Report\u2026", "Bericht &speichern \u2026"},
        {"Export", "Cannot save the report as \"%1\". %2",
         "Der Bericht kann nicht als \u201e%1\u201c gespeichert werden. %2"},
        {"TForm1", "Not in the catalogue", "Not in the catalogue"},
    };
    for (const auto& [context, text, german] : cases)
        EXPECT_EQ(Tr(context, text), german) << text;
}

TEST_F(Win32WindowTest, SelectingARowLinksTheListsAndShowsItsSizeInTheCaption)
{
    Compare("first.mul", "second.mul");
    // Selecting through the list's own state makes the list notify the form, as a click would. The
    // form then has to select the same row in the other list and put the size of slot 3, 0x240,
    // into the caption as 576.
    ListView_SetItemState(form->ListBox1, 3, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    Pump(std::chrono::milliseconds(20));

    EXPECT_EQ(Text(form->Handle()), L"576");
    EXPECT_EQ(SelectedRow(form->ListBox2), 3);
    EXPECT_EQ(form->View().Selected(), std::optional<std::size_t>(3));

    // A report line selects its slot in both lists.
    ListView_SetItemState(form->Memo1, 1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    Pump(std::chrono::milliseconds(20));
    EXPECT_EQ(SelectedRow(form->ListBox1), 0x4000);
    EXPECT_EQ(SelectedRow(form->ListBox2), 0x4000);
    // The caption takes the first file's size, 0x40, although the second file has 0x120 in this
    // slot.
    EXPECT_EQ(Text(form->Handle()), L"64");
}

// The colour painted in the row's middle at x, or as far from its right end when x is negative,
// away from its text.
COLORREF PaintedAt(HWND list, int row, int x)
{
    // A row that is scrolled out of view isn't painted, so it is brought into view and the list
    // repainted at once, before the pixel is read.
    ListView_EnsureVisible(list, row, FALSE);
    RedrawWindow(list, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    RECT bounds{};
    ListView_GetItemRect(list, row, &bounds, LVIR_BOUNDS);
    RECT client{};
    GetClientRect(list, &client);
    HDC dc = GetDC(list);
    // A row can reach beyond the visible part of the list, where GetPixel finds no colour.
    // Counting from the nearer of the two edges keeps the point on the screen.
    const int right = std::min(bounds.right, client.right);
    const COLORREF colour = GetPixel(dc, x < 0 ? right + x : bounds.left + x, (bounds.top + bounds.bottom) / 2);
    ReleaseDC(list, dc);
    return colour;
}

TEST_F(Win32WindowTest, ASelectedRowKeepsItsMarkBesideTheSelectionFocusedOrNot)
{
    Compare("first.mul", "second.mul");
    form->SelectSlot(0x1A);
    Pump(std::chrono::milliseconds(20));
    // The expected colours are worked out from the system colours of the machine that runs the
    // test, so the test doesn't depend on a theme.
    const artidx::MarkColours marks =
        artidx::MarkColoursFor(ToRgb(GetSysColor(COLOR_WINDOW)), ToRgb(GetSysColor(COLOR_HIGHLIGHT)));
    // The list is checked with the focus and then without it, because a list view normally paints
    // its selection differently once the focus is elsewhere. The pixel at 1 lies in the stripe at
    // the row's left end, the one at -3 in the selection near its right end.
    for (const HWND focus : {form->ListBox1, form->Edit1}) {
        SetFocus(focus);
        Pump(std::chrono::milliseconds(20));
        SCOPED_TRACE(focus == form->Edit1 ? "the list without the focus" : "the list with the focus");
        EXPECT_EQ(PaintedAt(form->ListBox1, 0x1A, 1), ToColorRef(marks.existence)) << "the mark, as a stripe";
        EXPECT_EQ(PaintedAt(form->ListBox1, 0x1A, -3), ToColorRef(marks.selection)) << "beside the selection";
        EXPECT_EQ(PaintedAt(form->ListBox2, 0x1A, -3), ToColorRef(marks.selection));
    }
    form->SelectSlot(0x4000);
    Pump(std::chrono::milliseconds(20));
    EXPECT_EQ(PaintedAt(form->Memo1, 1, -3), ToColorRef(marks.line)) << "the report's line in its own colour";
    EXPECT_EQ(PaintedAt(form->ListBox1, 0x1A, -3), ToColorRef(marks.existence)) << "unselected, the whole row";
}

TEST_F(Win32WindowTest, AFieldShowsTheEndOfItsPathAndTheWholeAsATooltip)
{
    const std::wstring path = (dir / "a folder with a long name" / "and another one below it" / "first.mul").wstring();
    SetWindowTextW(form->Edit1, path.c_str());
    SetFocus(form->ListBox1);
    Pump(std::chrono::milliseconds(20));
    // The low word of the answer is the index of the character at that point. Near the field's
    // left edge that is the first visible character, so 0 means the path is shown from its start.
    const auto first = LOWORD(SendMessageW(form->Edit1, EM_CHARFROMPOS, 0, MAKELPARAM(4, 4)));
    EXPECT_GT(first, 10) << "scrolled to the file's name";

    // A path that fits once the window is wide shows from its start, as the field was widened.
    const std::wstring shorter = (dir / "first.mul").wstring();
    SetWindowTextW(form->Edit1, shorter.c_str());
    Pump(std::chrono::milliseconds(20));
    // Checks the starting point: unless the path is cut off before the window is widened, the 0
    // expected afterwards would prove nothing.
    EXPECT_GT(LOWORD(SendMessageW(form->Edit1, EM_CHARFROMPOS, 0, MAKELPARAM(4, 4))), 0) << "too narrow at first";
    SetWindowPos(form->Handle(), nullptr, 0, 0, 1270, 700, SWP_NOMOVE | SWP_NOZORDER);
    Pump(std::chrono::milliseconds(20));
    RECT box{};
    GetClientRect(form->Edit1, &box);
    HDC dc = GetDC(form->Edit1);
    // The text has to be measured in the field's own font, since a fresh device context holds
    // another one. The old font is put back before the context is released.
    const HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(form->Edit1, WM_GETFONT, 0, 0)));
    SIZE extent{};
    GetTextExtentPoint32W(dc, shorter.c_str(), static_cast<int>(shorter.size()), &extent);
    SelectObject(dc, old);
    ReleaseDC(form->Edit1, dc);
    // The length of the temporary folder's path depends on the machine. This stops the test with a
    // clear message when the path can't fit even the wide field.
    ASSERT_LT(extent.cx, box.right - 8) << "the test's path should fit the widened field";
    EXPECT_EQ(LOWORD(SendMessageW(form->Edit1, EM_CHARFROMPOS, 0, MAKELPARAM(4, 4))), 0)
        << "the whole path fits, so it shows from the start";
}

// Hovering a row or a report line shows its slot's details.
TEST_F(Win32WindowTest, RowsAndReportLinesShowTheirSlotsDetailsAsATooltip)
{
    Compare("first.mul", "second.mul");
    // Asks for the tooltip without waiting for it to pop up. The notification names the view but
    // no row, so the cursor is put over the row first. The TTM_GETTOOLINFOW question makes sure
    // that the view is registered as a tool of the form; without it, the direct notification could
    // succeed for a tip that would never show.
    const auto tipOver = [this](HWND view, int row) {
        RECT item{};
        ListView_GetItemRect(view, row, &item, LVIR_BOUNDS);
        POINT at{item.left + 20, (item.top + item.bottom) / 2};
        ClientToScreen(view, &at);
        SetCursorPos(at.x, at.y);
        TTTOOLINFOW tool{};
        tool.cbSize = sizeof tool;
        tool.hwnd = form->Handle();
        tool.uId = reinterpret_cast<UINT_PTR>(view);
        EXPECT_TRUE(SendMessageW(form->Tips(), TTM_GETTOOLINFOW, 0, reinterpret_cast<LPARAM>(&tool)))
            << "no tooltip for the view";
        NMTTDISPINFOW info{};
        info.hdr = {form->Tips(), reinterpret_cast<UINT_PTR>(view), TTN_GETDISPINFOW};
        SendMessageW(form->Handle(), WM_NOTIFY, info.hdr.idFrom, reinterpret_cast<LPARAM>(&info));
        return info.lpszText != nullptr ? Utf8(info.lpszText) : std::string();
    };
    EXPECT_EQ(tipOver(form->ListBox1, 3), "Land 0x3 (slot 3)\nFile 1: Position 0x8, Size 0x240 (576), Extra 0x0\n"
                                          "File 2: Position 0x8, Size 0x240 (576), Extra 0x0");
    // Slot 0x1A is 26 in decimal. The report's row 0 stands for that slot, so the tip names the
    // slot and not the row.
    EXPECT_EQ(tipOver(form->Memo1, 0).rfind("Land 0x1A (slot 26)\n", 0), 0U) << tipOver(form->Memo1, 0);
}

TEST_F(Win32WindowTest, F7StepsToTheNextDifference)
{
    Compare("first.mul", "second.mul");
    SetFocus(form->ListBox1);

    Press(form->ListBox1, VK_F7);
    EXPECT_EQ(SelectedRow(form->ListBox1), 0x1A);
    EXPECT_EQ(SelectedRow(form->ListBox2), 0x1A);
    EXPECT_EQ(SelectedRow(form->Memo1), 0);
    EXPECT_EQ(Text(form->Handle()), L"64");

    Press(form->ListBox1, VK_F7);
    EXPECT_EQ(SelectedRow(form->ListBox1), 0x4000);
    EXPECT_EQ(SelectedRow(form->Memo1), 1);
    EXPECT_NE(StatusText(form->StatusBar1, 1).find("2 of 2"), std::string::npos) << StatusText(form->StatusBar1, 1);
    EXPECT_EQ(Text(form->Handle()), L"64");

    // Swapped, the caption shows the same slot's size in the file that is first now.
    PostMessageW(form->Handle(), WM_COMMAND, CommandId(artidx::Command::Swap), 0);
    Pump(std::chrono::milliseconds(50));
    Wait();
    EXPECT_EQ(Text(form->Edit1), (dir / "second.mul").wstring());
    EXPECT_EQ(Text(form->Handle()), L"288");
}

// The data fields take room from the lists: a selected row at the bottom stays in view.
TEST_F(Win32WindowTest, ShowingTheDataFieldsKeepsTheSelectedRowInView)
{
    Compare("first.mul", "second.mul");
    const int last = ListView_GetTopIndex(form->ListBox1) + ListView_GetCountPerPage(form->ListBox1) - 1;
    form->Session().SelectSlot(static_cast<std::size_t>(last));
    Pump(std::chrono::milliseconds(20));
    SendMessageW(form->Handle(), WM_COMMAND, CommandId(artidx::Command::DataFields), 0);
    Pump(std::chrono::milliseconds(20));
    const int top = ListView_GetTopIndex(form->ListBox1);
    EXPECT_LE(top, last);
    EXPECT_LT(last, top + ListView_GetCountPerPage(form->ListBox1)) << "the selected row went out of view";
    EXPECT_EQ(ListView_GetTopIndex(form->ListBox2), top);
}

// The first name field in a dialog, if it has one.
HWND NameField(HWND dialog)
{
    HWND field = nullptr;
    // EnumChildWindows also visits children of children, so a field nested deep in a file dialog
    // is found. Returning FALSE stops at the first visible one. The result stays null for a
    // message box, which is how SaveReportAs tells the two apart.
    EnumChildWindows(
        dialog,
        [](HWND child, LPARAM found) {
            wchar_t type[16] = {};
            GetClassNameW(child, type, 16);
            if (std::wstring(type) != L"Edit" || !IsWindowVisible(child))
                return TRUE;
            *reinterpret_cast<HWND*>(found) = child;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&field));
    return field;
}

// Presses Ctrl+S and, on a second thread as a user would, types the name into the save dialog
// and presses Save; a message box that answers is read and closed, and the dialog cancelled.
// Returns what the message box said, if one came.
std::wstring SaveReportAs(TForm1& form, const std::wstring& name, bool* stayedOpen = nullptr)
{
    std::atomic<bool> done = false;
    std::atomic<bool> opened = false;
    std::atomic<bool> answered = false;
    std::wstring said;
    const DWORD thread = GetCurrentThreadId();
    std::thread user([&] {
        HWND save = nullptr;
        while (!done) {
            for (HWND box : Dialogs(thread)) {
                if (box == save)
                    continue;
                const HWND field = NameField(box);
                if (save == nullptr && field != nullptr) {
                    save = box;
                    opened = true;
                    SetWindowTextW(field, name.c_str());
                    PostMessageW(box, WM_COMMAND, IDOK, 0);
                } else if (save != nullptr && field == nullptr && said.empty()) {
                    said = Text(GetDlgItem(box, 0xFFFF));
                    PostMessageW(box, WM_COMMAND, IDOK, 0);
                    std::this_thread::sleep_for(std::chrono::milliseconds(200));
                    if (stayedOpen != nullptr)
                        *stayedOpen = IsWindowVisible(save) != FALSE;
                    PostMessageW(save, WM_COMMAND, IDCANCEL, 0);
                    answered = true;
                    return;
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });
    PostMessageW(form.Handle(), WM_COMMAND, CommandId(artidx::Command::SaveReport), 0);
    // Until a message box answered, or the dialog has come and gone.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < end && !answered && !(opened && Dialogs(thread).empty()))
        form.ProcessMessages(50);
    form.ProcessMessages(300);
    done = true;
    user.join();
    return said;
}

TEST_F(Win32WindowTest, SavingOverAComparedFileIsRefusedInTheDialog)
{
    // Named as a report could be, so that no dialog adds an ending of its own to the name.
    std::filesystem::copy_file(dir / "second.mul", dir / "second.txt");
    Compare("first.mul", "second.txt");
    const auto before = std::filesystem::file_size(dir / "second.txt");
    bool stayedOpen = false;
    // The name given is that of the second compared file. The form has to refuse it with a message
    // while the save dialog is still open, and the file must keep its size.
    const std::wstring refusal = SaveReportAs(*form, (dir / "second.txt").wstring(), &stayedOpen);
    EXPECT_NE(refusal.find(L"is one of the compared index files"), std::wstring::npos) << Utf8(refusal);
    EXPECT_TRUE(stayedOpen) << "the dialog stays open for another name";
    EXPECT_EQ(std::filesystem::file_size(dir / "second.txt"), before);
}

// A name typed with an ending of its own chooses the report's form, whatever type the dialog
// shows, and keeps its name.
TEST_F(Win32WindowTest, ATypedEndingChoosesTheReportsForm)
{
    Compare("first.mul", "second.mul");
    EXPECT_EQ(SaveReportAs(*form, (dir / "rep.json").wstring()), L"");
    ASSERT_TRUE(std::filesystem::exists(dir / "rep.json"));
    EXPECT_FALSE(std::filesystem::exists(dir / "rep.json.txt"));
    EXPECT_EQ(ReadFile(dir / "rep.json").substr(0, 1), "{") << "JSON, not text";
}

TEST_F(Win32WindowTest, MissingFileShowsAnErrorBoxAndTheWindowStaysUsable)
{
    // The error box is modal: a second thread reads it and closes it, as a user would.
    std::wstring said;
    // The whole compare runs inside open(), since the error box can come up while Wait or the Pump
    // after it handles messages. The box holds up that call until the second thread presses OK.
    WithDialog(
        [this] {
            Compare("missing.mul", "second.mul");
            Pump(std::chrono::milliseconds(200));
        },
        [&said](HWND box) { said = Text(GetDlgItem(box, 0xFFFF)); }, IDOK);

    const std::wstring full = (dir / "missing.mul").wstring();
    EXPECT_EQ(said, L"Cannot open file \"" + full + L"\". " + Wide(NotFound()));
    EXPECT_EQ(ListView_GetItemCount(form->ListBox1), 0);
    EXPECT_EQ(ListView_GetItemCount(form->Memo1), 0);
    // A modal box disables its owner while it is up, so the window has to be enabled again once
    // the box has closed.
    EXPECT_TRUE(IsWindowEnabled(form->Handle()));

    Compare("first.mul", "second.mul");
    EXPECT_EQ(ListView_GetItemCount(form->Memo1), 2) << "the window stays usable";
}

TEST_F(Win32WindowTest, EnterInAFieldCompares)
{
    SetWindowTextW(form->Edit1, (dir / "first.mul").wstring().c_str());
    SetWindowTextW(form->Edit2, (dir / "second.mul").wstring().c_str());
    SetFocus(form->Edit2);
    Press(form->Edit2, VK_RETURN);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Comparing() is false before the compare starts as well as after it ends, so the loop also
    // waits for the report to have lines.
    while ((form->Comparing() || ListView_GetItemCount(form->Memo1) == 0) && std::chrono::steady_clock::now() < end)
        form->ProcessMessages(10);
    EXPECT_EQ(ListView_GetItemCount(form->Memo1), 2);
}

TEST_F(Win32WindowTest, ChangeOnDiskComparesAgain)
{
    Compare("first.mul", "second.mul");
    ASSERT_EQ(ListView_GetItemCount(form->Memo1), 2);

    auto changed = SecondFile();
    // Slot 5 had 0x40 in both files, so this adds a third difference. The report is in slot order,
    // which puts it in row 0, before 0x1A and 0x4000.
    changed[5].Size = 1;
    WriteIndex(dir / "second.mul", changed);
    // No button is pressed here: the form has to notice the changed file and compare again by
    // itself.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (ListView_GetItemCount(form->Memo1) != 3 && std::chrono::steady_clock::now() < end)
        form->ProcessMessages(10);
    EXPECT_EQ(ListView_GetItemCount(form->Memo1), 3) << "the change was not compared";
    EXPECT_EQ(ItemText(form->Memo1, 0), "Land: Difference in SIZE :0x5");
}

TEST_F(Win32WindowTest, PathsSizeAndPlaceAreRememberedForTheNextStart)
{
    Compare("first.mul", "second.mul");
    SetWindowPos(form->Handle(), nullptr, 40, 30, 900, 640, SWP_NOZORDER | SWP_NOACTIVATE);
    RECT before{};
    GetWindowRect(form->Handle(), &before);
    SendMessageW(form->Handle(), WM_CLOSE, 0, 0);
    EXPECT_FALSE(form->ProcessMessages(0)) << "closing ends the window";

    // The new form is built before the assignment destroys the old one. The old window has handled
    // WM_CLOSE by then, so its settings must have been stored during the close and not in its
    // destructor.
    form = std::make_unique<TForm1>(GetModuleHandleW(nullptr));
    // No arguments are passed, so the paths can come only from what the last form stored.
    form->OpenAtStart({});
    form->RestorePlace();
    RECT after{};
    GetWindowRect(form->Handle(), &after);
    EXPECT_EQ(std::make_tuple(after.left, after.top, after.right, after.bottom),
              std::make_tuple(before.left, before.top, before.right, before.bottom));
    EXPECT_EQ(Text(form->Edit1), (dir / "first.mul").wstring());
    EXPECT_EQ(Text(form->Edit2), (dir / "second.mul").wstring());
    EXPECT_FALSE(IsWindowVisible(form->Data1)) << "no data files were compared";
}

TEST_F(Win32WindowTest, EnterOnASlotShowsItsBytesAndF7FindsTheDifferingByte)
{
    auto records = Records(SlotCount, {-1, 0, 0});
    records[0x1A] = {0, 40, 0};
    WriteIndex(dir / "first.mul", records);
    WriteIndex(dir / "second.mul", records);
    std::string bytes(40, 'a');
    WriteFile(dir / "first.dat", bytes);
    bytes[0x13] = 'b';
    WriteFile(dir / "second.dat", bytes);
    SendMessageW(form->Handle(), WM_COMMAND, CommandId(artidx::Command::DataFields), 0);
    SetWindowTextW(form->Data1, (dir / "first.dat").wstring().c_str());
    SetWindowTextW(form->Data2, (dir / "second.dat").wstring().c_str());
    Compare("first.mul", "second.mul");
    ASSERT_EQ(ItemText(form->Memo1, 0), "Land: Difference in CONTENT :0x1A");

    ListView_SetItemState(form->ListBox1, 0x1A, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    SetFocus(form->ListBox1);
    Press(form->ListBox1, VK_RETURN);
    const TBytes* shown = form->Bytes();
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(IsWindowVisible(shown->Handle()));
    EXPECT_EQ(Text(shown->Handle()), L"Bytes of Land 0x1A");
    EXPECT_EQ(ListView_GetItemCount(shown->Table()), 3) << "40 bytes, sixteen a row";
    const auto cell = [shown](int row, int column) {
        std::wstring text(64, L'\0');
        ListView_GetItemText(shown->Table(), row, column, text.data(), static_cast<int>(text.size()));
        text.resize(wcslen(text.c_str()));
        return Utf8(text);
    };
    EXPECT_EQ(cell(1, 0), "00000010");
    EXPECT_EQ(cell(1, 1 + 3), "61");
    EXPECT_EQ(cell(1, BytesGrid::FirstColumn2 + 3), "62");
    EXPECT_EQ(cell(2, BytesGrid::TextColumn1), "aaaaaaaa");

    EXPECT_EQ(shown->SelectedOffset(), std::optional<std::uint64_t>(0x13)) << "it opens at the first difference";
    EXPECT_EQ(Utf8(shown->Line()), "1 run, 1 of 40 bytes differs; run 1 of 1 at 0x13");
    Press(shown->Table(), VK_RIGHT);
    Press(shown->Table(), VK_F7);
    EXPECT_EQ(shown->SelectedOffset(), std::optional<std::uint64_t>(0x14)) << "no run after it: the cursor stays";
    Press(shown->Table(), VK_LEFT);
    EXPECT_EQ(shown->SelectedOffset(), std::optional<std::uint64_t>(0x13));
    EXPECT_EQ(form->View().Selected(), std::optional<std::size_t>(0x1A)) << "F7 in the bytes stays in the bytes";

    // Placed on the work area, wide enough for both files' hex and text.
    RECT work{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    RECT place{};
    GetWindowRect(shown->Handle(), &place);
    EXPECT_TRUE(place.left >= work.left && place.top >= work.top && place.right <= work.right
                && place.bottom <= work.bottom);
    int columns = 0;
    for (int column = 0; column < BytesGrid::Columns; ++column)
        columns += ListView_GetColumnWidth(shown->Table(), column);
    RECT list{};
    GetClientRect(shown->Table(), &list);
    EXPECT_GE(list.right, std::min(columns, static_cast<int>(work.right - work.left) - 100)) << "no column cut off";
}

// Two data files of 2 GiB, sparse: the indexes show at once, and Esc stops the data compare.
TEST_F(Win32WindowTest, EscStopsALongDataCompareAndKeepsWhatItFound)
{
    auto records = Records(SlotCount, {-1, 0, 0});
    records[0x1A] = {0, 0x7FFFFFFF, 0};
    WriteIndex(dir / "first.mul", records);
    records[0x4000] = {0, 8, 0};
    WriteIndex(dir / "second.mul", records);
    for (const char* name : {"first.dat", "second.dat"}) {
        WriteFile(dir / name, "x");
        std::filesystem::resize_file(dir / name, 0x80000000ULL);
    }
    SendMessageW(form->Handle(), WM_COMMAND, CommandId(artidx::Command::DataFields), 0);
    SetWindowTextW(form->Data1, (dir / "first.dat").wstring().c_str());
    SetWindowTextW(form->Data2, (dir / "second.dat").wstring().c_str());
    SetWindowTextW(form->Edit1, (dir / "first.mul").wstring().c_str());
    SetWindowTextW(form->Edit2, (dir / "second.mul").wstring().c_str());
    SendMessageW(form->Button1, BM_CLICK, 0, 0);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!form->View().Result() && std::chrono::steady_clock::now() < end)
        form->ProcessMessages(5);
    ASSERT_TRUE(form->Comparing()) << "the data compare ended before it could be stopped";
    EXPECT_EQ(ItemText(form->Memo1, 0), "Art: Difference in existance :0x0") << "the indexes' result at once";
    Press(form->ListBox1, VK_ESCAPE);
    Wait();
    EXPECT_EQ(StatusText(form->StatusBar1, 0).rfind("Data compare stopped at ", 0), 0U)
        << StatusText(form->StatusBar1, 0);
}

TEST_F(Win32WindowTest, ADpiChangeScalesTheLayout)
{
    RECT place{};
    GetWindowRect(form->Handle(), &place);
    RECT suggested = {place.left, place.top, place.left + 2 * (place.right - place.left),
                      place.top + 2 * (place.bottom - place.top)};
    // 192 DPI is twice 96, so the layout doubles: the field's corner goes from 16,16 to 32,32 and
    // its height from 21 to 42. The system sends a suggested window place with this message, so
    // the test passes one of double size.
    SendMessageW(form->Handle(), WM_DPICHANGED, MAKEWPARAM(192, 192), reinterpret_cast<LPARAM>(&suggested));
    RECT box{};
    GetWindowRect(form->Edit1, &box);
    MapWindowPoints(nullptr, form->Handle(), reinterpret_cast<POINT*>(&box), 2);
    EXPECT_EQ(box.left, 32);
    EXPECT_EQ(box.top, 32);
    EXPECT_EQ(box.bottom - box.top, 42);
}

// Stores a place of the size given, taken at 96 DPI, as the last run would have, and restores it.
void RestoreStoredPlace(TForm1& form, int width, int height)
{
    WINDOWPLACEMENT stored{};
    stored.length = sizeof stored;
    stored.showCmd = SW_SHOWNORMAL;
    // The right and lower edges are the corner at 100,50 plus the size, so a width of 600 is
    // stored as 100 to 700.
    stored.rcNormalPosition = {100, 50, 100 + width, 50 + height};
    const DWORD dpi = 96;
    // The structure is stored as raw bytes, with the DPI it was taken at in a value of its own.
    // RestorePlace needs both to scale the place to the window's present DPI.
    RegSetKeyValueW(HKEY_CURRENT_USER, L"Software\\artidx-compare", L"Placement", REG_BINARY, &stored, sizeof stored);
    RegSetKeyValueW(HKEY_CURRENT_USER, L"Software\\artidx-compare", L"PlacementDpi", REG_DWORD, &dpi, sizeof dpi);
    form.RestorePlace();
}

// A stored place smaller than the window's least size gives the least size, so that the report
// and the status line stay. (A window manager under wine may still shrink the X window below it.)
TEST_F(Win32WindowTest, NeverGetsSmallerThanItsLeastSize)
{
    // 300x200 is below the least client size of 480x300 in both directions, so both limits are
    // tried.
    RestoreStoredPlace(*form, 300, 200);
    RECT client{};
    GetClientRect(form->Handle(), &client);
    EXPECT_GE(client.right, 480);
    EXPECT_GE(client.bottom, 300);
    RECT status{};
    GetWindowRect(form->StatusBar1, &status);
    MapWindowPoints(nullptr, form->Handle(), reinterpret_cast<POINT*>(&status), 2);
    EXPECT_EQ(status.bottom, client.bottom) << "the status line stays whole";
}

// The window as a first start at 144 DPI places it, on a screen of 1280×800, and then the place
// it had at 96 DPI, which comes back at the same size in points, within the screen.
TEST_F(Win32WindowTest, AtAnotherScaleTheWindowStaysWithinTheWorkArea)
{
    RECT work{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    const auto within = [&work](const RECT& place) {
        return place.left >= work.left && place.top >= work.top && place.right <= work.right
               && place.bottom <= work.bottom;
    };
    // This place ends at 129 + 718 = 847, below the edge of a screen 800 pixels high. The window
    // itself fits such a screen, so moving it up is enough and its width has to stay 1042.
    RECT suggested = {232, 129, 232 + 1042, 129 + 718};
    SendMessageW(form->Handle(), WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&suggested));
    RECT place{};
    GetWindowRect(form->Handle(), &place);
    EXPECT_TRUE(within(place)) << place.left << "," << place.top << " " << place.right << "," << place.bottom;
    EXPECT_EQ(place.right - place.left, 1042) << "the whole window, moved rather than cut";

    RestoreStoredPlace(*form, 600, 400);
    GetWindowRect(form->Handle(), &place);
    // 600 * 144 / 96 = 900, and in the same way the height of 400 becomes 600.
    EXPECT_EQ(place.right - place.left, 900) << "600 pixels at 96 DPI are 900 at 144";
    EXPECT_EQ(place.bottom - place.top, 600);
    EXPECT_TRUE(within(place));
}

// Presses keys as a user does, through the system's input, with the modifiers held.
void Type(std::initializer_list<WORD> held, WORD key)
{
    std::vector<INPUT> keys;
    const auto add = [&keys](WORD code, DWORD flags) {
        INPUT input{};
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = code;
        input.ki.dwFlags = flags;
        keys.push_back(input);
    };
    for (const WORD modifier : held)
        add(modifier, 0);
    add(key, 0);
    add(key, KEYEVENTF_KEYUP);
    for (const WORD modifier : held)
        add(modifier, KEYEVENTF_KEYUP);
    SendInput(static_cast<UINT>(keys.size()), keys.data(), sizeof(INPUT));
}

// The table's keys reach their commands through the window's own loop, modifiers and all; Esc
// while nothing runs is left to the controls.
TEST_F(Win32WindowTest, TheTablesKeysReachTheirCommands)
{
    Compare("first.mul", "second.mul");
    SetForegroundWindow(form->Handle());
    SetFocus(form->ListBox1);
    Pump(std::chrono::milliseconds(50));
    struct KeyCase {
        std::initializer_list<WORD> held;
        WORD key;
        std::function<bool()> done;
    };
    const std::vector<KeyCase> cases = {
        {{}, VK_F7, [this] { return SelectedRow(form->ListBox1) == 0x1A; }},
        {{VK_MENU}, VK_DOWN, [this] { return SelectedRow(form->ListBox1) == 0x4000; }},
        {{VK_MENU}, VK_UP, [this] { return SelectedRow(form->ListBox1) == 0x1A; }},
        {{}, VK_ESCAPE, [this] { return !form->Comparing() && SelectedRow(form->ListBox1) == 0x1A; }},
        {{VK_CONTROL},
         'D',
         [this] { return form->View().DifferencesOnly() && ListView_GetItemCount(form->ListBox1) == 2; }},
        {{VK_CONTROL, VK_SHIFT}, 'D', [this] { return form->DataFieldsShown(); }},
        {{VK_CONTROL, VK_SHIFT}, 'D', [this] { return !form->DataFieldsShown(); }},
        {{VK_CONTROL, VK_SHIFT}, 'B', [this] { return form->BaseFieldsShown(); }},
        {{VK_CONTROL, VK_SHIFT}, 'B', [this] { return !form->BaseFieldsShown(); }},
        {{VK_CONTROL, VK_SHIFT}, 'X', [this] { return Text(form->Edit1) == (dir / "second.mul").wstring(); }},
    };
    for (const KeyCase& c : cases) {
        SetFocus(form->ListBox1);
        Type(c.held, c.key);
        Pump(std::chrono::milliseconds(200));
        Wait();
        EXPECT_TRUE(c.done()) << "key " << c.key;
    }
}

// Alt+Right takes the selected slot across through the window's own loop; Ctrl+Z in the list
// puts it back, and Ctrl+Z in a field is the field's.
TEST_F(Win32WindowTest, AltRightTakesASlotAcrossAndCtrlZPutsItBack)
{
    CompareWithData();
    SetForegroundWindow(form->Handle());
    form->SelectSlot(0x1A);
    SetFocus(form->ListBox1);
    Pump(std::chrono::milliseconds(50));
    Type({VK_MENU}, VK_RIGHT);
    Pump(std::chrono::milliseconds(200));
    EXPECT_TRUE(ItemText(form->ListBox2, 0x1A).ends_with("\u2190")) << ItemText(form->ListBox2, 0x1A);
    EXPECT_EQ(ListView_GetItemCount(form->Memo1), 1);
    Type({VK_CONTROL}, 'Z');
    Pump(std::chrono::milliseconds(200));
    EXPECT_EQ(ItemText(form->ListBox2, 0x1A), "Land: 0x1A(leer)");
    EXPECT_EQ(ListView_GetItemCount(form->Memo1), 2);
}

// Shift+Down through the window's own loop selects two rows in both lists, and Alt+Right takes
// those that differ across at once.
TEST_F(Win32WindowTest, ShiftDownSelectsRowsInBothListsAndAltRightTakesThemAcross)
{
    CompareWithData();
    form->SetDifferencesOnly(true);
    SetForegroundWindow(form->Handle());
    form->SelectSlot(0x1A);
    SetFocus(form->ListBox1);
    Pump(std::chrono::milliseconds(50));
    Type({VK_SHIFT}, VK_DOWN);
    Pump(std::chrono::milliseconds(200));
    EXPECT_EQ(form->View().SelectedSlots(), (std::vector<std::size_t>{0x1A, 0x4000}));
    EXPECT_EQ(ListView_GetSelectedCount(form->ListBox2), 2U) << "the other list shows the same rows";
    Type({VK_MENU}, VK_RIGHT);
    Pump(std::chrono::milliseconds(200));
    EXPECT_EQ(form->Session().Side()->Edited(), (std::set<std::size_t>{0x1A, 0x4000}));
}

// A patch reviewed through the window: its conflict is painted in the conflict's own colour, and
// F8 through the window's own loop takes the patch's slot.
TEST_F(Win32WindowTest, AReviewedPatchPaintsItsConflictAndF8SettlesIt)
{
    auto records = Records(artidx::SlotCount, {-1, 0, 0});
    records[0x10] = {0, 8, 0};
    WriteIndex(dir / "base.mul", records);
    WriteFile(dir / "base.dat", std::string(8, 'a'));
    records[0x20] = {8, 8, 0};
    WriteIndex(dir / "target.mul", records);
    WriteFile(dir / "target.dat", std::string(8, 'a') + std::string(8, 'x'));
    const artidx::SharedResult change =
        artidx::CompareFiles(dir / "base.mul", dir / "target.mul", {dir / "base.dat", dir / "target.dat"});
    artidx::CreatePatch({dir / "base.mul", dir / "target.mul", dir / "base.dat", dir / "target.dat",
                         change->table1.get(), change->table2.get(), &change->comparison},
                        dir / "fix.aip", false, "test");
    WriteIndex(dir / "mine.mul", records);
    WriteFile(dir / "mine.dat", std::string(8, 'a') + std::string(8, 'y'));

    SendMessageW(form->Handle(), WM_COMMAND, CommandId(artidx::Command::DataFields), 0);
    SetWindowTextW(form->Data1, (dir / "mine.dat").wstring().c_str());
    Compare("mine.mul", "fix.aip");
    ASSERT_EQ(form->View().Result()->comparison.CountOf(artidx::DifferenceKind::Conflict), 1U);
    const artidx::MarkColours marks =
        artidx::MarkColoursFor(ToRgb(GetSysColor(COLOR_WINDOW)), ToRgb(GetSysColor(COLOR_HIGHLIGHT)));
    EXPECT_EQ(PaintedAt(form->ListBox1, 0x20, -3), ToColorRef(marks.conflict));
    EXPECT_EQ(PaintedAt(form->ListBox2, 0x20, -3), ToColorRef(marks.conflict));
    EXPECT_TRUE(ItemText(form->ListBox2, 0x20).ends_with(" ?")) << ItemText(form->ListBox2, 0x20);

    SetForegroundWindow(form->Handle());
    form->SelectSlot(0x20);
    SetFocus(form->ListBox1);
    Pump(std::chrono::milliseconds(50));
    Type({}, VK_F8);
    Pump(std::chrono::milliseconds(200));
    EXPECT_TRUE(ItemText(form->ListBox2, 0x20).ends_with("\u2190")) << ItemText(form->ListBox2, 0x20);
}

// A merge through the window: the base named at start shows its fields, each difference is
// painted in the colour of whose change it is, and the first's changes are taken at once.
TEST_F(Win32WindowTest, AMergeWithTheBasePaintsWhoseChangeEachSlotIs)
{
    WriteMergePairs(dir);
    const auto at = [this](const char* name) { return (dir / name).string(); };
    form->OpenAtStart({at("friend.mul"), at("mine.mul")}, at("friend.dat"), at("mine.dat"), {}, at("base.mul"),
                      at("base.dat"));
    ASSERT_TRUE(form->BaseFieldsShown());
    Pump(std::chrono::milliseconds(100));
    Wait();
    ASSERT_TRUE(form->Session().Merging());
    const artidx::MarkColours marks =
        artidx::MarkColoursFor(ToRgb(GetSysColor(COLOR_WINDOW)), ToRgb(GetSysColor(COLOR_HIGHLIGHT)));
    EXPECT_EQ(PaintedAt(form->ListBox1, 0x10, -3), ToColorRef(marks.firstOnly));
    EXPECT_EQ(PaintedAt(form->ListBox2, 0x11, -3), ToColorRef(marks.secondOnly));
    SendMessageW(form->Handle(), WM_COMMAND, CommandId(artidx::Command::TakeFirstsChanges), 0);
    EXPECT_TRUE(ItemText(form->ListBox2, 0x10).ends_with("\u2190")) << ItemText(form->ListBox2, 0x10);
    EXPECT_EQ(form->Session().Side()->Edited(), (std::set<std::size_t>{0x10}));
}

// Opens the context menu of a view as Shift+F10 does and reads its entries, as the table makes them.
std::vector<std::wstring> ContextMenuOf(HWND form, HWND view)
{
    std::vector<std::wstring> entries;
    const DWORD thread = GetCurrentThreadId();
    std::thread user([&] {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < end) {
            if (const std::vector<HWND> menus = ThreadWindows(thread, L"#32768"); !menus.empty()) {
                const HWND menu = menus.front();
                const auto handle = reinterpret_cast<HMENU>(SendMessageW(menu, MN_GETHMENU, 0, 0));
                for (int i = 0; i < GetMenuItemCount(handle); ++i) {
                    std::wstring text(128, L'\0');
                    text.resize(static_cast<std::size_t>(
                        GetMenuStringW(handle, static_cast<UINT>(i), text.data(), 128, MF_BYPOSITION)));
                    const UINT state = GetMenuState(handle, static_cast<UINT>(i), MF_BYPOSITION);
                    entries.push_back(text + ((state & MF_GRAYED) != 0 ? L" (grey)" : L"")
                                      + ((state & MF_CHECKED) != 0 ? L" (checked)" : L""));
                }
                PostMessageW(menu, WM_KEYDOWN, VK_ESCAPE, 0);
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });
    SendMessageW(form, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(view), MAKELPARAM(-1, -1));
    user.join();
    return entries;
}

TEST_F(Win32WindowTest, TheContextMenusAreTheTablesWithTheirKeys)
{
    Compare("first.mul", "second.mul");
    EXPECT_EQ(ContextMenuOf(form->Handle(), form->ListBox1),
              (std::vector<std::wstring>{
                  L"Cop&y Slot Details (grey)", L"Show &Differences Only\tCtrl+D", L"S&wap Sides\tCtrl+Shift+X",
                  L"Compare Data &Files\tCtrl+Shift+D", L"Compare With a &Base\tCtrl+Shift+B", L"&Save Report…\tCtrl+S",
                  L"Save as &Patch…\tCtrl+Shift+S (grey)", L" (grey)", L"Ta&ke Slot Across\tAlt+Right (grey)",
                  L"Take All of This K&ind Across (grey)", L"&Undo\tCtrl+Z (grey)", L"&Redo\tCtrl+Y (grey)",
                  L"Save Second Sid&e As…\tCtrl+Alt+S (grey)", L" (grey)", L"&Open Patch…\tCtrl+O"}));
    form->SetDifferencesOnly(true);
    const std::vector<std::wstring> report = ContextMenuOf(form->Handle(), form->Memo1);
    ASSERT_EQ(report.size(), 18U);
    EXPECT_EQ(report[0], L"&Copy\tCtrl+C");
    EXPECT_EQ(report[1], L"Select &All\tCtrl+A");
    EXPECT_EQ(report[4], L"Show &Differences Only\tCtrl+D (checked)");
}

// The menu bar lies outside the stored client area and holds the table's menus, each entry with
// its key and its state as it opens; an entry runs its command.
TEST_F(Win32WindowTest, TheMenuBarIsTheTablesWithItsKeys)
{
    const HMENU bar = GetMenu(form->Handle());
    ASSERT_NE(bar, nullptr);
    const auto entries = [](HMENU menu) {
        std::vector<std::wstring> texts;
        for (int i = 0; i < GetMenuItemCount(menu); ++i) {
            std::wstring text(128, L'\0');
            text.resize(
                static_cast<std::size_t>(GetMenuStringW(menu, static_cast<UINT>(i), text.data(), 128, MF_BYPOSITION)));
            MENUITEMINFOW item{};
            item.cbSize = sizeof item;
            item.fMask = MIIM_FTYPE | MIIM_STATE;
            GetMenuItemInfoW(menu, static_cast<UINT>(i), TRUE, &item);
            texts.push_back(
                (item.fType & MFT_SEPARATOR) != 0 ? L"-" : text + ((item.fState & MFS_GRAYED) != 0 ? L" (grey)" : L""));
        }
        return texts;
    };
    EXPECT_EQ(entries(bar), (std::vector<std::wstring>{L"&File", L"&Edit", L"&View", L"&Help"}));
    const HMENU file = GetSubMenu(bar, 0);
    SendMessageW(form->Handle(), WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(file), 0);
    EXPECT_EQ(entries(file),
              (std::vector<std::wstring>{L"Start &Compare\tF5", L"&Open Patch…\tCtrl+O", L"-", L"&Save Report…\tCtrl+S",
                                         L"Save as &Patch…\tCtrl+Shift+S (grey)",
                                         L"Save Second Sid&e As…\tCtrl+Alt+S (grey)", L"-", L"C&lose\tCtrl+Q"}));
    RECT client{};
    GetClientRect(form->Handle(), &client);
    EXPECT_EQ(client.bottom, 453) << "the stored layout's client area below the bar";

    Compare("first.mul", "second.mul");
    SendMessageW(form->Handle(), WM_COMMAND, CommandId(artidx::Command::DifferencesOnly), 0);
    EXPECT_TRUE(form->View().DifferencesOnly());
}

// After a dialog the lists have the keys again, not the window itself, where no key reaches a
// control: Ctrl+G, then Shift+Down twice and Alt+Right take three rows.
TEST_F(Win32WindowTest, AfterADialogTheKeysActOnTheListsAgain)
{
    CompareWithData();
    SetForegroundWindow(form->Handle());
    SetFocus(form->Edit1);
    WithDialog(
        [this] {
            Type({VK_CONTROL}, 'G');
            Pump(std::chrono::milliseconds(300));
        },
        [](HWND dialog) { SetDlgItemTextW(dialog, IDC_GOTO_TEXT, L"land 1a"); }, IDOK);
    Pump(std::chrono::milliseconds(100));
    EXPECT_EQ(GetFocus(), form->ListBox1);
    EXPECT_EQ(SelectedRow(form->ListBox1), 0x1A);
    for (int i = 0; i < 2; ++i) {
        Type({VK_SHIFT}, VK_DOWN);
        Pump(std::chrono::milliseconds(100));
    }
    EXPECT_EQ(form->View().SelectedSlots(), (std::vector<std::size_t>{0x1A, 0x1B, 0x1C}));
}

TEST_F(Win32GermanTest, TheContextMenusKeysAreSaidInGerman)
{
    Compare("first.mul", "second.mul");
    const std::vector<std::wstring> menu = ContextMenuOf(form->Handle(), form->ListBox1);
    ASSERT_EQ(menu.size(), 15U);
    EXPECT_EQ(menu[1], L"Nur &Unterschiede zeigen\tStrg+D");
    EXPECT_EQ(menu[2], L"Seiten &tauschen\tStrg+Umschalt+X");
}

// What Explorer hands a window when files are dropped on it.
HDROP DropOf(const std::vector<std::wstring>& files, POINT at)
{
    // The list of names is one block: each name ends with a zero, and one more zero ends the list.
    // Two files "a" and "b" give a, 0, b, 0, 0.
    std::wstring names;
    for (const std::wstring& file : files)
        names += file + L'\0';
    names += L'\0';
    // Room for the header and the names, counted in bytes and not in characters. The zeroed memory
    // leaves fNC false, which means that the point is in client coordinates.
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DROPFILES) + names.size() * sizeof(wchar_t));
    auto* drop = static_cast<DROPFILES*>(GlobalLock(memory));
    // The names start right behind the header, where the copy below puts them, and fWide says that
    // they are UTF-16. The three have to agree, or the receiver reads the names from the wrong
    // place or in the wrong width.
    drop->pFiles = sizeof(DROPFILES);
    drop->pt = at;
    drop->fWide = TRUE;
    std::copy(names.begin(), names.end(), reinterpret_cast<wchar_t*>(drop + 1));
    GlobalUnlock(memory);
    // The drop handle is the memory handle itself. By the shell's convention the window that
    // receives WM_DROPFILES frees it with DragFinish, so the caller keeps no claim to it.
    return static_cast<HDROP>(memory);
}

TEST_F(Win32WindowTest, DroppedFilesFillTheFields)
{
    // One file on the second list names the second file.
    SendMessageW(form->Handle(), WM_DROPFILES,
                 reinterpret_cast<WPARAM>(DropOf({(dir / "first.mul").wstring()}, POINT{300, 200})), 0);
    // The point 300,200 lies in the second list, which covers 216 to 377 across and 40 to 425
    // down. The first field therefore has to keep its stored path.
    EXPECT_EQ(Text(form->Edit2), (dir / "first.mul").wstring());
    EXPECT_EQ(Text(form->Edit1), L"c:\\Program Files\\Velmaran 2D\\ArtIdx.Mul");

    // Two files anywhere name both and compare them.
    SendMessageW(form->Handle(), WM_DROPFILES,
                 reinterpret_cast<WPARAM>(
                     DropOf({(dir / "first.mul").wstring(), (dir / "second.mul").wstring()}, POINT{600, 200})),
                 0);
    // The point 600,200 lies over the report, so here the order of the files decides which field
    // each one fills.
    EXPECT_EQ(Text(form->Edit1), (dir / "first.mul").wstring());
    EXPECT_EQ(Text(form->Edit2), (dir / "second.mul").wstring());
    // The compare starts without a button press, so the loop waits for lines in the report as well
    // as for the end of the compare.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while ((form->Comparing() || ListView_GetItemCount(form->Memo1) == 0) && std::chrono::steady_clock::now() < end)
        form->ProcessMessages(10);
    EXPECT_EQ(ListView_GetItemCount(form->Memo1), 2);
}

}  // namespace
}  // namespace artidx::test
