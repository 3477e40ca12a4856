#pragma once

#include "index/Compare.h"
#include "index/IndexTable.h"

#include <filesystem>
#include <string>

namespace artidx {

// A file as the command line named it.
struct Operand {
    std::string text;  // as given
    std::filesystem::path path;
    bool standardInput = false;
    std::size_t records = 0;  // whole records read
};

// One JSON document per run, on one line; text that is not valid UTF-8 comes out replaced.
std::string CompareJson(const Operand& first, const Operand& second, const Comparison& comparison,
                        const IndexTable& table1, const IndexTable& table2);
std::string ListJson(const Operand& file, const IndexTable& table);

}  // namespace artidx
