/*
 * Checks two text helpers against tables of cases: ParseSlot, which turns what a user types into a
 * slot number or nothing, and Amount, which turns a byte count into a short size. The cases sit on
 * both sides of each limit.
 */
#include "index/Describe.h"

#include <gtest/gtest.h>

namespace artidx::test {
namespace {

struct ParseCase {
    const char* text;
    std::optional<std::size_t> slot;
};

class ParseSlotTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseSlotTest, ReadsTheSlotAUserNames) { EXPECT_EQ(ParseSlot(GetParam().text), GetParam().slot); }

// After Land or Art the number is hex with or without 0x, and Art adds 0x4000, so Art 3001 is
// 0x7001. A bare number is decimal unless it has 0x: 16385 is 0x4001, and 1A is refused. The last
// slot is 32766.
INSTANTIATE_TEST_SUITE_P(
    Texts, ParseSlotTest,
    ::testing::Values(ParseCase{"Land 1A", 0x1A}, ParseCase{"land 0x1a", 0x1A}, ParseCase{"LAND 3FFF", 0x3FFF},
                      ParseCase{"Art 3001", 0x7001}, ParseCase{"art 0X0", 0x4000}, ParseCase{"Art 3FFE", 0x7FFE},
                      ParseCase{"Land: 0x1A", 0x1A}, ParseCase{"  Art   10  ", 0x4010}, ParseCase{"16385", 0x4001},
                      ParseCase{"0", 0}, ParseCase{"32766", 32766}, ParseCase{"0x7FFE", 0x7FFE},
                      ParseCase{"Land 4000", std::nullopt}, ParseCase{"Art 3FFF", std::nullopt},
                      ParseCase{"32767", std::nullopt}, ParseCase{"-1", std::nullopt}, ParseCase{"Land", std::nullopt},
                      ParseCase{"land1a", 0x1A}, ParseCase{"Land:1A", 0x1A}, ParseCase{"ART 3001", 0x7001},
                      ParseCase{"Land 1G", std::nullopt}, ParseCase{"1A", std::nullopt}, ParseCase{"", std::nullopt},
                      ParseCase{"Art 99999999999999999999", std::nullopt}));

// Sizes read as a person reads them: to the nearest unit, and in the next unit once they round to it.
TEST(AmountTest, RoundsToTheNearestUnitShown)
{
    // Halves round up: 1535 is 1.499 KiB and shows as 1, 1536 as 2. 1048064 bytes are 1023.5 KiB,
    // which would round to 1024 and so move on to 1 MiB.
    const std::vector<std::pair<std::uint64_t, const char*>> cases = {
        {0, "0 bytes"},           {1, "1 byte"},           {1023, "1023 bytes"},
        {1024, "1 KiB"},          {1535, "1 KiB"},         {1536, "2 KiB"},
        {1048063, "1023 KiB"},    {1048064, "1 MiB"},      {314572800, "300 MiB"},
        {1073217535, "1023 MiB"}, {1073217536, "1.0 GiB"}, {1610612736, "1.5 GiB"},
        {2147287044, "2.0 GiB"},  {2040109465, "1.9 GiB"},
    };
    for (const auto& [bytes, text] : cases)
        EXPECT_EQ(Amount(bytes), text) << bytes;
}

}  // namespace
}  // namespace artidx::test
