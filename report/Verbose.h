#pragma once

// What artidx-diff -v adds to a report line: the slot's two records as the listing shows them,
// and for a content difference where the bytes first differ and how many do.
#include "index/Compare.h"
#include "index/IndexTable.h"

#include <cstddef>
#include <string>

namespace artidx {

// Appends "\t(S:0x800) (leer)", or "\t(S:0x800) (S:0x800)\tfirst difference at byte 0x3D, 17 of
// 2048 bytes differ", for the difference at that place in the compare.
void AppendVerbose(std::string& line, const Comparison& comparison, std::size_t difference, const IndexTable& table1,
                   const IndexTable& table2);

}  // namespace artidx
