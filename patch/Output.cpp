#include "Output.h"

#include "Patch.h"
#include "index/Loader.h"

#include <cerrno>
#include <random>
#include <string>
#include <system_error>
#include <vector>

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>
#endif

namespace artidx {

namespace {

std::string Reason(int error) { return std::generic_category().message(error); }

[[noreturn]] void Fail(const char* what, const std::filesystem::path& file, int error)
{
    throw PatchError(std::string("Cannot ") + what + " \"" + Utf8Text(FullPath(file)) + "\". " + Reason(error));
}

}  // namespace

AtomicOutput::AtomicOutput(std::filesystem::path file)
    : file_(std::move(file))
{
    const std::filesystem::path folder = FullPath(file_).parent_path();
    std::random_device random;
    // A name of its own in the output's folder: a rename there never crosses file systems.
    for (int attempt = 0; attempt < 100 && out_ == nullptr; ++attempt) {
        std::string name(1, '.');
        name += Utf8Text(file_.filename());
        name += '.';
        name += std::to_string(random() % 1000000);
        name += ".part";
        temporary_ = folder / PathFromUtf8(name);
#ifdef _WIN32
        out_ = _wfopen(temporary_.c_str(), L"wbx");
        if (out_ == nullptr && errno != EEXIST)
            Fail("create", temporary_, errno);
#else
        const int fd = ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0 && errno != EEXIST)
            Fail("create", temporary_, errno);
        if (fd >= 0)
            out_ = ::fdopen(fd, "wb");
#endif
    }
    if (out_ == nullptr)
        Fail("create", temporary_, EEXIST);
}

AtomicOutput::~AtomicOutput()
{
    if (out_ != nullptr)
        std::fclose(out_);
    if (!committed_) {
        std::error_code ignored;
        std::filesystem::remove(temporary_, ignored);
    }
}

void AtomicOutput::Write(std::span<const unsigned char> bytes)
{
    if (bytes.empty())
        return;
    if (std::fwrite(bytes.data(), 1, bytes.size(), out_) != bytes.size())
        Fail("write", temporary_, errno != 0 ? errno : EIO);
    size_ += bytes.size();
}

void AtomicOutput::CopyFrom(const std::filesystem::path& source)
{
    const IndexFile in = OpenIndex(source);
    std::fflush(out_);
#ifndef _WIN32
    const int from = ::fileno(in.get());
    const int to = ::fileno(out_);
    // A reflink shares the blocks at once; else the kernel copies without our buffers.
    if (size_ == 0 && ::ioctl(to, FICLONE, from) == 0) {
        size_ = static_cast<std::uint64_t>(::lseek(to, 0, SEEK_END));
        std::fseek(out_, 0, SEEK_END);
        return;
    }
    for (;;) {
        const ssize_t copied = ::copy_file_range(from, nullptr, to, nullptr, std::size_t{1} << 30, 0);
        if (copied == 0)
            return;
        if (copied > 0) {
            size_ += static_cast<std::uint64_t>(copied);
            continue;
        }
        if (errno == EINTR)
            continue;
        if (errno != EXDEV && errno != ENOSYS && errno != EINVAL && errno != EOPNOTSUPP)
            Fail("copy into", temporary_, errno);
        break;
    }
    ::lseek(to, static_cast<off_t>(size_), SEEK_SET);
    ::lseek(from, static_cast<off_t>(size_), SEEK_SET);
#endif
    std::vector<unsigned char> buffer(std::size_t{1} << 20);
    for (std::size_t got; (got = std::fread(buffer.data(), 1, buffer.size(), in.get())) > 0;)
        Write(std::span(buffer.data(), got));
    if (std::ferror(in.get()))
        throw PatchError("Cannot read " + SourceName(source) + ".");
    std::fseek(out_, 0, SEEK_END);
}

void AtomicOutput::Truncate(std::uint64_t size)
{
    std::fflush(out_);
#ifdef _WIN32
    const int failed = _chsize_s(_fileno(out_), static_cast<long long>(size));
#else
    const int failed = ::ftruncate(::fileno(out_), static_cast<off_t>(size));
#endif
    if (failed != 0)
        Fail("write", temporary_, errno);
    std::fseek(out_, 0, SEEK_END);
    size_ = size;
}

void AtomicOutput::Flush()
{
    if (std::fflush(out_) != 0)
        Fail("write", temporary_, errno);
#ifdef _WIN32
    if (_commit(_fileno(out_)) != 0)
#else
    if (::fsync(::fileno(out_)) != 0)
#endif
        Fail("write", temporary_, errno);
}

void AtomicOutput::Commit()
{
    Flush();
    std::fclose(out_);
    out_ = nullptr;
#ifdef _WIN32
    if (!MoveFileExW(temporary_.c_str(), file_.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        throw PatchError("Cannot write \"" + Utf8Text(FullPath(file_)) + "\". " + WindowsReason(GetLastError()));
#else
    if (std::rename(temporary_.c_str(), file_.c_str()) != 0)
        Fail("write", file_, errno);
    // The new name itself reaches the disk too.
    const int folder = ::open(FullPath(file_).parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
#endif
    committed_ = true;
}

}  // namespace artidx
