#include "ThreeWay.h"

#include "Files.h"

#include <algorithm>
#include <array>
#include <span>
#include <utility>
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

// What two sides' records and places tell of whether they hold the same slot.
enum class Alike : std::uint8_t { Same, Differ, ByBytes };

// The same record as far as records tell, and the same bytes, or none of them inside their data
// files; bytes of one data file at one place are the same bytes.
Alike AlikeByRecords(const Side& a, const Side& b, bool sameFile)
{
    if (!SameRecord(a.record, b.record))
        return Alike::Differ;
    if (IsAbsent(a.record))
        return Alike::Same;
    const bool insideA = InsideData(a.record, a.data.Size());
    const bool insideB = InsideData(b.record, b.data.Size());
    if (insideA != insideB)
        return Alike::Differ;
    if (!insideA || a.record.Size == 0 || (sameFile && a.record.Position == b.record.Position))
        return Alike::Same;
    return Alike::ByBytes;
}

// The three sides' bytes read side by side in one pass, each range once: base against first,
// base against second, and first against second, as far as each is still open.
void AlikeByBytes(const std::array<Side, 3>& sides, std::array<Alike, 3>& alike)
{
    constexpr std::array<std::pair<int, int>, 3> Pairs{{{0, 1}, {0, 2}, {1, 2}}};
    const auto open = [&alike](std::size_t pair) { return alike[pair] == Alike::ByBytes; };
    // The first and second are held to each other only where both differ from the base.
    const auto needed = [&](std::size_t pair) {
        return open(pair) && (pair != 2 || ((alike[0] == Alike::Differ || open(0)) && (alike[1] == Alike::Differ || open(1))));
    };
    std::uint64_t length = 0;
    for (std::size_t pair = 0; pair < Pairs.size(); ++pair)
        if (open(pair))
            length = static_cast<std::uint64_t>(sides[static_cast<std::size_t>(Pairs[pair].first)].record.Size);
    for (std::uint64_t done = 0; done < length;) {
        bool any = false;
        for (std::size_t pair = 0; pair < Pairs.size(); ++pair)
            any = any || needed(pair);
        if (!any)
            break;
        const std::size_t chunk = static_cast<std::size_t>(std::min<std::uint64_t>(DataReader::BlockBytes, length - done));
        std::array<std::span<const unsigned char>, 3> bytes;
        const auto at = [&](int side) {
            auto& got = bytes[static_cast<std::size_t>(side)];
            if (got.empty()) {
                const Side& from = sides[static_cast<std::size_t>(side)];
                got = from.data.Read(static_cast<std::uint64_t>(from.record.Position) + done, chunk);
            }
            return got;
        };
        for (std::size_t pair = 0; pair < Pairs.size(); ++pair) {
            if (!needed(pair))
                continue;
            const auto a = at(Pairs[pair].first);
            const auto b = at(Pairs[pair].second);
            if (!std::equal(a.begin(), a.end(), b.begin()))
                alike[pair] = Alike::Differ;
        }
        done += chunk;
    }
    for (Alike& pair : alike)
        if (pair == Alike::ByBytes)
            pair = Alike::Same;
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
        const std::array<Side, 3> sides{Side{base[slot], data.base}, Side{first[slot], data.first},
                                        Side{second[slot], data.second}};
        std::array<Alike, 3> alike{AlikeByRecords(sides[0], sides[1], firstIsBase),
                                   AlikeByRecords(sides[0], sides[2], secondIsBase),
                                   AlikeByRecords(sides[1], sides[2], sidesShare)};
        AlikeByBytes(sides, alike);
        const Change change = ChangeOf(alike[0] == Alike::Differ, alike[1] == Alike::Differ,
                                       [&] { return alike[2] == Alike::Same; });
        if (change != Change::Nobody)
            comparison.changes.push_back({slot, change});
    }
    data.base.CheckUnchanged();
    data.first.CheckUnchanged();
    data.second.CheckUnchanged();
    return comparison;
}

}  // namespace artidx
