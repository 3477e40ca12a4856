#pragma once

// Slots of the first side taken across into the second, as a modder puts back some of the
// installed art into a working copy: the steps, to undo and redo, and the result they make.
#include "index/Result.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <set>
#include <vector>

namespace artidx {

class TakenSlots {
public:
    // Takes the slots across as one step; a slot taken already is left. False when none was new.
    bool Take(const std::vector<std::size_t>& slots);
    bool Undo();
    bool Redo();
    bool CanUndo() const { return !done_.empty(); }
    bool CanRedo() const { return !undone_.empty(); }
    const std::set<std::size_t>& Slots() const { return slots_; }
    bool Empty() const { return slots_.empty(); }
    // The slots in slot order, as the patch core takes them.
    std::vector<std::uint32_t> InOrder() const { return {slots_.begin(), slots_.end()}; }
    void Clear();

private:
    std::vector<std::vector<std::size_t>> done_;
    std::vector<std::vector<std::size_t>> undone_;
    std::set<std::size_t> slots_;
};

// The compare as the second side shows once the slots are taken: there it holds the first's
// records, and the slots differ no more.
SharedResult WithSlotsTaken(const CompareResult& base, const std::set<std::size_t>& taken);

// Where the data file of an edited second side goes, beside its index: "new-artidx.mul" gives
// "new-art.mul", any other name "NAME-data.EXT".
std::filesystem::path DataFileBeside(const std::filesystem::path& index);

}  // namespace artidx
