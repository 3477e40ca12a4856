#pragma once

// The data files an index points into: each record's Position is the byte offset of the slot's
// data, and its Size the length in bytes.
#include "Compare.h"
#include "Errors.h"
#include "Files.h"
#include "IndexTable.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <stop_token>
#include <string>

namespace artidx {

// A data file that cannot be opened or read, is no plain file, or changed while it was read.
class DataFileError : public IndexFileError {
public:
    using IndexFileError::IndexFileError;
};

// Reads a data file at offsets through one buffer that is used again and again, so the file is
// never held in memory whole; reading in order, it reads ahead in large blocks.
class DataReader {
public:
    static constexpr std::size_t BlockBytes = std::size_t{1} << 17;

    explicit DataReader(const std::filesystem::path& file);
    DataReader(const DataReader&) = delete;
    DataReader& operator=(const DataReader&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    std::uint64_t Size() const { return stamp_.size; }
    // The file as it was before it was read.
    const FileStamp& Stamp() const { return stamp_; }
    // The bytes from offset on, length of them (at most BlockBytes), inside the file's size.
    std::span<const unsigned char> Read(std::uint64_t offset, std::size_t length);
    // Hands the bytes from offset on, length of them, to the sink a block at a time.
    void ReadRange(std::uint64_t offset, std::uint64_t length,
                   const std::function<void(std::span<const unsigned char>)>& sink);
    // Throws a DataFileError if the file is not as it was when it was opened.
    void CheckUnchanged() const;

private:
    std::filesystem::path path_;
    FileStamp stamp_;
    IndexFile file_;
    std::unique_ptr<unsigned char[]> buffer_;
    std::uint64_t bufferStart_ = 0;
    std::size_t bufferLength_ = 0;
    std::uint64_t lastEnd_ = 0;  // where the last read ended, to tell reading in order
};

// Whether a slot's bytes lie wholly inside a data file of that size.
bool InsideData(const IndexEntry& entry, std::uint64_t dataSize);

// What a long data compare tells as it goes, and what stops it. Nothing is told of a compare
// that ends before the first interval, so short ones never flicker.
struct DataPacing {
    // The compare so far, in slot order: the data's differences below partial->nextSlot, the
    // indexes' everywhere.
    std::function<void(const Comparison& soFar)> progress;
    std::chrono::milliseconds first{500};
    std::chrono::milliseconds every{250};
    // Looked at between blocks: a stop ends the compare within one block's read.
    std::stop_token stop;
};

// Where the bytes of two ranges differ; counting every differing byte needs reading all of
// them, otherwise the compare stops at the first.
std::optional<ContentDifference> CompareBytes(DataReader& data1, std::uint64_t offset1, DataReader& data2,
                                              std::uint64_t offset2, std::uint64_t length, bool countAll);

// Adds what the data files say to an index compare: a slot present in both with equal sizes
// differs in content when its bytes differ, and lies outside when its bytes lie inside one data
// file only. One kind per slot, in slot order; slots that differ already keep their kind.
// Stopped, it leaves comparison.partial saying how far it went.
void CompareData(Comparison& comparison, const IndexTable& table1, const IndexTable& table2, DataReader& data1,
                 DataReader& data2, bool countAll = true, const DataPacing& pacing = {});

}  // namespace artidx
