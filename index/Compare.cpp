#include "Compare.h"

#include "Lines.h"
#include "Loader.h"

namespace artidx {

namespace {

bool IsAbsent(const IndexEntry& entry) { return entry.Position == -1; }

}  // namespace

std::size_t ReportDifferences(ReportSink& report, const IndexTable& table1, const IndexTable& table2)
{
    report.BeginUpdate();
    report.Clear();
    std::size_t differing = 0;
    for (std::size_t slot = 0; slot < SlotCount; ++slot) {
        const IndexEntry& a = table1[slot];
        const IndexEntry& b = table2[slot];
        if (IsAbsent(a) != IsAbsent(b)) {
            report.Add(ExistenceLine(slot));
            ++differing;
        } else if (a.Size != b.Size) {
            report.Add(SizeLine(slot));
            ++differing;
        }
    }
    if (report.Count() == 0)
        report.Add(NoDifferencesLine);
    report.EndUpdate();
    return differing;
}

CompareSummary CompareIndexFiles(StatusSink& status, const std::filesystem::path& fileName1,
                                 const std::filesystem::path& fileName2, ListSink& list1, ListSink& list2,
                                 ReportSink& report, IndexTable& table1, IndexTable& table2)
{
    CompareSummary summary;
    status.SetSimpleText("Loading File 1");
    summary.wholeRecords1 = LoadIndexFile(list1, fileName1, table1);
    status.SetSimpleText("Loading File 2");
    summary.wholeRecords2 = LoadIndexFile(list2, fileName2, table2);
    status.SetSimpleText("Comparing Files");
    summary.differingSlots = ReportDifferences(report, table1, table2);
    status.SetSimpleText("Finished comparing");
    return summary;
}

}  // namespace artidx
