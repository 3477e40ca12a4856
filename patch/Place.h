#pragma once

// The place phase of an apply: where the new data file puts each content it writes, and which
// records past the end of the data file move so that they stay past it.
#include "Apply.h"

#include <cstdint>
#include <map>
#include <vector>

namespace artidx {

// The furthest a record's Position can point.
inline constexpr std::uint64_t MostPosition = 0x7FFFFFFF;

// Where each changed slot's bytes go in the new data file. A content goes where its slot's old
// bytes were when it fits and no other slot points there, else into the first room no slot
// points to, else after the end; bytes no slot points to are not kept at the end. A record past
// its data file's end has no bytes there, and its Position is no part of the slot's state: where
// the new file would reach it, it moves past the new end, and so stays past it.
struct Placement {
    std::map<std::uint32_t, std::uint64_t> at;        // by content number
    std::uint64_t keptEnd = 0;                        // the base's bytes that stay: those before this
    std::uint64_t size = 0;                           // the new data file's
    std::map<std::uint32_t, std::int32_t> movedPast;  // by slot: the Position of a record moved past the end
};

// The places of the applied slots' contents, of the sizes given by content number, in a new data
// file made from the base's. Taken back, a patch puts bytes where its own records say up to
// targetSize, the size of the data file it was made from; 0 for none.
Placement Place(const Applied& applied, const IndexTable& base, std::uint64_t baseSize,
                const std::vector<std::uint64_t>& contentSize, std::uint64_t targetSize);

}  // namespace artidx
