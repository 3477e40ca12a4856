#pragma once
// The window that shows a slot's bytes from both data files side by side, sixteen a row: F7 and
// Shift+F7 step from one run of differing bytes to the next, Alt+F7 byte by byte, and the
// selected bytes copy as hex (Ctrl+C) or as a C array (Ctrl+Shift+C).
#include "behaviour/Bytes.h"
#include "index/Result.h"

#include <windows.h>

#include <commctrl.h>

#include <cstdint>
#include <functional>
#include <optional>

class TBytes {
public:
    // Told the window's size, in pixels at 96 DPI, as it closes.
    using Closed = std::function<void(SIZE)>;

    TBytes(HWND owner, Closed closed);
    ~TBytes();
    TBytes(const TBytes&) = delete;
    TBytes& operator=(const TBytes&) = delete;

    HWND Handle() const { return handle_; }
    HWND Table() const { return table_; }
    void ShowSlot(const artidx::SharedResult& result, std::size_t slot, const std::string& notes);
    std::size_t Slot() const { return browser_.Slot(); }
    // The offset within the slot of the byte the cursor is on, if any.
    std::optional<std::uint64_t> SelectedOffset() const { return browser_.Cursor(); }
    artidx::BytesBrowser& Browser() { return browser_; }
    std::wstring Line() const;
    // The size that shows both files' hex and text whole, in pixels at 96 DPI.
    SIZE WholeSize() const;
    // Whether the message is for this window or one of its controls.
    bool Owns(const MSG& message) const;

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK TableProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                      DWORD_PTR bytes);
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Notify(NMHDR* header);
    bool Key(WPARAM key);
    void Layout();
    void ShowCursor();
    void Copy(int side, artidx::BytesBrowser::CopyForm form);
    void DrawLetters(NMLVCUSTOMDRAW& draw, int row, int side);

    HWND handle_ = nullptr;
    HWND summary_ = nullptr;
    HWND line_ = nullptr;
    HWND table_ = nullptr;
    HWND status_ = nullptr;
    HFONT font_ = nullptr;
    HFONT fixed_ = nullptr;
    int letterWidth_ = 1;
    int columnsWidth_ = 0;
    artidx::BytesBrowser browser_;
    Closed closed_;
};
