#pragma once
// Paths as the user types them and as messages name them: UTF-8 text on every platform.
#include <filesystem>
#include <string>
#include <string_view>

namespace artidx {

// Turns path text as a user typed it (UTF-8) into a path, untrimmed.
std::filesystem::path PathFromUtf8(std::string_view text);
// The path as UTF-8 text, whatever the platform's own encoding.
std::string Utf8Text(const std::filesystem::path& file);
// The absolute, normalised path that messages name.
std::filesystem::path FullPath(const std::filesystem::path& file);
// Whether two paths name one file, by any of its names (a symbolic or hard link included), or
// would once it exists.
bool SameFile(const std::filesystem::path& a, const std::filesystem::path& b);

}  // namespace artidx
