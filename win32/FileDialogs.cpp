#include "FileDialogs.h"

#include <objbase.h>
#include <shobjidl.h>

#include <memory>

namespace {

// Lets unique_ptr give back a COM reference by Release instead of delete, so an early return drops
// it too.
struct Releaser {
    void operator()(IUnknown* object) const { object->Release(); }
};
template <class T>
using Com = std::unique_ptr<T, Releaser>;

// COM for this thread while a dialog is open, where the program has not set it up itself.
class ComScope {
public:
    // CoInitializeEx also succeeds, with S_FALSE, where the thread already has COM in this mode,
    // and that call needs its own CoUninitialize. It fails where the thread uses another mode, and
    // then nothing may be undone.
    ComScope()
        : started_(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE)))
    {
    }
    ~ComScope()
    {
        if (started_)
            CoUninitialize();
    }
    ComScope(const ComScope&) = delete;
    ComScope& operator=(const ComScope&) = delete;

private:
    bool started_;
};

std::optional<std::filesystem::path> PathOf(IShellItem* item)
{
    wchar_t* name = nullptr;
    // An item that has no file system path fails here and gives nothing. On success the shell
    // allocates the name, which has to go back through CoTaskMemFree.
    if (item == nullptr || FAILED(item->GetDisplayName(SIGDN_FILESYSPATH, &name)))
        return std::nullopt;
    std::filesystem::path path(name);
    CoTaskMemFree(name);
    return path;
}

// Hears the dialog's Save before it closes, to let the program refuse the name.
class Events final : public IFileDialogEvents {
public:
    explicit Events(SaveQuestion& question)
        : question_(question)
    {
    }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override
    {
        if (object == nullptr)
            return E_POINTER;
        if (IsEqualIID(id, IID_IUnknown) || IsEqualIID(id, IID_IFileDialogEvents)) {
            *object = static_cast<IFileDialogEvents*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
    // Reaching zero deletes nothing: the object lives on the stack of AskSaveFile, and the count
    // starts at 1 for that owner.
    ULONG STDMETHODCALLTYPE Release() override { return --references_; }

    HRESULT STDMETHODCALLTYPE OnFileOk(IFileDialog* dialog) override
    {
        IShellItem* chosen = nullptr;
        if (FAILED(dialog->GetResult(&chosen)))
            return S_OK;
        const Com<IShellItem> item(chosen);
        auto file = PathOf(item.get());
        // A name typed with an ending of its own keeps it, whatever type is chosen: the dialog
        // may add the type's ending after it ("rep.json.txt").
        wchar_t* typed = nullptr;
        if (file && SUCCEEDED(dialog->GetFileName(&typed)) && typed != nullptr) {
            const std::filesystem::path name = std::filesystem::path(typed).filename();
            CoTaskMemFree(typed);
            const std::wstring result = file->filename().wstring();
            if (name.has_extension() && result != name.wstring() && result.starts_with(name.wstring()))
                file = file->parent_path() / name;
        }
        question_.chosen = file;
        if (!question_.accept)
            return S_OK;
        HWND window = nullptr;
        IOleWindow* ole = nullptr;
        if (SUCCEEDED(dialog->QueryInterface(IID_IOleWindow, reinterpret_cast<void**>(&ole)))) {
            const Com<IOleWindow> held(ole);
            held->GetWindow(&window);
        }
        UINT type = question_.type;
        dialog->GetFileTypeIndex(&type);
        return file && !question_.accept(window, *file, type) ? S_FALSE : S_OK;
    }
    HRESULT STDMETHODCALLTYPE OnFolderChanging(IFileDialog*, IShellItem*) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnFolderChange(IFileDialog*) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnSelectionChange(IFileDialog*) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnShareViolation(IFileDialog*, IShellItem*, FDE_SHAREVIOLATION_RESPONSE*) override
    {
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE OnTypeChange(IFileDialog*) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnOverwrite(IFileDialog*, IShellItem*, FDE_OVERWRITE_RESPONSE*) override { return S_OK; }

private:
    SaveQuestion& question_;
    ULONG references_ = 1;
};

std::vector<COMDLG_FILTERSPEC> Specs(const std::vector<FileType>& types)
{
    std::vector<COMDLG_FILTERSPEC> specs;
    specs.reserve(types.size());
    for (const auto& [label, pattern] : types)
        specs.push_back({label.c_str(), pattern.c_str()});
    return specs;
}

// Starts the dialog in the folder, where it is one.
void StartIn(IFileDialog* dialog, const std::filesystem::path& folder)
{
    // With an error code, a folder that cannot be looked at counts as none instead of throwing,
    // and the dialog keeps its own starting place.
    std::error_code error;
    if (folder.empty() || !std::filesystem::is_directory(folder, error))
        return;
    IShellItem* item = nullptr;
    if (SUCCEEDED(
            SHCreateItemFromParsingName(folder.c_str(), nullptr, IID_IShellItem, reinterpret_cast<void**>(&item)))) {
        const Com<IShellItem> held(item);
        dialog->SetFolder(held.get());
    }
}

// A new dialog of the class, set up with the options, title and types; nothing if COM cannot make one.
Com<IFileDialog> Made(const CLSID& type, FILEOPENDIALOGOPTIONS add, FILEOPENDIALOGOPTIONS remove,
                      const std::wstring& title, const std::vector<FileType>& types)
{
    IFileDialog* made = nullptr;
    if (FAILED(CoCreateInstance(type, nullptr, CLSCTX_INPROC_SERVER, IID_IFileDialog, reinterpret_cast<void**>(&made))))
        return nullptr;
    Com<IFileDialog> dialog(made);
    FILEOPENDIALOGOPTIONS options = 0;
    dialog->GetOptions(&options);
    // The dialog's own defaults are kept and the removals are applied last. A save dialog asks
    // before overwriting by default, so leaving FOS_OVERWRITEPROMPT out of add would not be
    // enough; it has to be cleared.
    dialog->SetOptions((options | add | FOS_FORCEFILESYSTEM | FOS_NOCHANGEDIR) & ~remove);
    dialog->SetTitle(title.c_str());
    const std::vector<COMDLG_FILTERSPEC> specs = Specs(types);
    dialog->SetFileTypes(static_cast<UINT>(specs.size()), specs.data());
    return dialog;
}

std::optional<std::filesystem::path> ResultOf(IFileDialog* dialog)
{
    IShellItem* chosen = nullptr;
    if (FAILED(dialog->GetResult(&chosen)))
        return std::nullopt;
    const Com<IShellItem> item(chosen);
    return PathOf(item.get());
}

}  // namespace

std::optional<std::filesystem::path> AskSaveFile(HWND owner, SaveQuestion& question)
{
    const ComScope com;
    // Where the program asks itself, it asks after its own checks, so that a refused name is
    // never first offered to be replaced.
    const FILEOPENDIALOGOPTIONS replace = FOS_OVERWRITEPROMPT;
    const Com<IFileDialog> dialog =
        Made(CLSID_FileSaveDialog, FOS_PATHMUSTEXIST | (question.askToReplace ? replace : 0),
             question.askToReplace ? 0 : replace, question.title, question.types);
    if (!dialog)
        return std::nullopt;
    dialog->SetFileTypeIndex(question.type);
    if (!question.extension.empty())
        dialog->SetDefaultExtension(question.extension.c_str());
    if (!question.suggested.empty()) {
        StartIn(dialog.get(), question.suggested.parent_path());
        dialog->SetFileName(question.suggested.filename().c_str());
    }
    Events events(question);
    DWORD cookie = 0;
    const bool advised = SUCCEEDED(dialog->Advise(&events, &cookie));
    const HRESULT shown = dialog->Show(owner);
    if (advised)
        dialog->Unadvise(cookie);
    if (FAILED(shown))
        return std::nullopt;
    UINT type = question.type;
    if (SUCCEEDED(dialog->GetFileTypeIndex(&type)))
        question.type = type;
    return question.chosen ? question.chosen : ResultOf(dialog.get());
}

std::optional<std::filesystem::path> AskOpenFile(HWND owner, const std::wstring& title,
                                                 const std::vector<FileType>& types,
                                                 const std::filesystem::path& folder)
{
    const ComScope com;
    const Com<IFileDialog> dialog = Made(CLSID_FileOpenDialog, FOS_FILEMUSTEXIST, 0, title, types);
    if (!dialog)
        return std::nullopt;
    StartIn(dialog.get(), folder);
    if (FAILED(dialog->Show(owner)))
        return std::nullopt;
    return ResultOf(dialog.get());
}
