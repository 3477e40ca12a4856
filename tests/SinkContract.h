/*
 * Two typed suites push known rows through a sink and compare them with what the fixture reads
 * back. Each test takes the sink from its own fixture, fills it between BeginUpdate and EndUpdate,
 * and looks at Rows() after that. Order, blank rows and non-ASCII text have to survive the trip.
 * The table test expects AddSlots to give the same rows as adding ListingLine's text slot by slot.
 */
#pragma once

// What every list and report sink must do, whatever it shows the rows on. An implementation
// joins in with a fixture type that offers sink() and Rows() and instantiates both suites.
#include "index/IndexTable.h"
#include "index/Lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace artidx::test {

inline std::vector<std::string> SampleRows()
{
    return {"Land: 0x0(leer)", "", "Art: 0x3FFE(S:0xFFFFFFFF)", "Ärt: ünïcödé (S:0x1)"};
}

inline std::vector<std::string> EveryListingRow()
{
    std::vector<std::string> rows;
    rows.reserve(SlotCount);
    // Position repeats -1, 0, 1, so slots without a position are mixed with slots that have one.
    // The cast comes before the subtraction: slot 0 gives -1, not a wrapped unsigned value.
    for (std::size_t slot = 0; slot < SlotCount; ++slot)
        rows.emplace_back(
            ListingLine(slot, {static_cast<std::int32_t>(slot % 3) - 1, static_cast<std::int32_t>(slot), 0}));
    return rows;
}

template <class Fixture>
class ListSinkContract : public ::testing::Test {
protected:
    Fixture fixture;
};
TYPED_TEST_SUITE_P(ListSinkContract);

TYPED_TEST_P(ListSinkContract, HoldsTheRowsOfOneFillInOrder)
{
    auto& list = this->fixture.sink();
    list.Clear();
    list.BeginUpdate();
    for (const auto& row : SampleRows())
        list.Add(row);
    list.EndUpdate();
    EXPECT_EQ(this->fixture.Rows(), SampleRows());
}

TYPED_TEST_P(ListSinkContract, HoldsAWholeTableOfRows)
{
    auto& list = this->fixture.sink();
    list.Clear();
    list.BeginUpdate();
    const auto rows = EveryListingRow();
    for (const auto& row : rows)
        list.Add(row);
    list.EndUpdate();
    EXPECT_EQ(this->fixture.Rows(), rows);
}

TYPED_TEST_P(ListSinkContract, ListsATableSlotBySlot)
{
    auto& list = this->fixture.sink();
    IndexTable table{};
    // The formula has to stay the same as in EveryListingRow, whose rows are the expected result.
    for (std::size_t slot = 0; slot < SlotCount; ++slot)
        table[slot] = {static_cast<std::int32_t>(slot % 3) - 1, static_cast<std::int32_t>(slot), 0};
    list.Clear();
    list.BeginUpdate();
    list.AddSlots(table);
    list.EndUpdate();
    EXPECT_EQ(this->fixture.Rows(), EveryListingRow());
}

// gtest rejects a test of the suite that is left out of this list.
REGISTER_TYPED_TEST_SUITE_P(ListSinkContract, HoldsTheRowsOfOneFillInOrder, HoldsAWholeTableOfRows,
                            ListsATableSlotBySlot);

template <class Fixture>
class ReportSinkContract : public ::testing::Test {
protected:
    Fixture fixture;
};
TYPED_TEST_SUITE_P(ReportSinkContract);

TYPED_TEST_P(ReportSinkContract, HoldsTheLinesOfOneRunInOrder)
{
    auto& report = this->fixture.sink();
    report.BeginUpdate();
    report.Clear();
    for (const auto& line : SampleRows())
        report.Add(line);
    report.EndUpdate();
    EXPECT_EQ(this->fixture.Rows(), SampleRows());
}

REGISTER_TYPED_TEST_SUITE_P(ReportSinkContract, HoldsTheLinesOfOneRunInOrder);

}  // namespace artidx::test
