#pragma once

#include "IndexTable.h"

#include <span>
#include <string>

namespace artidx {

// The records as a file stores them: 12 bytes each, every field little-endian whatever the host.
std::string EncodeRecords(std::span<const IndexEntry> records);

}  // namespace artidx
