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
    EXPECT_EQ(memo.Count(), 1U);
    memo.EndUpdate();
    EXPECT_EQ(memo.toPlainText(), QStringLiteral("new line"));
}

TEST(TMemoTest, UpdateWithoutClearAppends)
{
    TMemo memo;
    memo.setPlainText(QStringLiteral("first"));
    memo.BeginUpdate();
    memo.Add("second");
    EXPECT_EQ(memo.Count(), 2U);
    memo.EndUpdate();
    EXPECT_EQ(memo.toPlainText(), QStringLiteral("first\nsecond"));
    memo.Clear();
    EXPECT_EQ(memo.Count(), 0U);
}

}  // namespace
}  // namespace artidx::test
