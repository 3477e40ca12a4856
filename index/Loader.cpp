#include "Loader.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <memory>
#include <system_error>

#ifdef _WIN32
#include <share.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace artidx {

namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

std::string Reason(int error) { return std::generic_category().message(error); }

std::string Source(const std::filesystem::path& file) { return "file \"" + Utf8Text(FullPath(file)) + "\""; }

std::string Message(const char* verb, const std::filesystem::path& file, const std::string& reason)
{
    return std::string("Cannot ") + verb + " " + Source(file) + ". " + reason;
}

// Read-only, and other programs may go on reading and writing the file meanwhile.
FileHandle OpenShared(const std::filesystem::path& fileName)
{
#ifdef _WIN32
    std::error_code error;
    if (std::filesystem::is_directory(fileName, error))
        throw FileOpenError(fileName, Reason(EISDIR));
    errno = 0;
    FileHandle file(_wfsopen(fileName.c_str(), L"rb", _SH_DENYNO));
    if (!file)
        throw FileOpenError(fileName, Reason(errno != 0 ? errno : ENOENT));
#else
    // Without O_NONBLOCK, opening a pipe that nobody writes to waits for a writer for good.
    const int fd = ::open(fileName.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        throw FileOpenError(fileName, Reason(errno));
    struct stat status {};
    if (::fstat(fd, &status) == 0 && S_ISDIR(status.st_mode)) {
        ::close(fd);
        throw FileOpenError(fileName, Reason(EISDIR));
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    FileHandle file(::fdopen(fd, "rb"));
    if (!file) {
        const int error = errno;
        ::close(fd);
        throw FileOpenError(fileName, Reason(error));
    }
#endif
    return file;
}

std::int32_t SwapBytes(std::int32_t value)
{
    const auto bits = static_cast<std::uint32_t>(value);
    return static_cast<std::int32_t>((bits >> 24) | ((bits >> 8) & 0xFF00U) | ((bits << 8) & 0xFF0000U) | (bits << 24));
}

}  // namespace

FileOpenError::FileOpenError(const std::filesystem::path& file, const std::string& reason)
    : IndexFileError(Message("open", file, reason))
{
}

FileReadError::FileReadError(const std::filesystem::path& file, const std::string& reason)
    : IndexFileError(Message("read", file, reason))
{
}

FileReadError::FileReadError(const std::string& message)
    : IndexFileError(message)
{
}

FileReadError FileReadError::Of(const std::string& source, const std::string& reason)
{
    return FileReadError("Cannot read " + source + ". " + reason);
}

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

std::size_t ReadIndexStream(std::FILE* file, const std::string& source, IndexTable& table)
{
    // A read that fails half way must not leave the table half overwritten.
    const auto scratch = std::make_unique_for_overwrite<IndexEntry[]>(SlotCount);
    errno = 0;
    const std::size_t bytes = std::fread(scratch.get(), 1, TableBytes, file);
    if (bytes < TableBytes && std::ferror(file))
        throw FileReadError::Of(source, Reason(errno != 0 ? errno : EIO));

    const std::size_t whole = bytes / RecordBytes;
    std::copy_n(scratch.get(), whole, table.begin());
    std::fill(table.begin() + static_cast<std::ptrdiff_t>(whole), table.end(), EmptyEntry);
    if constexpr (std::endian::native == std::endian::big) {
        for (auto& entry : table)
            entry = {SwapBytes(entry.Position), SwapBytes(entry.Size), SwapBytes(entry.Extra)};
    }
    return whole;
}

std::size_t ReadIndexFile(const std::filesystem::path& fileName, IndexTable& table)
{
    const FileHandle file = OpenShared(fileName);
    // Our one large read goes straight into the scratch table; a stream buffer would only copy it.
    std::setvbuf(file.get(), nullptr, _IONBF, 0);
    return ReadIndexStream(file.get(), Source(fileName), table);
}

std::size_t LoadIndexFile(ListSink& list, const std::filesystem::path& fileName, IndexTable& table,
                          const IndexReader& read)
{
    list.Clear();
    const std::size_t whole = read(fileName, table);
    list.BeginUpdate();
    list.AddSlots(table);
    list.EndUpdate();
    return whole;
}

}  // namespace artidx
