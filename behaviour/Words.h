#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

namespace artidx {

// The window's own words in the user's language. Each is marked Tr("Context", "Text"), which Qt
// Linguist's lupdate reads as translate(); a face that has translations hands them over once at
// start, and without them the English text stands. A count's singular and plural are texts of
// their own, chosen in the code.
using Translator = std::function<std::string(const char* context, const char* text)>;
void SetTranslator(Translator translator);
std::string Tr(const char* context, const char* text);

// The text with %1, %2, ... replaced by the arguments in turn, as QString::arg does.
std::string Filled(std::string_view text, std::initializer_list<std::string_view> arguments);

}  // namespace artidx
