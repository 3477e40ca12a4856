#pragma once

#include "index/Compare.h"
#include "index/IndexTable.h"
#include "index/ThreeWay.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace artidx {

// A file as the command line named it.
struct Operand {
    std::string text;  // as given
    std::filesystem::path path;
    bool standardInput = false;
    std::size_t records = 0;  // whole records read
    std::uint64_t held = 0;   // whole records the file holds, more than read where it is too long
};

// A data file as the command line named it.
struct DataOperand {
    std::string text;  // as given
    std::filesystem::path path;
    std::uint64_t size = 0;
};

// One JSON document per run, on one line; text that is not valid UTF-8 comes out replaced.
// With data files, they are named and their kinds of difference counted too.
std::string CompareJson(const Operand& first, const Operand& second, const Comparison& comparison,
                        const IndexTable& table1, const IndexTable& table2, const std::vector<DataOperand>& data = {});
std::string ListJson(const Operand& file, const IndexTable& table);
// The three-way compare as one JSON document: the base and both files, every slot anybody
// changed with all three records and who changed it, and the counts.
std::string ThreeWayJson(const Operand& base, const Operand& first, const Operand& second,
                         const ThreeWayComparison& comparison, const IndexTable& baseTable, const IndexTable& table1,
                         const IndexTable& table2, const std::vector<DataOperand>& data = {});

}  // namespace artidx
