#pragma once

// Two pairs compared against the base both were made from, slot by slot, as a merge needs it:
// for each slot, who changed it since the base.
#include "DataFile.h"
#include "IndexTable.h"
#include "Lines.h"

#include <cstddef>
#include <cstdint>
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

}  // namespace artidx
