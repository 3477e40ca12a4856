#include "Compare.h"

#include <algorithm>
#include <cstring>

namespace artidx {

int DataPartial::Percent() const
{
    if (bytesTotal == 0)
        return 0;
    // 995 of 1000 bytes gives 99 by integer division; 1000 of 1000 gives 100, which the cap turns
    // into 99.
    return static_cast<int>(std::min<std::uint64_t>(99, bytesDone * 100 / bytesTotal));
}

const char* KindName(DifferenceKind kind)
{
    static constexpr const char* Names[DifferenceKinds] = {
        "existence", "size", "content", "outside", "conflict", "already", "first only", "second only", "both alike"};
    return Names[static_cast<std::size_t>(kind)];
}

namespace {

// Gives the first difference at the slot or above it, or end() if there is none.
auto LowerBound(const std::vector<SlotDifference>& differences, std::size_t slot)
{
    return std::lower_bound(differences.begin(), differences.end(), slot,
                            [](const SlotDifference& d, std::size_t s) { return d.slot < s; });
}

}  // namespace

std::size_t Comparison::CountOf(DifferenceKind kind) const
{
    return static_cast<std::size_t>(std::count_if(differences.begin(), differences.end(),
                                                  [kind](const SlotDifference& d) { return d.kind == kind; }));
}

std::optional<std::size_t> Comparison::IndexOf(std::size_t slot) const
{
    const auto found = LowerBound(differences, slot);
    // For a slot that does not differ, the search lands on the next higher one, hence the second
    // test.
    if (found == differences.end() || found->slot != slot)
        return std::nullopt;
    return static_cast<std::size_t>(found - differences.begin());
}

std::optional<DifferenceKind> Comparison::KindAt(std::size_t slot) const
{
    const auto index = IndexOf(slot);
    return index ? std::optional(differences[*index].kind) : std::nullopt;
}

std::optional<std::size_t> Comparison::NextAfter(std::optional<std::size_t> slot) const
{
    // With differences at slots 3, 7 and 9, starting from 3 searches for 4 and gives index 1.
    const auto next = slot ? LowerBound(differences, *slot + 1) : differences.begin();
    return next == differences.end() ? std::nullopt : std::optional<std::size_t>(next - differences.begin());
}

std::optional<std::size_t> Comparison::PreviousBefore(std::optional<std::size_t> slot) const
{
    const auto end = slot ? LowerBound(differences, *slot) : differences.end();
    return end == differences.begin() ? std::nullopt : std::optional<std::size_t>(end - differences.begin() - 1);
}

std::optional<DifferenceKind> CompareSlot(const IndexEntry& a, const IndexEntry& b)
{
    if (IsAbsent(a) != IsAbsent(b))
        return DifferenceKind::Existence;
    // Two absent slots get here too and differ if their sizes do. Position is not compared, so a
    // slot that only moved counts as equal.
    if (a.Size != b.Size)
        return DifferenceKind::Size;
    return std::nullopt;
}

void AppendDifferences(Comparison& comparison, std::span<const IndexEntry> run1, std::span<const IndexEntry> run2,
                       std::size_t first)
{
    // Most of two index files is alike, and a block compare passes over alike runs far faster.
    constexpr std::size_t Run = 64;
    const std::size_t count = std::min(run1.size(), run2.size());
    for (std::size_t begin = 0; begin < count; begin += Run) {
        const std::size_t end = std::min(begin + Run, count);
        // The block compare covers Position as well, so a block with a moved slot is walked even
        // if CompareSlot then finds nothing in it.
        if (std::memcmp(&run1[begin], &run2[begin], (end - begin) * RecordBytes) == 0)
            continue;
        for (std::size_t i = begin; i < end; ++i) {
            // Callers that add several runs must pass them in ascending order of first, or the
            // list loses its slot order.
            if (const auto kind = CompareSlot(run1[i], run2[i]))
                comparison.differences.push_back({static_cast<std::uint32_t>(first + i), *kind});
        }
    }
}

Comparison CompareTables(const IndexTable& table1, const IndexTable& table2)
{
    Comparison comparison;
    AppendDifferences(comparison, table1, table2, 0);
    return comparison;
}

LineText ReportLine(const SlotDifference& difference)
{
    switch (difference.kind) {
    case DifferenceKind::Existence: return ExistenceLine(difference.slot);
    case DifferenceKind::Size: return SizeLine(difference.slot);
    case DifferenceKind::Content: return ContentLine(difference.slot);
    case DifferenceKind::Outside: return OutsideLine(difference.slot);
    case DifferenceKind::Conflict: return ConflictLine(difference.slot);
    case DifferenceKind::Already: return AlreadyLine(difference.slot);
    case DifferenceKind::FirstOnly: return ChangedLine(difference.slot, "the first only");
    case DifferenceKind::SecondOnly: return ChangedLine(difference.slot, "the second only");
    case DifferenceKind::BothAlike: return ChangedLine(difference.slot, "both alike");
    }
    return SizeLine(difference.slot);
}

const ContentDifference* Comparison::ContentAt(std::size_t slot) const
{
    const auto found = std::lower_bound(content.begin(), content.end(), slot,
                                        [](const ContentDifference& d, std::size_t s) { return d.slot < s; });
    // The pointer leads into content and is good only until that vector changes.
    return found != content.end() && found->slot == slot ? &*found : nullptr;
}

std::size_t ReportLineCount(const Comparison& comparison) { return std::max<std::size_t>(comparison.Count(), 1); }

LineText ReportLineAt(const Comparison& comparison, std::size_t line)
{
    if (comparison.differences.empty()) {
        LineText text;
        return text << NoDifferencesLine;
    }
    return ReportLine(comparison.differences[line]);
}

void WriteReport(ReportSink& report, const Comparison& comparison)
{
    report.BeginUpdate();
    report.Clear();
    for (std::size_t line = 0; line < ReportLineCount(comparison); ++line)
        report.Add(ReportLineAt(comparison, line));
    report.EndUpdate();
}

}  // namespace artidx
