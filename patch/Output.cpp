#include "Output.h"

#include "Apply.h"

#include "Patch.h"
#include "index/Errors.h"
#include "index/Files.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdint>
#include <random>
#include <string>
#include <system_error>
#include <vector>

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <csignal>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace artidx {

namespace {

// Takes errno values only. GetLastError codes are numbered differently and go through
// WindowsReason.
std::string Reason(int error) { return std::generic_category().message(error); }

unsigned long ProcessNumber()
{
#ifdef _WIN32
    return GetCurrentProcessId();
#else
    return static_cast<unsigned long>(::getpid());
#endif
}

bool Running(unsigned long process)
{
#ifdef _WIN32
    const HANDLE handle = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(process));
    if (handle == nullptr)
        return GetLastError() != ERROR_INVALID_PARAMETER;
    DWORD code = 0;
    const bool running = GetExitCodeProcess(handle, &code) != 0 && code == STILL_ACTIVE;
    CloseHandle(handle);
    return running;
#else
    return ::kill(static_cast<pid_t>(process), 0) == 0 || errno == EPERM;
#endif
}

// Removes the files in the folder named start, a process's number, '-', anything, then ending,
// whose process no longer runs: what a writer killed left behind.
void RemoveLeftBehind(const std::filesystem::path& folder, const std::string& start, const std::string& ending)
{
    std::error_code error;
    for (std::filesystem::directory_iterator file(folder, error), end; !error && file != end; file.increment(error)) {
        const std::string name = Utf8Text(file->path().filename());
        if (name.size() <= start.size() + ending.size() || !name.starts_with(start) || !name.ends_with(ending))
            continue;
        const std::string_view middle = std::string_view(name).substr(start.size());
        unsigned long process = 0;
        const auto [past, failed] = std::from_chars(middle.data(), middle.data() + middle.size(), process);
        if (failed != std::errc() || past == middle.data() || *past != '-' || process == ProcessNumber()
            || Running(process))
            continue;
        std::error_code ignored;
        std::filesystem::remove(file->path(), ignored);
    }
}

// Renames a file into place, over one that is there.
void RenameOver(const std::filesystem::path& from, const std::filesystem::path& to, const std::filesystem::path& named)
{
#ifdef _WIN32
    if (!MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        throw OutputError(named, WindowsReason(GetLastError()));
#else
    if (std::rename(from.c_str(), to.c_str()) != 0)
        throw OutputError(named, Reason(errno));
    // The new name itself reaches the disk too.
    const int folder = ::open(FullPath(to).parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
#endif
}

// The note beside an index that names the files of its pair's commit while it lasts.
std::filesystem::path CommitNote(const std::filesystem::path& index)
{
    // Built by appending: mingw's GCC 12 warns falsely of a literal put before a string.
    std::string name(1, '.');
    name += Utf8Text(index.filename());
    name += ".commit";
    return FullPath(index).parent_path() / PathFromUtf8(name);
}

}  // namespace

OutputError::OutputError(const std::filesystem::path& file, const std::string& reason)
    : IndexFileError("Cannot write \"" + Utf8Text(FullPath(file)) + "\". " + reason, file, reason)
{
}

// A path that names nothing yet passes, as does a link to a regular file, since status follows
// links. A folder, device or pipe is refused.
void RefuseSpecialOutput(const std::filesystem::path& out)
{
    std::error_code error;
    const auto status = std::filesystem::status(out, error);
    if (!error && std::filesystem::exists(status) && !std::filesystem::is_regular_file(status))
        throw OutputError(out, "Not a regular file; an output is a new file or replaces a regular one");
}

std::filesystem::path ScratchPath(const std::string& stem, const std::string& ending)
{
    const std::filesystem::path folder = std::filesystem::temp_directory_path();
    RemoveLeftBehind(folder, stem + "-", ending);
    std::random_device random;
    return folder / (stem + "-" + std::to_string(ProcessNumber()) + "-" + std::to_string(random()) + ending);
}

// Compares the identity of the files, volume and file number, not their paths, so a hard link or
// another spelling of the path still matches. When either side cannot be queried, as with a file
// that does not exist, the answer is false.
bool SameFileAsStream(const std::filesystem::path& file, std::FILE* stream)
{
#ifdef _WIN32
    BY_HANDLE_FILE_INFORMATION streamInfo{};
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
    if (handle == INVALID_HANDLE_VALUE || !GetFileInformationByHandle(handle, &streamInfo))
        return false;
    // Access 0 asks for attributes only, so the open does not need read rights; the backup flag
    // lets it open a folder too.
    const HANDLE named = CreateFileW(file.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                     OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (named == INVALID_HANDLE_VALUE)
        return false;
    BY_HANDLE_FILE_INFORMATION namedInfo{};
    const bool known = GetFileInformationByHandle(named, &namedInfo) != 0;
    CloseHandle(named);
    return known && namedInfo.dwVolumeSerialNumber == streamInfo.dwVolumeSerialNumber
           && namedInfo.nFileIndexHigh == streamInfo.nFileIndexHigh
           && namedInfo.nFileIndexLow == streamInfo.nFileIndexLow;
#else
    struct stat streamStat {};
    struct stat namedStat {};
    return ::fstat(::fileno(stream), &streamStat) == 0 && ::stat(file.c_str(), &namedStat) == 0
           && streamStat.st_dev == namedStat.st_dev && streamStat.st_ino == namedStat.st_ino;
#endif
}

FolderLock::FolderLock(const std::vector<std::filesystem::path>& files)
{
    // Each folder once, in one order, named in errors by the first file in it.
    std::vector<std::pair<std::filesystem::path, std::filesystem::path>> folders;
    folders.reserve(files.size());
    for (const std::filesystem::path& file : files)
        folders.emplace_back(FullPath(file).parent_path(), file);
    // The stable sort keeps files of one folder in the caller's order, so unique leaves the first
    // of them: a/x and a/y become one entry for a, named by a/x. Locking a folder twice would make
    // this object collide with itself, as each open holds its own lock.
    std::stable_sort(folders.begin(), folders.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    folders.erase(
        std::unique(folders.begin(), folders.end(), [](const auto& a, const auto& b) { return a.first == b.first; }),
        folders.end());
    for (const auto& [folder, file] : folders) {
        constexpr const char* Busy = "Another artidx-patch is writing a pair into this folder; try again once it ends";
#ifdef _WIN32
        // A hidden file no one else may open, gone once closed.
        const HANDLE lock =
            CreateFileW((folder / L".artidx-patch.lock").c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                        FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
        // Share mode 0 makes a second open fail with a sharing violation while the first handle
        // lives, which is how a busy folder shows itself.
        if (lock == INVALID_HANDLE_VALUE) {
            const DWORD code = GetLastError();
            throw OutputError(file, code == ERROR_SHARING_VIOLATION ? Busy : WindowsReason(code));
        }
        held_.push_back(reinterpret_cast<std::intptr_t>(lock));
#else
        const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0)
            throw OutputError(file, Reason(errno));
        held_.push_back(fd);
        // The lock sits on the folder itself, so no lock file is left behind. LOCK_NB fails at
        // once instead of waiting for the other holder.
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
            throw OutputError(file, errno == EWOULDBLOCK ? Busy : Reason(errno));
#endif
    }
}

// Closing is what releases: the flock ends with its descriptor, and the Windows lock file is
// deleted with its handle.
FolderLock::~FolderLock()
{
    for (const std::intptr_t held : held_) {
#ifdef _WIN32
        CloseHandle(reinterpret_cast<HANDLE>(held));
#else
        ::close(static_cast<int>(held));
#endif
    }
}

// Errors name namedAs_ when one was given, else the target; the temporary name is never shown.
void AtomicOutput::Fail(int error) const { throw OutputError(namedAs_.empty() ? file_ : namedAs_, Reason(error)); }

AtomicOutput::AtomicOutput(std::filesystem::path file, std::filesystem::path namedAs)
    : file_(std::move(file))
    , namedAs_(std::move(namedAs))
{
    RefuseSpecialOutput(file_);
    folder_ = FullPath(file_).parent_path();
    std::string start(1, '.');
    start += Utf8Text(file_.filename());
    start += '.';
    RemoveLeftBehind(folder_, start, ".part");
#if defined(O_TMPFILE)
    // A file without a name leaves nothing behind however the program ends; it takes one only
    // when it is whole. /proc is how it is named then.
    if (::access("/proc/self/fd", X_OK) == 0) {
        const int fd = ::open(folder_.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0644);
        if (fd >= 0) {
            out_ = ::fdopen(fd, "w+b");
            if (out_ == nullptr) {
                ::close(fd);
                Fail(errno);
            }
            unnamed_ = true;
            temporary_ = "/proc/self/fd/" + std::to_string(fd);
            return;
        }
    }
#endif
    std::random_device random;
    // A name of its own in the output's folder: a rename there never crosses file systems.
    for (int attempt = 0; attempt < 100 && out_ == nullptr; ++attempt) {
        temporary_ = PartName(std::to_string(random() % 1000000));
#ifdef _WIN32
        out_ = _wfopen(temporary_.c_str(), L"w+bx");
        if (out_ == nullptr && errno != EEXIST)
            Fail(errno);
#else
        const int fd = ::open(temporary_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0 && errno != EEXIST)
            Fail(errno);
        if (fd >= 0)
            out_ = ::fdopen(fd, "w+b");
#endif
    }
    if (out_ == nullptr)
        Fail(EEXIST);
}

std::filesystem::path AtomicOutput::PartName(const std::string& unique) const
{
    // The writer's process number, so that the next writer removes what a killed one left.
    std::string name(1, '.');
    name += Utf8Text(file_.filename());
    name += '.';
    name += std::to_string(ProcessNumber());
    name += '-';
    name += unique;
    name += ".part";
    return folder_ / PathFromUtf8(name);
}

AtomicOutput::~AtomicOutput()
{
    if (out_ != nullptr)
        std::fclose(out_);
    if (!committed_ && !unnamed_) {
        std::error_code ignored;
        std::filesystem::remove(temporary_, ignored);
    }
}

namespace {

bool SeekTo(std::FILE* file, std::uint64_t offset)
{
#ifdef _WIN32
    return _fseeki64(file, static_cast<long long>(offset), SEEK_SET) == 0;
#else
    return ::fseeko(file, static_cast<off_t>(offset), SEEK_SET) == 0;
#endif
}

}  // namespace

void AtomicOutput::Write(std::span<const unsigned char> bytes) { WriteAt(size_, bytes); }

// Seeks only when the offset is not where the stream already stands, so writes in sequence stay in
// the stdio buffer. Writing before the end leaves size_ alone: with size_ 100, 10 bytes at 20 set
// position_ to 30 and keep 100.
void AtomicOutput::WriteAt(std::uint64_t offset, std::span<const unsigned char> bytes)
{
    if (bytes.empty())
        return;
    if (offset != position_ && !SeekTo(out_, offset))
        Fail(errno);
    if (std::fwrite(bytes.data(), 1, bytes.size(), out_) != bytes.size())
        Fail(errno != 0 ? errno : EIO);
    position_ = offset + bytes.size();
    size_ = std::max(size_, position_);
}

// Hands the range to the sink in pieces of at most 128 KiB: 300000 bytes arrive as 131072, 131072
// and 37856. The pieces share one buffer, so a span holds good only during its call. A range that
// runs past the end fails.
void AtomicOutput::ReadAt(std::uint64_t offset, std::uint64_t length,
                          const std::function<void(std::span<const unsigned char>)>& sink)
{
    if (std::fflush(out_) != 0 || !SeekTo(out_, offset))
        Fail(errno);
    // Set before the sink runs, so even if it throws, the next write seeks first. A stream also
    // needs that seek when it turns from reading to writing.
    position_ = UINT64_MAX;
    std::vector<unsigned char> buffer(
        static_cast<std::size_t>(std::min<std::uint64_t>(length, std::uint64_t{1} << 17)));
    while (length > 0) {
        const auto want = static_cast<std::size_t>(std::min<std::uint64_t>(length, buffer.size()));
        if (std::fread(buffer.data(), 1, want, out_) != want)
            Fail(std::ferror(out_) && errno != 0 ? errno : EIO);
        sink(std::span(buffer.data(), want));
        length -= want;
    }
}

void AtomicOutput::CopyFrom(const std::filesystem::path& source, std::uint64_t length)
{
    // The kernel calls below bypass stdio, so bytes still buffered must reach the file first.
    const IndexFile in = OpenIndex(source);
    if (std::fflush(out_) != 0)
        Fail(errno);
#ifndef _WIN32
    const int from = ::fileno(in.get());
    const int to = ::fileno(out_);
    // A reflink shares the blocks at once; else the kernel copies the parts that hold data,
    // without our buffers, and the holes stay holes.
    if (size_ == 0 && ::ioctl(to, FICLONE, from) == 0) {
        // The clone takes the whole source, whatever its size; this brings it to the length asked
        // for.
        Resize(length);
        return;
    }
    bool kernel = true;
    for (std::uint64_t offset = 0; kernel && offset < length;) {
        off_t data = ::lseek(from, static_cast<off_t>(offset), SEEK_DATA);
        // ENXIO means no data lies past this offset. With data in 0 to 4096 and a length of
        // 1052672, the second pass ends here and the final Resize supplies the remaining hole.
        if (data < 0 && errno == ENXIO)
            break;
        off_t hole = data < 0 ? -1 : ::lseek(from, data, SEEK_HOLE);
        // Where the file system cannot tell data from holes, all that is left counts as data.
        if (data < 0 || hole < 0) {
            data = static_cast<off_t>(offset);
            hole = static_cast<off_t>(length);
        }
        auto at = static_cast<std::uint64_t>(data);
        const std::uint64_t until = std::min(static_cast<std::uint64_t>(hole), length);
        while (at < until) {
            auto fromAt = static_cast<off_t>(at);
            off_t toAt = fromAt;
            const ssize_t copied = ::copy_file_range(from, &fromAt, to, &toAt, static_cast<std::size_t>(until - at), 0);
            if (copied > 0) {
                at += static_cast<std::uint64_t>(copied);
                continue;
            }
            if (copied < 0 && errno == EINTR)
                continue;
            // These errors mean that this kernel or pair of files has no such copy, so the buffers
            // take over; others are real failures. A copy of 0 bytes falls through to the buffers
            // as well.
            if (copied < 0 && errno != EXDEV && errno != ENOSYS && errno != EINVAL && errno != EOPNOTSUPP)
                Fail(errno);
            // No kernel copy here: what is left goes through our buffers below.
            kernel = false;
            break;
        }
        offset = at;
        if (kernel)
            offset = std::max(offset, until);
        // Kernel copies do not pass through WriteAt, so size_ is brought up here.
        size_ = std::max(size_, offset);
        if (!kernel) {
            ::lseek(from, static_cast<off_t>(offset), SEEK_SET);
            CopyBuffered(in.get(), source, offset, length);
        }
    }
#else
    CopyBuffered(in.get(), source, 0, length);
#endif
    position_ = UINT64_MAX;
    Resize(length);
}

// Reads on from where the source stream stands, so the caller must have placed it at offset
// already. An early end of the source just stops the loop; a read error is reported against the
// source, not the output.
void AtomicOutput::CopyBuffered(std::FILE* in, const std::filesystem::path& source, std::uint64_t offset,
                                std::uint64_t length)
{
    position_ = UINT64_MAX;
    std::vector<unsigned char> buffer(std::size_t{1} << 20);
    while (offset < length) {
        const auto want = static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size(), length - offset));
        const std::size_t got = std::fread(buffer.data(), 1, want, in);
        if (got == 0)
            break;
        WriteAt(offset, std::span(buffer.data(), got));
        offset += got;
    }
    if (std::ferror(in))
        throw FileReadError(source, Reason(errno != 0 ? errno : EIO));
}

// Cuts the file or extends it with zeros. Buffered bytes go out first, or they could land after
// the cut and lengthen the file again.
void AtomicOutput::Resize(std::uint64_t size)
{
    if (std::fflush(out_) != 0)
        Fail(errno);
#ifdef _WIN32
    const int failed = _chsize_s(_fileno(out_), static_cast<long long>(size));
#else
    const int failed = ::ftruncate(::fileno(out_), static_cast<off_t>(size));
#endif
    if (failed != 0)
        Fail(errno);
    position_ = UINT64_MAX;
    size_ = size;
}

// fflush only hands the bytes to the system; the second call waits until they are on the disk.
void AtomicOutput::Flush()
{
    if (std::fflush(out_) != 0)
        Fail(errno);
#ifdef _WIN32
    if (_commit(_fileno(out_)) != 0)
#else
    if (::fsync(::fileno(out_)) != 0)
#endif
        Fail(errno);
}

void AtomicOutput::Ready()
{
    if (out_ == nullptr)
        return;
    Flush();
#if defined(O_TMPFILE)
    std::random_device random;
    for (int attempt = 0; unnamed_ && attempt < 100; ++attempt) {
        const std::filesystem::path named = PartName(std::to_string(random() % 1000000));
        if (::linkat(AT_FDCWD, temporary_.c_str(), AT_FDCWD, named.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            temporary_ = named;
            unnamed_ = false;
        } else if (errno != EEXIST) {
            Fail(errno);
        }
    }
    if (unnamed_)
        Fail(EEXIST);
#endif
    std::fclose(out_);
    out_ = nullptr;
}

void AtomicOutput::CommitScratch()
{
    if (std::fflush(out_) != 0)
        Fail(errno);
#if defined(O_TMPFILE)
    // A file of work takes its new name at once.
    if (unnamed_) {
        if (::linkat(AT_FDCWD, temporary_.c_str(), AT_FDCWD, file_.c_str(), AT_SYMLINK_FOLLOW) != 0)
            Fail(errno);
        std::fclose(out_);
        out_ = nullptr;
        temporary_ = file_;
        unnamed_ = false;
        committed_ = true;
        return;
    }
#endif
    std::fclose(out_);
    out_ = nullptr;
    std::error_code error;
    std::filesystem::rename(temporary_, file_, error);
    if (error)
        throw OutputError(file_, error.message());
    committed_ = true;
}

void AtomicOutput::Commit()
{
    Ready();
    RenameOver(temporary_, file_, namedAs_.empty() ? file_ : namedAs_);
    committed_ = true;
}

void CommitPair(AtomicOutput& data, AtomicOutput& index)
{
    data.Ready();
    index.Ready();
    const std::filesystem::path note = CommitNote(index.Target());
    {
        AtomicOutput written(note, index.Target());
        std::string text;
        for (const AtomicOutput* output : {&data, &index}) {
            text += Utf8Text(FullPath(output->PartPath()));
            text += '\0';
            text += Utf8Text(FullPath(output->Target()));
            text += '\0';
        }
        written.Write(std::span(reinterpret_cast<const unsigned char*>(text.data()), text.size()));
        written.Commit();
    }
    data.Commit();
    index.Commit();
    std::error_code ignored;
    std::filesystem::remove(note, ignored);
}

void FinishPairCommit(const std::filesystem::path& index)
{
    const std::filesystem::path note = CommitNote(index);
    std::error_code error;
    if (!std::filesystem::is_regular_file(note, error))
        return;
    std::string text;
    {
        const IndexFile in = OpenIndex(note);
        if (!in)
            throw OutputError(index, "A pair's broken-off commit cannot be read; remove \"" + Utf8Text(FullPath(note))
                                         + "\" once the pair is as it should be");
        std::array<char, 4096> buffer{};
        for (std::size_t got; (got = std::fread(buffer.data(), 1, buffer.size(), in.get())) > 0;)
            text.append(buffer.data(), got);
    }
    std::vector<std::string> names;
    for (std::size_t at = 0, end; (end = text.find('\0', at)) != std::string::npos; at = end + 1)
        names.push_back(text.substr(at, end - at));
    // A file already renamed is gone from its part's name; the rest follow it.
    for (std::size_t i = 0; i + 1 < names.size(); i += 2) {
        const std::filesystem::path part = PathFromUtf8(names[i]);
        if (std::filesystem::exists(part, error))
            RenameOver(part, PathFromUtf8(names[i + 1]), index);
    }
    std::filesystem::remove(note, error);
}

std::vector<unsigned char> BytesOf(const SlotState& state, DataReader& data)
{
    std::vector<unsigned char> bytes;
    bytes.reserve(static_cast<std::size_t>(state.record.Size));
    data.ReadRange(
        static_cast<std::uint64_t>(state.record.Position), static_cast<std::uint64_t>(state.record.Size),
        [&bytes](std::span<const unsigned char> piece) { bytes.insert(bytes.end(), piece.begin(), piece.end()); });
    return bytes;
}

void RefuseToWriteOver(const std::filesystem::path& out, const std::filesystem::path& input, const char* what)
{
    if (!input.empty() && SameFile(out, input))
        throw PatchError("Refusing to write \"" + Utf8Text(FullPath(out)) + "\": it is the " + what
                         + ", and inputs are never written.");
}

}  // namespace artidx
