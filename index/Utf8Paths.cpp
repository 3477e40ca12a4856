#include "Utf8Paths.h"

#include <system_error>

namespace artidx {

std::filesystem::path PathFromUtf8(std::string_view text)
{
#ifdef _WIN32
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
#else
    // The bytes as they are, so that a name that is not valid UTF-8 still opens.
    return std::filesystem::path(std::string(text));
#endif
}

std::string Utf8Text(const std::filesystem::path& file)
{
    const auto text = file.u8string();
    return {text.begin(), text.end()};
}

std::filesystem::path FullPath(const std::filesystem::path& file)
{
    std::error_code error;
    const auto full = std::filesystem::absolute(file, error);
    return error ? file : full.lexically_normal();
}

bool SameFile(const std::filesystem::path& a, const std::filesystem::path& b)
{
    std::error_code error;
    return std::filesystem::equivalent(a, b, error) || FullPath(a) == FullPath(b);
}

}  // namespace artidx
