#include "cli/StreamSinks.h"
#include "SinkContract.h"

#include <sstream>

namespace artidx::test {
namespace {

std::vector<std::string> LinesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    EXPECT_TRUE(text.empty() || text.back() == '\n') << "last line is not ended";
    return lines;
}

template <class Sink>
struct StreamFixture {
    Sink& sink() { return sink_; }
    std::vector<std::string> Rows() const { return LinesOf(out_.str()); }

    std::ostringstream out_;
    Sink sink_{out_};
};

using StreamList = StreamFixture<StreamListSink>;
using StreamReport = StreamFixture<StreamReportSink>;

INSTANTIATE_TYPED_TEST_SUITE_P(Stream, ListSinkContract, StreamList);
INSTANTIATE_TYPED_TEST_SUITE_P(Stream, ReportSinkContract, StreamReport);

}  // namespace
}  // namespace artidx::test
