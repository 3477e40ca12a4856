#include "ThreeWay.h"

#include "Files.h"
#include "Loader.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <functional>
#include <span>
#include <utility>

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
        return open(pair)
               && (pair != 2 || ((alike[0] == Alike::Differ || open(0)) && (alike[1] == Alike::Differ || open(1))));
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
        const std::size_t chunk =
            static_cast<std::size_t>(std::min<std::uint64_t>(DataReader::BlockBytes, length - done));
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

// A slot's change is listed as a difference of its kind, and so named and reported alike.
const char* ChangeName(Change change) { return change == Change::Nobody ? "nobody" : KindName(KindOfChange(change)); }

LineText ThreeWayLine(const SlotChange& change) { return ReportLine({change.slot, KindOfChange(change.change)}); }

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

DifferenceKind KindOfChange(Change change)
{
    switch (change) {
    case Change::FirstOnly: return DifferenceKind::FirstOnly;
    case Change::SecondOnly: return DifferenceKind::SecondOnly;
    case Change::BothAlike: return DifferenceKind::BothAlike;
    case Change::Conflict:
    case Change::Nobody: break;
    }
    return DifferenceKind::Conflict;
}

ThreeWayComparison CompareThreePairs(const IndexTable& base, const IndexTable& first, const IndexTable& second,
                                     ThreeData data, const std::stop_token& stop)
{
    CompareProgress progress;
    progress.stop = stop;
    return CompareThreePairs(base, first, second, data, progress, {});
}

ThreeWayComparison CompareThreePairs(const IndexTable& base, const IndexTable& first, const IndexTable& second,
                                     ThreeData data, const CompareProgress& progress, const ThreeWayPace& pace)
{
    using Clock = std::chrono::steady_clock;
    const bool firstIsBase = SameFile(data.first.Path(), data.base.Path());
    const bool secondIsBase = SameFile(data.second.Path(), data.base.Path());
    const bool sidesShare = SameFile(data.first.Path(), data.second.Path());
    ThreeWayComparison comparison;
    comparison.dataCompared = true;
    auto next = Clock::now() + progress.partialFirst;
    for (std::uint32_t slot = 0; slot < SlotCount; ++slot) {
        if (progress.stop.stop_requested()) {
            comparison.reached = slot;
            break;
        }
        const std::array<Side, 3> sides{Side{base[slot], data.base}, Side{first[slot], data.first},
                                        Side{second[slot], data.second}};
        std::array<Alike, 3> alike{AlikeByRecords(sides[0], sides[1], firstIsBase),
                                   AlikeByRecords(sides[0], sides[2], secondIsBase),
                                   AlikeByRecords(sides[1], sides[2], sidesShare)};
        AlikeByBytes(sides, alike);
        const Change change =
            ChangeOf(alike[0] == Alike::Differ, alike[1] == Alike::Differ, [&] { return alike[2] == Alike::Same; });
        if (change != Change::Nobody)
            comparison.changes.push_back({slot, change});
        if (pace && (slot & 0xFF) == 0xFF && Clock::now() >= next) {
            pace(comparison, slot + 1U);
            next = Clock::now() + progress.partialEvery;
        }
    }
    data.base.CheckUnchanged();
    data.first.CheckUnchanged();
    data.second.CheckUnchanged();
    return comparison;
}

namespace {

// The slots anybody changed as a two-file compare lists its differences; below nextSlot from
// the bytes, from it on from the records.
Comparison ListedChanges(const ThreeWayComparison& changes, const Comparison& shape,
                         const ThreeWayComparison* byRecords = nullptr, std::size_t nextSlot = SlotCount)
{
    Comparison comparison = shape;
    comparison.differences.clear();
    comparison.content.clear();
    comparison.againstBase = true;
    for (const SlotChange& change : changes.changes)
        if (change.slot < nextSlot)
            comparison.differences.push_back({change.slot, KindOfChange(change.change)});
    if (byRecords != nullptr)
        for (const SlotChange& change : byRecords->changes)
            if (change.slot >= nextSlot)
                comparison.differences.push_back({change.slot, KindOfChange(change.change)});
    return comparison;
}

}  // namespace

SharedResult CompareWithBase(const std::filesystem::path& file1, const std::filesystem::path& file2,
                             const DataPaths& data, const BasePaths& base, const CompareProgress& progress)
{
    CompareProgress indexesOnly;
    indexesOnly.phase = progress.phase;
    indexesOnly.stop = progress.stop;
    const SharedResult two = CompareFiles(file1, file2, {}, indexesOnly);
    auto result = std::make_shared<ThreeWayResult>();
    static_cast<CompareResult&>(*result) = *two;
    result->base = FullPath(base.index);
    result->baseStamp = StampOf(base.index);
    if (progress.phase)
        progress.phase("Loading the base");
    try {
        result->baseTable = ReadIndex(base.index, progress.stop).table;
    } catch (const IndexFileError& error) {
        throw CompareFailed(
            {4, error.what(), result->table1, result->table2, error.Reason(), 0, error.Act(), FullPath(error.File())},
            error);
    }
    const ThreeWayComparison byRecords = CompareThreeTables(*result->baseTable, *result->table1, *result->table2);
    const Comparison shape = result->comparison;
    result->comparison = ListedChanges(byRecords, shape);
    if (!data.Given() || base.data.empty()) {
        if (progress.phase)
            progress.phase("Finished comparing");
        return result;
    }
    if (progress.phase)
        progress.phase("Comparing Data Files");
    result->data1 = FullPath(data.data1);
    result->data2 = FullPath(data.data2);
    result->baseData = FullPath(base.data);
    const auto stage = [&result](Comparison comparison) {
        auto staged = std::make_shared<ThreeWayResult>(*result);
        staged->comparison = std::move(comparison);
        return staged;
    };
    if (progress.indexed) {
        Comparison indexed = result->comparison;
        indexed.dataCompared = true;
        indexed.partial = DataPartial{};
        progress.indexed(stage(indexed));
    }
    try {
        DataReader baseData(base.data);
        DataReader reader1(data.data1);
        DataReader reader2(data.data2);
        result->baseDataStamp = baseData.Stamp();
        result->dataStamp1 = reader1.Stamp();
        result->dataStamp2 = reader2.Stamp();
        const auto tell = [&](const ThreeWayComparison& soFar, std::size_t nextSlot) {
            if (!progress.partial)
                return;
            Comparison partial = ListedChanges(soFar, shape, &byRecords, nextSlot);
            partial.dataCompared = true;
            partial.partial = DataPartial{nextSlot, SlotCount, nextSlot, false};
            progress.partial(stage(partial));
        };
        const ThreeWayComparison withData = CompareThreePairs(*result->baseTable, *result->table1, *result->table2,
                                                              {baseData, reader1, reader2}, progress, tell);
        const std::size_t reached = withData.reached;
        result->comparison = ListedChanges(withData, shape, &byRecords, reached);
        result->comparison.dataCompared = true;
        if (reached < SlotCount)
            result->comparison.partial = DataPartial{reached, SlotCount, reached, true};
    } catch (const DataFileError& error) {
        const int which = SameFile(error.File(), data.data1) ? 1 : SameFile(error.File(), data.data2) ? 2 : 0;
        throw CompareFailed({3, error.what(), result->table1, result->table2, error.Reason(), which, error.Act(),
                             FullPath(error.File())},
                            error);
    }
    if (progress.phase)
        progress.phase("Finished comparing");
    return result;
}

}  // namespace artidx
