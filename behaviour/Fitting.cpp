/*
 * Shortens text by trial: each candidate is built with its ellipsis and measured through the
 * caller's width function. FitText chooses between ready wordings and protects numbers, while
 * Elided cuts a single text as far as it must.
 */
#include "Fitting.h"

#include <algorithm>

namespace artidx {

namespace {

bool HasDigit(std::string_view word)
{
    return std::any_of(word.begin(), word.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

std::string FitText(const std::vector<std::string>& texts, int room, const Measure& width)
{
    for (const std::string& text : texts) {
        if (width(text) <= room)
            return text;
    }
    if (texts.empty())
        return {};
    const std::string& shortest = texts.back();
    std::string_view kept = shortest;
    while (true) {
        const std::size_t space = kept.rfind(' ');
        // Tests the word about to be dropped. On a digit, or with one word left, the whole
        // shortest text is returned, not the part kept so far: "3 differ" never becomes "3 …".
        if (space == std::string_view::npos || HasDigit(kept.substr(space + 1)))
            return shortest;
        kept = kept.substr(0, space);
        std::string text = std::string(kept) + " …";
        if (width(text) <= room)
            return text;
    }
}

std::string Elided(const std::string& text, int room, const Measure& width)
{
    if (width(text) <= room)
        return text;
    // Whole words go first, so that no number is left cut in half.
    std::string_view kept = text;
    // Unlike FitText, this drops words with digits too.
    for (std::size_t space = kept.rfind(' '); space != std::string_view::npos; space = kept.rfind(' ')) {
        kept = kept.substr(0, space);
        std::string shorter = std::string(kept) + " …";
        if (width(shorter) <= room)
            return shorter;
    }
    // A single word: whole characters, back to the start of the last UTF-8 one each time.
    std::string cut = std::string(kept);
    while (!cut.empty()) {
        std::size_t end = cut.size() - 1;
        // Steps back over UTF-8 continuation bytes (10xxxxxx) to the lead byte, so "é" (C3 A9)
        // goes as a whole.
        while (end > 0 && (static_cast<unsigned char>(cut[end]) & 0xC0) == 0x80)
            --end;
        cut.resize(end);
        if (width(cut + "…") <= room)
            return cut + "…";
    }
    // Returned even where the ellipsis alone is wider than the room.
    return "…";
}

}  // namespace artidx
