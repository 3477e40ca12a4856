#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace artidx {

// The path a field's text means: a pair of surrounding double quotes and a file:// URL give the
// path inside them, and a leading "~/" the home folder; any other text stands as typed.
std::string PathTextAsMeant(std::string_view text, std::string_view home);

// The absolute path that a field's text names, from the current folder; what is remembered.
std::filesystem::path AbsolutePath(std::string_view text, std::string_view home);

}  // namespace artidx
