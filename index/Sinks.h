#pragma once

#include "IndexTable.h"

#include <cstddef>
#include <string_view>

namespace artidx {

// A list of text rows, one per slot, as the loader fills it.
class ListSink {
public:
    virtual ~ListSink() = default;
    // Drops every row and the selection with them.
    virtual void Clear() = 0;
    // Rows added between BeginUpdate and EndUpdate may be shown in one go.
    virtual void BeginUpdate() = 0;
    virtual void Add(std::string_view row) = 0;
    virtual void EndUpdate() = 0;
    // Adds the listing row of every slot, row r for slot r. A list that formats its rows only
    // when they are shown may keep the table, which then must outlive its rows, instead.
    virtual void AddSlots(const IndexTable& table);
};

// The lines of the difference report.
class ReportSink {
public:
    virtual ~ReportSink() = default;
    virtual void BeginUpdate() = 0;
    virtual void Clear() = 0;
    virtual void Add(std::string_view line) = 0;
    virtual void EndUpdate() = 0;
};

}  // namespace artidx
