#pragma once

#include "IndexTable.h"
#include "Sinks.h"

#include <cstddef>
#include <filesystem>

namespace artidx {

struct CompareSummary {
    std::size_t wholeRecords1 = 0;  // whole records the first file gave, at most SlotCount
    std::size_t wholeRecords2 = 0;
    std::size_t differingSlots = 0;
};

// Clears the report and writes one line per slot whose existence or size differs,
// or NoDifferencesLine. Returns how many slots differ.
std::size_t ReportDifferences(ReportSink& report, const IndexTable& table1, const IndexTable& table2);

// Loads and lists both files, then reports how they differ, naming each phase in the status.
// A file that cannot be opened ends the run with FileOpenError where it stands.
CompareSummary CompareIndexFiles(StatusSink& status, const std::filesystem::path& fileName1,
                                 const std::filesystem::path& fileName2, ListSink& list1, ListSink& list2,
                                 ReportSink& report, IndexTable& table1, IndexTable& table2);

}  // namespace artidx
