#pragma once
// Applying a patch to a base pair, and merging two patches made against one base.
#include "Patch.h"
#include "index/ThreeWay.h"

#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace artidx {

// Two pairs compared, with their data files, whole.
struct PatchSource {
    std::filesystem::path index1;
    std::filesystem::path index2;
    std::filesystem::path data1;
    std::filesystem::path data2;
    const IndexTable* table1 = nullptr;
    const IndexTable* table2 = nullptr;
    const Comparison* comparison = nullptr;
    // Only these slots, in slot order, where given: the second pair is then known only by them.
    const std::vector<std::uint32_t>* only = nullptr;
};

// Throws a PatchError when out names the input by any of its names; what says which input it is.
void RefuseToWriteOver(const std::filesystem::path& out, const std::filesystem::path& input, const char* what);

// Writes a patch from the first pair to the second into a new file, whole or not at all; a
// reversible one carries the old bytes too. Returns how many slots it carries.
std::size_t CreatePatch(const PatchSource& source, const std::filesystem::path& out, bool reversible,
                        const std::string& tool);

struct ApplyOptions {
    bool reverse = false;        // take back a patch made reversible
    bool skipConflicts = false;  // apply the slots that apply, and write despite the others
    bool write = true;           // false: only find out what would happen
    bool replace = false;        // outputs that exist are replaced, the old index taken away first
    // Slots whose conflict takes the patch's state all the same, as the user chose; they count as
    // applied. The rest of the conflicts stop the write unless skipped.
    const std::set<std::uint32_t>* patchWins = nullptr;
    // Every conflict takes the patch's state.
    bool patchWinsAll = false;
    // Without write: a new file to keep the patch's contents in, unpacked, for a view of them.
    std::filesystem::path contents;
};

enum class SlotOutcome : std::uint8_t {
    Applied,   // the base slot was as the patch found it, and is changed
    Already,   // the base slot is as the patch leaves it already
    Conflict,  // the base slot is neither
};

struct SlotApplied {
    PatchEntry entry;  // turned round for a reverse apply: before is what it finds, after what it leaves
    SlotOutcome outcome = SlotOutcome::Applied;
    SlotState base;
    // A conflict applied all the same, as the user chose.
    bool settled = false;
};

struct Applied {
    PatchHeader header;
    std::vector<SlotApplied> outcomes;
    bool written = false;
    // With contents kept: where each lies in that file, by its number. A content the patch stores
    // against bytes the base does not have is not unpacked.
    struct ContentPlace {
        std::uint64_t offset = 0;
        std::uint64_t length = 0;
        bool unpacked = false;
    };
    std::vector<ContentPlace> places;

    std::size_t Count(SlotOutcome outcome) const;
};

// The paths an apply takes and gives; the patch may come from a stream such as standard input.
struct ApplyFiles {
    std::FILE* patch = nullptr;
    std::string patchSource;          // how errors name it: "patch \"/full/path\"", "standard input"
    std::filesystem::path patchPath;  // empty when it is no named file
    std::filesystem::path index;
    std::filesystem::path data;
    std::filesystem::path outIndex;
    std::filesystem::path outData;
    // The pair the patch was made from, where the pair applied to has changes of its own: a
    // content stored as a change from a slot's old bytes the pair no longer has is unpacked
    // against the base's. Empty for none; one that is not the patch's base is refused.
    std::filesystem::path baseIndex;
    std::filesystem::path baseData;
};

// The bytes the record points to, where they are inside the data file and of the Size and hash
// wanted; nothing otherwise.
std::optional<std::vector<unsigned char>> BytesIf(const IndexEntry& record, DataReader& data, const SlotState& wanted);

// What applying the entry does to a base slot in that state: applied where it is as the patch
// found it, left where it is as the patch leaves it already, else a conflict.
SlotOutcome OutcomeOf(const PatchEntry& entry, const SlotState& base);

// Applies the patch slot by slot. The outputs are new files: the base data with the new slots'
// bytes where their old ones were or in room no slot points to, else after it, and the base index
// with the new slots' records; the other slots keep their places and bytes. They are written only
// when no slot conflicts (or conflicts are skipped), checked against what the patch promises, and
// renamed into place last.
Applied ApplyPatch(const ApplyFiles& files, const ApplyOptions& options);

// One pair's index and its data file.
struct PairFiles {
    std::filesystem::path index;
    std::filesystem::path data;
};

// ApplyPatch of a patch in a named file, which errors name as "patch \"/full/path\"".
Applied ApplyPatchFile(const std::filesystem::path& patch, const std::filesystem::path& index,
                       const std::filesystem::path& data, const std::filesystem::path& outIndex,
                       const std::filesystem::path& outData, const ApplyOptions& options, const PairFiles& base = {});

// A patch of the first pair's slots taken across into the second: from the second pair as it is to
// the second with those slots as the first has them. Returns how many slots it carries.
std::size_t CreateTakenPatch(const PatchSource& pairs, const std::vector<std::uint32_t>& slots,
                             const std::filesystem::path& out, const std::string& tool);

// The second pair with the first's records and bytes in the slots given: a new index and data
// file, written as ApplyPatch writes them, whole or not at all, never over any of the four inputs.
// The data file holds the second's bytes and the slots' new contents, and grows by no more.
Applied TakeAcross(const PatchSource& pairs, const std::vector<std::uint32_t>& slots,
                   const std::filesystem::path& outIndex, const std::filesystem::path& outData, bool replace);

struct MergeConflict {
    PatchEntry first;
    PatchEntry second;
};

// Which patch's change a merge takes for a slot both change differently; none: nothing is written.
enum class MergeChoice : std::uint8_t { None, Ours, Theirs };

// Two patches made against one base as one: a slot both change the same way is carried once; a
// slot they change differently is a conflict, settled by the choice. Returns the conflicts.
std::vector<MergeConflict> MergePatches(std::FILE* first, const std::string& firstSource, std::FILE* second,
                                        const std::string& secondSource, const std::filesystem::path& out,
                                        MergeChoice choice = MergeChoice::None);

struct PairsMerged {
    // Who changed each slot since the base, mine first.
    ThreeWayComparison comparison;
    // The slots taken from theirs: those only they changed, and the conflicts where they win.
    std::vector<std::uint32_t> taken;
    bool written = false;
};

// Mine with the changes theirs made since the base, both made from it, as git merge-file merges
// three texts: a slot only theirs changed takes theirs, one both changed alike or only mine keeps
// mine, and a slot both changed differently is a conflict that the choice settles (ours keeps
// mine). With conflicts unsettled, or without write, nothing is written; else a new pair, whole
// or not at all, never over any of the six inputs.
PairsMerged MergePairs(const PairFiles& mine, const PairFiles& base, const PairFiles& theirs, const PairFiles& out,
                       MergeChoice choice, bool write, bool replace);

}  // namespace artidx
