/*
 * Opens files for reading in a way that lets other programs keep using them, and takes stamps of
 * files so that a later change can be noticed. OpenIndex goes through OpenShared, which turns each
 * failure it finds into a FileOpenError with the system's reason, and then switches off buffering.
 * StampOf works on the path alone and does not throw for a missing file: its stamp just says that
 * none exists.
 */
#include "Files.h"

#include "Errors.h"

#include <cerrno>
#include <system_error>

#ifdef _WIN32
#include <share.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace artidx {

void FileCloser::operator()(std::FILE* file) const { std::fclose(file); }

namespace {

// Read-only, and other programs may go on reading and writing the file meanwhile.
IndexFile OpenShared(const std::filesystem::path& fileName)
{
#ifdef _WIN32
    std::error_code error;
    if (std::filesystem::is_directory(fileName, error))
        throw FileOpenError(fileName, SystemReason(EISDIR));
    // Cleared so that a code left by an earlier call is not taken for this failure. If it is still
    // zero afterwards, Windows gave no reason and ENOENT's words are used.
    SetLastError(ERROR_SUCCESS);
    IndexFile file(_wfsopen(fileName.c_str(), L"rb", _SH_DENYNO));
    if (!file) {
        const DWORD code = GetLastError();
        throw FileOpenError(fileName, code != ERROR_SUCCESS ? WindowsReason(code) : SystemReason(ENOENT));
    }
#else
    // A pipe waits for its writer here, as cat and cmp wait; the window reads off its own thread.
    const int fd = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw FileOpenError(fileName, SystemReason(errno));
    struct stat status {};
    // open() accepts a directory for reading, and the failure would come only at the first read,
    // so it is refused here.
    if (::fstat(fd, &status) == 0 && S_ISDIR(status.st_mode)) {
        ::close(fd);
        throw FileOpenError(fileName, SystemReason(EISDIR));
    }
    IndexFile file(::fdopen(fd, "rb"));
    if (!file) {
        // Saved first, as close may overwrite errno. The descriptor is still ours to close, since
        // fdopen takes it over only when it succeeds.
        const int error = errno;
        ::close(fd);
        throw FileOpenError(fileName, SystemReason(error));
    }
#endif
    return file;
}

}  // namespace

IndexFile OpenIndex(const std::filesystem::path& fileName)
{
    IndexFile file{OpenShared(fileName).release()};
    // Has to come before the first read, as setvbuf may only be used on a stream not yet read.
    std::setvbuf(file.get(), nullptr, _IONBF, 0);
    return file;
}

FileStamp StampOf(const std::filesystem::path& file)
{
    FileStamp stamp;
#ifdef _WIN32
    // Windows' own times, to 100 ns: the C runtime's are whole seconds, and a file written twice
    // in one second would look unchanged.
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(file.c_str(), GetFileExInfoStandard, &data)) {
        std::error_code error;
        stamp.exists = std::filesystem::exists(std::filesystem::status(file, error));
        return stamp;
    }
    stamp.exists = true;
    stamp.regular = (data.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) == 0;
    if (!stamp.regular)
        return stamp;
    stamp.size = (static_cast<std::uintmax_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    stamp.modified = static_cast<std::int64_t>((static_cast<std::uint64_t>(data.ftLastWriteTime.dwHighDateTime) << 32)
                                               | data.ftLastWriteTime.dwLowDateTime);
    // Access 0 asks for no right to read or write, and all sharing is allowed, so the stamp does
    // not get in the way of other programs. If this fails, identity stays 0 and the rest of the
    // stamp still holds.
    HANDLE handle = CreateFileW(file.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle != INVALID_HANDLE_VALUE) {
        BY_HANDLE_FILE_INFORMATION information{};
        if (GetFileInformationByHandle(handle, &information))
            stamp.identity =
                (static_cast<std::uintmax_t>(information.nFileIndexHigh) << 32) | information.nFileIndexLow;
        CloseHandle(handle);
    }
#else
    struct stat status {};
    if (::stat(file.c_str(), &status) != 0)
        return stamp;
    stamp.exists = true;
    stamp.regular = S_ISREG(status.st_mode);
    stamp.size = static_cast<std::uintmax_t>(status.st_size);
    // Seconds and nanoseconds in one number: 2 s and 5 ns give 2000000005.
    stamp.modified = static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec;
    stamp.identity = static_cast<std::uintmax_t>(status.st_ino);
#endif
    return stamp;
}

}  // namespace artidx
