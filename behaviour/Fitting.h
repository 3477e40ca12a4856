#pragma once

// Texts shortened to the room there is, the same in every face.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace artidx {

// The width of a text in the face's own units.
using Measure = std::function<int(std::string_view text)>;

// The longest of the texts (given longest first) that fits the room. Where none does, the
// shortest loses whole words from its end, ending in " …", but never a word with a number in
// it: a count is shown whole or the text is left as it is, for the face to clip.
std::string FitText(const std::vector<std::string>& texts, int room, const Measure& width);

// The text as it is where it fits; else cut to the room, whole words first and whole characters
// only where one word is left, ending in "…".
std::string Elided(const std::string& text, int room, const Measure& width);

}  // namespace artidx
