#include "Verbose.h"

#include "index/Lines.h"

namespace artidx {

void AppendVerbose(std::string& line, const Comparison& comparison, std::size_t difference, const IndexTable& table1,
                   const IndexTable& table2)
{
    const std::size_t slot = comparison.differences[difference].slot;
    line += '\t';
    line += ListingState(table1[slot]);
    line += ' ';
    line += ListingState(table2[slot]);
    if (const ContentDifference* content = comparison.ContentAt(slot)) {
        line += "\tfirst difference at byte ";
        line += HexText(static_cast<std::uint32_t>(content->firstDifference));
        line += ", " + std::to_string(content->differingBytes) + " of " + std::to_string(table1[slot].Size)
                + " bytes differ";
    }
}

}  // namespace artidx
