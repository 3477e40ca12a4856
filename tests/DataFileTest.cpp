// Comparing the bytes each slot points to in the data files.
#include "index/DataFile.h"
#include "Fixtures.h"
#include "index/Loader.h"

#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <stop_token>
#include <thread>

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace artidx::test {
namespace {

// The compare done the plain way, with both data files whole in memory.
Comparison Reference(const IndexTable& table1, const IndexTable& table2, const std::string& data1,
                     const std::string& data2)
{
    Comparison comparison;
    comparison.dataCompared = true;
    // The sum is taken in 64 bits, since Position plus Size can exceed the range of int32. An end
    // equal to the file size is still inside: 8 + 8 fits in 16 bytes, 12 + 8 does not.
    const auto inside = [](const IndexEntry& e, const std::string& data) {
        return e.Position >= 0 && e.Size >= 0
               && static_cast<std::uint64_t>(e.Position) + static_cast<std::uint64_t>(e.Size) <= data.size();
    };
    for (std::uint32_t slot = 0; slot < SlotCount; ++slot) {
        const IndexEntry& a = table1[slot];
        const IndexEntry& b = table2[slot];
        // A difference found in the index alone settles the slot, so its bytes are not looked at
        // and it gets one kind at most.
        if (const auto kind = CompareSlot(a, b)) {
            comparison.differences.push_back({slot, *kind});
            continue;
        }
        // Here both sides agree on existence and size, so testing the first entry is enough. A
        // size of zero is equal wherever it points, even past the end of a file.
        if (IsAbsent(a) || a.Size == 0)
            continue;
        // Inside one file and outside the other is a difference; outside both is only counted
        // below, because there are no bytes to tell apart.
        if (inside(a, data1) != inside(b, data2)) {
            comparison.differences.push_back({slot, DifferenceKind::Outside});
            continue;
        }
        if (!inside(a, data1)) {
            ++comparison.outsideBoth;
            continue;
        }
        // Offsets count from the start of the slot and not of the file, so a slot that moved
        // between the files is still compared byte for byte.
        ContentDifference content{slot, 0, 0};
        for (std::int32_t i = 0; i < a.Size; ++i) {
            if (data1[static_cast<std::size_t>(a.Position) + static_cast<std::size_t>(i)]
                != data2[static_cast<std::size_t>(b.Position) + static_cast<std::size_t>(i)]) {
                // The old count is tested before it goes up, so only the first mismatch sets the
                // offset. For "abcdefgh" against "abXdeYgh" that gives offset 2 and a count of 2.
                if (content.differingBytes++ == 0)
                    content.firstDifference = static_cast<std::uint64_t>(i);
            }
        }
        if (content.differingBytes > 0) {
            comparison.differences.push_back({slot, DifferenceKind::Content});
            comparison.content.push_back(content);
        }
    }
    return comparison;
}

class DataCompareTest : public ::testing::Test {
protected:
    // CompareTables has to run first: it finds the differences in existence and size, and
    // CompareData then adds to that same comparison. The files are written before the readers open
    // them. With countAll false only the first differing byte of a slot is sought.
    Comparison Compare(const std::string& data1, const std::string& data2, bool countAll = true)
    {
        WriteFile(dir / "1.dat", data1);
        WriteFile(dir / "2.dat", data2);
        DataReader reader1(dir / "1.dat");
        DataReader reader2(dir / "2.dat");
        Comparison comparison = CompareTables(*table1, *table2);
        CompareData(comparison, *table1, *table2, reader1, reader2, countAll);
        return comparison;
    }

    TempDir dir;
    // Position -1 marks a slot as absent, so only the slots a test fills in have data to compare.
    std::unique_ptr<IndexTable> table1 = MakeTable({-1, 0, 0});
    std::unique_ptr<IndexTable> table2 = MakeTable({-1, 0, 0});
};

// One slot's entries in both indexes and the outcome expected. An empty kind means no difference
// is reported, which also holds for a slot outside both files; outsideBoth tells that case apart.
struct DataSlotCase {
    const char* name;
    IndexEntry a;
    IndexEntry b;
    std::optional<DifferenceKind> kind;
    ContentDifference content;  // for Content
    std::size_t outsideBoth;
};

class DataSlotCaseTest : public DataCompareTest, public ::testing::WithParamInterface<DataSlotCase> {};

// data1 holds "abcdefgh" then "ABCDEFGH"; data2 the same with byte 2 and 5 changed and 8 more.
TEST_P(DataSlotCaseTest, GivesOneKindPerSlot)
{
    (*table1)[0x4001] = GetParam().a;
    (*table2)[0x4001] = GetParam().b;
    // The first file has 16 bytes and the second 24, so an entry {12, 8} ends at 20: past the
    // first file but inside the second.
    const Comparison comparison = Compare("abcdefghABCDEFGH", "abXdeYghABCDEFGHabcdefgh");
    if (!GetParam().kind) {
        EXPECT_TRUE(comparison.differences.empty());
    } else {
        EXPECT_EQ(comparison.differences, (std::vector<SlotDifference>{{0x4001, *GetParam().kind}}));
    }
    if (GetParam().kind == DifferenceKind::Content) {
        EXPECT_EQ(comparison.content, std::vector<ContentDifference>{GetParam().content});
    }
    EXPECT_EQ(comparison.outsideBoth, GetParam().outsideBoth);
}

// The cases also fix which kind wins when several could apply. SizeDifferenceComesFirst covers
// changed bytes as well, yet only Size is reported. OnlyMoved reads bytes 0 to 7 of the first file
// and 16 to 23 of the second, which both hold "abcdefgh".
INSTANTIATE_TEST_SUITE_P(
    Slots, DataSlotCaseTest,
    ::testing::Values(
        DataSlotCase{"SameBytes", {8, 8, 0}, {8, 8, 0}, std::nullopt, {}, 0},
        DataSlotCase{"RedrawnAtTheSameSize", {0, 8, 0}, {0, 8, 0}, DifferenceKind::Content, {0x4001, 2, 2}, 0},
        DataSlotCase{"OnlyMoved", {0, 8, 0}, {16, 8, 0}, std::nullopt, {}, 0},
        DataSlotCase{"ExtraIsNotCompared", {8, 8, 1}, {8, 8, 2}, std::nullopt, {}, 0},
        DataSlotCase{"PastTheEndOfTheFirst", {12, 8, 0}, {12, 8, 0}, DifferenceKind::Outside, {}, 0},
        DataSlotCase{"NegativePositionInTheSecond", {8, 8, 0}, {-2, 8, 0}, DifferenceKind::Outside, {}, 0},
        DataSlotCase{"OutsideBoth", {100, 8, 0}, {100, 8, 0}, std::nullopt, {}, 1},
        DataSlotCase{"NegativeSizeInBoth", {0, -4, 0}, {0, -4, 0}, std::nullopt, {}, 1},
        DataSlotCase{"SizeZeroIsEqual", {100, 0, 0}, {0, 0, 0}, std::nullopt, {}, 0},
        DataSlotCase{"SizeDifferenceComesFirst", {0, 8, 0}, {0, 7, 0}, DifferenceKind::Size, {}, 0},
        DataSlotCase{"ExistenceComesFirst", {0, 8, 0}, {-1, 8, 0}, DifferenceKind::Existence, {}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DataLinesTest, NameTheSlotAsTheOtherLinesDo)
{
    EXPECT_EQ(std::string(ReportLine({0x1A, DifferenceKind::Content})), "Land: Difference in CONTENT :0x1A");
    // Slot 0x7000 less the 0x4000 Land slots is Art 0x3000.
    EXPECT_EQ(std::string(ReportLine({0x7000, DifferenceKind::Outside})), "Art: Data outside the data file :0x3000");
}

TEST_F(DataCompareTest, MatchesThePlainCompareOnRandomPairs)
{
    // The seed is fixed and the values come from the engine by remainder, not through a
    // distribution, whose results differ between standard libraries. A failing round can therefore
    // be repeated.
    std::mt19937 random(20261214);
    for (int round = 0; round < 5; ++round) {
        std::string data1(static_cast<std::size_t>(4000 + random() % 3000000), '\0');
        for (char& byte : data1)
            byte = static_cast<char>(random() % 4);  // few values, so that bytes often agree
        // The second file is up to 1999 bytes shorter, so slots near the end can be inside the
        // first file only. The first has at least 4000 bytes, so the length cannot wrap below
        // zero.
        std::string data2 = data1.substr(0, data1.size() - random() % 2000);
        // Flipping the lowest bit changes a byte for certain, which puts content differences into
        // slots that are otherwise equal.
        for (int i = 0; i < 200; ++i)
            data2[random() % data2.size()] ^= 1;
        const auto size1 = static_cast<std::int32_t>(data1.size());
        for (std::size_t slot = 0; slot < SlotCount; ++slot) {
            const auto length = static_cast<std::int32_t>(random() % 1200);
            // Positions start at -100, so some entries are negative without being absent and must
            // count as outside. Others run past the end once the length is added.
            const std::int32_t position = static_cast<std::int32_t>(random() % static_cast<std::uint32_t>(size1)) - 100;
            (*table1)[slot] = {random() % 50 == 0 ? -1 : position, length, 0};
            (*table2)[slot] = (*table1)[slot];
            // About one slot in twenty points somewhere else in the second file, and about one in
            // forty gets a size one larger, so all the kinds mix in one table.
            if (random() % 20 == 0)
                (*table2)[slot].Position = static_cast<std::int32_t>(random() % static_cast<std::uint32_t>(size1));
            if (random() % 40 == 0)
                (*table2)[slot].Size += 1;
        }
        const Comparison expected = Reference(*table1, *table2, data1, data2);
        const Comparison found = Compare(data1, data2);
        ASSERT_EQ(found.differences, expected.differences) << "round " << round;
        ASSERT_EQ(found.content, expected.content) << "round " << round;
        ASSERT_EQ(found.outsideBoth, expected.outsideBoth) << "round " << round;
        // Only the slots and kinds are compared here, since the byte counts may be lower when the
        // search ends at the first difference.
        const Comparison first = Compare(data1, data2, false);
        ASSERT_EQ(first.differences, expected.differences) << "the same slots when only the first byte is sought";
    }
}

TEST_F(DataCompareTest, ABadDataFileIsAClearErrorNamingIt)
{
    std::filesystem::create_directory(dir / "folder");
    EXPECT_THROW(DataReader(dir / "missing.dat"), DataFileError);
    try {
        DataReader reader(dir / "folder");
        ADD_FAILURE() << "a folder opened as a data file";
    } catch (const DataFileError& error) {
        // The text includes the closing quote after the path, so this checks both the name and the
        // reason.
        EXPECT_NE(std::string(error.what()).find("folder\". It is no plain file"), std::string::npos) << error.what();
    }
#ifndef _WIN32
    // Opening a pipe for reading normally blocks until a writer comes, and none does here, so a
    // reader that waited would hang the test.
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
    EXPECT_THROW(DataReader(dir / "pipe"), DataFileError) << "refused, without waiting for a writer";
#endif
}

TEST_F(DataCompareTest, AFileThatShrinksWhileItIsReadIsAClearError)
{
    WriteFile(dir / "1.dat", std::string(100000, 'a'));
    DataReader reader(dir / "1.dat");
    // The reader opened the file at 100000 bytes. Offset 50000 was inside then but is past the new
    // end of 10, so the read comes up short.
    std::filesystem::resize_file(dir / "1.dat", 10);
    try {
        reader.Read(50000, 100);
        ADD_FAILURE() << "a read past the new end went unnoticed";
    } catch (const DataFileError& error) {
        EXPECT_NE(std::string(error.what()).find("changed while it was read"), std::string::npos) << error.what();
    }
    // The change is also caught without a read, by checking the file against its state when it was
    // opened.
    EXPECT_THROW(reader.CheckUnchanged(), DataFileError);
}

// Slots 0x10..0x1F each hold a block and a half, and every other one differs in content; slot
// 0x4000 differs in size, after them all.
class PacedCompareTest : public DataCompareTest {
protected:
    // One and a half blocks make each slot need more than one read, so a compare can be caught in
    // the middle of a slot. Sixteen slots come to 24 blocks.
    static constexpr std::int32_t SlotBytes = DataReader::BlockBytes * 3 / 2;

    PacedCompareTest()
    {
        std::string data1(16 * static_cast<std::size_t>(SlotBytes), 'a');
        std::string data2 = data1;
        // Slot 0x10 + i covers the bytes from i * SlotBytes on, without overlap. Odd i get one
        // changed byte at offset 7, so 0x11, 0x13 and so on up to 0x1F differ, eight in all.
        for (std::int32_t i = 0; i < 16; ++i) {
            (*table1)[0x10 + i] = (*table2)[0x10 + i] = {i * SlotBytes, SlotBytes, 0};
            if (i % 2 == 1)
                data2[static_cast<std::size_t>(i) * SlotBytes + 7] = 'b';
        }
        (*table1)[0x4000] = {0, 4, 0};
        (*table2)[0x4000] = {0, 8, 0};
        // Slot 0x4000 already differs in size, so its bytes are not compared and do not count in
        // the total of 16 * SlotBytes.
        WriteFile(dir / "1.dat", data1);
        WriteFile(dir / "2.dat", data2);
    }

    Comparison Paced(DataPacing& pacing)
    {
        DataReader reader1(dir / "1.dat");
        DataReader reader2(dir / "2.dat");
        Comparison comparison = CompareTables(*table1, *table2);
        CompareData(comparison, *table1, *table2, reader1, reader2, true, pacing);
        return comparison;
    }
};

TEST_F(PacedCompareTest, TellsTheCompareSoFarInSlotOrderAndEndsWhole)
{
    std::vector<Comparison> told;
    DataPacing pacing;
    // Intervals of zero make a report due at each chance, so the test does not depend on how fast
    // the machine is.
    pacing.first = pacing.every = std::chrono::milliseconds(0);
    // Each report is copied, so the whole sequence can be checked once the compare is over.
    pacing.progress = [&told](const Comparison& soFar) { told.push_back(soFar); };
    const Comparison whole = Paced(pacing);
    // A finished compare carries no partial state; that is how a caller tells it from the reports
    // along the way.
    EXPECT_FALSE(whole.partial);
    EXPECT_EQ(whole.CountOf(DifferenceKind::Content), 8U);
    ASSERT_GE(told.size(), 16U) << "a report at least per slot";
    std::uint64_t lastDone = 0;
    for (const Comparison& soFar : told) {
        ASSERT_TRUE(soFar.partial);
        EXPECT_FALSE(soFar.partial->stopped);
        EXPECT_EQ(soFar.partial->bytesTotal, 16U * SlotBytes);
        EXPECT_GE(soFar.partial->bytesDone, lastDone);
        lastDone = soFar.partial->bytesDone;
        EXPECT_TRUE(std::is_sorted(soFar.differences.begin(), soFar.differences.end(),
                                   [](const auto& a, const auto& b) { return a.slot < b.slot; }));
        EXPECT_EQ(soFar.differences.back(), (SlotDifference{0x4000, DifferenceKind::Size})) << "known from the start";
        // nextSlot is the first slot not yet finished, so content found so far lies below it. At
        // 0x16 the count is (0x16 - 0x10) / 2 = 3, for 0x11, 0x13 and 0x15.
        for (const ContentDifference& content : soFar.content)
            EXPECT_LT(content.slot, soFar.partial->nextSlot);
        EXPECT_EQ(soFar.content.size(), (soFar.partial->nextSlot - 0x10) / 2) << "none missing below it";
    }
}

TEST_F(PacedCompareTest, AStopKeepsWhatWasFoundAndSaysWhereItStopped)
{
    std::stop_source stop;
    DataPacing pacing;
    pacing.first = pacing.every = std::chrono::milliseconds(0);
    pacing.stop = stop.get_token();
    pacing.progress = [&stop](const Comparison& soFar) {
        // The stop comes from inside the callback at a known slot and not from a timer, so the
        // place where the compare ends is the same on each run.
        if (soFar.partial->nextSlot == 0x16)
            stop.request_stop();
    };
    const Comparison stopped = Paced(pacing);
    ASSERT_TRUE(stopped.partial);
    EXPECT_TRUE(stopped.partial->stopped);
    EXPECT_EQ(stopped.partial->nextSlot, 0x16U);
    // 10 of 24 is 41.67 percent, and Percent rounds down.
    EXPECT_EQ(stopped.partial->Percent(), 41) << "6 slots and a block of the seventh: 10 of 24 blocks";
    // Slot 0x17 would differ too but was not reached. The size difference at 0x4000 stays, because
    // it came from the index compare.
    EXPECT_EQ(stopped.differences, (std::vector<SlotDifference>{{0x11, DifferenceKind::Content},
                                                                {0x13, DifferenceKind::Content},
                                                                {0x15, DifferenceKind::Content},
                                                                {0x4000, DifferenceKind::Size}}));
}

TEST_F(PacedCompareTest, NothingIsToldOfACompareShorterThanTheFirstInterval)
{
    int told = 0;
    DataPacing pacing;
    // No report is due before the first interval has passed, so an hour keeps the callback silent
    // while the result stays the same.
    pacing.first = std::chrono::hours(1);
    pacing.progress = [&told](const Comparison&) { ++told; };
    EXPECT_EQ(Paced(pacing).CountOf(DifferenceKind::Content), 8U);
    EXPECT_EQ(told, 0);
}

#ifndef _WIN32
TEST(StoppedReadTest, APipeWithNoWriterIsGivenUpOnAStop)
{
    TempDir dir;
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
    std::stop_source stop;
    // The jthread joins when it is destroyed, and it is declared after the stop source it refers
    // to, so the source outlives it.
    std::jthread stopper([&stop] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        stop.request_stop();
    });
    const auto begun = std::chrono::steady_clock::now();
    EXPECT_THROW(ReadIndex(dir / "pipe", stop.get_token()), ReadStopped);
    // The stop comes after about 100 ms, so two seconds leave room for a slow machine and still
    // catch a read that ignores the token.
    EXPECT_LT(std::chrono::steady_clock::now() - begun, std::chrono::seconds(2)) << "it waited on";
}

TEST(StoppedReadTest, APipeIsReadWholeWhenItsWriterComes)
{
    TempDir dir;
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
    WriteIndex(dir / "index.mul", Records(SlotCount, {1, 2, 3}));
    // The pause gives ReadIndex time to start waiting first. A pipe without a writer must then
    // count as not ready yet, and not as an empty file.
    std::jthread writer([&dir] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        // The paths are quoted for the shell, in case the temporary folder has a space in its
        // name.
        const std::string command = "cat '" + (dir / "index.mul").string() + "' > '" + (dir / "pipe").string() + "'";
        EXPECT_EQ(std::system(command.c_str()), 0);
    });
    std::stop_source stop;
    const ReadTable read = ReadIndex(dir / "pipe", stop.get_token());
    EXPECT_EQ(read.wholeRecords, SlotCount);
    // The last slot shows that the data arrived up to its end, since a pipe hands it over in
    // pieces.
    EXPECT_EQ((*read.table)[SlotCount - 1], (IndexEntry{1, 2, 3}));
}
#endif

}  // namespace
}  // namespace artidx::test
