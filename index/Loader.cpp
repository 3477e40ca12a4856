#include "Loader.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <cstring>
#include <memory>
#include <vector>

#ifdef _WIN32
#include <sys/stat.h>
#include <sys/types.h>
#else
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace artidx {

namespace {

// Used on big-endian hosts only.
[[maybe_unused]] std::int32_t SwapBytes(std::int32_t value)
{
    const auto bits = static_cast<std::uint32_t>(value);
    return static_cast<std::int32_t>((bits >> 24) | ((bits >> 8) & 0xFF00U) | ((bits << 8) & 0xFF0000U) | (bits << 24));
}

}  // namespace

namespace {

// Reads up to a table's bytes; a short count means the end of the file. Errors name what
// source() gives, made only when needed.
template <class Source>
std::size_t ReadBytes(std::FILE* file, void* into, const Source& source, std::size_t wanted = TableBytes)
{
#ifdef _WIN32
    errno = 0;
    const std::size_t bytes = std::fread(into, 1, wanted, file);
    if (bytes < wanted && std::ferror(file))
        throw FileReadError::Of(source(), SystemReason(errno != 0 ? errno : EIO));
    return bytes;
#else
    // Straight from the descriptor: stdio would only copy, and checks we need not pay for.
    const int fd = ::fileno(file);
    auto* at = static_cast<char*>(into);
    std::size_t bytes = 0;
    while (bytes < wanted) {
        const ssize_t got = ::read(fd, at + bytes, wanted - bytes);
        if (got == 0)
            break;
        if (got < 0) {
            if (errno == EINTR)
                continue;
            throw FileReadError::Of(source(), SystemReason(errno));
        }
        bytes += static_cast<std::size_t>(got);
    }
    return bytes;
#endif
}

// Of a pipe's bytes past the slots, at most this many are read to count its records, so that an
// endless one still ends.
constexpr std::uint64_t MostBytesPast = std::uint64_t{1} << 30;

// How many whole records a file holds in all once its first whole records were read: a plain
// file's size tells what lies past the slots; a pipe is read on to its end, as cmp reads it.
std::uint64_t RecordsHeld(std::FILE* file, std::size_t whole)
{
    if (whole < SlotCount)
        return whole;
#ifdef _WIN32
    struct _stat64 status {};
    const bool regular = ::_fstat64(::_fileno(file), &status) == 0 && (status.st_mode & _S_IFREG) != 0;
#else
    struct stat status {};
    const bool regular = ::fstat(::fileno(file), &status) == 0 && S_ISREG(status.st_mode);
#endif
    if (regular)
        return std::max<std::uint64_t>(whole, static_cast<std::uint64_t>(status.st_size) / RecordBytes);
    std::vector<char> buffer(std::size_t{1} << 16);
    std::uint64_t past = 0;
    for (std::size_t got; past < MostBytesPast && (got = std::fread(buffer.data(), 1, buffer.size(), file)) > 0;)
        past += got;
    return whole + past / RecordBytes;
}

// Fills the slots the bytes read did not wholly hold, in the machine's byte order.
void Finish(ReadTable& read, std::size_t bytes)
{
    IndexTable& table = *read.table;
    read.wholeRecords = bytes / RecordBytes;
    read.heldRecords = read.wholeRecords;
    std::fill(table.begin() + static_cast<std::ptrdiff_t>(read.wholeRecords), table.end(), EmptyEntry);
    if constexpr (std::endian::native == std::endian::big) {
        for (auto& entry : table)
            entry = {SwapBytes(entry.Position), SwapBytes(entry.Size), SwapBytes(entry.Extra)};
    }
}

template <class Source>
ReadTable ReadFrom(std::FILE* file, const Source& source)
{
    ReadTable read{std::make_unique_for_overwrite<IndexTable>()};
    Finish(read, ReadBytes(file, read.table->data(), source));
    read.heldRecords = RecordsHeld(file, read.wholeRecords);
    return read;
}

#ifndef _WIN32
// A pipe read without blocking, so that a stop is seen while it waits for its writer.
ReadTable ReadPipe(const std::filesystem::path& fileName, const std::stop_token& stop)
{
    const int fd = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        throw FileOpenError(fileName, SystemReason(errno));
    const std::unique_ptr<const int, void (*)(const int*)> closer(&fd, [](const int* open) { ::close(*open); });
    ReadTable read{std::make_unique_for_overwrite<IndexTable>()};
    auto* at = reinterpret_cast<char*>(read.table->data());
    std::size_t bytes = 0;
    while (bytes < TableBytes) {
        if (stop.stop_requested())
            throw ReadStopped();
        // Until a writer comes, a pipe shows no event and reads as empty: only read once it does.
        pollfd ready{fd, POLLIN, 0};
        const int events = ::poll(&ready, 1, 50);
        if (events < 0 && errno != EINTR)
            throw FileReadError(fileName, SystemReason(errno));
        if (events <= 0)
            continue;
        const ssize_t got = ::read(fd, at + bytes, TableBytes - bytes);
        if (got == 0)
            break;
        if (got < 0) {
            if (errno == EAGAIN || errno == EINTR)
                continue;
            throw FileReadError(fileName, SystemReason(errno));
        }
        bytes += static_cast<std::size_t>(got);
    }
    Finish(read, bytes);
    return read;
}
#endif

}  // namespace

namespace {

// One block of each file at a time, through the same two buffers: a whole file read into fresh
// memory costs the kernel more in new pages than the compare itself.
constexpr std::size_t BlockRecords = 5461;  // just under 64 KiB
struct Block {
    std::array<IndexEntry, BlockRecords> entries;
    std::size_t whole = 0;  // whole records read so far
    bool ended = false;
};

template <class Source>
void ReadBlock(std::FILE* file, const Source& source, Block& block, std::size_t count)
{
    std::size_t bytes = 0;
    if (!block.ended) {
        bytes = ReadBytes(file, block.entries.data(), source, count * RecordBytes);
        block.ended = bytes < count * RecordBytes;
    }
    const std::size_t whole = bytes / RecordBytes;
    block.whole += whole;
    std::fill(block.entries.begin() + static_cast<std::ptrdiff_t>(whole),
              block.entries.begin() + static_cast<std::ptrdiff_t>(count), EmptyEntry);
    if constexpr (std::endian::native == std::endian::big) {
        for (std::size_t i = 0; i < whole; ++i) {
            IndexEntry& entry = block.entries[i];
            entry = {SwapBytes(entry.Position), SwapBytes(entry.Size), SwapBytes(entry.Extra)};
        }
    }
}

}  // namespace

Comparison CompareIndexStreams(const IndexStream& first, const IndexStream& second, bool firstDifferenceOnly)
{
    const auto blocks = std::make_unique_for_overwrite<Block[]>(2);
    Block& a = blocks[0];
    Block& b = blocks[1];
    a.whole = b.whole = 0;
    a.ended = b.ended = false;
    Comparison comparison;
    for (std::size_t start = 0; start < SlotCount; start += BlockRecords) {
        const std::size_t count = std::min(BlockRecords, SlotCount - start);
        ReadBlock(
            first.file, [&first] { return first.source; }, a, count);
        ReadBlock(
            second.file, [&second] { return second.source; }, b, count);
        AppendDifferences(comparison, std::span(a.entries).first(count), std::span(b.entries).first(count), start);
        if (firstDifferenceOnly && !comparison.differences.empty())
            break;
    }
    comparison.wholeRecords1 = a.whole;
    comparison.wholeRecords2 = b.whole;
    comparison.heldRecords1 = RecordsHeld(first.file, a.whole);
    comparison.heldRecords2 = RecordsHeld(second.file, b.whole);
    return comparison;
}

ReadTable ReadIndex(std::FILE* file, const std::string& source)
{
    return ReadFrom(file, [&source] { return source; });
}

ReadTable ReadIndex(const std::filesystem::path& fileName)
{
    // Unbuffered: our one large read goes straight into the table.
    const IndexFile file = OpenIndex(fileName);
    return ReadFrom(file.get(), [&fileName] { return SourceName(fileName); });
}

ReadTable ReadIndex(const std::filesystem::path& fileName, const std::stop_token& stop)
{
#ifndef _WIN32
    struct stat status {};
    if (stop.stop_possible() && ::stat(fileName.c_str(), &status) == 0 && S_ISFIFO(status.st_mode))
        return ReadPipe(fileName, stop);
#endif
    if (stop.stop_requested())
        throw ReadStopped();
    return ReadIndex(fileName);
}

std::size_t ReadIndexFile(const std::filesystem::path& fileName, IndexTable& table)
{
    // A read that fails half way must not leave the table half overwritten.
    const ReadTable read = ReadIndex(fileName);
    table = *read.table;
    return read.wholeRecords;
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
