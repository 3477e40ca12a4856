#pragma once

#include "IndexTable.h"
#include "Sinks.h"

#include <cstddef>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace artidx {

// An index file that cannot be opened or read; the message names its full path and the reason.
class FileOpenError : public std::runtime_error {
public:
    FileOpenError(const std::filesystem::path& file, const std::string& reason);
};

// Turns path text as a user typed it (UTF-8) into a path, untrimmed.
std::filesystem::path PathFromUtf8(std::string_view text);

// Fills every slot of the table from the file; a slot whose record the file does not
// wholly hold reads as EmptyEntry. Returns how many whole records the file gave.
// A file that cannot be opened leaves the table as it was.
std::size_t ReadIndexFile(const std::filesystem::path& fileName, IndexTable& table);

// Empties the list, reads the file into the table and lists every slot.
// Returns how many whole records the file gave (at most SlotCount).
std::size_t LoadIndexFile(ListSink& list, const std::filesystem::path& fileName, IndexTable& table);

}  // namespace artidx
