#pragma once

#include "Output.h"
#include "index/Compare.h"
#include "index/Sinks.h"
#include "report/Verbose.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace artidx {

// Writes each row as a line. The loader clears before it adds, so Clear has nothing to take back.
class StreamListSink final : public ListSink {
public:
    explicit StreamListSink(Output& out)
        : out_(out)
    {
    }

    void Clear() override {}
    void BeginUpdate() override {}
    void Add(std::string_view row) override { out_ << row << '\n'; }
    void EndUpdate() override {}

private:
    Output& out_;
};

// Writes each line; the run clears before its first line, so Clear has nothing to take back.
// Given the compare the lines come from, each difference's line is followed, after a tab, by the
// slot's two records as the listing shows them.
class StreamReportSink final : public ReportSink {
public:
    explicit StreamReportSink(Output& out)
        : out_(out)
    {
    }
    StreamReportSink(Output& out, const Comparison& comparison, const IndexTable& table1, const IndexTable& table2)
        : out_(out)
        , comparison_(&comparison)
        , table1_(&table1)
        , table2_(&table2)
    {
    }

    // The sink keeps the compare, so it cannot be a temporary.
    StreamReportSink(Output&, const Comparison&&, const IndexTable&, const IndexTable&) = delete;

    void BeginUpdate() override {}
    void Clear() override { line_ = 0; }
    void Add(std::string_view line) override
    {
        out_ << line;
        if (comparison_ != nullptr && line_ < comparison_->Count()) {
            verbose_.clear();
            AppendVerbose(verbose_, *comparison_, line_, *table1_, *table2_);
            out_ << verbose_;
        }
        out_ << '\n';
        ++line_;
    }
    void EndUpdate() override {}

private:
    Output& out_;
    const Comparison* comparison_ = nullptr;
    const IndexTable* table1_ = nullptr;
    const IndexTable* table2_ = nullptr;
    std::size_t line_ = 0;
    std::string verbose_;
};

}  // namespace artidx
