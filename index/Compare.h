#pragma once

#include "IndexTable.h"
#include "Lines.h"
#include "Sinks.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace artidx {

enum class DifferenceKind : std::uint8_t {
    Existence,  // present in one file, absent in the other
    Size,       // same existence, other Size
    Content,    // same Size, other bytes in the data files
    Outside,    // same Size, its bytes inside one data file only
    // A patch reviewed against a pair: the slot is neither as the patch expects nor as it leaves it,
    Conflict,
    // or it is as the patch leaves it already.
    Already,
    // Two pairs against the base both were made from: the slot changed in the first only, in the
    // second only, or in both alike; changed in both differently, it is a Conflict.
    FirstOnly,
    SecondOnly,
    BothAlike,
};

inline constexpr std::size_t DifferenceKinds = 9;

// "existence", "size", "content", "outside", "conflict", "already": the kind's name in reports,
// JSON and CSV.
const char* KindName(DifferenceKind kind);

// Where a slot's bytes differ: the first differing byte within the slot, and how many differ.
struct ContentDifference {
    std::uint32_t slot = 0;
    std::uint64_t firstDifference = 0;
    std::uint64_t differingBytes = 0;

    friend bool operator==(const ContentDifference&, const ContentDifference&) = default;
};

// How far a data compare went when it did not reach the end: stopped, or still running.
struct DataPartial {
    std::uint64_t bytesDone = 0;
    std::uint64_t bytesTotal = 0;
    std::size_t nextSlot = 0;  // the slots below it were compared
    bool stopped = false;

    // Whole percent done, rounded down so that an unfinished compare never says 100.
    int Percent() const;

    friend bool operator==(const DataPartial&, const DataPartial&) = default;
};

struct SlotDifference {
    std::uint32_t slot = 0;
    DifferenceKind kind = DifferenceKind::Size;

    friend bool operator==(const SlotDifference&, const SlotDifference&) = default;
};

// What a compare found: the differing slots in slot order and how much of each file there was.
// Report line i names differences[i] whenever there is a difference at all.
struct Comparison {
    std::vector<SlotDifference> differences;
    std::size_t wholeRecords1 = SlotCount;  // whole records the first file gave, at most SlotCount
    std::size_t wholeRecords2 = SlotCount;
    // Whole records each file holds in all: more than SlotCount where a file is longer than an
    // index (a data file given in its place), of which only the first SlotCount are read.
    std::uint64_t heldRecords1 = SlotCount;
    std::uint64_t heldRecords2 = SlotCount;
    // With data files compared: where the bytes of each slot of kind Content differ, in slot
    // order, and how many slots' bytes lie outside both data files.
    bool dataCompared = false;
    std::vector<ContentDifference> content;
    // Two files held to the base both were made from: the differences are the slots anybody
    // changed since, each of the kind that says who.
    bool againstBase = false;
    std::size_t outsideBoth = 0;
    // Set when the data files were compared only up to a slot; content and outside differences
    // are known below it only.
    std::optional<DataPartial> partial;

    std::size_t Count() const { return differences.size(); }
    const ContentDifference* ContentAt(std::size_t slot) const;
    std::size_t CountOf(DifferenceKind kind) const;

    // The position of the slot's difference in differences, if the slot differs.
    std::optional<std::size_t> IndexOf(std::size_t slot) const;
    std::optional<DifferenceKind> KindAt(std::size_t slot) const;
    // The first difference at a slot above the given one; from nullopt, the very first.
    std::optional<std::size_t> NextAfter(std::optional<std::size_t> slot) const;
    // The last difference at a slot below the given one; from nullopt, the very last.
    std::optional<std::size_t> PreviousBefore(std::optional<std::size_t> slot) const;
};

// Existence first: a slot present in one file only differs in existence whatever its sizes.
std::optional<DifferenceKind> CompareSlot(const IndexEntry& a, const IndexEntry& b);

// Fills the differences; the record counts are left for the caller who read the files.
Comparison CompareTables(const IndexTable& table1, const IndexTable& table2);

// Adds the differences of two runs of records that start at the slot first.
void AppendDifferences(Comparison& comparison, std::span<const IndexEntry> run1, std::span<const IndexEntry> run2,
                       std::size_t first);

// "Land: Difference in existance :0x1A", "Art: Difference in SIZE :0x0", ...
LineText ReportLine(const SlotDifference& difference);

// The report's lines: one per difference, or NoDifferencesLine alone.
std::size_t ReportLineCount(const Comparison& comparison);
LineText ReportLineAt(const Comparison& comparison, std::size_t line);

// Clears the report and writes one line per difference, or NoDifferencesLine.
void WriteReport(ReportSink& report, const Comparison& comparison);

}  // namespace artidx
