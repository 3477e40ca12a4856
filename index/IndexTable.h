#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace artidx {

// One record of an art index file, in file order; the file stores it little-endian.
// Trivial, so that a table read from a file is not zero-filled first; IndexEntry{} is all zero.
struct IndexEntry {
    std::int32_t Position;  // -1 marks a slot as absent
    std::int32_t Size;
    std::int32_t Extra;

    friend bool operator==(const IndexEntry&, const IndexEntry&) = default;
};
static_assert(sizeof(IndexEntry) == 12, "an index record is 12 bytes in the file");

inline constexpr std::size_t SlotCount = 32767;
inline constexpr std::size_t ArtBase = 0x4000;
inline constexpr std::size_t RecordBytes = sizeof(IndexEntry);
inline constexpr std::size_t TableBytes = SlotCount * RecordBytes;

// Value-initialising an IndexTable, as in IndexTable{}, zero-fills every field.
using IndexTable = std::array<IndexEntry, SlotCount>;

// What a slot reads as when the file ends before its record does.
inline constexpr IndexEntry EmptyEntry{-1, -1, -1};

// The compare counts a slot as absent only when Position is exactly -1.
constexpr bool IsAbsent(const IndexEntry& entry) { return entry.Position == -1; }

// The listing shows every negative Position as "(leer)", -2 as much as -1.
constexpr bool IsListedEmpty(const IndexEntry& entry) { return entry.Position < 0; }

constexpr bool IsLandSlot(std::size_t slot) { return slot < ArtBase; }

// Land slots are numbered by the slot itself, Art slots from ArtBase on.
constexpr std::uint32_t ItemNumber(std::size_t slot)
{
    return static_cast<std::uint32_t>(IsLandSlot(slot) ? slot : slot - ArtBase);
}

}  // namespace artidx
