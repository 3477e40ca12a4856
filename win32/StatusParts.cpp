#include "StatusParts.h"

#include "WideText.h"
#include "behaviour/Fitting.h"

#include <commctrl.h>

#include <algorithm>
#include <array>

void TStatusParts::SetPhase(const std::string& text)
{
    phase_ = text;
    Layout(font_, dpi_);
}

void TStatusParts::SetSlotTexts(const std::vector<std::string>& texts)
{
    slotTexts_ = texts;
    Layout(font_, dpi_);
}

void TStatusParts::SetSummaryTexts(const std::vector<std::string>& texts)
{
    summaryTexts_ = texts;
    Layout(font_, dpi_);
}

void TStatusParts::Layout(HFONT font, UINT dpi)
{
    font_ = font;
    dpi_ = dpi;
    RECT client{};
    GetClientRect(handle_, &client);
    HDC dc = GetDC(handle_);
    HGDIOBJ old = SelectObject(dc, font_);
    const auto width = [dc](std::string_view text) {
        const std::wstring wide = Wide(text);
        SIZE extent{};
        GetTextExtentPoint32W(dc, wide.c_str(), static_cast<int>(wide.size()), &extent);
        return static_cast<int>(extent.cx);
    };
    const int padding = MulDiv(16, static_cast<int>(dpi_), 96);
    const int grip = padding;
    // The phase takes the room its words need first; the others share the rest, 2 to 3.
    const int phaseWidth = std::min<int>(phase_.empty() ? 0 : width(phase_) + padding, client.right / 2);
    const int rest = std::max(0, static_cast<int>(client.right) - phaseWidth - grip);
    const int slotWidth = rest * 2 / 5;
    // A phase too long for its half loses whole words, as the other parts do.
    const std::wstring phase = Wide(artidx::Elided(phase_, phaseWidth - padding, width));
    const auto fitted = [&width](const std::vector<std::string>& texts, int room) {
        return Wide(artidx::Elided(artidx::FitText(texts, room, width), room, width));
    };
    const std::wstring slot = fitted(slotTexts_, slotWidth - padding);
    const std::wstring summary = fitted(summaryTexts_, rest - slotWidth - padding);
    SelectObject(dc, old);
    ReleaseDC(handle_, dc);
    const std::array<int, 3> edges = {phaseWidth, phaseWidth + slotWidth, -1};
    SendMessageW(handle_, SB_SETPARTS, edges.size(), reinterpret_cast<LPARAM>(edges.data()));
    SendMessageW(handle_, SB_SETTEXTW, 0, reinterpret_cast<LPARAM>(phase.c_str()));
    SendMessageW(handle_, SB_SETTEXTW, 1, reinterpret_cast<LPARAM>(slot.c_str()));
    SendMessageW(handle_, SB_SETTEXTW, 2, reinterpret_cast<LPARAM>(summary.c_str()));
    // A part cut short shows its whole text as its tooltip.
    const std::wstring phaseTip = Wide(phase_);
    SendMessageW(handle_, SB_SETTIPTEXTW, 0, reinterpret_cast<LPARAM>(phaseTip.c_str()));
    const std::wstring slotTip = slotTexts_.empty() ? std::wstring() : Wide(slotTexts_.front());
    const std::wstring summaryTip = summaryTexts_.empty() ? std::wstring() : Wide(summaryTexts_.front());
    SendMessageW(handle_, SB_SETTIPTEXTW, 1, reinterpret_cast<LPARAM>(slotTip.c_str()));
    SendMessageW(handle_, SB_SETTIPTEXTW, 2, reinterpret_cast<LPARAM>(summaryTip.c_str()));
}
