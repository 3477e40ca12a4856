#include "ThreeWay.h"

#include "Files.h"

#include <algorithm>
#include <functional>

namespace artidx {

namespace {

// Whether two records say the same of a slot as records alone can: both absent, or both present
// with the same Size and Extra, wherever their bytes lie.
bool SameRecord(const IndexEntry& a, const IndexEntry& b)
{
    if (IsAbsent(a) || IsAbsent(b))
        return IsAbsent(a) == IsAbsent(b);
    return a.Size == b.Size && a.Extra == b.Extra;
}

Change ChangeOf(bool firstChanged, bool secondChanged, const std::function<bool()>& sidesAlike)
{
    if (!firstChanged && !secondChanged)
        return Change::Nobody;
    if (!secondChanged)
        return Change::FirstOnly;
    if (!firstChanged)
        return Change::SecondOnly;
    return sidesAlike() ? Change::BothAlike : Change::Conflict;
}

// A slot as one pair holds it: its record and the data file its bytes lie in.
struct Side {
    const IndexEntry& record;
    DataReader& data;
};

// Whether two pairs hold the same slot: the same record as far as records tell, and the same
// bytes, or none of them inside their data files.
bool SameSlot(const Side& a, const Side& b, bool sameFile)
{
    if (!SameRecord(a.record, b.record))
        return false;
    if (IsAbsent(a.record))
        return true;
    const bool insideA = InsideData(a.record, a.data.Size());
    const bool insideB = InsideData(b.record, b.data.Size());
    if (insideA != insideB)
        return false;
    if (!insideA || a.record.Size == 0)
        return true;
    // Bytes of one data file at one place are the same bytes.
    if (sameFile && a.record.Position == b.record.Position)
        return true;
    return !CompareBytes(a.data, static_cast<std::uint64_t>(a.record.Position), b.data,
                         static_cast<std::uint64_t>(b.record.Position), static_cast<std::uint64_t>(a.record.Size),
                         false);
}

}  // namespace

const char* ChangeName(Change change)
{
    switch (change) {
    case Change::FirstOnly: return "first only";
    case Change::SecondOnly: return "second only";
    case Change::BothAlike: return "both alike";
    case Change::Conflict: return "conflict";
    case Change::Nobody: break;
    }
    return "nobody";
}

LineText ThreeWayLine(const SlotChange& change)
{
    switch (change.change) {
    case Change::FirstOnly: return ChangedLine(change.slot, "the first only");
    case Change::SecondOnly: return ChangedLine(change.slot, "the second only");
    case Change::BothAlike: return ChangedLine(change.slot, "both alike");
    case Change::Conflict:
    case Change::Nobody: break;
    }
    return ConflictLine(change.slot);
}

std::size_t ThreeWayComparison::CountOf(Change change) const
{
    return static_cast<std::size_t>(
        std::count_if(changes.begin(), changes.end(), [change](const SlotChange& c) { return c.change == change; }));
}

Change ThreeWayComparison::ChangeAt(std::size_t slot) const
{
    const auto found = std::lower_bound(changes.begin(), changes.end(), slot,
                                        [](const SlotChange& c, std::size_t at) { return c.slot < at; });
    return found != changes.end() && found->slot == slot ? found->change : Change::Nobody;
}

ThreeWayComparison CompareThreeTables(const IndexTable& base, const IndexTable& first, const IndexTable& second)
{
    ThreeWayComparison comparison;
    for (std::uint32_t slot = 0; slot < SlotCount; ++slot) {
        const Change change = ChangeOf(!SameRecord(base[slot], first[slot]), !SameRecord(base[slot], second[slot]),
                                       [&] { return SameRecord(first[slot], second[slot]); });
        if (change != Change::Nobody)
            comparison.changes.push_back({slot, change});
    }
    return comparison;
}

ThreeWayComparison CompareThreePairs(const IndexTable& base, const IndexTable& first, const IndexTable& second,
                                     ThreeData data, const std::stop_token& stop)
{
    const bool firstIsBase = SameFile(data.first.Path(), data.base.Path());
    const bool secondIsBase = SameFile(data.second.Path(), data.base.Path());
    const bool sidesShare = SameFile(data.first.Path(), data.second.Path());
    ThreeWayComparison comparison;
    comparison.dataCompared = true;
    for (std::uint32_t slot = 0; slot < SlotCount && !stop.stop_requested(); ++slot) {
        const Side b{base[slot], data.base};
        const Side f{first[slot], data.first};
        const Side s{second[slot], data.second};
        const Change change = ChangeOf(!SameSlot(b, f, firstIsBase), !SameSlot(b, s, secondIsBase),
                                       [&] { return SameSlot(f, s, sidesShare); });
        if (change != Change::Nobody)
            comparison.changes.push_back({slot, change});
    }
    data.base.CheckUnchanged();
    data.first.CheckUnchanged();
    data.second.CheckUnchanged();
    return comparison;
}

}  // namespace artidx
