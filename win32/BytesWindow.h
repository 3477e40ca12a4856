#pragma once
// The window that shows a slot's bytes from both data files side by side, sixteen a row, and
// steps from one differing byte to the next with F7 and Shift+F7.
#include "behaviour/Bytes.h"
#include "index/Result.h"

#include <windows.h>

#include <commctrl.h>

#include <cstdint>
#include <optional>

class TBytes {
public:
    explicit TBytes(HWND owner);
    ~TBytes();
    TBytes(const TBytes&) = delete;
    TBytes& operator=(const TBytes&) = delete;

    HWND Handle() const { return handle_; }
    HWND Table() const { return table_; }
    void ShowSlot(const artidx::SharedResult& result, std::size_t slot);
    std::size_t Slot() const { return slot_; }
    // The offset within the slot of the byte selected, if any.
    std::optional<std::uint64_t> SelectedOffset() const { return selected_; }
    void Step(bool forward);
    // Whether the message is for this window or one of its controls.
    bool Owns(const MSG& message) const;

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK TableProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                      DWORD_PTR bytes);
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Notify(NMHDR* header);
    void Layout();
    void Select(std::uint64_t offset);

    HWND handle_ = nullptr;
    HWND summary_ = nullptr;
    HWND table_ = nullptr;
    HWND status_ = nullptr;
    HFONT font_ = nullptr;
    HFONT fixed_ = nullptr;
    artidx::SlotBytes bytes_;
    std::size_t slot_ = 0;
    std::optional<std::uint64_t> selected_;
};
