#pragma once

#include "index/Sinks.h"

#include <cstddef>
#include <ostream>
#include <string_view>

namespace artidx {

// Writes each row to the stream as a line. The loader clears before it adds, so Clear has
// nothing to take back.
class StreamListSink final : public ListSink {
public:
    explicit StreamListSink(std::ostream& out)
        : out_(out)
    {
    }

    void Clear() override {}
    void BeginUpdate() override {}
    void Add(std::string_view row) override { out_ << row << '\n'; }
    void EndUpdate() override {}

private:
    std::ostream& out_;
};

// Writes each line to the stream; the run clears before its first line, so Clear has nothing
// to take back.
class StreamReportSink final : public ReportSink {
public:
    explicit StreamReportSink(std::ostream& out)
        : out_(out)
    {
    }

    void BeginUpdate() override {}
    void Clear() override {}
    void Add(std::string_view line) override { out_ << line << '\n'; }
    void EndUpdate() override {}

private:
    std::ostream& out_;
};

// For the parts of a run a terminal has no use for.
class DiscardingListSink final : public ListSink {
public:
    void Clear() override {}
    void BeginUpdate() override {}
    void Add(std::string_view) override {}
    void EndUpdate() override {}
};

class DiscardingStatusSink final : public StatusSink {
public:
    void SetSimpleText(std::string_view) override {}
};

}  // namespace artidx
