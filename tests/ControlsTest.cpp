#include "widgets/Controls.h"
#include "Fixtures.h"
#include "behaviour/CompareView.h"
#include "widgets/RowListModel.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QSignalSpy>

namespace artidx::test {
namespace {

std::vector<std::string> ModelRows(const QAbstractItemModel& model)
{
    std::vector<std::string> rows;
    for (int r = 0; r < model.rowCount(); ++r)
        rows.push_back(model.data(model.index(r, 0)).toString().toStdString());
    return rows;
}

// A report of two lines: Land 0x1A differs in existence, Art 0x0 in size.
SharedResult TwoLines()
{
    auto table1 = MakeTable({0x100, 0x40, 0});
    auto table2 = MakeTable({0x100, 0x40, 0});
    (*table2)[0x1A].Position = -1;
    (*table2)[0x4000].Size = 0x120;
    // Both edits are in the second table, so each slot differs in one way, and the report has one
    // line for each in slot order.
    return ResultOf(*table1, *table2);
}

TEST(TMemoTest, ShowsTheReportOfACompareOrNone)
{
    TMemo memo;
    QAbstractItemModelTester tester(memo.model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    memo.ShowReport(TwoLines());
    EXPECT_EQ(memo.toPlainText(), QStringLiteral("Land: Difference in existance :0x1A\nArt: Difference in SIZE :0x0"));
    memo.Clear();
    EXPECT_EQ(memo.LineCount(), 0);
    // A compare without differences still gives one line, unlike Clear, which leaves none.
    memo.ShowReport(ResultOf(*MakeTable(), *MakeTable()));
    EXPECT_EQ(memo.toPlainText(), QStringLiteral("NO DIFFERENZES FOUND!"));
}

TEST(TMemoTest, IsReadOnlyButSelectableAndLetsTabLeave)
{
    TMemo memo;
    memo.ShowReport(TwoLines());
    EXPECT_EQ(memo.editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_FALSE(memo.model()->flags(memo.model()->index(0, 0)) & Qt::ItemIsEditable);
    EXPECT_EQ(memo.selectionMode(), QAbstractItemView::ExtendedSelection);
    EXPECT_FALSE(memo.tabKeyNavigation());
}

TEST(TMemoTest, SettingTheReportMovesNoReadersCursor)
{
    TMemo memo;
    QSignalSpy moves(&memo, &TMemo::CursorMoved);
    memo.ShowReport(TwoLines());
    // HighlightLine moves the mark without emitting CursorMoved; only SetCurrentLine, which stands
    // for a reader's move, is counted.
    memo.HighlightLine(1);
    EXPECT_EQ(moves.count(), 0);
    memo.SetCurrentLine(1);
    EXPECT_EQ(moves.count(), 1);
    EXPECT_EQ(memo.HighlightedLine(), 1);
    memo.ShowReport(TwoLines());
    EXPECT_EQ(memo.HighlightedLine(), -1) << "a new report drops the old highlight";
}

struct ModelFixture {
    // The members exist before this body runs, so the tester already watches when SetView is
    // called. They go in reverse order: tester, then model, then the view it points to.
    ModelFixture()
    {
        table2[3].Size = 9;
        table2[0x4000].Position = -1;
        model.SetView(&view, 2);
    }
    std::vector<std::string> Rows() const { return ModelRows(model); }
    QVariant KindOf(int row) const { return model.data(model.index(row, 0), RowListModel::DifferenceRole); }

    IndexTable table1{};
    IndexTable table2{};
    CompareView view;
    RowListModel model;
    QAbstractItemModelTester tester{&model, QAbstractItemModelTester::FailureReportingMode::Fatal};
};

TEST(RowListModelTest, ListsNothingBeforeACompare)
{
    ModelFixture fixture;
    EXPECT_EQ(fixture.model.rowCount(), 0);
}

TEST(RowListModelTest, FormatsTheRowsOfItsSideAndMarksTheDifferingOnes)
{
    ModelFixture fixture;
    QSignalSpy resets(&fixture.model, &QAbstractItemModel::modelReset);
    fixture.view.ShowResult(ResultOf(fixture.table1, fixture.table2));
    fixture.model.Reset();
    // One reset over both calls: ShowResult on the view does not reset the model, so Reset has to
    // follow it.
    EXPECT_EQ(resets.count(), 1);
    ASSERT_EQ(fixture.model.rowCount(), static_cast<int>(SlotCount));
    // Art numbers restart at zero, so slot 0x4000 reads as Art 0x0.
    EXPECT_EQ(fixture.model.row(0x4000), "Art: 0x0(leer)");
    EXPECT_EQ(fixture.model.row(3), "Land: 0x3(S:0x9)");
    EXPECT_EQ(fixture.KindOf(3).toInt(), static_cast<int>(DifferenceKind::Size));
    EXPECT_EQ(fixture.KindOf(0x4000).toInt(), static_cast<int>(DifferenceKind::Existence));
    EXPECT_FALSE(fixture.KindOf(4).isValid());
    const QModelIndex row3 = fixture.model.index(3, 0);
    EXPECT_FALSE(fixture.model.data(row3, Qt::EditRole).isValid());
    // A list row has no children, so the count below a valid index is zero.
    EXPECT_EQ(fixture.model.rowCount(row3), 0);
    EXPECT_EQ(fixture.model.data(row3, Qt::ToolTipRole).toString().toStdString(),
              "Land 0x3 (slot 3)\nFile 1: Position 0x0, Size 0x0 (0), Extra 0x0\n"
              "File 2: Position 0x0, Size 0x9 (9), Extra 0x0");
}

TEST(RowListModelTest, DifferencesOnlyShowsOneRowPerDifferingSlot)
{
    ModelFixture fixture;
    fixture.view.ShowResult(ResultOf(fixture.table1, fixture.table2));
    fixture.view.SetDifferencesOnly(true);
    fixture.model.Reset();
    EXPECT_EQ(fixture.Rows(), (std::vector<std::string>{"Land: 0x3(S:0x9)", "Art: 0x0(leer)"}));
    // Row 1 is the second differing slot, so SlotAt must map it back to 0x4000.
    EXPECT_EQ(fixture.model.SlotAt(1), 0x4000U);
    EXPECT_EQ(fixture.KindOf(1).toInt(), static_cast<int>(DifferenceKind::Existence));
}

}  // namespace
}  // namespace artidx::test
