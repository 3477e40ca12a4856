/*
 * Pins down, character by character, the text built for hexadecimal numbers, listing rows and
 * report lines. Each group has a struct for its cases, a parameterized test that formats one case,
 * and a table of values at the edges of the ranges. The names in the tables become part of the
 * test names, so they must be unique within a table and use only letters, digits and underscores.
 */
#include "index/Lines.h"

#include <gtest/gtest.h>

#include <string>

namespace artidx {
namespace {

struct HexCase {
    const char* name;
    std::uint32_t value;
    const char* text;
};

class HexTextTest : public ::testing::TestWithParam<HexCase> {};

TEST_P(HexTextTest, WritesUppercaseDigitsWithoutLeadingZeros)
{
    // Made a std::string so that the characters are compared and not two pointers.
    EXPECT_EQ(std::string(HexText(GetParam().value)), GetParam().text);
}

// 26 is 1 * 16 + 10 and gives "0x1A"; the values with the top bit set show that the number is
// treated as unsigned.
INSTANTIATE_TEST_SUITE_P(Values, HexTextTest,
                         ::testing::Values(HexCase{"Zero", 0, "0x0"}, HexCase{"OneDigit", 0xF, "0xF"},
                                           HexCase{"TwoDigits", 26, "0x1A"}, HexCase{"RoundNumber", 0x100, "0x100"},
                                           HexCase{"MinusOne", 0xFFFFFFFFU, "0xFFFFFFFF"},
                                           HexCase{"TopBitOnly", 0x80000000U, "0x80000000"}),
                         [](const auto& info) { return std::string(info.param.name); });

struct ListingCase {
    const char* name;
    std::size_t slot;
    IndexEntry entry;
    const char* line;
};

class ListingLineTest : public ::testing::TestWithParam<ListingCase> {};

TEST_P(ListingLineTest, LabelsTheSlotAndShowsItsState)
{
    // Slots below 0x4000 are land and keep their number; from there on they are art, counted from
    // zero again, so 0x4005 becomes 0x5. A negative position gives "leer" whatever the size, and a
    // size of -1 is shown as 0xFFFFFFFF.
    EXPECT_EQ(std::string(ListingLine(GetParam().slot, GetParam().entry)), GetParam().line);
}

INSTANTIATE_TEST_SUITE_P(
    Slots, ListingLineTest,
    ::testing::Values(ListingCase{"AbsentFirstLand", 0, {-1, 77, 0}, "Land: 0x0(leer)"},
                      ListingCase{"LastLand", 0x3FFF, {0x1000, 0x240, 0}, "Land: 0x3FFF(S:0x240)"},
                      ListingCase{"PositionZeroIsPresent", 0x4005, {0, 0x2A0, 0}, "Art: 0x5(S:0x2A0)"},
                      ListingCase{"SizeMinusOne", 0x7FFE, {5, -1, 0}, "Art: 0x3FFE(S:0xFFFFFFFF)"},
                      ListingCase{"AnyNegativePositionIsEmpty", 0x4000, {-2, 8, 0}, "Art: 0x0(leer)"},
                      ListingCase{"SizeZero", 0x1A, {1, 0, 0}, "Land: 0x1A(S:0x0)"},
                      ListingCase{"LowestPosition", 1, {INT32_MIN, 1, 0}, "Land: 0x1(leer)"}),
    [](const auto& info) { return std::string(info.param.name); });

// One slot with both of its report lines, so that the two cannot disagree on kind or number.
struct ReportCase {
    const char* name;
    std::size_t slot;
    const char* existence;
    const char* size;
};

class ReportLineTest : public ::testing::TestWithParam<ReportCase> {};

TEST_P(ReportLineTest, NamesTheKindAndItemNumber)
{
    EXPECT_EQ(std::string(ExistenceLine(GetParam().slot)), GetParam().existence);
    EXPECT_EQ(std::string(SizeLine(GetParam().slot)), GetParam().size);
}

// The cases sit on both sides of the border: 0x3FFF is the last land slot, 0x4000 becomes art 0x0,
// and the last slot gives 0x7FFE - 0x4000 = 0x3FFE. The wording is matched exactly, spelling
// included.
INSTANTIATE_TEST_SUITE_P(
    Slots, ReportLineTest,
    ::testing::Values(
        ReportCase{"FirstLand", 0, "Land: Difference in existance :0x0", "Land: Difference in SIZE :0x0"},
        ReportCase{"Land", 0x1A, "Land: Difference in existance :0x1A", "Land: Difference in SIZE :0x1A"},
        ReportCase{"LastLand", 0x3FFF, "Land: Difference in existance :0x3FFF", "Land: Difference in SIZE :0x3FFF"},
        ReportCase{"FirstArt", 0x4000, "Art: Difference in existance :0x0", "Art: Difference in SIZE :0x0"},
        ReportCase{"LastArt", 0x7FFE, "Art: Difference in existance :0x3FFE", "Art: Difference in SIZE :0x3FFE"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace artidx
