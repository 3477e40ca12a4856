/*
 * Reads data files at offsets and extends an index comparison with what the slots' bytes show.
 * CompareData walks the slots in order, keeps the differences the indexes already gave, and sends
 * slots of equal size that lie inside both files to Differ, which reads both sides through a
 * DataReader in blocks. Pace counts the bytes on the way, reports progress and notices a stop
 * request. Each reader remembers the file's stamp from before it was opened, and a finished
 * compare checks both stamps before it takes over the merged result.
 */
#include "DataFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>
#include <utility>

#ifndef _WIN32
#include <unistd.h>
#endif

namespace artidx {

namespace {

std::string Named(const std::filesystem::path& file) { return "data file \"" + Utf8Text(FullPath(file)) + "\""; }

// Serves both signs of a change: a stamp that no longer matches, and a read that ends before the
// expected bytes are there.
DataFileError Changed(const std::filesystem::path& file)
{
    return {"The " + Named(file) + " changed while it was read; compare again.", file,
            "Changed while it was read; compare again", FileAct::Change};
}

}  // namespace

DataReader::DataReader(const std::filesystem::path& file)
    : path_(file)
    , stamp_(StampOf(file))
{
    // Looked at before it is opened: opening a pipe would wait for its writer.
    if (stamp_.exists && !stamp_.regular)
        throw DataFileError("Cannot use " + Named(file) + ". It is no plain file, and a data file is read at offsets.",
                            file, "Not a plain file; a data file is read at offsets", FileAct::Use);
    try {
        file_ = OpenIndex(file);
    } catch (const FileOpenError& error) {
        throw DataFileError("Cannot open " + Named(file) + ". " + error.Reason(), file, error.Reason(), FileAct::Open);
    }
    buffer_ = std::make_unique_for_overwrite<unsigned char[]>(BlockBytes);
}

void DataReader::CheckUnchanged() const
{
    if (StampOf(path_) != stamp_)
        throw Changed(path_);
}

// The span points into buffer_ and holds only until the next Read on this reader. length must not
// exceed BlockBytes, the buffer's size; ReadRange and Differ split longer ranges for that reason.
std::span<const unsigned char> DataReader::Read(std::uint64_t offset, std::size_t length)
{
    if (offset >= bufferStart_ && offset + length <= bufferStart_ + bufferLength_)
        return {buffer_.get() + (offset - bufferStart_), length};
    // In order, a block at a time; out of order, only what is asked for.
    const bool inOrder = offset == lastEnd_ || offset == bufferStart_ + bufferLength_;
    // The inner min keeps the subtraction from wrapping below zero when offset lies past the end;
    // wanted is then 0. An example of the order test: after a read of 0x800 bytes at 0x1000,
    // lastEnd_ is 0x1800, so a read at 0x1800 fetches a whole block. Reads served from the buffer
    // leave lastEnd_ alone, which is why the buffer's end counts as in order too.
    const std::size_t wanted = static_cast<std::size_t>(
        std::min<std::uint64_t>(inOrder ? BlockBytes : length, Size() - std::min<std::uint64_t>(offset, Size())));
    std::size_t got = 0;
    // One call may return fewer bytes than asked for, so reading goes on until wanted is reached
    // or the file ends.
    while (got < wanted) {
#ifdef _WIN32
        if (_fseeki64(file_.get(), static_cast<long long>(offset + got), SEEK_SET) != 0)
            break;
        const std::size_t read = std::fread(buffer_.get() + got, 1, wanted - got, file_.get());
        if (read == 0)
            break;
#else
        const ssize_t read =
            ::pread(::fileno(file_.get()), buffer_.get() + got, wanted - got, static_cast<off_t>(offset + got));
        if (read < 0 && errno == EINTR)
            continue;
        if (read < 0) {
            // Taken before the message is built, since calls made there could overwrite errno.
            const std::string reason = std::generic_category().message(errno);
            throw DataFileError("Cannot read " + Named(path_) + ". " + reason, path_, reason, FileAct::Read);
        }
        if (read == 0)
            break;
#endif
        got += static_cast<std::size_t>(read);
    }
    // More than length may have been wanted to fill the block, but only a shortfall in the
    // requested bytes is an error.
    if (got < length)
        throw Changed(path_);
    bufferStart_ = offset;
    bufferLength_ = got;
    lastEnd_ = offset + length;
    return {buffer_.get(), length};
}

void DataReader::ReadRange(std::uint64_t offset, std::uint64_t length,
                           const std::function<void(std::span<const unsigned char>)>& sink)
{
    // The sink must use or copy each chunk before it returns, as the next Read may overwrite it.
    // With length 0 it is not called.
    for (std::uint64_t done = 0; done < length;) {
        const auto chunk = static_cast<std::size_t>(std::min<std::uint64_t>(length - done, BlockBytes));
        sink(Read(offset + done, chunk));
        done += chunk;
    }
}

bool InsideData(const IndexEntry& entry, std::uint64_t dataSize)
{
    if (entry.Position < 0 || entry.Size < 0)
        return false;
    // Added in 64 bits, because two large 32-bit values would overflow. With a dataSize of 0x800,
    // Position 0x7F0 and Size 0x10 end at exactly 0x800 and are inside; Position 0x7F1 is not.
    const auto end = static_cast<std::uint64_t>(entry.Position) + static_cast<std::uint64_t>(entry.Size);
    return end <= dataSize;
}

namespace {

// Counts a data compare's bytes, tells how far it is now and then, and heeds a stop.
class Pace {
public:
    using Clock = std::chrono::steady_clock;

    // Keeps a reference to pacing, which must outlive this object.
    Pace(const DataPacing& pacing, std::function<void()> tell)
        : pacing_(pacing)
        , tell_(std::move(tell))
        , next_(Clock::now() + pacing.first)
    {
    }

    std::uint64_t done = 0;

    // Counts bytes done; false once the compare is to stop.
    bool Advance(std::uint64_t bytes)
    {
        done += bytes;
        if (pacing_.progress) {
            const auto now = Clock::now();
            if (now >= next_) {
                // Runs on the comparing thread, so a slow progress callback holds up the compare.
                tell_();
                next_ = now + pacing_.every;
            }
        }
        return !Stopped();
    }
    bool Stopped() const { return pacing_.stop.stop_requested(); }

private:
    const DataPacing& pacing_;
    std::function<void()> tell_;
    Clock::time_point next_;
};

// The readers must be two separate objects, since both spans are in use at once and each lives in
// its reader's buffer. Without countAll it returns at the first differing byte, with
// differingBytes 1. After a stop the result covers only the bytes read so far. The slot is left at
// 0 for the caller to fill in.
std::optional<ContentDifference> Differ(DataReader& data1, std::uint64_t offset1, DataReader& data2,
                                        std::uint64_t offset2, std::uint64_t length, bool countAll, Pace* pace)
{
    std::optional<ContentDifference> found;
    for (std::uint64_t done = 0; done < length;) {
        const auto chunk = static_cast<std::size_t>(std::min<std::uint64_t>(length - done, DataReader::BlockBytes));
        const auto bytes1 = data1.Read(offset1 + done, chunk);
        const auto bytes2 = data2.Read(offset2 + done, chunk);
        if (std::memcmp(bytes1.data(), bytes2.data(), chunk) != 0) {
            for (std::size_t i = 0; i < chunk; ++i) {
                if (bytes1[i] == bytes2[i])
                    continue;
                // Counted from the start of the range, not of the chunk, so that done is part of
                // it.
                if (!found)
                    found = ContentDifference{0, done + i, 0};
                ++found->differingBytes;
                if (!countAll)
                    return found;
            }
        }
        done += chunk;
        if (pace != nullptr && !pace->Advance(chunk))
            break;
    }
    return found;
}

}  // namespace

std::optional<ContentDifference> CompareBytes(DataReader& data1, std::uint64_t offset1, DataReader& data2,
                                              std::uint64_t offset2, std::uint64_t length, bool countAll)
{
    return Differ(data1, offset1, data2, offset2, length, countAll, nullptr);
}

// Needs the differences that CompareTables found for these same two tables, in slot order.
void CompareData(Comparison& comparison, const IndexTable& table1, const IndexTable& table2, DataReader& data1,
                 DataReader& data2, bool countAll, const DataPacing& pacing)
{
    // Only a slot present in both with equal sizes, inside both data files, has bytes to
    // compare; none for Size 0.
    const auto comparable = [&](std::size_t slot) {
        const IndexEntry& a = table1[slot];
        const IndexEntry& b = table2[slot];
        return !IsAbsent(a) && !IsAbsent(b) && a.Size == b.Size && a.Size != 0;
    };
    // Summed up beforehand so that progress has a fixed total; the conditions match those under
    // which the loop below calls Differ.
    std::uint64_t total = 0;
    for (std::size_t slot = 0; slot < SlotCount; ++slot) {
        if (comparable(slot) && InsideData(table1[slot], data1.Size()) && InsideData(table2[slot], data2.Size()))
            total += static_cast<std::uint64_t>(table1[slot].Size);
    }

    std::vector<SlotDifference> merged;
    merged.reserve(comparison.differences.size());
    // Points into comparison.differences, so that vector must stay untouched until the loop is
    // over; new findings go to merged.
    auto next = comparison.differences.begin();
    std::size_t slot = 0;
    // The compare so far: the data's verdicts below slot, the indexes' from slot on.
    const auto soFar = [&](const Pace& pace, bool stopped) {
        Comparison partial = comparison;
        partial.differences = merged;
        partial.differences.insert(partial.differences.end(), next, comparison.differences.end());
        partial.dataCompared = true;
        partial.partial = DataPartial{pace.done, total, slot, stopped};
        return partial;
    };
    // The callback uses pace itself, which works because it is called only from Advance, and there
    // only if progress is set.
    Pace pace(pacing, [&] { pacing.progress(soFar(pace, false)); });
    for (; slot < SlotCount; ++slot) {
        // The indexes' verdict stands, and merging it here keeps the list in slot order.
        if (next != comparison.differences.end() && next->slot == slot) {
            merged.push_back(*next++);
            continue;
        }
        if (!comparable(slot))
            continue;
        const IndexEntry& a = table1[slot];
        const IndexEntry& b = table2[slot];
        const bool inside1 = InsideData(a, data1.Size());
        const bool inside2 = InsideData(b, data2.Size());
        // A present slot with a negative Position is outside both files, whatever their sizes, and
        // so ends up in outsideBoth.
        if (inside1 != inside2) {
            merged.push_back({static_cast<std::uint32_t>(slot), DifferenceKind::Outside});
            continue;
        }
        if (!inside1) {
            ++comparison.outsideBoth;
            continue;
        }
        const std::uint64_t before = pace.done;
        auto difference =
            Differ(data1, static_cast<std::uint64_t>(a.Position), data2, static_cast<std::uint64_t>(b.Position),
                   static_cast<std::uint64_t>(a.Size), countAll, &pace);
        // Tested before difference is used: the current slot may be half compared, so its finding
        // is dropped and nextSlot names it as the first one not done.
        if (pace.Stopped()) {
            comparison = soFar(pace, true);
            return;
        }
        // Without countAll, Differ can return before it has counted the slot's bytes. A slot of
        // 0x800 bytes that differs in its first chunk adds nothing in Advance, yet moves done on
        // by 0x800 here, so the count still reaches total.
        pace.done = before + static_cast<std::uint64_t>(a.Size);
        if (difference) {
            difference->slot = static_cast<std::uint32_t>(slot);
            merged.push_back({static_cast<std::uint32_t>(slot), DifferenceKind::Content});
            // Appended in slot order, as the binary search in ContentAt requires.
            comparison.content.push_back(*difference);
        }
    }
    // Must come before the merged list is taken over: a file changed during the compare throws
    // here, as its verdicts could mix old and new bytes.
    data1.CheckUnchanged();
    data2.CheckUnchanged();
    comparison.differences = std::move(merged);
    comparison.dataCompared = true;
}

}  // namespace artidx
