#pragma once

// What artidx-patch says: a patch's slots as the report's lines with the bytes each carries, in
// text and JSON, and what an apply or a merge did slot by slot.
#include "patch/Apply.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace artidx {

// A slot a patch carries, and how many of its new bytes.
struct ShownEntry {
    PatchEntry entry;
    std::uint64_t bytes = 0;
};

// A line a slot, "Land: Difference in CONTENT :0x20\t2048 bytes", then the sum of them; the
// maker's name escaped, as a patch may come from anyone.
std::string PatchText(const PatchHeader& header, const std::vector<ShownEntry>& entries, std::uint64_t stored);
// The same as one JSON document on one line.
std::string PatchJson(const PatchHeader& header, const std::vector<ShownEntry>& entries, std::uint64_t stored);

// A state as the listing says a record: "(S:0x800)", "(leer)", with its bytes' hash's start.
std::string StateText(const SlotState& state);

// What an apply does with a conflict it does not settle for the patch: stop, pass it over, or
// keep the pair's slot as the user chose.
enum class ConflictsKept : std::uint8_t { No, Skipped, Ours };

// What apply did to a slot, "(already so)", "(skipped)", "(the patch's slot taken)"; verbose,
// what it expected and found.
std::string AppliedLine(const SlotApplied& slot, ConflictsKept kept, bool verbose);
// "12 slots changed, 0 already so, 0 in conflict".
std::string AppliedSummary(const Applied& applied, bool write);

// A slot two patches change differently, and how the choice settled it.
std::string MergeConflictLine(const MergeConflict& conflict, MergeChoice choice, bool verbose);

// What merge-pairs does with a slot someone changed: "Art: Changed in theirs only :0x1 (taken)",
// "Land: Conflict :0x1A (mine kept)"; the slots it keeps mine in only when verbose. Nothing for a
// slot it says nothing of.
std::optional<std::string> PairsMergedLine(const SlotChange& change, MergeChoice choice, bool verbose);
// "62 slots taken from theirs, 2 in conflict", and that nothing was written where it was to be.
std::string PairsMergedSummary(const PairsMerged& merged, bool write);

}  // namespace artidx
