/*
 * Writes index files into a temporary folder, loads them, and compares the record count, the
 * table, the list rows and the journal of list calls with what the file held. The fixture keeps
 * one table and one list for the whole test, so a second load shows what an earlier one left
 * behind. The table starts filled with {7, 7, 7}, which makes a slot the loader did not touch
 * recognisable. Failed loads are judged by the exception's text and by the state they leave. File
 * stamps are tested on their own at the end.
 */
#include "index/Loader.h"
#include "Fixtures.h"
#include "index/Lines.h"

#include <gtest/gtest.h>

#include <cerrno>

#include <system_error>

#include <optional>

#include <chrono>
#include <thread>

namespace artidx::test {
namespace {

// Every slot different, so a slot read from the wrong offset shows.
std::vector<IndexEntry> Numbered(std::size_t count)
{
    std::vector<IndexEntry> records;
    for (std::size_t i = 0; i < count; ++i) {
        const auto n = static_cast<std::int32_t>(i);
        // Size starts at 1 and Position at 0, so no record looks absent: record 0 is {0, 1, 0} and
        // record 2 is {32, 3, -2}.
        records.push_back({n * 16, n + 1, -n});
    }
    return records;
}

std::vector<IndexEntry> TableOf(std::vector<IndexEntry> records)
{
    // Pads with EmptyEntry up to the full table, which is what a short file must load as: three
    // records leave slots 3 to 32766 empty.
    records.resize(SlotCount, EmptyEntry);
    return records;
}

class LoaderTest : public ::testing::Test {
protected:
    std::vector<IndexEntry> Load(const std::filesystem::path& file, std::size_t* whole = nullptr)
    {
        // A throwing load leaves *whole untouched and returns no copy, so the failure tests read
        // the table member directly.
        const std::size_t records = LoadIndexFile(list, file, *table);
        if (whole != nullptr)
            *whole = records;
        return {table->begin(), table->end()};
    }

    TempDir dir;
    // Must stay above list, which is constructed from it; members are initialised in the order of
    // declaration.
    Journal journal;
    RecordingList list{"list", journal};
    std::unique_ptr<IndexTable> table = MakeTable({7, 7, 7});
};

struct LengthCase {
    const char* name;
    std::size_t bytes;  // taken from the front of a file of 32,768 numbered records
    // Bytes divided by the 12 of a record, rounded down and capped at SlotCount: 43 bytes give 3.
    std::size_t wholeRecords;
};

class FileLengthTest : public LoaderTest, public ::testing::WithParamInterface<LengthCase> {};

TEST_P(FileLengthTest, ReadsEveryWholeRecordAndEmptiesTheRest)
{
    // One record more than the table holds, so that the case of 12 bytes too many has real,
    // distinct bytes there instead of running off the string.
    const std::string bytes = EncodeRecords(Numbered(SlotCount + 1)).substr(0, GetParam().bytes);
    WriteFile(dir / "artidx.mul", bytes);
    std::size_t whole = 0;
    const auto loaded = Load(dir / "artidx.mul", &whole);
    EXPECT_EQ(whole, GetParam().wholeRecords);
    EXPECT_EQ(loaded, TableOf(Numbered(GetParam().wholeRecords)));
}

// The cases sit on both sides of each boundary. With 36 + 7 bytes the 7 left over are dropped, not
// padded into a fourth record; one byte short of a full table costs the whole last record.
INSTANTIATE_TEST_SUITE_P(Lengths, FileLengthTest,
                         ::testing::Values(LengthCase{"Exact", TableBytes, SlotCount},
                                           LengthCase{"OneRecordMoreIsNeverRead", TableBytes + 12, SlotCount},
                                           LengthCase{"Empty", 0, 0}, LengthCase{"ThreeRecords", 36, 3},
                                           LengthCase{"PartialLastRecord", 36 + 7, 3},
                                           LengthCase{"LastRecordShortByOneByte", TableBytes - 1, SlotCount - 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LoaderTest, DecodesLittleEndianFields)
{
    // The length 12 is given because the literal contains zero bytes, which would otherwise end
    // the string early.
    WriteFile(dir / "one.mul", std::string("\x01\x02\x03\x04\xFF\xFF\xFF\xFF\x00\x00\x00\x80", 12));
    // The lowest byte comes first: 01 02 03 04 reads as 0x04030201, four FF as -1, and a lone 0x80
    // in the last byte sets just the sign bit.
    EXPECT_EQ(Load(dir / "one.mul")[0], (IndexEntry{0x04030201, -1, INT32_MIN}));
}

TEST_F(LoaderTest, ListsEverySlotOnceInOrder)
{
    auto records = Numbered(SlotCount);
    // Two different negative Positions, one in each half of the table; both must be listed as
    // empty.
    records[0].Position = -1;
    records[0x4000].Position = -2;
    Load(WriteIndex(dir / "artidx.mul", records));

    EXPECT_EQ(journal, (Journal{"list Clear", "list BeginUpdate", "list EndUpdate after 32767 rows"}));
    ASSERT_EQ(list.rows.size(), SlotCount);
    // Slot 0x4000 is where the Art numbers restart at 0. Slot 0x7FFE is therefore Art 0x3FFE, and
    // its Size is 0x7FFE + 1 = 0x7FFF.
    EXPECT_EQ(
        (std::vector<std::string>{list.rows[0], list.rows[1], list.rows[0x3FFF], list.rows[0x4000], list.rows[0x7FFE]}),
        (std::vector<std::string>{"Land: 0x0(leer)", "Land: 0x1(S:0x2)", "Land: 0x3FFF(S:0x4000)", "Art: 0x0(leer)",
                                  "Art: 0x3FFE(S:0x7FFF)"}));
}

TEST_F(LoaderTest, ShortFileLeavesNothingOfAnEarlierLoad)
{
    // Fills all slots first, so that anything the two-record file fails to reset would show. Rows
    // added without clearing would make 65534.
    Load(WriteIndex(dir / "full.mul", Numbered(SlotCount)));
    EXPECT_EQ(Load(WriteIndex(dir / "short.mul", Records(2, {1, 2, 3}))), TableOf(Records(2, {1, 2, 3})));
    EXPECT_EQ(list.rows.size(), SlotCount);
    EXPECT_EQ(list.rows[2], "Land: 0x2(leer)");
}

TEST_F(LoaderTest, MissingFileEmptiesTheListAndKeepsTheTable)
{
    Load(WriteIndex(dir / "full.mul", Numbered(SlotCount)));
    // Forgets the successful load, so the journal below holds just what the failing one did.
    journal.clear();
    try {
        Load(dir / "missing.mul");
        FAIL() << "no error for a missing file";
    } catch (const FileOpenError& error) {
        const auto full = Utf8Text(std::filesystem::absolute(dir / "missing.mul"));
        EXPECT_EQ(std::string(error.what()), "Cannot open file \"" + full + "\". " + NotFound());
    }
    // The list is cleared before the open is known to succeed, and no update is begun. The table
    // is filled later, which is why it still has the earlier records.
    EXPECT_EQ(journal, Journal{"list Clear"});
    EXPECT_TRUE(list.rows.empty());
    EXPECT_EQ((std::vector<IndexEntry>{table->begin(), table->end()}), Numbered(SlotCount));
}

enum class Reason : std::uint8_t { Opens, Directory, NotFound, PathNotFound };

struct FailureCase {
    const char* name;
    const char* path;  // relative to the test folder, which holds "artidx.mul" and "sub/"
    Reason reason;
    Reason windowsReason;  // where Windows answers otherwise
};

// No text means that the load is expected to succeed. The texts come from the system's own
// messages and not from literals, as they differ between platforms.
std::optional<std::string> TextOf(Reason reason)
{
    switch (reason) {
    case Reason::Opens: return std::nullopt;
    case Reason::Directory: return std::generic_category().message(EISDIR);
    case Reason::NotFound: return NotFound();
    case Reason::PathNotFound: return PathNotFound();
    }
    return std::nullopt;
}

class OpenFailureTest : public LoaderTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(OpenFailureTest, NamesTheFullPathAndTheReason)
{
    WriteIndex(dir / "artidx.mul", Numbered(4));
    std::filesystem::create_directory(dir / "sub");
    const auto file = dir / GetParam().path;
    // The loader gets the path unresolved, but the message must hold the resolved one:
    // "sub/../nothing.mul" is reported as "nothing.mul" in the test folder.
    const auto full = (std::filesystem::absolute(dir.path()) / GetParam().path).lexically_normal();
    const std::optional<std::string> reason = TextOf(OnWindows ? GetParam().windowsReason : GetParam().reason);
    if (!reason) {
        EXPECT_EQ(Load(file), TableOf(Numbered(4))) << "Windows drops a trailing blank from a file name";
        return;
    }
    try {
        Load(file);
        FAIL() << "no error for " << file;
    } catch (const FileOpenError& error) {
        EXPECT_EQ(std::string(error.what()), "Cannot open file \"" + Utf8Text(full) + "\". " + *reason);
    }
    // The table still has the fixture's filling, so the failed open did not write to it.
    EXPECT_EQ((std::vector<IndexEntry>{table->begin(), table->end()}), TableOf(Records(SlotCount, {7, 7, 7})));
}

INSTANTIATE_TEST_SUITE_P(
    Paths, OpenFailureTest,
    ::testing::Values(FailureCase{"Directory", "sub", Reason::Directory, Reason::Directory},
                      FailureCase{"TrailingBlankIsKept", "artidx.mul ", Reason::NotFound, Reason::Opens},
                      FailureCase{"LeadingBlankIsKept", " artidx.mul", Reason::NotFound, Reason::NotFound},
                      FailureCase{"DotDotIsResolved", "sub/../nothing.mul", Reason::NotFound, Reason::NotFound},
                      FailureCase{"FileAsFolder", "artidx.mul/x", Reason::PathNotFound, Reason::PathNotFound}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LoaderTest, OpensPathsWithBlanksAndNonAsciiLetters)
{
    std::filesystem::create_directory(dir / "Kunst Ördner");
    const auto records = Numbered(SlotCount);
    WriteIndex(dir / "Kunst Ördner/ärt ïdx.mul", records);
    // Joined as text with a forward slash, the way a user types it, then handed over as plain
    // UTF-8 bytes to go through PathFromUtf8.
    const auto typed = (dir / "Kunst Ördner").u8string() + u8"/ärt ïdx.mul";
    EXPECT_EQ(Load(PathFromUtf8(std::string(typed.begin(), typed.end()))), records);
    // Letters outside any one ANSI code page.
    for (const char* name : {"Ω.mul", "日本.mul", "€ art.mul"}) {
        WriteIndex(dir / name, records);
        EXPECT_EQ(Load(PathFromUtf8(Utf8Text(dir.path()) + "/" + name)), records) << name;
    }
}

TEST_F(LoaderTest, RelativePathIsReportedInFull)
{
    const auto saved = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    // Asked of the system after the change, because it may spell the folder differently from
    // dir.path(), for instance when a link leads there.
    const auto expected = std::filesystem::current_path() / "nothing.mul";
    std::string message;
    try {
        Load("nothing.mul");
    } catch (const FileOpenError& error) {
        message = error.what();
    }
    // The current folder belongs to the whole process. It is put back before the comparison, so
    // the temporary folder is no longer in use when it is removed.
    std::filesystem::current_path(saved);
    EXPECT_EQ(message, "Cannot open file \"" + Utf8Text(expected) + "\". " + NotFound());
}

// A file written again within the same second, at the same size, must still look changed.
TEST(FileStampTest, RewriteWithinASecondChangesTheStamp)
{
    const TempDir dir;
    const auto file = dir / "a.mul";
    // Both texts have five bytes, so the size cannot tell the two stamps apart and the time has
    // to.
    WriteFile(file, "first");
    const FileStamp before = StampOf(file);
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    WriteFile(file, "again");
    const FileStamp after = StampOf(file);

    EXPECT_TRUE(before.exists && before.regular);
    EXPECT_EQ(before.size, after.size);
    EXPECT_NE(before, after);
    EXPECT_FALSE(StampOf(dir / "missing.mul").exists);
}

}  // namespace
}  // namespace artidx::test
