// What the main window asks the user: a slot to go to, where to save a report or a patch; and the
// files dropped on it.
#include "FileDialogs.h"
#include "Form.h"
#include "Language.h"
#include "WideText.h"
#include "Window.h"
#include "behaviour/Words.h"

#include <shellapi.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <string>
#include <utility>

INT_PTR CALLBACK TForm1::GoToProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG) {
        SetWindowLongPtrW(dialog, DWLP_USER, lParam);
        // The dialog's words in the user's language, as the Qt window's are.
        SetWindowTextW(dialog, WideTr("TForm1", "Go to slot").c_str());
        SetDlgItemTextW(dialog, IDC_GOTO_LABEL, WideTr("TForm1", "Slot (Land 1A, Art 3001 or a slot number):").c_str());
        SetDlgItemTextW(dialog, IDCANCEL, WideTr("TForm1", "Cancel").c_str());
        return TRUE;
    }
    auto* form = reinterpret_cast<TForm1*>(GetWindowLongPtrW(dialog, DWLP_USER));
    if (message != WM_COMMAND || form == nullptr)
        return FALSE;
    switch (LOWORD(wParam)) {
    case IDOK: {
        HWND text = GetDlgItem(dialog, IDC_GOTO_TEXT);
        if (const auto refused = form->session_.GoTo(Utf8(WindowText(text)))) {
            // A bad entry keeps the dialog open and says why.
            SetDlgItemTextW(dialog, IDC_GOTO_LABEL, Wide(*refused).c_str());
            SendMessageW(text, EM_SETSEL, 0, -1);
            SetFocus(text);
            return TRUE;
        }
        EndDialog(dialog, IDOK);
        return TRUE;
    }
    case IDCANCEL: EndDialog(dialog, IDCANCEL); return TRUE;
    default: return FALSE;
    }
}

void TForm1::GoToSlot()
{
    const auto instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(handle_, GWLP_HINSTANCE));
    DialogBoxParamW(instance, MAKEINTRESOURCEW(IDD_GOTO), handle_, GoToProc, reinterpret_cast<LPARAM>(this));
    FocusLists();
}

void TForm1::AskSaveFile()
{
    SaveQuestion question;
    question.title = WideTr("ReportSaveDialog", "Save the report");
    for (const artidx::ReportType& type : artidx::ReportTypes())
        question.types.emplace_back(Wide(type.label), L"*." + Wide(type.extension));
    question.askToReplace = false;
    // A compared file is refused before any question of replacing it; the dialog stays open.
    // The name is the one the report is saved as: with the chosen type's ending if it has none.
    question.accept = [this, &question](HWND dialog, const std::filesystem::path& chosen, unsigned type) {
        const std::filesystem::path file = artidx::ReportFileName(chosen, artidx::ReportFormatAt(type - 1));
        if (const auto refused = session_.SaveRefusal(file)) {
            MessageBoxW(dialog, Wide(*refused).c_str(), question.title.c_str(), MB_OK | MB_ICONWARNING);
            return false;
        }
        std::error_code error;
        if (!std::filesystem::exists(file, error))
            return true;
        const std::wstring ask = Wide(artidx::Filled(
            artidx::Tr("ReportSaveDialog", "%1 already exists.\nDo you want to replace it?"), {Utf8(file.wstring())}));
        return MessageBoxW(dialog, ask.c_str(), question.title.c_str(), MB_YESNO | MB_ICONWARNING) == IDYES;
    };
    const auto file = ::AskSaveFile(handle_, question);
    FocusLists();
    if (file)
        session_.SaveReportAs(*file, artidx::ReportFormatAt(question.type - 1));
}

namespace {

// A new file of one type, or of any; the dialog gives a name without an ending the type's.
SaveQuestion NewFileQuestion(std::wstring title, std::wstring type, const std::wstring& extension)
{
    SaveQuestion question;
    question.title = std::move(title);
    question.types = {{std::move(type), L"*." + extension}, {WideTr("TForm1", "All files (*.*)"), L"*.*"}};
    question.extension = extension;
    return question;
}

}  // namespace

void TForm1::AskPatchFile(const std::filesystem::path& suggested)
{
    SaveQuestion question =
        NewFileQuestion(WideTr("TForm1", "Save as Patch"), WideTr("TForm1", "Patches (*.aip)"), L"aip");
    question.suggested = suggested;
    const auto file = ::AskSaveFile(handle_, question);
    FocusLists();
    if (file)
        session_.SavePatchAs(*file);
}

void TForm1::AskPairFile(const std::string& title, const std::filesystem::path& suggested)
{
    SaveQuestion question = NewFileQuestion(Wide(title), WideTr("TForm1", "Index files (*.mul)"), L"mul");
    question.suggested = suggested;
    const auto file = ::AskSaveFile(handle_, question);
    FocusLists();
    if (file)
        session_.SaveSecondSideAs(*file);
    else
        session_.SaveCancelled();
}

void TForm1::AskPatchToOpen(const std::filesystem::path& folder)
{
    const auto file = AskOpenFile(
        handle_, WideTr("TForm1", "Open Patch"),
        {{WideTr("TForm1", "Patches (*.aip)"), L"*.aip"}, {WideTr("TForm1", "All files (*.*)"), L"*.*"}}, folder);
    FocusLists();
    if (file)
        session_.OpenPatch(*file);
}

void TForm1::DropFiles(HDROP drop)
{
    std::vector<std::wstring> files(DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0));
    for (UINT i = 0; i < files.size(); ++i) {
        files[i].resize(DragQueryFileW(drop, i, nullptr, 0) + 1);
        files[i].resize(DragQueryFileW(drop, i, files[i].data(), static_cast<UINT>(files[i].size())));
    }
    POINT at{};
    DragQueryPoint(drop, &at);
    DragFinish(drop);
    std::vector<std::string> paths;
    paths.reserve(files.size());
    for (const std::wstring& file : files)
        paths.push_back(Utf8(file));
    // One file dropped on a field, its button, or the list below it, sets that field.
    const HWND on = ChildWindowFromPointEx(handle_, at, CWP_SKIPINVISIBLE);
    const std::array<HWND, 6> fields = Fields();
    const auto button = std::find(browse_.begin(), browse_.end(), on);
    const auto field = std::find(fields.begin(), fields.end(), on);
    std::optional<artidx::Field> target;
    if (on == ListBox1 || on == ListBox2)
        target = on == ListBox1 ? artidx::Field::Index1 : artidx::Field::Index2;
    else if (button != browse_.end())
        target = static_cast<artidx::Field>(button - browse_.begin());
    else if (field != fields.end())
        target = static_cast<artidx::Field>(field - fields.begin());
    session_.Dropped(paths, target);
}
