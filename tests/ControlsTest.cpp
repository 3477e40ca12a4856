#include "widgets/Controls.h"
#include "SinkContract.h"
#include "widgets/RowListModel.h"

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

struct ModelFixture {
    ModelFixture()
        : tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal)
    {
    }
    RowListModel& sink() { return model; }
    std::vector<std::string> Rows() const { return ModelRows(model); }

    RowListModel model;
    QAbstractItemModelTester tester;
};

struct MemoFixture {
    TMemo& sink() { return memo; }
    std::vector<std::string> Rows() const
    {
        std::vector<std::string> lines;
        for (const QString& line : memo.toPlainText().split(QLatin1Char('\n')))
            lines.push_back(line.toStdString());
        return lines;
    }

    TMemo memo;
};

INSTANTIATE_TYPED_TEST_SUITE_P(Model, ListSinkContract, ModelFixture);
INSTANTIATE_TYPED_TEST_SUITE_P(Memo, ReportSinkContract, MemoFixture);

void Fill(ListSink& list, const std::vector<std::string>& rows)
{
    list.Clear();
    list.BeginUpdate();
    for (const auto& row : rows)
        list.Add(row);
    list.EndUpdate();
}

TEST(RowListModelTest, ShowsAnUpdateWithOneResetAndReplacesEarlierRows)
{
    ModelFixture fixture;
    Fill(fixture.model, {"a", "b", "c"});
    QSignalSpy resets(&fixture.model, &QAbstractItemModel::modelReset);
    QSignalSpy inserts(&fixture.model, &QAbstractItemModel::rowsInserted);
    fixture.model.Clear();
    fixture.model.BeginUpdate();
    fixture.model.Add("x");
    fixture.model.Add("y");
    EXPECT_EQ(fixture.model.rowCount(), 0) << "rows show before EndUpdate";
    fixture.model.EndUpdate();
    EXPECT_EQ(fixture.Rows(), (std::vector<std::string>{"x", "y"}));
    EXPECT_EQ(resets.count(), 2);  // Clear, then EndUpdate
    EXPECT_EQ(inserts.count(), 0);
}

TEST(RowListModelTest, AnswersDisplayOnlyAndHasNoChildren)
{
    ModelFixture fixture;
    Fill(fixture.model, {"Land: 0x0(leer)"});
    const QModelIndex first = fixture.model.index(0, 0);
    EXPECT_EQ(fixture.model.row(0), "Land: 0x0(leer)");
    EXPECT_FALSE(fixture.model.data(first, Qt::EditRole).isValid());
    EXPECT_FALSE(fixture.model.data(first, RowListModel::DifferenceRole).isValid());
    EXPECT_FALSE(fixture.model.data(first, Qt::ToolTipRole).isValid());
    EXPECT_EQ(fixture.model.rowCount(first), 0);
}

TEST(RowListModelTest, RowsAddedOutsideAnUpdateShowAtOnce)
{
    ModelFixture fixture;
    fixture.model.Add("one");
    fixture.model.Add("two");
    EXPECT_EQ(fixture.Rows(), (std::vector<std::string>{"one", "two"}));
}

TEST(TMemoTest, LinesOfAnUpdateAppearOnlyAtItsEnd)
{
    TMemo memo;
    memo.setPlainText(QStringLiteral("old report"));
    memo.BeginUpdate();
    memo.Clear();
    memo.Add("new line");
    EXPECT_EQ(memo.toPlainText(), QStringLiteral("old report"));
    memo.EndUpdate();
    EXPECT_EQ(memo.toPlainText(), QStringLiteral("new line"));
}

TEST(TMemoTest, UpdateWithoutClearAppends)
{
    TMemo memo;
    memo.setPlainText(QStringLiteral("first"));
    memo.BeginUpdate();
    memo.Add("second");
    memo.EndUpdate();
    EXPECT_EQ(memo.toPlainText(), QStringLiteral("first\nsecond"));
}

TEST(TMemoTest, IsReadOnlyButSelectableAndLetsTabLeave)
{
    TMemo memo;
    EXPECT_TRUE(memo.isReadOnly());
    EXPECT_TRUE(memo.tabChangesFocus());
    EXPECT_TRUE(memo.textInteractionFlags() & Qt::TextSelectableByKeyboard);
    EXPECT_TRUE(memo.textInteractionFlags() & Qt::TextSelectableByMouse);
}

TEST(TMemoTest, SettingTheReportMovesNoReadersCursor)
{
    TMemo memo;
    QSignalSpy moves(&memo, &TMemo::CursorMoved);
    memo.BeginUpdate();
    memo.Clear();
    memo.Add("a");
    memo.Add("b");
    memo.EndUpdate();
    memo.HighlightLine(1);
    EXPECT_EQ(moves.count(), 0);
    memo.SetCurrentLine(1);
    EXPECT_EQ(moves.count(), 1);
    EXPECT_EQ(memo.HighlightedLine(), 1);
    memo.BeginUpdate();
    memo.Clear();
    memo.EndUpdate();
    EXPECT_EQ(memo.HighlightedLine(), -1) << "a new report drops the old highlight";
}

TEST(RowListModelTest, FormatsTheRowsOfATableAndMarksTheDifferingOnes)
{
    ModelFixture fixture;
    IndexTable table1{};
    IndexTable table2{};
    table2[3].Size = 9;
    table2[0x4000].Position = -1;
    fixture.model.Clear();
    fixture.model.BeginUpdate();
    fixture.model.AddSlots(table2);
    fixture.model.EndUpdate();
    EXPECT_EQ(fixture.model.row(0x4000), "Art: 0x0(leer)");
    const QModelIndex row3 = fixture.model.index(3, 0);
    EXPECT_FALSE(fixture.model.data(row3, RowListModel::DifferenceRole).isValid()) << "no compare yet";

    Comparison comparison = CompareTables(table1, table2);
    fixture.model.SetCompared({&comparison, &table1, &table2});
    const auto kindOf = [&](int row) {
        return fixture.model.data(fixture.model.index(row, 0), RowListModel::DifferenceRole);
    };
    EXPECT_EQ(kindOf(3).toInt(), static_cast<int>(DifferenceKind::Size));
    EXPECT_EQ(kindOf(0x4000).toInt(), static_cast<int>(DifferenceKind::Existence));
    EXPECT_FALSE(kindOf(4).isValid());
    EXPECT_EQ(fixture.model.data(row3, Qt::ToolTipRole).toString().toStdString(),
              "Land 0x3 (slot 3)\nFile 1: Position 0x0, Size 0x0 (0), Extra 0x0\n"
              "File 2: Position 0x0, Size 0x9 (9), Extra 0x0");
    fixture.model.Clear();
    EXPECT_EQ(fixture.model.rowCount(), 0);
}

}  // namespace
}  // namespace artidx::test
