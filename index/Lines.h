#pragma once

#include "IndexTable.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace artidx {

inline constexpr std::string_view NoDifferencesLine = "NO DIFFERENZES FOUND!";

// A line built in place, so that listing and reporting thousands of slots allocates nothing.
class LineText {
public:
    std::string_view view() const& { return {chars_, size_}; }
    // A view of a temporary line would outlive its characters.
    std::string_view view() const&& = delete;
    // Passing a line straight to a call is safe: it lives until the call returns.
    operator std::string_view() const { return {chars_, size_}; }

    LineText& operator<<(std::string_view text);
    // "0x" and the value's 32-bit pattern in uppercase hex digits, without leading zeros.
    LineText& AppendHex(std::uint32_t value);

private:
    char chars_[48];
    std::size_t size_ = 0;
};

LineText HexText(std::uint32_t value);

// "(S:0x240)", or "(leer)" for a slot listed as empty.
LineText ListingState(const IndexEntry& entry);

// "Land: 0x3FFF(S:0x240)", "Art: 0x0(leer)", ...
LineText ListingLine(std::size_t slot, const IndexEntry& entry);

// "Land: Difference in existance :0x1A", "Art: ..." for slots from ArtBase on.
LineText ExistenceLine(std::size_t slot);

// "Land: Difference in SIZE :0x1A", "Art: ..." for slots from ArtBase on.
LineText SizeLine(std::size_t slot);

// "Land: Difference in CONTENT :0x1A": the slot's bytes in the data files differ.
LineText ContentLine(std::size_t slot);

// "Art: Data outside the data file :0x3000": the slot's bytes lie inside one data file only.
LineText OutsideLine(std::size_t slot);

// "Land: Conflict :0x1A": a patch applied or reviewed finds the slot neither as it expects nor as
// it leaves it.
LineText ConflictLine(std::size_t slot);

// "Land: Already as the patch leaves it :0x1A", in a patch's review.
LineText AlreadyLine(std::size_t slot);
// "Art: Changed in the second only :0x1A", "Land: Changed in both alike :0x3", "Art: Changed in
// the first only :0x5": a line of the three-way report for a slot that one pair changed, or both
// alike; a conflict's is ConflictLine's.
LineText ChangedLine(std::size_t slot, std::string_view who);

}  // namespace artidx
