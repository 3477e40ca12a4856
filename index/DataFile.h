#pragma once

// The data files an index points into: each record's Position is the byte offset of the slot's
// data, and its Size the length in bytes.
#include "Compare.h"
#include "IndexTable.h"
#include "Loader.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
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

// Where the bytes of two ranges differ; counting every differing byte needs reading all of
// them, otherwise the compare stops at the first.
std::optional<ContentDifference> CompareBytes(DataReader& data1, std::uint64_t offset1, DataReader& data2,
                                              std::uint64_t offset2, std::uint64_t length, bool countAll);

// Adds what the data files say to an index compare: a slot present in both with equal sizes
// differs in content when its bytes differ, and lies outside when its bytes lie inside one data
// file only. One kind per slot, in slot order; slots that differ already keep their kind.
void CompareData(Comparison& comparison, const IndexTable& table1, const IndexTable& table2, DataReader& data1,
                 DataReader& data2, bool countAll = true);

}  // namespace artidx
