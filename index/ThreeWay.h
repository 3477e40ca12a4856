#pragma once

// Two pairs compared against the base both were made from, slot by slot, as a merge needs it:
// for each slot, who changed it since the base.
#include "DataFile.h"
#include "IndexTable.h"
#include "Lines.h"
#include "Result.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <stop_token>
#include <vector>

namespace artidx {

// Who changed a slot since the base: nobody, the first pair alone, the second alone, both the
// same way, or both in ways of their own.
enum class Change : std::uint8_t { Nobody, FirstOnly, SecondOnly, BothAlike, Conflict };

// "first only", "second only", "both alike", "conflict", "nobody": the change's name in reports.
const char* ChangeName(Change change);

struct SlotChange {
    std::uint32_t slot = 0;
    Change change = Change::Nobody;
    friend bool operator==(const SlotChange&, const SlotChange&) = default;
};

struct ThreeWayComparison {
    // The slots anybody changed, in slot order.
    std::vector<SlotChange> changes;
    // Whether the slots' bytes were held to each other too, not only their records.
    bool dataCompared = false;
    // The slots below it were compared: all of them unless stopped.
    std::size_t reached = SlotCount;

    std::size_t CountOf(Change change) const;
    // Who changed the slot; Nobody for a slot no pair changed.
    Change ChangeAt(std::size_t slot) const;
};

// The slot's line in the three-way report: "Art: Changed in the first only :0x5",
// "Land: Changed in both alike :0x3", "Art: Conflict :0x100".
LineText ThreeWayLine(const SlotChange& change);

// By the records alone: a slot's existence, Size and Extra. A record that only moves, with its
// bytes somewhere else in the data file, is no change.
ThreeWayComparison CompareThreeTables(const IndexTable& base, const IndexTable& first, const IndexTable& second);

// The data files of the three pairs, base first.
struct ThreeData {
    DataReader& base;
    DataReader& first;
    DataReader& second;
};

// With the data files too: a slot whose records agree is changed where its bytes differ, or where
// they lie inside one data file and outside the other. Bytes two records of one data file share
// are not read twice. A stop between slots ends it with what was found so far.
ThreeWayComparison CompareThreePairs(const IndexTable& base, const IndexTable& first, const IndexTable& second,
                                     ThreeData data, const std::stop_token& stop = {});

// The kind a slot's change is listed as: FirstOnly, SecondOnly, BothAlike or Conflict.
DifferenceKind KindOfChange(Change change);

// As CompareThreePairs, telling the slots found so far now and then: every slot below nextSlot
// was compared.
using ThreeWayPace = std::function<void(const ThreeWayComparison& soFar, std::size_t nextSlot)>;
ThreeWayComparison CompareThreePairs(const IndexTable& base, const IndexTable& first, const IndexTable& second,
                                     ThreeData data, const CompareProgress& progress, const ThreeWayPace& pace);

// Two files compared against the base both were made from: its differences are the slots anyone
// changed, each of the kind that says who; a slot both left as the base has is no difference.
struct ThreeWayResult : CompareResult {
    std::filesystem::path base;  // absolute
    std::filesystem::path baseData;
    FileStamp baseStamp;
    FileStamp baseDataStamp;
    SharedTable baseTable;
};

// The base of a compare, and its data file where the data files are compared.
struct BasePaths {
    std::filesystem::path index;
    std::filesystem::path data;
};

// Reads both files, then the base, and says who changed each slot: by the records first (the
// indexed result), then with the data files, where the three are given, their bytes too. A base
// that cannot be read is failure 4.
SharedResult CompareWithBase(const std::filesystem::path& file1, const std::filesystem::path& file2,
                             const DataPaths& data, const BasePaths& base, const CompareProgress& progress = {});

}  // namespace artidx
