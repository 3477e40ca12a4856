#pragma once

#include "index/Result.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace artidx {

// The path a field's text means: a pair of surrounding double quotes and a file:// URL give the
// path inside them, and a leading "~/" the home folder; any other text stands as typed.
std::string PathTextAsMeant(std::string_view text, std::string_view home);

// The absolute path that a field's text names, from the current folder; what is remembered.
std::filesystem::path AbsolutePath(std::string_view text, std::string_view home);

// The data files the fields name when they show: both, or neither; one alone is refused with
// a std::runtime_error that says what to do.
DataPaths DataFilesNamed(bool shown, std::string_view text1, std::string_view text2, std::string_view home);

// The absolute paths the fields name now, as a change on disk is checked against them: both
// indexes, then the data files when their fields show and name both.
std::vector<std::filesystem::path> FieldPaths(std::string_view edit1, std::string_view edit2, bool dataShown,
                                              std::string_view data1, std::string_view data2, std::string_view home);

}  // namespace artidx
