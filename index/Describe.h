#pragma once

// Plain-English descriptions of slots and their differences, for tooltips, status lines and
// anything else that explains a compare to a person.
#include "Compare.h"
#include "IndexTable.h"

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace artidx {

// "Land 0x1A", "Art 0x3001".
std::string SlotName(std::size_t slot);

// Reads "Land 1A", "art 0x3001", "Land: 0x1A", "land1a" (hex, "0x" optional, any case) or a raw slot
// number ("16385", "0x4001"); nullopt for anything else or a slot out of range.
std::optional<std::size_t> ParseSlot(std::string_view text);

// Text from a stranger, such as a patch's maker, as it may reach a terminal: control characters
// (C0, DEL and C1) and bytes that are no UTF-8 as \xHH, a backslash as \\; the rest as it is.
std::string Escaped(std::string_view text);

// "300 bytes", "12 KiB", "312 MiB", "1.5 GiB": rounded to the nearest, as a person reads a size.
std::string Amount(std::uint64_t bytes);

// "312 MiB of 1.0 GiB (30%)": how far a data compare is.
std::string DataProgressText(const DataPartial& partial);

// A line for a saved report that holds only part of the data compare: where it stopped, and
// that no slot from there on was compared for content.
std::string PartialReportLine(const DataPartial& partial);

}  // namespace artidx
