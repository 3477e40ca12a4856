/*
 * Answers the views' questions about one slot of a finished compare, its kind of difference and
 * its texts. Without a compare there is no kind, and the texts are empty, as they are past the
 * last slot.
 */
#include "ComparedTables.h"

#include "Text.h"
#include "index/Describe.h"

std::optional<artidx::DifferenceKind> ComparedTables::KindAt(std::size_t slot) const
{
    return comparison ? comparison->KindAt(slot) : std::nullopt;
}

QString ComparedTables::Details(std::size_t slot) const
{
    if (!comparison || slot >= artidx::SlotCount)
        return {};
    return ToQString(artidx::SlotDetails(slot, (*table1)[slot], (*table2)[slot]));
}

QString ComparedTables::Change(std::size_t slot) const
{
    if (!comparison || slot >= artidx::SlotCount)
        return {};
    return ToQString(artidx::SlotName(slot) + ": " + artidx::DescribeChange((*table1)[slot], (*table2)[slot]));
}
