#include "Loader.h"

#include "Lines.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <system_error>

#ifdef _WIN32
#include <share.h>
#endif

namespace artidx {

namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

std::string Reason(int error) { return std::generic_category().message(error); }

std::filesystem::path FullPath(const std::filesystem::path& file)
{
    std::error_code error;
    const auto full = std::filesystem::absolute(file, error);
    return error ? file : full.lexically_normal();
}

std::string Utf8(const std::filesystem::path& file)
{
    const auto text = file.u8string();
    return {text.begin(), text.end()};
}

// Read-only, and other programs may go on reading and writing the file meanwhile.
FileHandle OpenShared(const std::filesystem::path& fileName)
{
    std::error_code error;
    if (std::filesystem::is_directory(fileName, error))
        throw FileOpenError(fileName, Reason(EISDIR));
    errno = 0;
#ifdef _WIN32
    FileHandle file(_wfsopen(fileName.c_str(), L"rb", _SH_DENYNO));
#else
    FileHandle file(std::fopen(fileName.c_str(), "rb"));
#endif
    if (!file)
        throw FileOpenError(fileName, Reason(errno != 0 ? errno : ENOENT));
    // Our one large read goes straight into the table; a stream buffer would only copy it.
    std::setvbuf(file.get(), nullptr, _IONBF, 0);
    return file;
}

std::int32_t SwapBytes(std::int32_t value)
{
    const auto bits = static_cast<std::uint32_t>(value);
    return static_cast<std::int32_t>((bits >> 24) | ((bits >> 8) & 0xFF00U) | ((bits << 8) & 0xFF0000U) | (bits << 24));
}

}  // namespace

FileOpenError::FileOpenError(const std::filesystem::path& file, const std::string& reason)
    : std::runtime_error("Cannot open file \"" + Utf8(FullPath(file)) + "\". " + reason)
{
}

std::filesystem::path PathFromUtf8(std::string_view text)
{
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

std::size_t ReadIndexFile(const std::filesystem::path& fileName, IndexTable& table)
{
    const FileHandle file = OpenShared(fileName);
    const std::size_t bytes = std::fread(table.data(), 1, TableBytes, file.get());
    if (bytes < TableBytes && std::ferror(file.get()))
        throw FileOpenError(fileName, Reason(errno != 0 ? errno : EIO));

    const std::size_t whole = bytes / RecordBytes;
    std::fill(table.begin() + static_cast<std::ptrdiff_t>(whole), table.end(), EmptyEntry);
    if constexpr (std::endian::native == std::endian::big) {
        for (auto& entry : table)
            entry = {SwapBytes(entry.Position), SwapBytes(entry.Size), SwapBytes(entry.Extra)};
    }
    return whole;
}

std::size_t LoadIndexFile(ListSink& list, const std::filesystem::path& fileName, IndexTable& table)
{
    list.Clear();
    const std::size_t whole = ReadIndexFile(fileName, table);
    list.BeginUpdate();
    for (std::size_t slot = 0; slot < SlotCount; ++slot)
        list.Add(ListingLine(slot, table[slot]));
    list.EndUpdate();
    return whole;
}

}  // namespace artidx
