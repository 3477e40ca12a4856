// Merging three pairs: mine and theirs, each changed from one base, with no patch between them.
#include "Apply.h"

#include "index/Loader.h"

namespace artidx {

PairsMerged MergePairs(const PairFiles& mine, const PairFiles& base, const PairFiles& theirs, const PairFiles& out,
                       MergeChoice choice, bool write, bool replace)
{
    if (write)
        for (const std::filesystem::path* to : {&out.index, &out.data}) {
            RefuseToWriteOver(*to, base.index, "base index");
            RefuseToWriteOver(*to, base.data, "base data file");
        }
    const ReadTable baseTable = ReadIndex(base.index);
    const ReadTable mineTable = ReadIndex(mine.index);
    const ReadTable theirTable = ReadIndex(theirs.index);
    PairsMerged merged;
    {
        DataReader baseData(base.data);
        DataReader mineData(mine.data);
        DataReader theirData(theirs.data);
        merged.comparison =
            CompareThreePairs(*baseTable.table, *mineTable.table, *theirTable.table, {baseData, mineData, theirData});
    }
    bool open = false;
    for (const SlotChange& change : merged.comparison.changes) {
        if (change.change == Change::SecondOnly || (change.change == Change::Conflict && choice == MergeChoice::Theirs))
            merged.taken.push_back(change.slot);
        open = open || (change.change == Change::Conflict && choice == MergeChoice::None);
    }
    if (!write || open)
        return merged;
    // Theirs is compared to mine afresh by the patch the slots are taken with.
    Comparison compared;
    compared.dataCompared = true;
    TakeAcross({theirs.index, mine.index, theirs.data, mine.data, theirTable.table.get(), mineTable.table.get(),
                &compared, nullptr},
               merged.taken, out.index, out.data, replace);
    merged.written = true;
    return merged;
}

}  // namespace artidx
