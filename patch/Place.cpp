#include "Place.h"

#include "index/DataFile.h"

#include <algorithm>
#include <utility>

namespace artidx {

namespace {

// A Position past the end of a data file of that size, for a record of that Size.
std::int32_t PastTheEnd(std::uint64_t size, std::int32_t recordSize)
{
    const std::uint64_t at = size + (recordSize == 0 ? 1 : 0);
    if (at > MostPosition)
        throw PatchError("The new data file would grow past 2 GiB, further than an index can point.");
    return static_cast<std::int32_t>(at);
}

// Whether the record has bytes it points to past the end of a data file of that size.
bool PastEnd(const IndexEntry& record, std::uint64_t size)
{
    return record.Position >= 0 && record.Size >= 0 && !InsideData(record, size);
}

}  // namespace

Placement Place(const Applied& applied, const IndexTable& base, std::uint64_t baseSize,
                const std::vector<std::uint64_t>& contentSize, std::uint64_t targetSize)
{
    std::vector<bool> changed(SlotCount, false);
    for (const SlotApplied& slot : applied.outcomes)
        if (slot.outcome == SlotOutcome::Applied)
            changed[slot.entry.slot] = true;
    // The rooms the slots left as they are point to stay.
    std::vector<std::pair<std::uint64_t, std::uint64_t>> pinned;
    Placement placement;
    for (std::uint32_t slot = 0; slot < SlotCount; ++slot) {
        const IndexEntry& record = base[slot];
        if (changed[slot] || !InsideData(record, baseSize))
            continue;
        const auto start = static_cast<std::uint64_t>(record.Position);
        const std::uint64_t end = start + static_cast<std::uint64_t>(record.Size);
        placement.keptEnd = std::max(placement.keptEnd, end);
        if (end > start)
            pinned.emplace_back(start, end);
    }
    const auto tooFar = [] {
        return PatchError("The new data file would grow past 2 GiB, further than an index can point.");
    };
    std::sort(pinned.begin(), pinned.end());
    // The free rooms below the kept end, in order.
    std::map<std::uint64_t, std::uint64_t> free;  // start to end
    std::uint64_t cursor = 0;
    for (const auto& [start, end] : pinned) {
        if (start > cursor)
            free[cursor] = start;
        cursor = std::max(cursor, end);
    }
    // Past the last kept bytes there is room as far as an index can point.
    free[cursor] = UINT64_MAX;
    const auto take = [&free](std::map<std::uint64_t, std::uint64_t>::iterator room, std::uint64_t at,
                              std::uint64_t length) {
        const auto [start, end] = *room;
        free.erase(room);
        if (at > start)
            free[start] = at;
        if (at + length < end)
            free[at + length] = end;
    };
    const auto fits = [&](std::uint64_t at, std::uint64_t length, std::uint64_t within) {
        auto room = free.upper_bound(at);
        if (room == free.begin())
            return false;
        --room;
        if (room->second < at + length || at + length > within)
            return false;
        take(room, at, length);
        return true;
    };

    // First where the patch's own record puts them (taking a patch back so puts the bytes back
    // where they were, within the file it was made from); then, once every content had that
    // chance, where the slot's old bytes were; then into the first room they fit. No place makes
    // the file longer than the base's own length, or the one taken back to.
    std::vector<const SlotApplied*> waiting;
    for (const SlotApplied& slot : applied.outcomes)
        if (slot.outcome == SlotOutcome::Applied && slot.entry.after.kind == BytesKind::Inside)
            waiting.push_back(&slot);
    const std::uint64_t within = std::max(baseSize, placement.keptEnd);
    for (const bool own : {true, false}) {
        std::vector<const SlotApplied*> rest;
        for (const SlotApplied* slot : waiting) {
            const std::uint32_t content = *slot->entry.afterBytes;
            const std::uint64_t length = contentSize.at(content);
            if (placement.at.contains(content))
                continue;
            if (length == 0) {
                placement.at[content] = 0;
                continue;
            }
            const std::int32_t hint = own ? slot->entry.after.record.Position : base[slot->entry.slot].Position;
            if (hint >= 0
                && fits(static_cast<std::uint64_t>(hint), length, own ? std::max(within, targetSize) : within))
                placement.at[content] = static_cast<std::uint64_t>(hint);
            else
                rest.push_back(slot);
        }
        waiting = std::move(rest);
    }
    for (const SlotApplied* slot : waiting) {
        const std::uint32_t content = *slot->entry.afterBytes;
        if (placement.at.contains(content))
            continue;
        const std::uint64_t length = contentSize.at(content);
        // The room taken is erased: the search ends with it.
        const auto room = std::find_if(free.begin(), free.end(),
                                       [length](const auto& range) { return range.second - range.first >= length; });
        if (room == free.end())
            throw tooFar();
        placement.at[content] = room->first;
        take(room, room->first, length);
    }
    std::uint64_t end = placement.keptEnd;
    for (const auto& [content, at] : placement.at) {
        if (at > MostPosition)
            throw tooFar();
        end = std::max(end, at + contentSize.at(content));
    }
    placement.size = end;
    // What was past the base's end stays past the new one.
    for (std::uint32_t slot = 0; slot < SlotCount; ++slot) {
        const IndexEntry& record = base[slot];
        if (!changed[slot] && PastEnd(record, baseSize) && !PastEnd(record, end))
            placement.movedPast[slot] = PastTheEnd(end, record.Size);
    }
    for (const SlotApplied& slot : applied.outcomes) {
        const IndexEntry& record = slot.entry.after.record;
        if (slot.outcome == SlotOutcome::Applied && slot.entry.after.kind == BytesKind::Outside && PastEnd(record, 0)
            && !PastEnd(record, end))
            placement.movedPast[slot.entry.slot] = PastTheEnd(end, record.Size);
    }
    return placement;
}

}  // namespace artidx
