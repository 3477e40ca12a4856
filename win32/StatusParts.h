#pragma once
// The status line's three parts: the phase, the selected slot and the summary, each showing the
// longest of its texts that fits, with the whole text as a tooltip.
#include <windows.h>

#include <string>
#include <vector>

class TStatusParts {
public:
    explicit TStatusParts(HWND handle)
        : handle_(handle)
    {
    }
    HWND Handle() const { return handle_; }

    void SetPhase(const std::string& text);
    void SetSlotTexts(const std::vector<std::string>& texts);
    void SetSummaryTexts(const std::vector<std::string>& texts);
    // Lays the parts out anew for the font and scale there are now.
    void Layout(HFONT font, UINT dpi);

private:
    HWND handle_;
    HFONT font_ = nullptr;
    UINT dpi_ = 96;
    std::string phase_;
    std::vector<std::string> slotTexts_;
    std::vector<std::string> summaryTexts_;
};
