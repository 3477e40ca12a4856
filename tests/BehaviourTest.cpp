// What the window does and says, without a display.
#include "Fixtures.h"
#include "behaviour/Bytes.h"
#include "behaviour/Colours.h"
#include "behaviour/CompareView.h"
#include "behaviour/Export.h"
#include "behaviour/Layout.h"
#include "behaviour/Paths.h"
#include "behaviour/Watch.h"
#include "behaviour/Words.h"
#include "index/Hex.h"

#include <gtest/gtest.h>

#include <tuple>

#include <fstream>
#include <sstream>

namespace artidx::test {
namespace {

// Differences at Land 0x1A (existence), Art 0x0 (size) and Art 0x3FFE (size).
class CompareViewTest : public ::testing::Test {
protected:
    // Table 1 holds one record in all its slots and table 2 is a copy with three changes, so most
    // expected values below follow from these three slots. Art numbers start at slot 0x4000: slot
    // 0x4000 is Art 0x0, and slot 0x7FFE, the last of the 32767, is Art 0x3FFE. A change to these
    // values shifts rows, report lines and overview pixels in many tests.
    CompareViewTest()
    {
        table1.fill({0x100, 0x40, 0});
        table2 = table1;
        // Position -1 makes a record absent; its Size stays 0x40, so the difference counts as
        // existence and not as size.
        table2[0x1A].Position = -1;
        table2[0x4000].Size = 0x120;
        table2[0x7FFE].Size = 0x99;
        view.ShowResult(ResultOf(table1, table2));
    }

    // The tests copy these tables and change the copies; ResultOf builds a new result from
    // whichever pair it is given.
    IndexTable table1{};
    IndexTable table2{};
    CompareView view;
};

// One step through the differences: the slot selected before, the direction, and the slot expected
// after. Where nothing moves, message is the text the view must show instead; in the other cases
// it stays empty and is not checked.
struct Step {
    // GoogleTest makes this the case's name, so it must be unique in the suite and hold no blanks
    // or punctuation.
    const char* name;
    std::optional<std::size_t> from;
    bool forward;
    std::optional<std::size_t> to;  // nullopt: nothing moves
    const char* message;
};

// Joins the prepared view with a Step. GoogleTest builds a new fixture for each case, so no
// selection or message carries over from one case to the next.
class StepTest : public CompareViewTest, public ::testing::WithParamInterface<Step> {};

TEST_P(StepTest, StepsToTheNeighbouringDifferenceOrSaysWhyNot)
{
    // An empty optional clears the selection, which is how the two cases that start from nothing
    // are set up.
    view.Select(GetParam().from);
    const bool moved = GetParam().forward ? view.Next() : view.Previous();
    EXPECT_EQ(moved, GetParam().to.has_value());
    // A refused step must leave the selection where it was, so the starting slot is expected when
    // there is no target.
    EXPECT_EQ(view.Selected(), GetParam().to ? GetParam().to : GetParam().from);
    if (!moved) {
        // The message comes as a single text, without the shorter forms a selected slot has.
        EXPECT_EQ(view.SlotTexts(), std::vector<std::string>{GetParam().message});
    }
}

// The start need not be a differing slot. From 0x100 the next difference is 0x4000, and from
// 0x5000 the previous one is 0x4000 too. With nothing selected, a step forward takes the first
// difference and a step back the last. Steps do not wrap round at either end.
INSTANTIATE_TEST_SUITE_P(
    Steps, StepTest,
    ::testing::Values(
        Step{"FirstFromNothing", std::nullopt, true, 0x1A, ""},
        Step{"LastFromNothing", std::nullopt, false, 0x7FFE, ""}, Step{"NextFromADifference", 0x1A, true, 0x4000, ""},
        Step{"NextFromBetween", 0x100, true, 0x4000, ""}, Step{"PreviousFromBetween", 0x5000, false, 0x4000, ""},
        Step{"NoneAfterTheLast", 0x7FFE, true, std::nullopt, "No more differences after this slot"},
        Step{"NoneBeforeTheFirst", 0x1A, false, std::nullopt, "No more differences before this slot"},
        Step{"NoneBeforeTheFirstFromAbove", 3, false, std::nullopt, "No more differences before this slot"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CompareViewTest, StepMessagesGiveWayToTheSelectedSlot)
{
    view.Select(0x7FFE);
    // 0x7FFE is the last difference, so this step fails and leaves its message in place of the
    // slot's texts.
    view.Next();
    ASSERT_EQ(view.SlotTexts().front(), "No more differences after this slot");
    view.Select(0x4000);
    // The same fact in three lengths, longest first. 0x4000 is the second of three differences,
    // and its Size goes from 0x40 to 0x120.
    EXPECT_EQ(view.SlotTexts(),
              (std::vector<std::string>{"Difference 2 of 3 · Art 0x0: Size 0x40 → 0x120",
                                        "2 of 3 · Art 0x0: Size 0x40 → 0x120", "Art 0x0: Size 0x40 → 0x120"}));
}

TEST_F(CompareViewTest, NothingToStepWithoutDifferencesOrACompare)
{
    // A table compared with itself gives a result with no differences, which must read differently
    // from a view that has had no result at all.
    view.ShowResult(ResultOf(table1, table1));
    EXPECT_FALSE(view.Next());
    EXPECT_EQ(view.SlotTexts().front(), "No slot differs");
    CompareView empty;
    EXPECT_FALSE(empty.Previous());
    EXPECT_EQ(empty.SlotTexts().front(), "Nothing compared yet");
    EXPECT_EQ(empty.RowCount(1), 0);
    // The mode is refused and false returned, since without a compare there are no differing slots
    // to list.
    EXPECT_FALSE(empty.SetDifferencesOnly(true)) << "nothing to show alone";
}

// Two records of one slot and the line expected for them. The values of a record stand in the
// order Position, Size, Extra.
struct ChangeCase {
    IndexEntry a;
    IndexEntry b;
    const char* text;
};

class DescribeChangeTest : public ::testing::TestWithParam<ChangeCase> {};

TEST_P(DescribeChangeTest, SaysWhatDiffersInOneLine)
{
    EXPECT_EQ(DescribeChange(GetParam().a, GetParam().b), GetParam().text);
}

// Position -1 is what makes a record absent: -2 still counts as present. When existence changes,
// the line says only that. Sizes are compared even when both records are absent, and -1 is then
// written as 0xFFFFFFFF. A change of Position and Extra alone, as in the last case, is no
// difference here.
INSTANTIATE_TEST_SUITE_P(Changes, DescribeChangeTest,
                         ::testing::Values(ChangeCase{{0, 0x800, 0}, {0, 0xA00, 0}, "Size 0x800 → 0xA00"},
                                           ChangeCase{{-1, 0x800, 0}, {0, 0x800, 0}, "absent → present"},
                                           ChangeCase{{-2, 0x800, 0}, {-1, 0x800, 0}, "present → absent"},
                                           ChangeCase{
                                               {-1, -1, 0}, {-1, 0, 0}, "Size 0xFFFFFFFF → 0x0 (absent in both)"},
                                           ChangeCase{{1, 8, 1}, {2, 8, 2}, "no difference"}));

TEST(SummaryTest, DetailsNameTheSlotAndBothRecords)
{
    // Slot 0x4001 is 16385, one past the first Art slot, so it is Art 0x1. The Size is given in
    // hex and, in brackets, as a signed decimal, so -1 shows as 0xFFFFFFFF (-1) and 0x800 as 2048.
    EXPECT_EQ(SlotDetails(0x4001, {-1, -1, -1}, {0x1000, 0x800, 7}),
              "Art 0x1 (slot 16385)\n"
              "File 1: absent: Position 0xFFFFFFFF, Size 0xFFFFFFFF (-1), Extra 0xFFFFFFFF\n"
              "File 2: Position 0x1000, Size 0x800 (2048), Extra 0x7");
}

TEST(SummaryTest, SummaryCountsByKindAndNamesAShortFile)
{
    Comparison comparison;
    EXPECT_EQ(DifferenceCountText(comparison), "No slot differs");
    // One difference takes the singular "slot differs", and a kind with no differences is still
    // counted, as 0.
    comparison.differences = {{1, DifferenceKind::Size}};
    EXPECT_EQ(DifferenceCountText(comparison), "1 slot differs: 0 in existence, 1 in size");
    comparison.differences.push_back({2, DifferenceKind::Existence});
    comparison.differences.push_back({3, DifferenceKind::Existence});
    EXPECT_EQ(DifferenceCountText(comparison), "3 slots differ: 2 in existence, 1 in size");
    EXPECT_EQ(ShortFileText(2, 100), "File 2 has 100 of 32767 records; the rest read as empty");
    // A file that holds the full number of records gives an empty text, so nothing is added to the
    // summary.
    EXPECT_EQ(ShortFileText(1, SlotCount), "");
}

TEST(WordsTest, FilledPutsEachArgumentInItsPlaceOnce)
{
    // Each case is a pattern, its arguments and the result. In the third case the argument itself
    // holds %2 and %1, which must come out unchanged: text put in is not searched for places
    // again. A place without an argument, such as %3 with one argument given, and a bare % stay as
    // written.
    const std::vector<std::tuple<std::string, std::vector<std::string>, std::string>> cases = {
        {"%1 of %2", {"3", "7"}, "3 of 7"},
        {"%2 before %1", {"a", "b"}, "b before a"},
        {"\"%1\" names no slot", {"50%2 %1"}, "\"50%2 %1\" names no slot"},
        {"100% and %3", {"x"}, "100% and %3"},
        {"ends in %", {"x"}, "ends in %"},
    };
    for (const auto& [text, arguments, filled] : cases) {
        // The views point into the strings of arguments, which live in the cases vector until the
        // test ends.
        const std::vector<std::string_view> views(arguments.begin(), arguments.end());
        std::string result;
        // A braced list has its length fixed in the source, so one and two arguments each need
        // their own call. A case with three arguments would need another branch, or its third
        // argument would be dropped.
        if (views.size() == 1)
            result = Filled(text, {views[0]});
        else
            result = Filled(text, {views[0], views[1]});
        EXPECT_EQ(result, filled) << text;
    }
}

TEST_F(CompareViewTest, TheWindowsOwnWordsGoThroughTheTranslator)
{
    // Translates a single text of a single context and hands the others back unchanged, so a wrong
    // context or a changed wording shows up as English.
    SetTranslator([](const char* context, const char* text) {
        return std::string(context) == "Summary" && std::string(text) == "No slot differs"
                   ? "Kein Slot unterscheidet sich"
                   : std::string(text);
    });
    view.ShowResult(ResultOf(table1, table1));
    EXPECT_FALSE(view.Next());
    // The translator is set outside the view and would stay in force for later tests, so it is
    // taken away here.
    SetTranslator({});
    // The message was translated when the step failed and kept as finished text, so it is still
    // German after the translator is gone. The next failed step makes it anew, in English.
    EXPECT_EQ(view.SlotTexts(), std::vector<std::string>{"Kein Slot unterscheidet sich"});
    EXPECT_FALSE(view.Next());
    EXPECT_EQ(view.SlotTexts(), std::vector<std::string>{"No slot differs"});
}

TEST_F(CompareViewTest, DifferencesOnlyMapsRowsToTheDifferingSlots)
{
    view.Select(0x4000);
    // From here on rows are not slots: row 0 is slot 0x1A, row 1 is 0x4000 and row 2 is 0x7FFE.
    // The selection stays on its slot and only its row number changes.
    ASSERT_TRUE(view.SetDifferencesOnly(true));
    EXPECT_EQ(view.RowCount(1), 3);
    EXPECT_EQ(view.RowCount(2), 3);
    EXPECT_EQ((std::vector<std::size_t>{view.SlotAt(0), view.SlotAt(1), view.SlotAt(2)}),
              (std::vector<std::size_t>{0x1A, 0x4000, 0x7FFE}));
    EXPECT_EQ(view.SelectedRow(), 1);
    EXPECT_EQ(view.RowOf(0x7FFE), 2);
    // Slot 5 does not differ, so it has no row in this mode.
    EXPECT_EQ(view.RowOf(5), std::nullopt);
    // The first argument is the file and the second the row. Slot 0x1A is absent in file 2, which
    // the list marks with (leer).
    EXPECT_EQ(std::string(view.RowText(2, 0)), "Land: 0x1A(leer)");
    EXPECT_EQ(view.KindAtRow(0), DifferenceKind::Existence);
    // 64 is 0x40, the Size file 1 has at the selected slot 0x4000; file 2 has 288 there.
    EXPECT_EQ(view.Caption(), "64");
    EXPECT_TRUE(view.SetDifferencesOnly(false));
    // With all slots listed again, the row number is the slot number.
    EXPECT_EQ(view.SelectedRow(), 0x4000);
    EXPECT_EQ(view.RowCount(1), static_cast<int>(SlotCount));
}

TEST_F(CompareViewTest, DifferencesOnlyMovesASelectionWithoutARowToTheNearestDifference)
{
    // A selected slot that loses its row moves on to the next difference after it. From 5 that is
    // 0x1A. From 0x5000 it is 0x7FFE, 0x2FFE slots further on, although 0x4000 is only 0x1000
    // slots back.
    for (const auto& [from, to] : std::vector<std::pair<std::size_t, std::size_t>>{{5, 0x1A}, {0x5000, 0x7FFE}}) {
        // The mode is still on from the case before, and it has to be off so that a slot without a
        // difference can be selected.
        view.SetDifferencesOnly(false);
        view.Select(from);
        view.SetDifferencesOnly(true);
        EXPECT_EQ(view.Selected(), to) << from;
    }
}

TEST_F(CompareViewTest, GoToTakesTheFormsPeopleTypeAndLeavesDifferencesOnlyForAHiddenSlot)
{
    view.SetDifferencesOnly(true);
    // GoTo returns nothing when it went there and the reason as text when it refused. Numbers are
    // read as hex without 0x, and the next call shows that small letters and a missing blank are
    // accepted too.
    EXPECT_EQ(view.GoTo("Art 3FFE"), std::nullopt);
    EXPECT_TRUE(view.DifferencesOnly()) << "a differing slot has a row";
    EXPECT_EQ(view.GoTo("land1a"), std::nullopt);
    // Slot 5 does not differ and so has no row among the differences; the view must go back to the
    // full list to show it.
    EXPECT_EQ(view.GoTo("Land 5"), std::nullopt);
    EXPECT_FALSE(view.DifferencesOnly());
    EXPECT_EQ(view.Selected(), 5U);
    // Art 0x4000 would be slot 0x8000, past the last slot 0x7FFE, so it is refused and the
    // selection stays on slot 5.
    const auto refused = view.GoTo("Art 4000");
    ASSERT_TRUE(refused);
    // A search backwards from position 0 can only match at the start, so this checks how the
    // message begins and leaves the rest of its wording free.
    EXPECT_EQ(refused->rfind("\"Art 4000\" names no slot.", 0), 0U);
    EXPECT_EQ(view.Selected(), 5U);
}

TEST_F(CompareViewTest, ReportLinesAndSlotsLeadToEachOther)
{
    std::vector<std::string> lines;
    for (std::size_t line = 0; line < ReportLineCount(view.Result()->comparison); ++line)
        lines.emplace_back(ReportLineAt(view.Result()->comparison, line));
    // These are the report's exact words, spelling included, and a program that reads the report
    // may depend on them. The lines come in slot order, one for each difference.
    EXPECT_EQ(lines, (std::vector<std::string>{"Land: Difference in existance :0x1A", "Art: Difference in SIZE :0x0",
                                               "Art: Difference in SIZE :0x3FFE"}));
    EXPECT_EQ(view.SlotOfReportLine(1), 0x4000U);
    EXPECT_EQ(view.SlotOfReportLine(3), std::nullopt);
    view.Select(0x7FFE);
    EXPECT_EQ(view.SelectedReportLine(), 2U);
    view.Select(3);
    EXPECT_EQ(view.SelectedReportLine(), std::nullopt);
}

TEST_F(CompareViewTest, ANewResultKeepsTheSelectedSlot)
{
    view.Select(0x100);
    auto changed = table2;
    // Adds a fourth difference between 0x1A and 0x4000. The selected slot keeps its number while
    // its text follows the new result, so it is now the second of four.
    changed[0x100].Size = 1;
    view.ShowResult(ResultOf(table1, changed));
    EXPECT_EQ(view.Selected(), 0x100U);
    EXPECT_EQ(view.SlotTexts().front(), "Difference 2 of 4 · Land 0x100: Size 0x40 → 0x1");
}

TEST_F(CompareViewTest, AFailedCompareListsWhatWasReadAndSaysWhy)
{
    view.Select(3);
    auto read = std::make_shared<const IndexTable>(table2);
    // File 2 failed after file 1 had been read, so the failure carries the table of file 1 and
    // none for file 2. The view lists what it was given and drops the old result.
    view.ShowFailure({2, "Cannot open file \"/x\". Is a directory", read, {}, "Is a directory", 0, FileAct::Other, {}});
    EXPECT_FALSE(view.Result());
    // Both sides are shared pointers, so this checks that the view lists the very table it was
    // handed and not a copy.
    EXPECT_EQ(view.Listed(1), read);
    EXPECT_FALSE(view.Listed(2));
    EXPECT_EQ(view.RowCount(1), static_cast<int>(SlotCount));
    EXPECT_EQ(view.RowCount(2), 0);
    EXPECT_EQ(view.KindAtRow(0x1A), std::nullopt) << "no marks without a compare";
    EXPECT_EQ(view.SummaryTexts(),
              (std::vector<std::string>{"The last compare failed: Cannot open file \"/x\". Is a directory",
                                        "Failed: File 2: Is a directory", "File 2: Is a directory"}))
        << "every short form keeps which file failed, and why";
    // With neither table read, both lists are empty. The selection survived the first failure
    // because file 1 was still listed, and goes now.
    view.ShowFailure({1, "gone", {}, {}, {}, 0, FileAct::Other, {}});
    EXPECT_EQ(view.RowCount(1), 0);
    EXPECT_EQ(view.Selected(), std::nullopt) << "no list has the slot any more";
}

TEST_F(CompareViewTest, SummaryShortensInStepsAndAlwaysNamesAShortFile)
{
    // The last two arguments are how many records each file held. Table 2 itself is complete, so
    // the three differences stay and the shortness is known from the count of 100 alone.
    view.ShowResult(ResultOf(table1, table2, SlotCount, 100));
    const auto texts = view.SummaryTexts();
    ASSERT_GE(texts.size(), 3U);
    EXPECT_EQ(texts.front(),
              "3 slots differ: 1 in existence, 2 in size. File 2 has 100 of 32767 records; the rest read as empty");
    EXPECT_EQ(texts.back(), "3: 1 existence, 2 size. File 2 is short") << "words give way, counts never";
    // A caller picks the longest form that fits, so each form must be shorter than the one before,
    // and each must still say which file is short.
    for (std::size_t i = 1; i < texts.size(); ++i) {
        EXPECT_LT(texts[i].size(), texts[i - 1].size());
        EXPECT_NE(texts[i].find("File 2"), std::string::npos);
    }
    view.ShowResult(ResultOf(table1, table1));
    EXPECT_EQ(view.SummaryTexts(), std::vector<std::string>{"No slot differs"});
}

TEST_F(CompareViewTest, SummaryNamesAFileLongerThanAnIndexInEveryForm)
{
    // A data file given for an index: its first records agree, so the report says no change.
    auto result = std::make_shared<CompareResult>(*ResultOf(table1, table1));
    // ResultOf gives a shared result, so it is copied above to change this one field. The tables
    // are equal; the view knows only from this count that the file is longer than an index.
    result->comparison.heldRecords1 = 15902067;
    view.ShowResult(result);
    const auto texts = view.SummaryTexts();
    ASSERT_GE(texts.size(), 2U);
    EXPECT_EQ(texts.front(), "No slot differs. File 1 holds 15902067 records; only the first 32767 are read");
    EXPECT_EQ(texts.back(), "No slot differs. File 1 is too long");
}

TEST_F(CompareViewTest, OneDifferenceDiffersInTheSingular)
{
    auto one = table1;
    one[0x4000].Size += 1;
    view.ShowResult(ResultOf(table1, one));
    const auto texts = view.SummaryTexts();
    // Looks for the short form anywhere in the list, as its place is not the point: the verb is
    // singular and the kind with no differences is left out.
    EXPECT_NE(std::find(texts.begin(), texts.end(), "1 differs in size"), texts.end())
        << ::testing::PrintToString(texts);
}

TEST_F(CompareViewTest, OverviewKeepsBothKindsVisibleAndClicksFindTheNearestDifference)
{
    auto all = table1;
    for (auto& entry : all)
        entry.Position = -1;
    // Even slots get a present record of another Size and odd slots stay absent. At 100 pixels
    // each pixel covers about 327 slots, so both kinds fall into every pixel.
    for (std::size_t slot = 0; slot < SlotCount; slot += 2)
        all[slot] = {0x100, 7, 0};  // every other slot differs in size, the rest in existence
    view.ShowResult(ResultOf(table1, all));
    const auto lanes = view.Overview(100);
    ASSERT_EQ(lanes.size(), 100U);
    for (const std::uint8_t lane : lanes)
        EXPECT_EQ(lane, ExistenceMark | SizeMark);
    EXPECT_EQ(view.OverviewLanes(), 2);
    // Neighbouring pixels with the same mark are joined into one run, separately for each lane:
    // existence in lane 0, size in lane 1.
    const auto whole = view.OverviewRuns(lanes);
    ASSERT_EQ(whole.size(), 2U) << "one run a lane, the whole height";
    EXPECT_EQ(std::tie(whole[0].mark, whole[0].lane, whole[0].top, whole[0].height),
              std::make_tuple(ExistenceMark, 0, 0, 100));
    EXPECT_EQ(std::tie(whole[1].mark, whole[1].lane, whole[1].top, whole[1].height),
              std::make_tuple(SizeMark, 1, 0, 100));

    view.ShowResult(ResultOf(table1, table2));
    const auto sparse = view.Overview(1000);
    // A slot's pixel is slot * height / SlotCount, rounded down. For height 1000, slot 0x1A falls
    // on pixel 0, 0x4000 on 500 and 0x7FFE on 999, so three pixels are marked and 997 are empty.
    EXPECT_EQ(sparse[std::size_t{0x1A} * 1000 / SlotCount], ExistenceMark);
    EXPECT_EQ(sparse[std::size_t{0x4000} * 1000 / SlotCount], SizeMark);
    EXPECT_EQ(std::count(sparse.begin(), sparse.end(), 0), 997);
    const auto runs = view.OverviewRuns(sparse);
    ASSERT_EQ(runs.size(), 3U);
    // Each difference marks a single pixel, but its run is drawn two high.
    for (const auto& run : runs)
        EXPECT_EQ(run.height, 2) << "a lone difference still shows";
    EXPECT_EQ(runs[0].top, static_cast<int>(std::size_t{0x1A} * 1000 / SlotCount));
    EXPECT_EQ(view.DifferenceAtOverview(0, 1000), 0x1AU);
    // Pixel 600 stands for about slot 19660. 0x4000 is 3276 slots away and 0x7FFE over 13000, so
    // the click goes to 0x4000.
    EXPECT_EQ(view.DifferenceAtOverview(600, 1000), 0x4000U);
    EXPECT_EQ(view.DifferenceAtOverview(999, 1000), 0x7FFEU);
    view.ShowResult(ResultOf(table1, table1));
    EXPECT_EQ(view.DifferenceAtOverview(10, 100), std::nullopt);
}

// Watching: stamps as the result took them, then as they are now.
struct WatchCase {
    const char* name;
    // Whether the path fields still name the files the result was made from.
    bool sameFields;
    std::optional<FileStamp> now2;  // nullopt: as read
    WatchAction action;
    const char* notice;
};

// Runs one check for each case against a pair that has just begun to watch, so no earlier notice
// plays a part.
class WatchTest : public ::testing::TestWithParam<WatchCase> {};

// The stamp taken when the files were read. The cases differ from it in single values: 2000 for
// 1000 is a file written to, 8 for 7 a file replaced by a rename with all else equal, and a
// default stamp is a file that is gone.
const FileStamp Read{true, true, 393204, 1000, 7};

TEST_P(WatchTest, ComparesAgainOnlyWhatTheFieldsStillName)
{
    CompareResult result;
    result.path1 = "/data/a.mul";
    result.path2 = "/data/b.mul";
    result.stamp1 = Read;
    result.stamp2 = Read;
    WatchedPair pair;
    // Watch returns a notice about what it cannot follow; an empty text means both files are
    // watched.
    EXPECT_EQ(pair.Watch(result), "");
    // "/data/./b.mul" is another spelling of the watched path and must count as the same file, so
    // the check cannot compare the texts alone. A path that names another file turns a new compare
    // into a mere notice.
    const WatchVerdict verdict = pair.Check({"/data/a.mul", GetParam().sameFields ? "/data/./b.mul" : "/data/c.mul"},
                                            {Read, GetParam().now2.value_or(Read)});
    EXPECT_EQ(verdict.action, GetParam().action);
    EXPECT_EQ(verdict.notice, GetParam().notice);
}

// A changed file is compared again only while the fields still name it. A file that is gone gives
// a notice in any case, since there is nothing to compare with, and the old result stays on show.
INSTANTIATE_TEST_SUITE_P(
    Cases, WatchTest,
    ::testing::Values(
        WatchCase{"Unchanged", true, std::nullopt, WatchAction::None, ""},
        WatchCase{"Written", true, FileStamp{true, true, 393204, 2000, 7}, WatchAction::CompareAgain,
                  "The second file changed on disk and was compared again"},
        WatchCase{"ReplacedByRename", true, FileStamp{true, true, 393204, 1000, 8}, WatchAction::CompareAgain,
                  "The second file changed on disk and was compared again"},
        WatchCase{"WrittenWhileTheFieldNamesAnother", false, FileStamp{true, true, 12, 2000, 7}, WatchAction::Notice,
                  "The second file changed on disk, but the fields name other files now; the result shown is out of "
                  "date"},
        WatchCase{"Gone", true, FileStamp{}, WatchAction::Notice,
                  "The second file is gone from disk; the result shown is of the last compare"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WatchedPairTest, AFileBackAsItWasClearsTheNoticeAndAPipeIsNeverWatched)
{
    CompareResult result;
    result.path1 = "/data/a.mul";
    result.path2 = "/data/pipe";
    result.stamp1 = Read;
    // The second value false marks something that is not a plain file, so its other values say
    // nothing about its content.
    result.stamp2 = {true, false, 0, 5, 9};
    WatchedPair pair;
    EXPECT_EQ(pair.Watch(result), "The second file is not a plain file, so its changes on disk are not followed");
    const std::vector<std::filesystem::path> fields = {"/data/a.mul", "/data/pipe"};
    EXPECT_EQ(pair.Check(fields, {FileStamp{}, FileStamp{}}).action, WatchAction::Notice);
    // The first file has the very stamp it was read with, yet this is a notice and not None: the
    // pair remembers that it reported the file gone and now takes that back. The checks in this
    // test therefore depend on their order.
    const WatchVerdict back = pair.Check(fields, {Read, FileStamp{}});
    EXPECT_EQ(back.action, WatchAction::Notice);
    EXPECT_EQ(back.notice, "The files are back on disk as they were compared");
    // The pipe's stamp went from 5 to 6 and is ignored; with the earlier notice already cleared,
    // nothing is left to report.
    EXPECT_EQ(pair.Check(fields, {Read, FileStamp{true, false, 0, 6, 9}}).action, WatchAction::None)
        << "a pipe says nothing of its changes";
    const WatchVerdict first = pair.Check(fields, {FileStamp{true, true, 1, 1, 7}, FileStamp{}});
    EXPECT_EQ(first.action, WatchAction::CompareAgain) << "the other file is still watched";
}

TEST(WatchedPairTest, DataFilesAreWatchedWithTheIndexes)
{
    CompareResult result;
    result.path1 = "/data/a.mul";
    result.path2 = "/data/b.mul";
    result.data1 = "/data/a.dat";
    result.data2 = "/data/b.dat";
    result.stamp1 = result.stamp2 = result.dataStamp1 = result.dataStamp2 = Read;
    // The result must say that the data was compared; its data paths and stamps are then watched
    // beside those of the indexes.
    result.comparison.dataCompared = true;
    WatchedPair pair;
    pair.Watch(result);
    ASSERT_EQ(pair.Paths().size(), 4U);
    const FileStamp written{true, true, 393204, 2000, 7};
    // The stamps are in the order of Paths(): both indexes, then both data files. The fourth one
    // changed, which is why the notice speaks of the second data file.
    const WatchVerdict verdict = pair.Check(pair.Paths(), {Read, Read, Read, written});
    EXPECT_EQ(verdict.action, WatchAction::CompareAgain);
    EXPECT_EQ(verdict.notice, "The second data file changed on disk and was compared again");
    // The fields name just the two indexes, but four stamps are given still, since the stamps
    // belong to the watched paths and not to the fields.
    EXPECT_EQ(pair.Check({"/data/a.mul", "/data/b.mul"}, {Read, Read, Read, written}).action, WatchAction::Notice)
        << "the data fields no longer name the data files";
}

// A path as typed or pasted and the path it stands for, with /home/me as the home folder.
struct PathCase {
    const char* name;
    const char* text;
    const char* meant;
};

class PathTextTest : public ::testing::TestWithParam<PathCase> {};

TEST_P(PathTextTest, TakesPathsAsPeoplePasteThem)
{
    EXPECT_EQ(PathTextAsMeant(GetParam().text, "/home/me"), GetParam().meant);
}

// One pair of quotes is taken off, and only when both are there; a file: URL inside them is then
// read as a URL. The URL of a drive loses the slash before the letter, and the URL of a share
// keeps its server as //server. Only ~ followed by a slash is the home folder, and blanks are kept
// since a file name may hold them.
INSTANTIATE_TEST_SUITE_P(
    Forms, PathTextTest,
    ::testing::Values(PathCase{"Plain", "/data/art idx.mul", "/data/art idx.mul"},
                      PathCase{"Quoted", "\"/data/art idx.mul\"", "/data/art idx.mul"},
                      PathCase{"OnlyOnePairOfQuotes", "\"\"/a.mul\"\"", "\"/a.mul\""},
                      PathCase{"LoneQuoteStays", "\"/a.mul", "\"/a.mul"},
                      PathCase{"FileUrl", "file:///data/art%20idx.mul", "/data/art idx.mul"},
                      PathCase{"FileUrlOfADrive", "file:///C:/art/a.mul", "C:/art/a.mul"},
                      PathCase{"FileUrlOfAShare", "file://server/share/a.mul", "//server/share/a.mul"},
                      PathCase{"QuotedFileUrl", "\"file:///data/a.mul\"", "/data/a.mul"},
                      PathCase{"Home", "~/art/a.mul", "/home/me/art/a.mul"},
                      PathCase{"OtherUsersHomeStays", "~bob/a.mul", "~bob/a.mul"},
                      PathCase{"BlanksStay", " /a.mul ", " /a.mul "},
                      PathCase{"WindowsPathStays", R"(c:\_armor\artidx.mul)", R"(c:\_armor\artidx.mul)"}),
    [](const auto& info) { return std::string(info.param.name); });

// The watch compares these with the files it watches: a data field alone named is no data file
// to watch, and no error either.
TEST(FieldPathsTest, DataFilesCountOnlyWhenTheirFieldsShowAndNameBoth)
{
    // Calls with fixed index fields and returns how many paths are named: two for the indexes, and
    // two more for the data files when they count.
    const auto count = [](bool shown, const char* data1, const char* data2) {
        return FieldPaths("~/a.mul", "b.mul", shown, data1, data2, "/home/me").size();
    };
    EXPECT_EQ(count(true, "a.dat", "b.dat"), 4U);
    EXPECT_EQ(count(true, "a.dat", ""), 2U);
    EXPECT_EQ(count(false, "a.dat", "b.dat"), 2U);
    // The expected path is made by AbsolutePath as well, so the test does not depend on how the
    // system writes an absolute path.
    EXPECT_EQ(FieldPaths("~/a.mul", "b.mul", false, "", "", "/home/me").front(), AbsolutePath("~/a.mul", "/home/me"));
}

TEST(ExportTest, SavesTheReportAsTextJsonOrCsvAndNeverOverAComparedFile)
{
    TempDir dir;
    IndexTable table1{};
    table1.fill({0x100, 0x40, 3});
    IndexTable table2 = table1;
    table2[0x1A].Position = -1;
    table2[0x4000].Size = 0x120;
    auto result = std::make_shared<CompareResult>(*ResultOf(table1, table2));
    // Only a.mul is written to disk. b.mul stays a mere name, which the refusal further down
    // relies on.
    result->path1 = WriteIndex(dir / "a.mul", std::vector<IndexEntry>(table1.begin(), table1.end()));
    result->path2 = dir / "b.mul";

    // Text and CSV end their lines as the system's own programs do: CR LF on Windows.
    const std::string end = OnWindows ? "\r\n" : "\n";
    // A name without an ending takes the format given as the second choice; .csv and .txt below
    // override it.
    SaveReport(*result, dir / "report", FormatForFile(dir / "report", ReportFormat::Text));
    EXPECT_EQ(ReadFile(dir / "report"),
              "Land: Difference in existance :0x1A" + end + "Art: Difference in SIZE :0x0" + end);
    SaveReport(*result, dir / "report.csv", FormatForFile(dir / "report.csv", ReportFormat::Text));
    EXPECT_EQ(ReadFile(dir / "report.csv"), "slot,group,number,kind,position1,size1,extra1,position2,size2,extra2" + end
                                                + "26,Land,0x1A,existence,256,64,3,-1,64,3" + end
                                                + "16384,Art,0x0,size,256,64,3,256,288,3" + end);
    SaveReport(*result, dir / "report.txt", FormatForFile(dir / "report.txt", ReportFormat::Json));
    EXPECT_EQ(ReadFile(dir / "report.txt"), ReadFile(dir / "report")) << "the name's ending wins";
    SaveReport(*result, dir / "report.out", ReportFormat::Json);
    const std::string json = ReadFile(dir / "report.out");
    EXPECT_EQ(json.rfind("{\"files\":[{\"path\":", 0), 0U);
    EXPECT_NE(json.find("\"counts\":{\"existence\":1,\"size\":1,\"total\":2}"), std::string::npos);

    // Kept to show that the refused save did not touch the file, which an error raised after
    // opening it for writing would have done.
    const std::string before = ReadFile(dir / "a.mul");
    // The extra "." spells the same file in another way, so comparing the path texts would not be
    // enough to notice it.
    EXPECT_THROW(SaveReport(*result, dir / "." / "a.mul", ReportFormat::Text), SaveError);
    EXPECT_EQ(ReadFile(dir / "a.mul"), before);
    EXPECT_THROW(SaveReport(*result, dir / "b.mul", ReportFormat::Text), SaveError) << "even before it exists";
    EXPECT_THROW(SaveReport(*result, dir / "no-folder" / "r.txt", ReportFormat::Text), SaveError);
}

TEST(ExportTest, AStoppedDataCompareSaysSoInEveryForm)
{
    TempDir dir;
    IndexTable table{};
    table.fill({0, 4, 0});
    auto result = std::make_shared<CompareResult>(*ResultOf(table, table));
    result->path1 = dir / "a.mul";
    result->path2 = dir / "b.mul";
    result->comparison.dataCompared = true;
    // 300 of 1000 bytes compared gives the 30% in the reports, and 0x21 is the first slot not
    // compared, written as 33 where the number is decimal.
    result->comparison.partial = DataPartial{300, 1000, 0x21, true};
    const std::string end = OnWindows ? "\r\n" : "\n";
    EXPECT_EQ(ReportText(*result), "NO DIFFERENZES FOUND!" + end
                                       + "Partial report: Data compare stopped at 30%; no slot from Land 0x21 on was "
                                         "compared for content."
                                       + end);
    const std::string csv = ReportCsv(*result);
    // Cuts off the heading line. With no differences the stop is the only row, its position, size
    // and extra columns left empty.
    EXPECT_EQ(csv.substr(csv.find(end) + end.size()), "33,Land,0x21,stopped,,,,,," + end);
    EXPECT_NE(ReportJson(*result).find(R"("partial":{"stopped":true,"percent":30,"nextSlot":33,)"
                                       R"("bytesCompared":300,"bytesToCompare":1000})"),
              std::string::npos)
        << ReportJson(*result);
}

// A slot of 2048 bytes whose bytes differ in three runs: 4 at 0x10, 100 at 0x1A0, 1 at 0x700.
class BytesBrowserTest : public ::testing::Test {
protected:
    BytesBrowserTest()
    {
        std::string first(2048, 'a');
        // The values run from 0 to 250 and start again, so a byte's value follows from its offset
        // and the copied bytes can be worked out by hand.
        for (std::size_t i = 0; i < first.size(); ++i)
            first[i] = static_cast<char>(i % 251);
        std::string second = first;
        for (const auto& [at, count] : {std::pair{0x10, 4}, {0x1A0, 100}, {0x700, 1}})
            for (int i = 0; i < count; ++i) {
                const auto offset = static_cast<std::size_t>(at) + static_cast<std::size_t>(i);
                // The complement differs from the byte whatever its value, so each run has exactly
                // the length listed.
                second[offset] = static_cast<char>(~first[offset]);
            }
        WriteFile(dir / "1.dat", first);
        WriteFile(dir / "2.dat", second.substr(0, 2000));
        auto table1 = MakeTable({-1, 0, 0});
        auto table2 = MakeTable({-1, 0, 0});
        (*table1)[0x1A] = (*table2)[0x1A] = {0, 2048, 0};
        (*table1)[0x1B] = {0, 2048, 0};
        (*table2)[0x1B] = {0, 2000, 0};
        auto made = std::make_shared<CompareResult>(*ResultOf(*table1, *table2));
        made->data1 = dir / "1.dat";
        made->data2 = dir / "2.dat";
        // Both data files end up with 2048 bytes, as slot 0x1A needs. Slot 0x1B is shorter on the
        // second side because its record says 2000, not because the file ends there.
        WriteFile(dir / "2.dat", second);
        result = made;
    }

    // Declared first and so destroyed last, after the browser that reads files in it.
    TempDir dir;
    SharedResult result;
    BytesBrowser browser;
};

TEST_F(BytesBrowserTest, OpensAtTheFirstRunAndStepsRunByRunOrByteByByte)
{
    EXPECT_EQ(browser.Open(*result, 0x1A), "");
    EXPECT_EQ(browser.Cursor(), 0x10U);
    // The runs hold 4 + 100 + 1 = 105 differing bytes.
    EXPECT_EQ(browser.SummaryLine(), "3 runs, 105 of 2048 bytes differ; run 1 of 3 at 0x10");
    // Each step gives the direction and the offset reached, or nothing where the step is refused.
    // The third step fails at 0x700 and leaves the cursor there, so the fourth goes back to 0x1A0.
    const std::vector<std::pair<bool, std::optional<std::uint64_t>>> steps = {
        {true, 0x1A0}, {true, 0x700}, {true, std::nullopt}, {false, 0x1A0}, {false, 0x10}, {false, std::nullopt}};
    std::uint64_t at = 0x10;
    for (const auto& [forward, to] : steps) {
        EXPECT_EQ(browser.StepRun(forward), to.has_value());
        at = to.value_or(at);
        EXPECT_EQ(browser.Cursor(), at);
    }
    EXPECT_EQ(browser.SummaryLine(), "No differing run before this one");
    browser.StepRun(true);
    EXPECT_EQ(browser.SummaryLine(), "3 runs, 105 of 2048 bytes differ; run 2 of 3 at 0x1A0");
    // Steps to the next differing byte inside the same run, where StepRun would have gone on to
    // 0x700.
    EXPECT_TRUE(browser.StepByte(true));
    EXPECT_EQ(browser.Cursor(), 0x1A1U) << "Alt+F7 keeps the byte-by-byte step";
    // 0x300 lies between the second run, which ends at 0x203, and the third at 0x700, so the
    // summary names the byte and not a run.
    browser.Place(0x300, 0, false);
    EXPECT_EQ(browser.SummaryLine(), "3 runs, 105 of 2048 bytes differ; byte 0x300");

    // A new slot starts at its own first difference; past the shorter side, one run to the end.
    browser.Open(*result, 0x1B);
    EXPECT_EQ(browser.Cursor(), 0x10U);
    browser.StepRun(false);
    EXPECT_EQ(browser.Cursor(), 0x10U);
    // The steps go to 0x1A0, 0x700 and then 2000, where the shorter side ends. The 48 bytes from
    // there to 2048 count as differing, which makes 105 + 48 = 153.
    for (int i = 0; i < 3; ++i)
        browser.StepRun(true);
    EXPECT_EQ(browser.Cursor(), 2000U);
    EXPECT_EQ(browser.SummaryLine(), "4 runs, 153 of 2048 bytes differ; run 4 of 4 at 0x7D0");
}

TEST_F(BytesBrowserTest, OneCursorOnBothSidesMarksAndCopiesEitherSide)
{
    browser.Open(*result, 0x1A);
    browser.Place(0x1A0, 1, false);
    // The last argument true extends the selection from where the cursor was placed before; both
    // ends belong to it.
    browser.Place(0x1A3, 1, true);
    EXPECT_EQ(browser.Selection(), (std::pair<std::uint64_t, std::uint64_t>{0x1A0, 0x1A3}));
    EXPECT_EQ(browser.Side(), 1);
    // A row holds 16 bytes, so offset 0x1A0 begins row 0x1A.
    const int row = 0x1A;
    for (const int side : {0, 1}) {
        // These bytes all differ, and 0x1A3 is also selected. The order is thus cursor before
        // selection before difference, and 0x1A4, just past the selection, shows as differing.
        EXPECT_EQ(browser.MarkAt(row, side, 3), BytesBrowser::Mark::Cursor) << "the same byte in both files";
        EXPECT_EQ(browser.MarkAt(row, side, 1), BytesBrowser::Mark::Selected);
        EXPECT_EQ(browser.MarkAt(row, side, 4), BytesBrowser::Mark::Differs);
        EXPECT_EQ(browser.MarkAt(0, side, 0), BytesBrowser::Mark::None);
    }
    // 0x1A0 is 416, 416 % 251 = 165 = 0xA5: file 1 holds a5 a6 a7 a8, file 2 their complements.
    EXPECT_EQ(browser.Copy(0, BytesBrowser::CopyForm::Hex), "a5 a6 a7 a8");
    EXPECT_EQ(browser.Copy(1, BytesBrowser::CopyForm::Hex), "5a 59 58 57");
    // The name is made from the slot and the file number, so copies from both sides can stand in
    // one source file.
    EXPECT_EQ(browser.Copy(0, BytesBrowser::CopyForm::CArray),
              "const unsigned char land_0x1a_file1[4] = {\n    0xa5, 0xa6, 0xa7, 0xa8,\n};\n");
    browser.Place(0, 0, false);
    browser.Place(2047, 0, true);
    const auto whole = browser.Copy(0, BytesBrowser::CopyForm::CArray);
    ASSERT_TRUE(whole);
    // One line opens the array and one closes it. 2048 bytes at twelve a line need 171 lines, the
    // last with 8 bytes: (2048 + 11) / 12 rounds up.
    EXPECT_EQ(std::count(whole->begin(), whole->end(), '\n'), 2 + (2048 + 11) / 12) << "twelve a line";

    browser.Place(0x20, 0, false);
    EXPECT_EQ(browser.TopRow(0, 20), 0) << "the cursor's row is in view";
    // The first argument is the row now at the top and the second how many rows fit. Offset 0x20
    // is row 2; above row 100 it is out of view, so the top moves to two rows before it, which is
    // 0.
    EXPECT_EQ(browser.TopRow(100, 20), 0);
    browser.Place(0x700, 0, false);
    EXPECT_EQ(browser.TopRow(0, 20), 0x70 - 2) << "with a little before it";
}

// Light and dark bases, with the selection colours the usual themes pair them with.
class ColourTest : public ::testing::TestWithParam<std::pair<Rgb, Rgb>> {};

TEST_P(ColourTest, MarksHighlightAndSelectionStandApart)
{
    const auto [base, highlight] = GetParam();
    const MarkColours marks = MarkColoursFor(base, highlight);
    EXPECT_GE(Contrast(marks.existence, base), MarkContrast);
    EXPECT_GE(Contrast(marks.size, base), MarkContrast);
    EXPECT_GE(Contrast(marks.existence, marks.size), MarkContrast);
    EXPECT_GE(Contrast(marks.line, base), MarkContrast);
    EXPECT_GE(Contrast(marks.line, highlight), MarkContrast);
    EXPECT_GE(Contrast(marks.existence, marks.existenceText), 4.5) << "text on a mark stays readable";
    EXPECT_GE(Contrast(marks.size, marks.sizeText), 4.5);
    EXPECT_GE(Contrast(marks.line, marks.lineText), 4.5);
    for (const auto& [mark, text] : {std::pair{marks.content, marks.contentText},
                                     {marks.outside, marks.outsideText},
                                     {marks.conflict, marks.conflictText},
                                     {marks.already, marks.alreadyText}}) {
        EXPECT_GE(Contrast(mark, base), MarkContrast);
        EXPECT_GE(Contrast(mark, text), 4.5);
    }
    // A conflict stands apart from the selection and from the marks beside it in a review.
    for (const Rgb& other : {highlight, marks.existence, marks.content})
        EXPECT_GE(Contrast(marks.conflict, other), MarkContrast);
    // Against a base, the first's changes and the second's, which the user tells apart to merge.
    for (const auto& [mark, text] : {std::pair{marks.firstOnly, marks.firstOnlyText},
                                     {marks.secondOnly, marks.secondOnlyText},
                                     {marks.bothAlike, marks.bothAlikeText}}) {
        EXPECT_GE(Contrast(mark, base), MarkContrast);
        EXPECT_GE(Contrast(mark, text), 4.5);
    }
    EXPECT_GE(Contrast(marks.firstOnly, marks.secondOnly), MarkContrast);
    EXPECT_EQ(marks.Back(DifferenceKind::SecondOnly), marks.secondOnly);
    EXPECT_EQ(marks.Text(DifferenceKind::BothAlike), marks.bothAlikeText);
}

INSTANTIATE_TEST_SUITE_P(Themes, ColourTest,
                         ::testing::Values(std::pair{Rgb{255, 255, 255}, Rgb{48, 140, 198}},
                                           std::pair{Rgb{36, 36, 36}, Rgb{21, 83, 158}},
                                           std::pair{Rgb{30, 30, 30}, Rgb{42, 130, 218}},
                                           std::pair{Rgb{240, 240, 240}, Rgb{0, 120, 215}}));

TEST(ContrastTest, FollowsTheStandardFormula)
{
    // The WCAG ratio is (lighter + 0.05) / (darker + 0.05) on relative luminance: 1.05 / 0.05 = 21
    // for white on black, and 1 for two equal colours.
    EXPECT_DOUBLE_EQ(Contrast({0, 0, 0}, {255, 255, 255}), 21.0);
    EXPECT_DOUBLE_EQ(Contrast({10, 20, 30}, {10, 20, 30}), 1.0);
}

// A slot's bytes: 20 in the first file, 18 in the second, differing at byte 3 and past the
// second's end.
TEST(SlotBytesTest, RowsMarkTheDifferingBytesAndStepsFindThem)
{
    const TempDir dir;
    std::string first(20, 'a');
    // A byte that cannot be printed, to see it shown as a middle dot in the text column.
    first[1] = '\x01';
    std::string second = first.substr(0, 18);
    second[3] = 'b';
    WriteFile(dir / "first.dat", first);
    WriteFile(dir / "second.dat", second);
    auto table1 = MakeTable({-1, 0, 0});
    auto table2 = MakeTable({-1, 0, 0});
    (*table1)[5] = {0, 20, 0};
    (*table2)[5] = {0, 18, 0};
    auto result = std::make_shared<CompareResult>(*ResultOf(*table1, *table2));
    result->data1 = dir / "first.dat";
    result->data2 = dir / "second.dat";

    SlotBytes bytes;
    EXPECT_EQ(bytes.SetSlot(*result, 5), "");
    // 20 bytes at 16 a row take two rows; the longer side decides.
    EXPECT_EQ(bytes.RowCount(), 2);
    const SlotBytes::Row& row = bytes.RowAt(0);
    EXPECT_EQ(row.Text(0), "a\u00B7aaaaaaaaaaaaaa");
    EXPECT_FALSE(row.Differs(0, 2));
    EXPECT_TRUE(row.Differs(0, 3));
    // Column 2 of row 1 is byte 16 + 2 = 18. The byte counts as differing on the first file's side
    // too.
    EXPECT_TRUE(bytes.RowAt(1).Differs(0, 2)) << "the second file has no byte 18";

    // The search leaves out the byte it starts from, and with no start it begins at the first
    // byte. From 18 backwards it passes over the equal bytes down to 3.
    EXPECT_EQ(bytes.FindDifference(std::nullopt, true), std::optional<std::uint64_t>(3));
    EXPECT_EQ(bytes.FindDifference(3, true), std::optional<std::uint64_t>(18));
    EXPECT_EQ(bytes.FindDifference(19, true), std::nullopt);
    EXPECT_EQ(bytes.FindDifference(18, false), std::optional<std::uint64_t>(3));
    EXPECT_EQ(bytes.FindDifference(3, false), std::nullopt);
    EXPECT_EQ(Hex(0x3D), "3D");
    EXPECT_EQ(Hex(0x10, 8), "00000010");

    // The grid both faces draw: offset, file 1's bytes and text, file 2's bytes and text.
    const SlotBytes::Row& last = bytes.RowAt(1);
    // Each entry is a column, its title, its text in row 1 and the byte offset it stands for. Row
    // 1 begins at byte 16. The second file ends after byte 17, so its column 2 is empty but still
    // stands for offset 18. The offset and text columns stand for no single byte.
    const std::vector<std::tuple<int, std::string, std::string, std::optional<std::uint64_t>>> columns = {
        {0, "Offset", "00000010", std::nullopt},
        {1, "0", "61", 16},
        {BytesGrid::TextColumn1, "File 1", "aaaa", std::nullopt},
        {BytesGrid::FirstColumn2 + 1, "1", "61", 17},
        {BytesGrid::FirstColumn2 + 2, "2", "", 18},
        {BytesGrid::TextColumn2, "File 2", "aa", std::nullopt}};
    for (const auto& [column, title, text, offset] : columns) {
        SCOPED_TRACE(column);
        EXPECT_EQ(BytesGrid::Title(column), title);
        EXPECT_EQ(BytesGrid::CellText(last, column), text) << "nothing past a file's end";
        EXPECT_EQ(BytesGrid::OffsetAt(1, column), offset);
    }
    // One offset column, then 16 byte columns and a text column for each file: 1 + 17 + 17.
    EXPECT_EQ(BytesGrid::Columns, 35);
}

// A window's place and the place expected for it, each as left, top, width and height.
struct KeepCase {
    const char* name;
    Box window;
    Box kept;
};

class KeptWithinTest : public ::testing::TestWithParam<KeepCase> {};

TEST_P(KeptWithinTest, KeepsAWindowWholeOnTheWorkArea)
{
    EXPECT_EQ(KeptWithin(GetParam().window, {0, 0, 1280, 800}), GetParam().kept);
}

// A window that fits is left alone. One reaching down to 129 + 718 = 847 moves up to 800 - 718 =
// 82 and keeps its size. One larger than the area is cut to the area's size and put at its corner.
INSTANTIATE_TEST_SUITE_P(Places, KeptWithinTest,
                         ::testing::Values(KeepCase{"FitsAndStays", {232, 129, 698, 492}, {232, 129, 698, 492}},
                                           KeepCase{"OffTheBottomMovesUp", {232, 129, 1042, 718}, {232, 82, 1042, 718}},
                                           KeepCase{"OffTheLeftMovesIn", {-50, 10, 400, 300}, {0, 10, 400, 300}},
                                           KeepCase{"LargerShrinks", {10, 10, 1400, 900}, {0, 0, 1280, 800}}),
                         [](const auto& info) { return std::string(info.param.name); });

// A bytes window of 900 × 560 beside a main window, on a work area of 1920 × 1040.
class BesidePlaceTest : public ::testing::TestWithParam<KeepCase> {};

TEST_P(BesidePlaceTest, OpensBesideTheWindowWhereItFitsElseOverItsCentre)
{
    EXPECT_EQ(BesidePlace(GetParam().window, 900, 560, {0, 0, 1920, 1040}), GetParam().kept);
}

// To the right if 100 + 698 + 900 = 1698 fits into 1920; else to the left, 1000 - 900 = 100. With
// room on neither side it is centred: 400 + 1100 / 2 - 900 / 2 = 500 across and 100 + 700 / 2 -
// 560 / 2 = 170 down. In the last case the top moves from 700 to 1040 - 560 = 480 to stay on the
// area.
INSTANTIATE_TEST_SUITE_P(Places, BesidePlaceTest,
                         ::testing::Values(KeepCase{"RightOfIt", {100, 100, 698, 492}, {798, 100, 900, 560}},
                                           KeepCase{"LeftOfIt", {1000, 100, 698, 492}, {100, 100, 900, 560}},
                                           KeepCase{"OverItsCentre", {400, 100, 1100, 700}, {500, 170, 900, 560}},
                                           KeepCase{"KeptOnTheArea", {100, 700, 698, 492}, {798, 480, 900, 560}}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace artidx::test
