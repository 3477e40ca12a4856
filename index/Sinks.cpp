/*
 * Gives list sinks their default fill, one formatted listing row per slot.
 */
#include "Sinks.h"

#include "Lines.h"

namespace artidx {

void ListSink::AddSlots(const IndexTable& table)
{
    for (std::size_t slot = 0; slot < SlotCount; ++slot)
        Add(ListingLine(slot, table[slot]));
}

}  // namespace artidx
