#include "Paths.h"

#include "Commands.h"
#include "Words.h"
#include "index/Files.h"

#include <cctype>
#include <stdexcept>

namespace artidx {

namespace {

// The prefix must be given in lower case, since tolower is applied to the text alone.
bool StartsWithNoCase(std::string_view text, std::string_view prefix)
{
    if (text.size() < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i])
            return false;
    }
    return true;
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

std::string PercentDecoded(std::string_view text)
{
    std::string decoded;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // An escape needs two hex digits after the sign; anything else stands as it is. %20 gives
        // 2 * 16 + 0 = 32, a space, while a lone %2 at the end stays %2.
        if (text[i] == '%' && i + 2 < text.size() && HexDigit(text[i + 1]) >= 0 && HexDigit(text[i + 2]) >= 0) {
            decoded += static_cast<char>(HexDigit(text[i + 1]) * 16 + HexDigit(text[i + 2]));
            i += 2;
        } else {
            decoded += text[i];
        }
    }
    return decoded;
}

}  // namespace

std::string PathTextAsMeant(std::string_view text, std::string_view home)
{
    std::string_view path = text;
    // Windows' "Copy as path" puts the path in double quotes.
    if (path.size() >= 2 && path.front() == '"' && path.back() == '"')
        path = path.substr(1, path.size() - 2);
    if (StartsWithNoCase(path, "file://")) {
        std::string_view rest = path.substr(7);
        // Nine characters go, not ten, so that the slash starting the path stays.
        if (StartsWithNoCase(rest, "localhost/"))
            rest.remove_prefix(9);
        // file:///C:/x names C:/x; file:///x names /x.
        if (rest.size() >= 3 && rest[0] == '/' && std::isalpha(static_cast<unsigned char>(rest[1])) && rest[2] == ':')
            rest.remove_prefix(1);
        // file://server/share/x names a share, as \\server\share\x does.
        return PercentDecoded(rest.starts_with('/') || (rest.size() > 1 && rest[1] == ':') ? std::string(rest)
                                                                                           : "//" + std::string(rest));
    }
    // The slash is kept from the text: ~/a with home /h gives /h/a.
    if (path.starts_with("~/"))
        return std::string(home) + std::string(path.substr(1));
    return std::string(path);
}

std::filesystem::path AbsolutePath(std::string_view text, std::string_view home)
{
    return FullPath(PathFromUtf8(PathTextAsMeant(text, home)));
}

DataPaths DataFilesNamed(bool shown, std::string_view text1, std::string_view text2, std::string_view home)
{
    if (!shown || (text1.empty() && text2.empty()))
        return {};
    if (text1.empty() || text2.empty())
        throw std::runtime_error(Filled(Tr("Paths", "Name both data files to compare the bytes of the slots, or hide "
                                                    "their fields (%1) to compare the index files alone."),
                                        {KeyText(InfoOf(Command::DataFields).keys.front())}));
    return {PathFromUtf8(PathTextAsMeant(text1, home)), PathFromUtf8(PathTextAsMeant(text2, home))};
}

std::vector<std::filesystem::path> FieldPaths(std::string_view edit1, std::string_view edit2, bool dataShown,
                                              std::string_view data1, std::string_view data2, std::string_view home)
{
    std::vector<std::filesystem::path> paths = {AbsolutePath(edit1, home), AbsolutePath(edit2, home)};
    // One data file alone is left out here without a word, where DataFilesNamed throws for it.
    if (dataShown && !data1.empty() && !data2.empty()) {
        paths.push_back(AbsolutePath(data1, home));
        paths.push_back(AbsolutePath(data2, home));
    }
    return paths;
}

}  // namespace artidx
