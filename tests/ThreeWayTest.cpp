// Two pairs against their base, slot by slot: who changed each slot, by the records alone and
// with the data files, held to a small model of each kind of edit.
#include "index/ThreeWay.h"
#include "Fixtures.h"
#include "index/Loader.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace artidx::test {
namespace {

// An index and its data file, built slot by slot: a picture's bytes go at the data's end.
struct Pair {
    std::vector<IndexEntry> records = Records(SlotCount, {-1, 0, 0});
    std::string data = std::string(64, 'z');

    Pair& Put(std::size_t slot, const std::string& bytes, std::int32_t extra = 0)
    {
        records[slot] = {static_cast<std::int32_t>(data.size()), static_cast<std::int32_t>(bytes.size()), extra};
        data += bytes;
        return *this;
    }
};

// Writes the pair as NAME.mul and NAME.dat, and reads its table back as a compare takes it.
std::unique_ptr<IndexTable> Written(const TempDir& dir, const Pair& pair, const std::string& name)
{
    WriteIndex(dir / (name + ".mul"), pair.records);
    WriteFile(dir / (name + ".dat"), pair.data);
    return ReadIndex(dir / (name + ".mul")).table;
}

constexpr std::size_t Slot = 0x20;

struct ThreeWayCase {
    const char* name;
    // The base, then the first and the second, each made from a copy of the base.
    std::function<void(Pair& base)> base;
    std::function<void(Pair& first, Pair& second)> edit;
    Change withData;
    Change byRecords;
};

void PrintTo(const ThreeWayCase& c, std::ostream* out) { *out << c.name; }

class ThreeWayTest : public ::testing::TestWithParam<ThreeWayCase> {};

TEST_P(ThreeWayTest, SaysWhoChangedTheSlot)
{
    const ThreeWayCase& c = GetParam();
    TempDir dir;
    Pair base;
    base.Put(0x10, "a picture nobody touches");
    c.base(base);
    Pair first = base;
    Pair second = base;
    c.edit(first, second);
    const auto b = Written(dir, base, "base");
    const auto f = Written(dir, first, "first");
    const auto s = Written(dir, second, "second");
    DataReader baseData(dir / "base.dat");
    DataReader firstData(dir / "first.dat");
    DataReader secondData(dir / "second.dat");
    const ThreeWayComparison withData = CompareThreePairs(*b, *f, *s, {baseData, firstData, secondData});
    EXPECT_TRUE(withData.dataCompared);
    EXPECT_EQ(withData.ChangeAt(Slot), c.withData) << ChangeName(withData.ChangeAt(Slot));
    EXPECT_EQ(withData.ChangeAt(0x10), Change::Nobody);
    EXPECT_EQ(withData.changes.size(), c.withData == Change::Nobody ? 0U : 1U) << "no slot but the one edited";
    const ThreeWayComparison records = CompareThreeTables(*b, *f, *s);
    EXPECT_FALSE(records.dataCompared);
    EXPECT_EQ(records.ChangeAt(Slot), c.byRecords) << ChangeName(records.ChangeAt(Slot));
}

const auto Drawn = [](Pair& base) { base.Put(Slot, "the installed picture"); };
const auto Empty = [](Pair&) {};

INSTANTIATE_TEST_SUITE_P(
    Slots, ThreeWayTest,
    ::testing::Values(
        ThreeWayCase{"NobodyChangedIt", Drawn, [](Pair&, Pair&) {}, Change::Nobody, Change::Nobody},
        ThreeWayCase{"TheFirstRedrewIt", Drawn, [](Pair& f, Pair&) { f.Put(Slot, "the friend's new picture"); },
                     Change::FirstOnly, Change::FirstOnly},
        ThreeWayCase{"TheFirstRedrewItAtItsSize", Drawn, [](Pair& f, Pair&) { f.Put(Slot, "the installed pictur!"); },
                     Change::FirstOnly, Change::Nobody},
        ThreeWayCase{"TheSecondGrewIt", Drawn, [](Pair&, Pair& s) { s.Put(Slot, "the installed picture, grown"); },
                     Change::SecondOnly, Change::SecondOnly},
        ThreeWayCase{"BothRedrewItAlike", Drawn,
                     [](Pair& f, Pair& s) {
                         f.Put(Slot, "one new picture");
                         s.data += "its own place";
                         s.Put(Slot, "one new picture");
                     },
                     Change::BothAlike, Change::BothAlike},
        ThreeWayCase{"BothRedrewItTheirOwnWay", Drawn,
                     [](Pair& f, Pair& s) {
                         f.Put(Slot, "the friend's picture");
                         s.Put(Slot, "the user's picture!!");
                     },
                     Change::Conflict, Change::BothAlike},
        ThreeWayCase{"AMoveAloneIsNoChange", Drawn,
                     [](Pair& f, Pair&) {
                         f.data += "padding";
                         f.Put(Slot, "the installed picture");
                     },
                     Change::Nobody, Change::Nobody},
        ThreeWayCase{"AnExtraOfItsOwn", Drawn, [](Pair&, Pair& s) { s.records[Slot].Extra = 0x10002; },
                     Change::SecondOnly, Change::SecondOnly},
        ThreeWayCase{"TheFirstTookItAway", Drawn,
                     [](Pair& f, Pair&) {
                         f.records[Slot] = {-1, 0, 0};
                     },
                     Change::FirstOnly, Change::FirstOnly},
        ThreeWayCase{"BothAddedItAlike", Empty,
                     [](Pair& f, Pair& s) {
                         f.Put(Slot, "added");
                         s.Put(Slot, "added");
                     },
                     Change::BothAlike, Change::BothAlike},
        ThreeWayCase{"BothAddedItOtherwise", Empty,
                     [](Pair& f, Pair& s) {
                         f.Put(Slot, "added");
                         s.Put(Slot, "ADDED");
                     },
                     Change::Conflict, Change::BothAlike},
        ThreeWayCase{"SizeZeroAnywhere", [](Pair& base) { base.Put(Slot, ""); },
                     [](Pair& f, Pair&) { f.records[Slot].Position = 3; }, Change::Nobody, Change::Nobody},
        ThreeWayCase{"PastTheEndStaysPastTheEnd",
                     [](Pair& base) {
                         base.records[Slot] = {100000, 8, 0};
                     },
                     [](Pair& f, Pair&) { f.records[Slot].Position = 200000; }, Change::Nobody, Change::Nobody},
        ThreeWayCase{"BroughtInsideItsDataFile",
                     [](Pair& base) {
                         base.records[Slot] = {100000, 8, 0};
                     },
                     [](Pair&, Pair& s) { s.Put(Slot, "8 bytes!"); }, Change::SecondOnly, Change::Nobody}),
    [](const ::testing::TestParamInfo<ThreeWayCase>& info) { return std::string(info.param.name); });

// A pair compared with itself as the base changed nothing, whatever the other did; a stop asked
// for before the first slot finds nothing.
TEST(ThreeWayFilesTest, ThePairItselfChangedNothingAndAStopEndsAtOnce)
{
    TempDir dir;
    Pair base;
    base.Put(Slot, "the installed picture");
    Pair mine = base;
    mine.Put(Slot, "my own picture");
    const auto b = Written(dir, base, "base");
    const auto m = Written(dir, mine, "mine");
    DataReader baseData(dir / "base.dat");
    DataReader again(dir / "base.dat");
    DataReader mineData(dir / "mine.dat");
    EXPECT_EQ(CompareThreePairs(*b, *b, *m, {baseData, again, mineData}).changes,
              (std::vector<SlotChange>{{Slot, Change::SecondOnly}}));
    std::stop_source stop;
    stop.request_stop();
    EXPECT_TRUE(CompareThreePairs(*b, *m, *m, {baseData, mineData, mineData}, stop.get_token()).changes.empty());
}

// Two files held to their base as the window reads them: the records' verdict first, then the
// bytes' over pictures larger than a block; a base that cannot be read is the compare's fourth file.
TEST(ThreeWayFilesTest, TheRecordsResultComesFirstThenTheBytes)
{
    TempDir dir;
    const std::string big(300000, '\x1f');
    std::string lateEdit = big;
    lateEdit[299990] = '\x7c';
    Pair base;
    base.Put(0x10, big).Put(0x11, big).Put(0x12, "rock");
    Pair first = base;
    first.Put(0x10, lateEdit).Put(0x11, lateEdit);
    Pair second = base;
    second.Put(0x11, lateEdit).Put(0x12, "ROCK");
    Written(dir, base, "base");
    Written(dir, first, "first");
    Written(dir, second, "second");
    std::vector<SharedResult> told;
    CompareProgress progress;
    progress.indexed = [&told](const SharedResult& result) { told.push_back(result); };
    const SharedResult result =
        CompareWithBase(dir / "first.mul", dir / "second.mul", {dir / "first.dat", dir / "second.dat"},
                        {dir / "base.mul", dir / "base.dat"}, progress);
    ASSERT_EQ(told.size(), 1U);
    EXPECT_TRUE(told.front()->comparison.againstBase);
    EXPECT_TRUE(told.front()->comparison.partial) << "the bytes are still to come";
    EXPECT_TRUE(told.front()->comparison.differences.empty()) << "the records agree";
    EXPECT_EQ(result->comparison.differences, (std::vector<SlotDifference>{{0x10, DifferenceKind::FirstOnly},
                                                                           {0x11, DifferenceKind::BothAlike},
                                                                           {0x12, DifferenceKind::SecondOnly}}));
    EXPECT_FALSE(result->comparison.partial);
    const auto& merge = static_cast<const ThreeWayResult&>(*result);
    EXPECT_EQ(merge.base, FullPath(dir / "base.mul"));
    EXPECT_EQ((*merge.baseTable)[0x12].Size, 4);

    try {
        CompareWithBase(dir / "first.mul", dir / "second.mul", {}, {dir / "gone.mul", {}});
        FAIL() << "a missing base is a failure";
    } catch (const CompareFailed& failed) {
        EXPECT_EQ(failed.failure().file, 4);
        EXPECT_TRUE(failed.failure().table2) << "both files were read";
    }
}

}  // namespace
}  // namespace artidx::test
