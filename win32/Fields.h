#pragma once
// The path fields: their text as UTF-8, and the file dialog that fills one.
#include <windows.h>

#include <string>

std::wstring WindowText(HWND window);
std::string FieldText(HWND field);
// Opens a file dialog in the folder of the path the field names, and puts the chosen file in it.
void BrowseInto(HWND owner, HWND field, const std::string& home, bool data);
// Puts the text on the clipboard.
void SetClipboardText(HWND owner, const std::wstring& text);
// Scrolls a field that is not being edited to the end of its text, where the file name is.
void ShowEnd(HWND field);

// Tooltips for controls, such as a field's whole path.
class TTips {
public:
    TTips() = default;
    ~TTips();
    TTips(const TTips&) = delete;
    TTips& operator=(const TTips&) = delete;

    void Add(HWND control, const std::wstring& text);
    void Set(HWND control, const std::wstring& text);
    // A tooltip whose text is asked for each time it shows: TTN_GETDISPINFOW to the control's
    // parent, its idFrom the control.
    void AddAsked(HWND control);
    // Hides the tip, so that it asks for its text again, as the place under the mouse changed.
    void Refresh();
    HWND Handle() const { return tips_; }

private:
    void Register(HWND control, wchar_t* text);

    HWND tips_ = nullptr;
};
