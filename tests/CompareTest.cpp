/*
 * Checks how two index tables are compared and reported, from a single slot up to whole files on
 * disk. Tables or files are built from identical Present records, changed at chosen slots and
 * compared; the resulting Comparison is checked directly or through the text lines a
 * RecordingReport collects. The fixture for file runs also records the phase names passed to the
 * progress callback, so a failing load shows how far it came. File pairs go through both
 * CompareFiles and CompareIndexStreams, which must agree. Stepping and lookup are checked on a
 * Comparison filled by hand.
 */
#include "index/Compare.h"
#include "Fixtures.h"
#include "index/Lines.h"
#include "index/Loader.h"
#include "index/Result.h"

#include <gtest/gtest.h>

namespace artidx::test {
namespace {

// Baseline entry. Its Position is not -1, so the slot counts as present; setting Position to -1
// then gives an existence difference, and another Size gives a size difference.
constexpr IndexEntry Present{0x100, 0x40, 0};

// One slot, the entry each table gets there, and the full report expected. The name becomes part
// of the test name, so it must be unique in the suite and made of letters, digits or underscores.
struct SlotCase {
    const char* name;
    std::size_t slot;
    IndexEntry a;
    IndexEntry b;
    std::vector<std::string> report;
};

class SlotDifferenceTest : public ::testing::TestWithParam<SlotCase> {};

TEST_P(SlotDifferenceTest, ReportsWhatDiffersAtTheSlot)
{
    // Both tables start out equal in each slot, so a reported line can come only from the slot
    // overwritten next.
    auto table1 = MakeTable(Present);
    auto table2 = MakeTable(Present);
    (*table1)[GetParam().slot] = GetParam().a;
    (*table2)[GetParam().slot] = GetParam().b;
    Journal journal;
    RecordingReport report(journal);
    WriteReport(report, CompareTables(*table1, *table2));
    EXPECT_EQ(report.lines, GetParam().report);
}

// An existence line appears when exactly one Position is -1, and it suppresses the size check:
// {-1, 1} against {0, 2} reports existence alone. Otherwise the sizes are compared, even if both
// entries are absent. Other negative positions count as present, and the third field is ignored.
// Art numbers restart at slot 0x4000, so slot 0x7FFE is printed as 0x3FFE.
INSTANTIATE_TEST_SUITE_P(
    Slots, SlotDifferenceTest,
    ::testing::Values(
        SlotCase{"Identical", 5, Present, Present, {"NO DIFFERENZES FOUND!"}},
        SlotCase{"BothAbsentOtherSize", 5, {-1, -1, 0}, {-1, 0, 0}, {"Land: Difference in SIZE :0x5"}},
        SlotCase{"MinusTwoCountsAsPresent", 5, {-2, 8, 0}, {-1, 8, 0}, {"Land: Difference in existance :0x5"}},
        SlotCase{"AbsentAgainstPositionZero", 5, {-1, 8, 0}, {0, 8, 0}, {"Land: Difference in existance :0x5"}},
        SlotCase{"OnlyPositionAndExtraDiffer", 5, {1, 8, 2}, {9, 8, 3}, {"NO DIFFERENZES FOUND!"}},
        SlotCase{"BothNegativeButPresentSameSize", 5, {-2, 8, 0}, {-3, 8, 0}, {"NO DIFFERENZES FOUND!"}},
        SlotCase{"ExistenceHidesSize", 5, {-1, 1, 0}, {0, 2, 0}, {"Land: Difference in existance :0x5"}},
        SlotCase{"SizeComparedAsWholeValue", 5, {0, 0x10000, 0}, {0, 0, 0}, {"Land: Difference in SIZE :0x5"}},
        SlotCase{"LastLand", 0x3FFF, {0, 1, 0}, {0, 2, 0}, {"Land: Difference in SIZE :0x3FFF"}},
        SlotCase{"FirstArt", 0x4000, {0, 0x100, 0}, {0, 0x120, 0}, {"Art: Difference in SIZE :0x0"}},
        SlotCase{"LastArt", 0x7FFE, Present, {-1, 0x40, 0}, {"Art: Difference in existance :0x3FFE"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WriteReportTest, EverySlotDiffersGivesOneLinePerSlotInOrder)
{
    // Present against absent in all slots gives the longest possible report, 32767 lines.
    auto table1 = MakeTable(Present);
    auto table2 = MakeTable(EmptyEntry);
    Journal journal;
    RecordingReport report(journal);
    // A leftover line that must be gone afterwards. If WriteReport appended without clearing, the
    // comparison with the expected lines would fail at index 0.
    report.lines = {"an earlier report"};
    const Comparison comparison = CompareTables(*table1, *table2);
    EXPECT_EQ(comparison.CountOf(DifferenceKind::Existence), SlotCount);
    WriteReport(report, comparison);

    std::vector<std::string> expected;
    for (std::size_t slot = 0; slot < SlotCount; ++slot)
        expected.emplace_back(ExistenceLine(slot));
    EXPECT_EQ(report.lines, expected);
    // The order matters: clearing has to fall inside the update bracket, and EndUpdate has to come
    // after the last line. The count in the final entry is the number of lines held at that
    // moment, equal to SlotCount.
    EXPECT_EQ(journal, (Journal{"report BeginUpdate", "report Clear", "report EndUpdate after 32767 lines"}));
}

// Two files on disk, read and compared as the window does it, phase by phase.
class CompareRunTest : public ::testing::Test {
protected:
    // File b keeps Size 0x40 at slot 0x1A and loses only its Position, giving an existence
    // difference. At 0x4000 it stays present with 0x120 against 0x40, giving a size difference.
    CompareRunTest()
    {
        WriteIndex(dir / "a.mul", Records(SlotCount, Present));
        auto b = Records(SlotCount, Present);
        b[0x1A].Position = -1;
        b[0x4000].Size = 0x120;
        WriteIndex(dir / "b.mul", b);
    }

    // Runs a compare and appends each phase name to phases as it is announced. The names are
    // copied into strings, so they outlive the callback, and they stay available when CompareFiles
    // throws. A second call in the same test would add to the list, not replace it.
    SharedResult Run(const std::filesystem::path& file1, const std::filesystem::path& file2)
    {
        CompareProgress progress;
        progress.phase = [this](std::string_view phase) { phases.emplace_back(phase); };
        return CompareFiles(file1, file2, {}, progress);
    }
    // Takes names relative to the test's folder. A string literal picks this overload before the
    // path one, because it needs no conversion to a path object.
    SharedResult Run(const char* name1, const char* name2) { return Run(dir / name1, dir / name2); }
    // The failure of a run that must fail.
    CompareFailure Failure(const std::filesystem::path& file1, const std::filesystem::path& file2)
    {
        // Only CompareFailed is handled here; another exception type would leave the function and
        // fail the test. The failure is returned by value because the exception object ends with
        // the handler.
        try {
            Run(file1, file2);
        } catch (const CompareFailed& failed) {
            return failed.failure();
        }
        // ASSERT macros cannot be used in a function that returns a value, so the missing
        // exception is recorded as a non-fatal failure and a default CompareFailure goes back to
        // the caller.
        ADD_FAILURE() << "the compare did not fail";
        return {};
    }

    // Copies the table into a vector so that it can be compared with what Records returns.
    static std::vector<IndexEntry> Table(const IndexTable& table) { return {table.begin(), table.end()}; }

    // A member is built before the constructor body runs, which already writes files here.
    // GoogleTest creates a new fixture object for each test, so tests do not share files or
    // phases.
    TempDir dir;
    std::vector<std::string> phases;
};

TEST_F(CompareRunTest, NamesEachPhaseAndGivesBothTablesAndTheirDifferences)
{
    const SharedResult result = Run("a.mul", "b.mul");
    EXPECT_EQ(phases,
              (std::vector<std::string>{"Loading File 1", "Loading File 2", "Comparing Files", "Finished comparing"}));
    // Differences come in ascending slot order, each slot at most once.
    EXPECT_EQ(result->comparison.differences,
              (std::vector<SlotDifference>{{0x1A, DifferenceKind::Existence}, {0x4000, DifferenceKind::Size}}));
    // The result carries the tables as well as the differences. The entry still has Size 0x40, yet
    // it is listed as empty because Position -1 decides.
    EXPECT_EQ(std::string_view(ListingLine(0x1A, (*result->table2)[0x1A])), "Land: 0x1A(leer)");
    EXPECT_EQ(result->path1, FullPath(dir / "a.mul"));
}

TEST_F(CompareRunTest, SamePathTwiceFindsNoDifference)
{
    const SharedResult result = Run("a.mul", "a.mul");
    EXPECT_EQ(result->comparison.Count(), 0U);
    EXPECT_EQ(std::string_view(ReportLineAt(result->comparison, 0)), NoDifferencesLine);
}

TEST_F(CompareRunTest, SummaryCountsWholeRecordsOfShortFiles)
{
    // Slots 9 and up read as absent in the short file but are present in the other, so 32767 - 9 =
    // 32758 slots differ.
    WriteIndex(dir / "short.mul", Records(9, Present));
    const SharedResult result = Run("short.mul", "a.mul");
    const Comparison& summary = result->comparison;
    EXPECT_EQ((std::vector<std::size_t>{summary.wholeRecords1, summary.wholeRecords2, summary.Count()}),
              (std::vector<std::size_t>{9, SlotCount, SlotCount - 9}));
}

TEST_F(CompareRunTest, FailingFirstFileStopsWhileLoadingIt)
{
    // The second file exists, so the phase list ending at "Loading File 1" shows that the run
    // stopped before turning to it. Files are numbered from 1, and no table is handed over.
    const CompareFailure failure = Failure(dir / "missing.mul", dir / "b.mul");
    EXPECT_EQ(phases, std::vector<std::string>{"Loading File 1"});
    EXPECT_EQ(failure.file, 1);
    EXPECT_EQ(failure.message, "Cannot open file \"" + Utf8Text(FullPath(dir / "missing.mul")) + "\". " + NotFound());
    EXPECT_FALSE(failure.table1);
    EXPECT_FALSE(failure.table2);
}

TEST_F(CompareRunTest, ReadFailureIsNamedSo)
{
#ifdef __linux__
    // Opening this succeeds; reading from address 0 of our own memory fails.
    const CompareFailure failure = Failure(dir / "a.mul", "/proc/self/mem");
    EXPECT_EQ(failure.file, 2);
    EXPECT_EQ(failure.message, "Cannot read file \"/proc/self/mem\". Input/output error");
    // The table is dereferenced next, so a missing one has to end the test here.
    ASSERT_TRUE(failure.table1);
    EXPECT_EQ(Table(*failure.table1), Records(SlotCount, Present));
    EXPECT_EQ(phases, (std::vector<std::string>{"Loading File 1", "Loading File 2"}));
#else
    GTEST_SKIP() << "needs a file that opens but cannot be read";
#endif
}

TEST_F(CompareRunTest, FailingSecondFileKeepsTheFirstTable)
{
    const CompareFailure failure = Failure(dir / "a.mul", dir / "missing.mul");
    // "Comparing Files" is absent because the second load failed first. The table already read is
    // still passed on in the failure, complete and unchanged.
    EXPECT_EQ(phases, (std::vector<std::string>{"Loading File 1", "Loading File 2"}));
    EXPECT_EQ(failure.file, 2);
    ASSERT_TRUE(failure.table1);
    EXPECT_EQ(Table(*failure.table1), Records(SlotCount, Present));
    EXPECT_FALSE(failure.table2);
}

// Pairs of whole files and what the compare makes of them.
struct FilePairCase {
    const char* name;
    std::vector<std::pair<std::size_t, IndexEntry>> first;  // slots set apart from Present
    std::vector<std::pair<std::size_t, IndexEntry>> second;
    // Number of records kept in the first file. Changes to slots at or beyond it have no effect.
    std::size_t records1;
    std::size_t records2;
    std::vector<SlotDifference> differences;
};

class FilePairTest : public ::testing::TestWithParam<FilePairCase> {};

TEST_P(FilePairTest, YieldsTheDifferingSlotsInOrderAndTheRecordCounts)
{
    // Builds the full set of records, applies the changes and only then cuts it to length. A
    // change may therefore name a slot beyond the cut without writing out of range: FirstEmpty
    // sets slot 5 and then keeps 0 records.
    const auto file = [](const auto& changes, std::size_t records) {
        auto all = Records(SlotCount, Present);
        for (const auto& [slot, entry] : changes)
            all[slot] = entry;
        all.resize(records);
        return all;
    };
    TempDir dir;
    WriteIndex(dir / "1.mul", file(GetParam().first, GetParam().records1));
    WriteIndex(dir / "2.mul", file(GetParam().second, GetParam().records2));
    // The comparison is copied out, since the shared result returned here is released at the end
    // of the statement.
    const Comparison comparison = CompareFiles(dir / "1.mul", dir / "2.mul")->comparison;
    Journal journal;
    RecordingReport report(journal);
    WriteReport(report, comparison);

    EXPECT_EQ(comparison.differences, GetParam().differences);
    EXPECT_EQ(comparison.wholeRecords1, GetParam().records1);
    EXPECT_EQ(comparison.wholeRecords2, GetParam().records2);
    // The expected report is rebuilt from the differences, one line each in the same order, with
    // the single "nothing found" line standing in for an empty list.
    std::vector<std::string> lines;
    for (const SlotDifference& difference : comparison.differences)
        lines.emplace_back(ReportLine(difference));
    if (lines.empty())
        lines.emplace_back(NoDifferencesLine);
    EXPECT_EQ(report.lines, lines) << "the report is the result, line for line";

    // Read as streams, block by block, the two files compare the same.
    const IndexFile file1 = OpenIndex(dir / "1.mul");
    const IndexFile file2 = OpenIndex(dir / "2.mul");
    const Comparison streamed = CompareIndexStreams({file1.get(), "1"}, {file2.get(), "2"});
    EXPECT_EQ(streamed.differences, comparison.differences);
    EXPECT_EQ(streamed.wholeRecords1, comparison.wholeRecords1);
    EXPECT_EQ(streamed.wholeRecords2, comparison.wholeRecords2);
}

constexpr auto Existence = DifferenceKind::Existence;
constexpr auto Size = DifferenceKind::Size;

// In OneOfEachKind the second file has Position -2 at 0x4000, which still counts as present with
// an equal size, so only 0x1A and 0x150 are listed. With three records missing, slots 32764 to
// 32766 differ in existence.
INSTANTIATE_TEST_SUITE_P(Pairs, FilePairTest,
                         ::testing::Values(FilePairCase{"Equal", {}, {}, SlotCount, SlotCount, {}},
                                           FilePairCase{"OneOfEachKind",
                                                        {{0x1A, {-1, 0x40, 0}}},
                                                        {{0x150, {0x100, 0xA00, 0}}, {0x4000, {-2, 0x40, 0}}},
                                                        SlotCount,
                                                        SlotCount,
                                                        {{0x1A, Existence}, {0x150, Size}}},
                                           FilePairCase{"BothAbsentOtherSize",
                                                        {{0x7000, {-1, 0, 0}}},
                                                        {{0x7000, {-1, 5, 0}}},
                                                        SlotCount,
                                                        SlotCount,
                                                        {{0x7000, Size}}},
                                           FilePairCase{"SecondShortByThreeRecords",
                                                        {},
                                                        {},
                                                        SlotCount,
                                                        SlotCount - 3,
                                                        {{SlotCount - 3, Existence},
                                                         {SlotCount - 2, Existence},
                                                         {SlotCount - 1, Existence}}},
                                           FilePairCase{"AroundTheFirstBlockEnd",
                                                        {{5460, {0x100, 1, 0}}, {5461, {-1, 0x40, 0}}},
                                                        {},
                                                        SlotCount,
                                                        SlotCount,
                                                        {{5460, Size}, {5461, Existence}}},
                                           FilePairCase{"SecondEndsAtTheFirstBlockEnd",
                                                        {},
                                                        {{5459, {0x100, 2, 0}}},
                                                        SlotCount,
                                                        5461,
                                                        [] {
                                                            // The second file holds slots 0 to 5460. Slot 5459
                                                            // differs in size, 5460 is equal, and 5461 to 32766
                                                            // are absent there, which makes 1 + 27306
                                                            // differences.
                                                            std::vector<SlotDifference> all{{5459, Size}};
                                                            for (std::uint32_t slot = 5461; slot < SlotCount; ++slot)
                                                                all.push_back({slot, Existence});
                                                            return all;
                                                        }()},
                                           FilePairCase{"FirstEmpty",
                                                        {{5, {-1, -1, -1}}},
                                                        {},
                                                        0,
                                                        SlotCount,
                                                        [] {
                                                            // An empty file is valid input and reads as absent
                                                            // throughout, so all 32767 slots differ in
                                                            // existence.
                                                            std::vector<SlotDifference> all;
                                                            for (std::uint32_t slot = 0; slot < SlotCount; ++slot)
                                                                all.push_back({slot, Existence});
                                                            return all;
                                                        }()}),
                         [](const auto& info) { return std::string(info.param.name); });

// The start is a slot number, while the two expected values are positions in the list of
// differences. An empty optional means no selection as a start, and no such difference as a
// result.
struct StepCase {
    const char* name;
    std::optional<std::size_t> from;
    std::optional<std::size_t> next;  // positions in the differences at slots 5, 0x4000 and 0x7FFE
    std::optional<std::size_t> previous;
};

class StepTest : public ::testing::TestWithParam<StepCase> {};

TEST_P(StepTest, FindsTheNeighbouringDifferences)
{
    Comparison comparison;
    comparison.differences = {{5, Size}, {0x4000, Existence}, {0x7FFE, Size}};
    // The search is strict in both directions. From slot 5, itself a difference, the next is
    // position 1 and there is no previous one.
    EXPECT_EQ(comparison.NextAfter(GetParam().from), GetParam().next);
    EXPECT_EQ(comparison.PreviousBefore(GetParam().from), GetParam().previous);
}

// No start is not the same as slot 0: without one, the previous difference is the last in the list
// (2), whereas from slot 0 there is none.
INSTANTIATE_TEST_SUITE_P(Steps, StepTest,
                         ::testing::Values(StepCase{"FromNothing", std::nullopt, 0, 2}, StepCase{"FromSlot0", 0, 0, {}},
                                           StepCase{"FromTheFirst", 5, 1, {}}, StepCase{"Between", 0x100, 1, 0},
                                           StepCase{"FromTheMiddle", 0x4000, 2, 0},
                                           StepCase{"FromTheLast", 0x7FFE, {}, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CompareStreamsTest, StopsAtTheFirstDifferenceWhenAskedAndNamesAFailedRead)
{
    TempDir dir;
    auto records = Records(SlotCount, Present);
    WriteIndex(dir / "1.mul", records);
    records[3].Size = 1;
    // A second, later difference. Without it, a compare that ignored the stop flag would give the
    // same list.
    records[9000].Size = 1;
    WriteIndex(dir / "2.mul", records);
    const IndexFile file1 = OpenIndex(dir / "1.mul");
    const IndexFile file2 = OpenIndex(dir / "2.mul");
    EXPECT_EQ(CompareIndexStreams({file1.get(), "1"}, {file2.get(), "2"}, true).differences,
              (std::vector<SlotDifference>{{3, DifferenceKind::Size}}));
#ifndef _WIN32
    // A folder opens for reading here, and fails at the first read.
    const IndexFile folder{std::fopen(dir.path().c_str(), "rb")};
    ASSERT_NE(folder, nullptr);
    // A new handle is needed because the compare above has already moved the read position of
    // file1.
    const IndexFile file3 = OpenIndex(dir / "1.mul");
    // A failed read must raise an error and not pass for the end of a short file, which would turn
    // up as existence differences.
    EXPECT_THROW(CompareIndexStreams({folder.get(), "the folder"}, {file3.get(), "1"}), FileReadError);
#endif
}

TEST(ComparisonTest, FindsTheReportLineAndKindOfASlot)
{
    Comparison comparison;
    comparison.differences = {{5, Size}, {0x4000, Existence}};
    // IndexOf gives the position in the list, which is also the report line. Slots that do not
    // differ give no value, whether they lie before the first difference (0) or between two (6).
    EXPECT_EQ((std::vector<std::optional<std::size_t>>{comparison.IndexOf(5), comparison.IndexOf(0x4000),
                                                       comparison.IndexOf(6), comparison.IndexOf(0)}),
              (std::vector<std::optional<std::size_t>>{0, 1, std::nullopt, std::nullopt}));
    EXPECT_EQ(comparison.KindAt(0x4000), Existence);
    EXPECT_EQ(comparison.KindAt(4), std::nullopt);
    EXPECT_EQ(comparison.CountOf(Size), 1U);
}

}  // namespace
}  // namespace artidx::test
