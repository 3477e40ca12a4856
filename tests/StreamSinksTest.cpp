/*
 * Runs the sink contract on the stream sinks and checks the exact text of a verbose report. The
 * sinks write to an Output built on a null pointer, and its Text(), split into lines, serves as
 * the rows.
 */
#include "cli/StreamSinks.h"
#include "SinkContract.h"

#include <sstream>

namespace artidx::test {
namespace {

std::vector<std::string> LinesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    // getline gives the same last line with or without its newline, so the check below looks at
    // the text itself.
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    EXPECT_TRUE(text.empty() || text.back() == '\n') << "last line is not ended";
    return lines;
}

template <class Sink>
struct StreamFixture {
    Sink& sink() { return sink_; }
    std::vector<std::string> Rows() const { return LinesOf(out_.Text()); }

    // Declared before sink_, which is built from it.
    Output out_{nullptr};
    Sink sink_{out_};
};

using StreamList = StreamFixture<StreamListSink>;
using StreamReport = StreamFixture<StreamReportSink>;

INSTANTIATE_TYPED_TEST_SUITE_P(Stream, ListSinkContract, StreamList);
INSTANTIATE_TYPED_TEST_SUITE_P(Stream, ReportSinkContract, StreamReport);

TEST(StreamReportSinkTest, FollowsEachDifferenceWithBothRecords)
{
    IndexTable table1{};
    IndexTable table2{};
    // Slot 0x150 differs in size, 0x800 against 0xA00. Slot 0x4000 has no position in table2 and
    // is reported as Art 0x0.
    table2[0x150] = {0, 0xA00, 0};
    table1[0x150].Size = 0x800;
    table2[0x4000].Position = -1;
    const Comparison comparison = CompareTables(table1, table2);
    Output out(nullptr);
    StreamReportSink verbose(out, comparison, table1, table2);
    WriteReport(verbose, comparison);
    EXPECT_EQ(out.Text(), "Land: Difference in SIZE :0x150\t(S:0x800) (S:0xA00)\n"
                          "Art: Difference in existance :0x0\t(S:0x0) (leer)\n");

    Output none(nullptr);
    const Comparison nothing;
    StreamReportSink empty(none, nothing, table1, table1);
    WriteReport(empty, nothing);
    EXPECT_EQ(none.Text(), "NO DIFFERENZES FOUND!\n");
}

}  // namespace
}  // namespace artidx::test
