#pragma once
// Reading index files into tables, and comparing two as they are read.
#include "Compare.h"
#include "Errors.h"
#include "Files.h"
#include "IndexTable.h"
#include "Sinks.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <stop_token>
#include <string>

namespace artidx {

// A table read afresh, and how many whole records the file gave for it.
struct ReadTable {
    std::unique_ptr<IndexTable> table;
    std::size_t wholeRecords = 0;
    // All the whole records a plain file holds, past the slots too; a pipe's are not known.
    std::uint64_t heldRecords = 0;
};

// Reads the file into a new table, every slot filled as ReadIndexFile fills it.
ReadTable ReadIndex(const std::filesystem::path& fileName);
// The same, giving up with ReadStopped once asked to stop, even while a pipe waits for its writer.
ReadTable ReadIndex(const std::filesystem::path& fileName, const std::stop_token& stop);
// The same from a stream already open, such as standard input; errors name the source, as in
// "file \"/full/path\"" or "standard input".
ReadTable ReadIndex(std::FILE* file, const std::string& source);

// Fills every slot of the table from the file; a slot whose record the file does not
// wholly hold reads as EmptyEntry. Returns how many whole records the file gave.
// A file that cannot be opened or read leaves the table as it was.
std::size_t ReadIndexFile(const std::filesystem::path& fileName, IndexTable& table);

// An open index file and how errors name it.
struct IndexStream {
    std::FILE* file;
    std::string source;
};

// Compares two open index files block by block as they are read, with no table; the record
// counts are filled too. With firstDifferenceOnly it stops at the first differing slot.
Comparison CompareIndexStreams(const IndexStream& first, const IndexStream& second, bool firstDifferenceOnly = false);

// Reads a file into a table as ReadIndexFile does; a front end may read elsewhere meanwhile.
using IndexReader = std::function<std::size_t(const std::filesystem::path& fileName, IndexTable& table)>;

// Empties the list, reads the file into the table and lists every slot.
// Returns how many whole records the file gave (at most SlotCount).
std::size_t LoadIndexFile(ListSink& list, const std::filesystem::path& fileName, IndexTable& table,
                          const IndexReader& read = ReadIndexFile);

}  // namespace artidx
