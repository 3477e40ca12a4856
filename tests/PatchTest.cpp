// Patches: made from two pairs, applied to a base, taken back, merged, and refused when damaged.
#include "patch/Patch.h"
#include "Fixtures.h"
#include "RunProgram.h"
#include "index/Describe.h"
#include "index/Loader.h"
#include "patch/Apply.h"
#include "patch/Output.h"
#include "report/PatchReport.h"

#include <gtest/gtest.h>
#define XXH_INLINE_ALL
#include <xxhash.h>
#include <zstd.h>

#include <cstring>
#include <optional>
#include <random>
#include <set>

#ifndef _WIN32
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#endif

namespace artidx::test {
namespace {

// An index and its data file, built slot by slot.
struct Pair {
    // All slots start absent, so a test names just the slots it cares about.
    std::vector<IndexEntry> records = Records(SlotCount, {-1, 0, 0});
    std::string data;

    // The slot's bytes go at the data's end.
    Pair& Put(std::size_t slot, const std::string& bytes, std::int32_t extra = 0)
    {
        // The Position is the data's length before the bytes are added, so this line must come
        // first. On an empty pair, putting "abc" gives {0, 3, 0} and the next slot starts at 3.
        // Putting a slot again appends anew and leaves its earlier bytes in the data with no slot
        // pointing to them.
        records[slot] = {static_cast<std::int32_t>(data.size()), static_cast<std::int32_t>(bytes.size()), extra};
        data += bytes;
        return *this;
    }
    void Write(const std::filesystem::path& index, const std::filesystem::path& dataFile) const
    {
        WriteIndex(index, records);
        WriteFile(dataFile, data);
    }
};

class PatchTest : public ::testing::Test {
protected:
    std::filesystem::path At(const std::string& name) const { return dir / name; }

    void WritePair(const Pair& pair, const std::string& name) const
    {
        pair.Write(At(name + ".mul"), At(name + ".dat"));
    }

    // Writes both pairs as "a" and "b", and the patch from one to the other as "p".
    std::size_t MakeFrom(const Pair& base, const Pair& target, bool reversible = false)
    {
        // The fixed names a, b and p are what the tests use afterwards. The number returned is the
        // count of slots the patch carries.
        WritePair(base, "a");
        WritePair(target, "b");
        return Make("a", "b", "p", reversible);
    }

    // A patch from one written pair to another.
    std::size_t Make(const std::string& from, const std::string& to, const std::string& patch, bool reversible = false)
    {
        // CreatePatch gets raw pointers into this result, so it has to stay alive until that call
        // returns.
        const SharedResult result =
            CompareFiles(At(from + ".mul"), At(to + ".mul"), {At(from + ".dat"), At(to + ".dat")});
        return CreatePatch({At(from + ".mul"), At(to + ".mul"), At(from + ".dat"), At(to + ".dat"),
                            result->table1.get(), result->table2.get(), &result->comparison},
                           At(patch), reversible, "artidx-diff test");
    }

    Applied Apply(const std::string& patch, const std::string& base, const std::string& out,
                  const ApplyOptions& options = {})
    {
        const IndexFile in = OpenIndex(At(patch));
        return ApplyPatch({in.get(),
                           "patch",
                           At(patch),
                           At(base + ".mul"),
                           At(base + ".dat"),
                           At(out + ".mul"),
                           At(out + ".dat"),
                           {},
                           {}},
                          options);
    }

    // Every slot alike in existence, Size, Extra and bytes, wherever the bytes lie.
    ::testing::AssertionResult Alike(const std::string& a, const std::string& b) const
    {
        const ReadTable table1 = ReadIndex(At(a + ".mul"));
        const ReadTable table2 = ReadIndex(At(b + ".mul"));
        DataReader data1(At(a + ".dat"));
        DataReader data2(At(b + ".dat"));
        for (std::size_t slot = 0; slot < SlotCount; ++slot) {
            const IndexEntry& x = (*table1.table)[slot];
            const IndexEntry& y = (*table2.table)[slot];
            // Places may differ, but a slot that is not absent must have a Position of the same
            // sign on both sides. 0 against 500 passes here, 0 against -2 does not.
            const bool positioned = IsAbsent(x) || (x.Position < 0) == (y.Position < 0);
            // Stops at the first slot that differs and names it, which keeps a failure readable
            // with 32767 slots.
            if (!StateOf(x, data1).Same(StateOf(y, data2)) || !positioned)
                return ::testing::AssertionFailure() << SlotName(slot) << " differs";
        }
        return ::testing::AssertionSuccess();
    }

    TempDir dir;
};

struct RoundTripCase {
    const char* name;
    std::function<void(Pair&, Pair&)> make;  // the base, then the target
    // Slots the patch must hold, which is also how many a first apply must report as applied.
    std::size_t carried;
};

class RoundTripTest : public PatchTest, public ::testing::WithParamInterface<RoundTripCase> {};

TEST_P(RoundTripTest, ApplyingThePatchToTheBaseGivesTheTarget)
{
    Pair base;
    Pair target;
    // One slot in each half that is alike on both sides. They must not be counted, and they put 28
    // bytes in front of whatever a case adds.
    base.Put(0x10, "unchanged slot").Put(0x4000, "also unchanged", 7);
    target.Put(0x10, "unchanged slot").Put(0x4000, "also unchanged", 7);
    GetParam().make(base, target);
    EXPECT_EQ(MakeFrom(base, target), GetParam().carried);
    const Applied applied = Apply("p", "a", "out");
    EXPECT_TRUE(applied.written);
    EXPECT_EQ(applied.Count(SlotOutcome::Applied), GetParam().carried);
    EXPECT_TRUE(Alike("out", "b"));
    // A second opinion by the program's own comparison, which does not depend on Alike.
    EXPECT_EQ(CompareFiles(At("out.mul"), At("b.mul"), {At("out.dat"), At("b.dat")})->comparison.Count(), 0U);

    // Applied to its own result, the patch finds its slots already as wanted. The equal file size
    // shows that the new bytes were not appended a second time.
    const Applied again = Apply("p", "out", "again");
    EXPECT_EQ(again.Count(SlotOutcome::Already), GetParam().carried) << "applying twice is harmless";
    EXPECT_EQ(std::filesystem::file_size(At("again.dat")), std::filesystem::file_size(At("out.dat")));
}

INSTANTIATE_TEST_SUITE_P(
    Pairs, RoundTripTest,
    ::testing::Values(RoundTripCase{"Nothing", [](Pair&, Pair&) {}, 0},
                      RoundTripCase{"Content",
                                    [](Pair& a, Pair& b) {
                                        // Both texts have 11 bytes, so the content is the sole
                                        // difference.
                                        a.Put(0x20, "old picture");
                                        b.Put(0x20, "new picture");
                                    },
                                    1},
                      RoundTripCase{"Size",
                                    [](Pair& a, Pair& b) {
                                        // 5 bytes become 12, so the new content does not fit where
                                        // the old one was.
                                        a.Put(0x20, "short");
                                        b.Put(0x20, "a longer one");
                                    },
                                    1},
                      RoundTripCase{"Added", [](Pair&, Pair& b) { b.Put(0x4001, "brand new"); }, 1},
                      RoundTripCase{"Removed", [](Pair& a, Pair&) { a.Put(0x4001, "gone soon"); }, 1},
                      RoundTripCase{"ExtraOnly",
                                    [](Pair& a, Pair& b) {
                                        // Alike in bytes and Size; the Extra alone makes the slot
                                        // one to carry.
                                        a.Put(0x21, "same", 1);
                                        b.Put(0x21, "same", 2);
                                    },
                                    1},
                      RoundTripCase{"MovedOnly",
                                    [](Pair& a, Pair& b) {
                                        a.Put(0x22, "moves along");
                                        // Shifts the slot from 35 - 7 = 28 to 35 in the target. A
                                        // different place with the same bytes is no difference, so
                                        // the patch carries nothing.
                                        b.data += "padding";
                                        b.Put(0x22, "moves along");
                                    },
                                    0},
                      RoundTripCase{"OutsideNow",
                                    [](Pair& a, Pair& b) {
                                        a.Put(0x23, "inside");
                                        // The Size stays 6, as for "inside", but the Position lies
                                        // far beyond the target's data, so what changes is that
                                        // the slot has no bytes there.
                                        b.records[0x23] = {100000, 6, 0};
                                    },
                                    1},
                      RoundTripCase{"SameBytesTwice",
                                    [](Pair& a, Pair& b) {
                                        a.Put(0x24, "one").Put(0x25, "two");
                                        // The target's data holds the text twice, at two places.
                                        // Both slots count, though their content is equal.
                                        b.Put(0x24, "shared bytes").Put(0x25, "shared bytes");
                                    },
                                    2},
                      RoundTripCase{"PastTheEndUntouched",
                                    [](Pair& a, Pair& b) {
                                        a.Put(0x28, "old");
                                        b.Put(0x28, "a new picture, longer");
                                        // The same record past the end in both, so it is not
                                        // carried. It must still be past the end after slot 0x28
                                        // has made the data longer.
                                        a.records[0x29] = {1 << 20, 16, 0};
                                        b.records[0x29] = {1 << 20, 16, 0};
                                    },
                                    1},
                      RoundTripCase{"PastTheEndInBoth",
                                    [](Pair& a, Pair& b) {
                                        a.records[0x29] = {1 << 20, 16, 0};
                                        // Carried because of the Extra. The 5 added to the
                                        // Position would not be enough for two slots that both lie
                                        // past the end.
                                        b.records[0x29] = {(1 << 20) + 5, 16, 1};
                                    },
                                    1},
                      RoundTripCase{"AbsentSizeOnly",
                                    [](Pair& a, Pair& b) {
                                        // Absent on both sides, yet the Size goes from -1 to 0.
                                        // Unused fields of an absent slot are restored too.
                                        a.records[0x26] = {-1, -1, -1};
                                        b.records[0x26] = {-1, 0, -1};
                                    },
                                    1}),
    [](const auto& info) { return std::string(info.param.name); });

// Bytes of no pattern, which compress only against bytes that hold them.
std::string Noise(std::size_t count, unsigned seed)
{
    std::mt19937 random(seed);
    std::string bytes(count, '\0');
    for (char& c : bytes)
        c = static_cast<char>(random());
    return bytes;
}

TEST_F(PatchTest, SameBytesAreStoredOnce)
{
    Pair base;
    Pair target;
    // Sixteen slots of 4000 bytes would take 64000 if each were stored. The limit below allows one
    // copy and 120 bytes for each slot, 5920 in all.
    const std::string picture(4000, 'p');
    for (std::size_t slot = 0x30; slot < 0x40; ++slot)
        target.Put(slot, picture);
    EXPECT_EQ(MakeFrom(base, target), 16U);
    EXPECT_LT(std::filesystem::file_size(At("p")), picture.size() + std::size_t{16} * 120);
}

// How the patch stores each slot's new bytes, by slot: "whole", "as a slot", or drawn from
// "other" (the slot's old bytes), "slot" or "previous", plain or "reversed" or "mapped".
std::map<std::uint32_t, std::string> FormsIn(const std::filesystem::path& patch)
{
    const IndexFile in = OpenIndex(patch);
    PatchReader reader(in.get(), "patch");
    std::map<std::uint32_t, std::string> forms;
    ContentHandler handler;
    handler.storing = [&forms](std::uint32_t, const PatchEntry& entry, bool after, StoredForm form, Drawn drawn) {
        static const std::map<StoredForm, std::string> names = {{StoredForm::Whole, "whole"},
                                                                {StoredForm::SameAsSlot, "as a slot"},
                                                                {StoredForm::AgainstOther, "other"},
                                                                {StoredForm::AgainstSlot, "slot"},
                                                                {StoredForm::AgainstPrevious, "previous"}};
        if (after)
            forms[entry.slot] = names.at(form)
                                + (drawn == Drawn::Mapped           ? " mapped"
                                   : drawn == Drawn::PackedReversed ? " reversed"
                                                                    : "");
    };
    while (reader.Next(handler)) {
    }
    return forms;
}

// A copy of the bytes with a few of them drawn anew at the place given.
std::string Touched(std::string bytes, std::size_t at, unsigned seed)
{
    bytes.replace(at, 12, Noise(12, seed));
    return bytes;
}

// A picture of 16-bit words mirrored: each row of the width given in reverse order.
std::string Mirrored(const std::string& bytes, std::size_t width)
{
    std::string mirrored = bytes;
    const std::size_t row = 2 * width;
    for (std::size_t start = 0; start + row <= bytes.size(); start += row)
        for (std::size_t x = 0; x < width; ++x)
            mirrored.replace(start + 2 * x, 2, bytes, start + row - 2 - 2 * x, 2);
    return mirrored;
}

// A picture of few colours in no pattern, as 16-bit words.
std::string Shades(std::size_t bytes, unsigned seed)
{
    std::mt19937 random(seed);
    std::string picture;
    while (picture.size() < bytes) {
        const auto pixel = static_cast<std::uint16_t>(0x8000 | (random() % 40) * 37);
        picture += static_cast<char>(pixel & 0xFF);
        picture += static_cast<char>(pixel >> 8);
    }
    return picture;
}

// Every 16-bit word of the picture warmer by the same step.
std::string Recoloured(std::string picture)
{
    for (std::size_t i = 0; i + 1 < picture.size(); i += 2) {
        const auto low = static_cast<unsigned char>(picture[i]);
        const auto high = static_cast<unsigned char>(picture[i + 1]);
        const auto pixel = static_cast<std::uint16_t>((low | high << 8) + 0x0421);
        picture[i] = static_cast<char>(pixel & 0xFF);
        picture[i + 1] = static_cast<char>(pixel >> 8);
    }
    return picture;
}

struct FormCase {
    const char* name;
    std::function<void(Pair&, Pair&)> make;  // the base, then the target
    std::map<std::uint32_t, std::string> forms;
    std::size_t mostBytes;  // of the patch
};

class FormTest : public PatchTest, public ::testing::WithParamInterface<FormCase> {};

// Each slot's new bytes are stored in the fewest bytes the pair an apply starts from and the
// patch itself allow, and the patch still gives the target, and taken back the base.
TEST_P(FormTest, NewBytesAreStoredAsOrAgainstWhatTheBaseAndThePatchHold)
{
    Pair base;
    Pair target;
    GetParam().make(base, target);
    MakeFrom(base, target, true);
    EXPECT_EQ(FormsIn(At("p")), GetParam().forms);
    EXPECT_LE(std::filesystem::file_size(At("p")), GetParam().mostBytes);
    ASSERT_TRUE(Apply("p", "a", "out").written);
    EXPECT_TRUE(Alike("out", "b"));
    ApplyOptions back;
    back.reverse = true;
    ASSERT_TRUE(Apply("p", "out", "back", back).written);
    EXPECT_TRUE(Alike("back", "a"));
    EXPECT_LE(std::filesystem::file_size(At("back.dat")), base.data.size());
}

const std::string First = Noise(5000, 11);
const std::string Second = Noise(5000, 12);

INSTANTIATE_TEST_SUITE_P(Forms, FormTest,
                         ::testing::Values(FormCase{"RedrawnAgainstItsOldBytes",
                                                    [](Pair& a, Pair& b) {
                                                        a.Put(0x20, First);
                                                        b.Put(0x20, Touched(First, 100, 1));
                                                    },
                                                    {{0x20, "other"}},
                                                    400},
                                           FormCase{"SwappedAsEachOthersBytes",
                                                    [](Pair& a, Pair& b) {
                                                        a.Put(0x20, First).Put(0x21, Second);
                                                        b.Put(0x20, Second).Put(0x21, First);
                                                    },
                                                    {{0x20, "as a slot"}, {0x21, "as a slot"}},
                                                    300},
                                           FormCase{"ACopyAgainstTheSlotItCopies",
                                                    [](Pair& a, Pair& b) {
                                                        a.Put(0x20, First).Put(0x30, Second).Put(0x40, Noise(5000, 13));
                                                        b = a;
                                                        b.Put(0x38, Touched(Touched(First, 40, 2), 4000, 3));
                                                    },
                                                    {{0x38, "slot"}},
                                                    400},
                                           FormCase{"FramesEachAgainstTheOneBefore",
                                                    [](Pair& a, Pair& b) {
                                                        a.Put(0x10, "the walk starts here");
                                                        b = a;
                                                        std::string frame = Shades(5000, 4);
                                                        for (std::uint32_t slot = 0x50; slot < 0x56; ++slot)
                                                            b.Put(slot,
                                                                  frame = Touched(
                                                                      frame, std::size_t{300} * (slot - 0x4F), slot));
                                                    },
                                                    {{0x50, "whole"},
                                                     {0x51, "previous"},
                                                     {0x52, "previous"},
                                                     {0x53, "previous"},
                                                     {0x54, "previous"},
                                                     {0x55, "previous"}},
                                                    3000 + 6 * 120},
                                           FormCase{"SomethingNewOnItsOwn",
                                                    [](Pair& a, Pair& b) {
                                                        a.Put(0x20, First);
                                                        b = a;
                                                        b.Put(0x21, Second);
                                                    },
                                                    {{0x21, "whole"}},
                                                    5000 + 200},
                                           FormCase{"MirroredAgainstItsOldWordsReversed",
                                                    [](Pair& a, Pair& b) {
                                                        a.Put(0x20, First);
                                                        b.Put(0x20, Mirrored(First, 50));
                                                    },
                                                    {{0x20, "other reversed"}},
                                                    500},
                                           FormCase{"RecolouredAsItsOldWordsMapped",
                                                    [](Pair& a, Pair& b) {
                                                        a.Put(0x20, Shades(6000, 1));
                                                        b.Put(0x20, Recoloured(Shades(6000, 1)));
                                                    },
                                                    {{0x20, "other mapped"}},
                                                    300},
                                           FormCase{"ACopyOfAnotherRecolouredAsItsWordsMapped",
                                                    [](Pair& a, Pair& b) {
                                                        a.Put(0x20, Shades(6000, 1)).Put(0x21, Shades(6000, 2));
                                                        b = a;
                                                        b.Put(0x30, Recoloured(Shades(6000, 2)));
                                                    },
                                                    {{0x30, "slot mapped"}},
                                                    300}),
                         [](const auto& info) { return std::string(info.param.name); });

// A slot stored as the bytes another slot had needs that slot as the base had it: a pair that
// changed it takes the patch through the base, and refuses it without, writing nothing.
TEST_F(PatchTest, ASlotStoredAsAnotherSlotsBytesIsTakenThroughTheBaseWhereThePairChangedThatSlot)
{
    Pair base;
    base.Put(0x20, First).Put(0x21, Second);
    Pair target;
    target.Put(0x20, Second).Put(0x21, First);
    MakeFrom(base, target);
    Pair mine;
    mine.Put(0x20, First).Put(0x21, "my own");
    WritePair(mine, "mine");
    ApplyOptions skip;
    skip.skipConflicts = true;
    try {
        Apply("p", "mine", "out", skip);
        ADD_FAILURE() << "applied without the bytes of Land 0x21";
    } catch (const PatchError& error) {
        EXPECT_NE(std::string(error.what()).find("--base"), std::string::npos) << error.what();
    }
    EXPECT_FALSE(std::filesystem::exists(At("out.mul")));

    const IndexFile in = OpenIndex(At("p"));
    const Applied through = ApplyPatch({in.get(), "patch", At("p"), At("mine.mul"), At("mine.dat"), At("out.mul"),
                                        At("out.dat"), At("a.mul"), At("a.dat")},
                                       skip);
    ASSERT_TRUE(through.written);
    EXPECT_EQ(through.Count(SlotOutcome::Conflict), 1U) << "Land 0x21 is the pair's own change";
    DataReader data(At("out.dat"));
    const ReadTable out = ReadIndex(At("out.mul"));
    EXPECT_EQ(StateOf(out.table->at(0x20), data).hash,
              HashOf(std::span(reinterpret_cast<const unsigned char*>(Second.data()), Second.size())));
}

// A merge carries what each patch stores against its base as it is, and unpacks what is stored
// against the content before it, which the merged patch stores otherwise.
TEST_F(PatchTest, PatchesThatStoreAgainstTheBaseAndTheContentBeforeMerge)
{
    Pair base;
    base.Put(0x20, First).Put(0x21, Second);
    Pair swapped = base;
    swapped.Put(0x20, Second).Put(0x21, First);
    Pair frames = base;
    std::string frame = Noise(3000, 5);
    for (std::uint32_t slot = 0x50; slot < 0x54; ++slot)
        frames.Put(slot, frame = Touched(frame, std::size_t{200} * (slot - 0x4F), slot));
    WritePair(base, "a");
    WritePair(swapped, "s");
    WritePair(frames, "f");
    Make("a", "s", "ps");
    Make("a", "f", "pf");
    {
        const IndexFile one = OpenIndex(At("pf"));
        const IndexFile two = OpenIndex(At("ps"));
        ASSERT_TRUE(MergePatches(one.get(), "first", two.get(), "second", At("both")).empty());
    }
    EXPECT_LT(std::filesystem::file_size(At("both")), std::filesystem::file_size(At("pf")) + 300);
    ASSERT_TRUE(Apply("both", "a", "out").written);
    Pair all = frames;
    all.Put(0x20, Second).Put(0x21, First);
    WritePair(all, "all");
    EXPECT_TRUE(Alike("out", "all"));
}

TEST_F(PatchTest, RandomPairsRoundTripAndTakeBack)
{
    for (unsigned seed = 1; seed <= 100; ++seed) {
        SCOPED_TRACE(seed);
        std::mt19937 random(seed);
        const auto bytes = [&random](std::size_t count) {
            std::string text(count, '\0');
            for (char& c : text)
                c = static_cast<char>(random() % 4);  // few values, so that some slots come out equal
            return text;
        };
        Pair base;
        Pair target;
        for (int i = 0; i < 40; ++i) {
            const std::size_t slot = random() % 64 + (i % 2 == 0 ? 0 : ArtBase);
            const std::string content = bytes(random() % 40);
            base.Put(slot, content, static_cast<std::int32_t>(random() % 3));
            switch (random() % 6) {
            case 0: target.Put(slot, bytes(content.size()), base.records[slot].Extra); break;
            case 1: target.Put(slot, bytes(random() % 40), base.records[slot].Extra); break;
            case 2: break;  // removed
            case 3: target.Put(slot, content, base.records[slot].Extra + 1); break;
            default: target.Put(slot, content, base.records[slot].Extra); break;
            }
        }
        for (int i = 0; i < 5; ++i)
            target.Put(random() % 64 + 0x100, bytes(random() % 40));
        // Records past their data file's end: some left as they are, some made so.
        for (int i = 0; i < 4; ++i) {
            const IndexEntry past{static_cast<std::int32_t>(100000 + random() % 1000),
                                  static_cast<std::int32_t>(random() % 20), 0};
            base.records[0x200 + i] = past;
            target.records[0x200 + i] = past;
            target.records[random() % 64 + (i % 2 == 0 ? 0 : ArtBase)] = {static_cast<std::int32_t>(200000 + i), 7, 1};
        }
        MakeFrom(base, target, true);
        ApplyOptions again;
        again.replace = true;
        Apply("p", "a", "out", again);
        EXPECT_TRUE(Alike("out", "b"));
        ApplyOptions back = again;
        back.reverse = true;
        Apply("p", "out", "back", back);
        EXPECT_TRUE(Alike("back", "a")) << "taken back";
        EXPECT_LE(std::filesystem::file_size(At("back.dat")), std::filesystem::file_size(At("a.dat")));
    }
}

TEST_F(PatchTest, AppliesToANewerBaseAndKeepsItsOtherChanges)
{
    Pair base;
    Pair target;
    base.Put(0x20, "old").Put(0x21, "kept as is");
    target.Put(0x20, "new").Put(0x21, "kept as is");
    MakeFrom(base, target);
    // Starts from the base the patch was made from. The changes that follow touch slots the patch
    // does not carry, so no conflict arises.
    Pair newer = base;
    newer.Put(0x21, "changed by the newer release").Put(0x4005, "added by it");
    WritePair(newer, "newer");
    const Applied applied = Apply("p", "newer", "out");
    ASSERT_TRUE(applied.written);
    const ReadTable out = ReadIndex(At("out.mul"));
    DataReader data(At("out.dat"));
    DataReader newerData(At("newer.dat"));
    EXPECT_TRUE(StateOf((*out.table)[0x21], data).Same(StateOf(newer.records[0x21], newerData)));
    EXPECT_TRUE(StateOf((*out.table)[0x4005], data).Same(StateOf(newer.records[0x4005], newerData)));
    // The newer base has "old" and "kept as is" in front, so slot 0x21 starts at 13 and must still
    // do so after the patch has rewritten slot 0x20.
    EXPECT_EQ((*out.table)[0x21].Position, newer.records[0x21].Position) << "untouched slots keep their places";
    EXPECT_EQ(data.Read(static_cast<std::uint64_t>((*out.table)[0x20].Position), 3)[0], 'n');
}

TEST_F(PatchTest, AConflictWritesNothingUnlessSkipped)
{
    Pair base;
    Pair target;
    base.Put(0x20, "old").Put(0x22, "old too");
    target.Put(0x20, "new").Put(0x22, "new too");
    MakeFrom(base, target);
    Pair other = base;
    other.Put(0x20, "someone else's");
    WritePair(other, "other");
    const Applied refused = Apply("p", "other", "out");
    EXPECT_FALSE(refused.written);
    EXPECT_EQ(refused.Count(SlotOutcome::Conflict), 1U);
    EXPECT_EQ(std::string(ConflictLine(refused.outcomes[0].entry.slot)), "Land: Conflict :0x20");
    EXPECT_FALSE(std::filesystem::exists(At("out.mul")));
    EXPECT_FALSE(std::filesystem::exists(At("out.dat")));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 7) << "no temporary file left";

    ApplyOptions skip;
    skip.skipConflicts = true;
    const Applied rest = Apply("p", "other", "out", skip);
    EXPECT_TRUE(rest.written);
    EXPECT_EQ(rest.Count(SlotOutcome::Applied), 1U);
    DataReader data(At("out.dat"));
    EXPECT_EQ(StateOf(ReadIndex(At("out.mul")).table->at(0x20), data).hash,
              HashOf(std::span(reinterpret_cast<const unsigned char*>("someone else's"), 14)))
        << "the conflicting slot is left as the base has it";
}

// A conflict the user settled for the patch is applied all the same; one whose new bytes the
// patch stores as a change from bytes the base lacks cannot be, and nothing is written.
TEST_F(PatchTest, AConflictThePatchWinsIsAppliedWhereItsBytesCanBeUnpacked)
{
    // Bytes of no pattern, redrawn a little: the patch stores them as the change from the old.
    const std::string old = Noise(400, 1);
    std::string redrawn = old;
    redrawn.replace(100, 8, "redrawn!");
    Pair base;
    Pair target;
    base.Put(0x20, old);
    target.Put(0x20, redrawn).Put(0x30, "added");
    MakeFrom(base, target);
    Pair other = base;
    other.Put(0x20, "someone else's").Put(0x30, "mine");
    WritePair(other, "other");

    const std::set<std::uint32_t> added = {0x30};
    ApplyOptions options;
    options.skipConflicts = true;
    options.patchWins = &added;
    const Applied applied = Apply("p", "other", "out", options);
    ASSERT_TRUE(applied.written);
    EXPECT_EQ(applied.Count(SlotOutcome::Applied), 1U);
    const ReadTable out = ReadIndex(At("out.mul"));
    DataReader data(At("out.dat"));
    const auto text = [&data](const IndexEntry& record) {
        const auto bytes =
            data.Read(static_cast<std::uint64_t>(record.Position), static_cast<std::size_t>(record.Size));
        return std::string(bytes.begin(), bytes.end());
    };
    EXPECT_EQ(text(out.table->at(0x30)), "added");
    EXPECT_EQ(text(out.table->at(0x20)), "someone else's") << "the conflict left open keeps the base's";

    const std::set<std::uint32_t> both = {0x20, 0x30};
    options.patchWins = &both;
    EXPECT_THROW(Apply("p", "other", "again", options), PatchError);
    EXPECT_FALSE(std::filesystem::exists(At("again.mul")));
}

// A working copy with changes of its own takes a patch through the pair both were made from: a
// conflict can take the patch's slot though its bytes are stored as a change from the base's.
TEST_F(PatchTest, APairWithChangesOfItsOwnTakesThePatchThroughItsBase)
{
    const std::string tree = Noise(600, 3);
    std::string redrawn = tree;
    redrawn.replace(200, 40, std::string(40, '\x7c'));
    std::string touched = tree;
    touched.replace(20, 10, std::string(10, '\x05'));
    Pair base;
    base.Put(0x20, tree).Put(0x21, tree + "x").Put(0x22, "same");
    Pair target = base;
    target.Put(0x20, redrawn).Put(0x21, redrawn + "x").Put(0x22, "alike").Put(0x30, "added");
    MakeFrom(base, target);
    Pair mine = base;
    mine.Put(0x20, touched).Put(0x22, "alike").Put(0x40, "my own");
    WritePair(mine, "mine");

    ApplyOptions theirs;
    theirs.patchWinsAll = true;
    EXPECT_THROW(Apply("p", "mine", "out", theirs), PatchError) << "without the base, the slot's old bytes are missing";
    EXPECT_FALSE(std::filesystem::exists(At("out.mul")));

    const auto applyThrough = [this](const std::string& out, const std::string& made, const ApplyOptions& options) {
        const IndexFile in = OpenIndex(At("p"));
        return ApplyPatch({in.get(), "patch", At("p"), At("mine.mul"), At("mine.dat"), At(out + ".mul"),
                           At(out + ".dat"), At(made + ".mul"), At(made + ".dat")},
                          options);
    };
    const Applied taken = applyThrough("out", "a", theirs);
    ASSERT_TRUE(taken.written);
    EXPECT_EQ(taken.Count(SlotOutcome::Applied), 3U);
    EXPECT_EQ(taken.Count(SlotOutcome::Already), 1U);
    Pair expected = mine;
    expected.Put(0x20, redrawn).Put(0x21, redrawn + "x").Put(0x30, "added");
    WritePair(expected, "expected");
    EXPECT_TRUE(Alike("out", "expected")) << "the patch's slots, and the user's own new one";

    ApplyOptions ours;
    ours.skipConflicts = true;
    ASSERT_TRUE(applyThrough("kept", "a", ours).written);
    expected.Put(0x20, touched);
    WritePair(expected, "expected");
    EXPECT_TRUE(Alike("kept", "expected")) << "the user's own redraw kept";

    // Only the pair the patch was made from will do.
    EXPECT_THROW(applyThrough("wrong", "mine", theirs), PatchError);
    // The base's own index beside a data file that grew.
    WriteFile(At("grown.mul"), ReadFile(At("a.mul")));
    WriteFile(At("grown.dat"), base.data + "more");
    EXPECT_THROW(applyThrough("wrong", "grown", theirs), PatchError);
    EXPECT_FALSE(std::filesystem::exists(At("wrong.mul")));
}

TEST_F(PatchTest, ADamagedOrShortPatchIsRefusedAndNothingIsWritten)
{
    Pair base;
    Pair target;
    base.Put(0x20, "old");
    target.Put(0x20, "new").Put(0x4000, "more");
    MakeFrom(base, target);
    const std::string patch = ReadFile(At("p"));
    // Visits each byte of the patch. Flipping the lowest bit is sure to change the byte, and
    // cutting in front of it tries each length from 0 to one byte short of whole.
    for (std::size_t at = 0; at < patch.size(); ++at) {
        SCOPED_TRACE(at);
        std::string damaged = patch;
        damaged[at] = static_cast<char>(damaged[at] ^ 0x01);
        WriteFile(At("damaged"), damaged);
        EXPECT_THROW(Apply("damaged", "a", "out"), PatchError);
        WriteFile(At("short"), patch.substr(0, at));
        EXPECT_THROW(Apply("short", "a", "out"), PatchError);
    }
    EXPECT_FALSE(std::filesystem::exists(At("out.mul")));
    EXPECT_FALSE(std::filesystem::exists(At("out.dat")));
    // Extra bytes behind a complete patch are refused too, not ignored.
    WriteFile(At("long"), patch + "x");
    EXPECT_THROW(Apply("long", "a", "out"), PatchError);
}

TEST_F(PatchTest, InputsAreNeverWritten)
{
    Pair base;
    Pair target;
    target.Put(0x20, "new");
    WritePair(base, "a");
    WritePair(target, "b");
    EXPECT_THROW(Make("a", "b", "a.dat"), PatchError);
    Make("a", "b", "p");
    // Also by another name: a link where the system makes them for anyone, a hard link elsewhere.
    std::error_code error;
    std::filesystem::create_symlink(At("a.dat"), At("link.dat"), error);
    if (error)
        std::filesystem::create_hard_link(At("a.dat"), At("link.dat"));
    const IndexFile in = OpenIndex(At("p"));
    EXPECT_THROW(
        ApplyPatch({in.get(), "patch", At("p"), At("a.mul"), At("a.dat"), At("out.mul"), At("link.dat"), {}, {}}, {}),
        PatchError);
    EXPECT_EQ(ReadFile(At("a.dat")), "");
    const IndexFile again = OpenIndex(At("p"));
    EXPECT_THROW(
        ApplyPatch({again.get(), "patch", At("p"), At("a.mul"), At("a.dat"), At("p"), At("out.dat"), {}, {}}, {}),
        PatchError)
        << "nor the patch";
}

TEST_F(PatchTest, MergesTwoPeoplesWorkAndStopsAtAConflict)
{
    Pair base;
    base.Put(0x20, "base").Put(0x21, "base");
    Pair mine = base;
    mine.Put(0x20, "mine");
    Pair yours = base;
    yours.Put(0x21, "yours").Put(0x4000, "yours too");
    WritePair(base, "base");
    WritePair(mine, "mine");
    WritePair(yours, "yours");
    // Both patches start from the same base, and no slot is changed by both, so the merge has
    // nothing to decide.
    Make("base", "mine", "p1");
    Make("base", "yours", "p2");
    const IndexFile first = OpenIndex(At("p1"));
    const IndexFile second = OpenIndex(At("p2"));
    EXPECT_TRUE(MergePatches(first.get(), "first", second.get(), "second", At("both")).empty());
    Apply("both", "base", "out");
    Pair both = base;
    // Puts the slots in another order than the patches may have written them. That is harmless
    // because Alike ignores where bytes lie.
    both.Put(0x20, "mine").Put(0x21, "yours").Put(0x4000, "yours too");
    WritePair(both, "expected");
    EXPECT_TRUE(Alike("out", "expected"));

    Pair theirs = base;
    theirs.Put(0x20, "theirs");
    WritePair(theirs, "theirs");
    Make("base", "theirs", "p3");
    // The first merge has read from its handle on p1, so this one opens the file again.
    const IndexFile again = OpenIndex(At("p1"));
    const IndexFile third = OpenIndex(At("p3"));
    const auto conflicts = MergePatches(again.get(), "first", third.get(), "third", At("clash"));
    ASSERT_EQ(conflicts.size(), 1U);
    // Both patches change slot 0x20 from "base", one to "mine" and one to "theirs". The clash is
    // reported, and no merged patch is written.
    EXPECT_EQ(conflicts[0].first.slot, 0x20U);
    EXPECT_FALSE(std::filesystem::exists(At("clash")));
}

// Picture-like bytes: 16-bit pixels on a transparent ground, a shape with a gradient in it.
std::string Picture(int width, int height, unsigned seed, int shade = 0)
{
    // With the same seed and size the low bits come out the same, so two pictures that differ in
    // shade alone differ in the gradient, as a recoloured drawing does.
    std::mt19937 random(seed);
    std::string bytes;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int dx = x - width / 2;
            const int dy = y - height / 2;
            std::uint16_t pixel = 0;
            // A disc around the middle; what lies outside stays 0. At 200 by 150 the limit is
            // 30000 / 5 = 6000, a radius of about 77 pixels.
            if (dx * dx + dy * dy < width * height / 5)
                pixel = static_cast<std::uint16_t>(0x8000 | ((x + shade) & 0x1F) << 10 | ((y + shade) & 0x1F) << 5
                                                   | (random() % 3));
            // The low byte goes first. Two bytes a pixel make a 200 by 150 picture 60000 bytes
            // long.
            bytes += static_cast<char>(pixel & 0xFF);
            bytes += static_cast<char>(pixel >> 8);
        }
    }
    return bytes;
}

struct StoredCase {
    const char* name;
    std::string before;  // empty: the slot is added
    std::string after;
    std::size_t mostStored;  // bytes the patch may take for it, each way
};

class StoredBytesTest : public PatchTest, public ::testing::WithParamInterface<StoredCase> {};

// However a content is stored (compressed, raw, against the old bytes, in several pieces), it
// comes back whole both ways, and the patch takes no more than it should.
TEST_P(StoredBytesTest, ComesBackWholeAndTakesLittleRoom)
{
    Pair base;
    Pair target;
    // A slot in front that stays as it is, so the tested content starts at 13 and not at the
    // file's beginning.
    base.Put(0x10, "kept as it is");
    target.Put(0x10, "kept as it is");
    if (!GetParam().before.empty())
        base.Put(0x4000, GetParam().before);
    // With an empty before and an empty after this still is a change: the slot goes from absent to
    // present with Size 0.
    target.Put(0x4000, GetParam().after);
    EXPECT_EQ(MakeFrom(base, target, true), 1U);
    // Reversible: the old bytes are stored too, against the new ones.
    EXPECT_LE(std::filesystem::file_size(At("p")), 2 * GetParam().mostStored + 400);
    const Applied applied = Apply("p", "a", "out");
    EXPECT_TRUE(applied.written);
    EXPECT_TRUE(Alike("out", "b"));
    ApplyOptions back;
    back.reverse = true;
    EXPECT_TRUE(Apply("p", "out", "back", back).written);
    EXPECT_TRUE(Alike("back", "a"));
    EXPECT_LE(std::filesystem::file_size(At("back.dat")), std::filesystem::file_size(At("a.dat")))
        << "taken back, no larger than it was";
}

// These constants build on each other and are used by the cases below. Within one source file they
// are initialised from top to bottom, so their order must be kept.
const std::string Drawn = Picture(200, 150, 1);
const std::string TouchedUp = [] {
    std::string touched = Drawn;
    // Changes 400 of the 60000 bytes and keeps the length. Stored whole, the picture would go far
    // past the 2500 bytes allowed for this case.
    for (std::size_t at = 20000; at < 20400; ++at)
        touched[at] = static_cast<char>(touched[at] ^ 0x15);
    return touched;
}();
// 1200 by 600 pixels at two bytes each are 1,440,000 bytes.
const std::string Big = Picture(1200, 600, 3);  // over one piece
const std::string BigTouched = [] {
    std::string touched = Big;
    // Six bytes replaced by six, near the end, so what comes before is equal and nothing behind
    // shifts.
    touched.replace(1300000, 6, "redraw");
    return touched;
}();

// Each limit is set so that storing the content another way would exceed it. Noise gets its own
// length and 64 bytes. The grown picture adds 4000 bytes of drawing and may take 60000 / 8 = 7500,
// too few for the whole picture. An empty content may take nothing beyond the fixed allowance.
INSTANTIATE_TEST_SUITE_P(
    Contents, StoredBytesTest,
    ::testing::Values(StoredCase{"NewDrawingCompressed", "", Drawn, Drawn.size() / 4},
                      StoredCase{"NoiseStoredRaw", "", Noise(70000, 2), 70000 + 64},
                      StoredCase{"TouchUpAgainstTheOldBytes", Drawn, TouchedUp, 2500},
                      StoredCase{"RecolouredAgainstTheOldBytes", Drawn, Picture(200, 150, 1, 7), Drawn.size() / 4},
                      StoredCase{"GrownAgainstTheOldBytes", Drawn, Drawn + Picture(200, 10, 4), Drawn.size() / 8},
                      StoredCase{"SeveralPiecesAgainstTheOldBytes", Big, BigTouched, 6000},
                      StoredCase{"NoiseOverSeveralPieces", "", Noise((std::size_t{5} << 20) / 2, 5),
                                 (std::size_t{5} << 20) / 2 + 64},
                      StoredCase{"Empty", "", "", 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PatchTest, AVersionOnePatchStillShowsAndAppliesBothWays)
{
    // The files were made beforehand and lie next to the test program. They are copied, since the
    // renames below must not touch the originals.
    const std::filesystem::path made = ProgramBeside("test-data");
    for (const char* name : {"v1.aip", "v1-base.idx", "v1-base.dat", "v1-target.idx", "v1-target.dat"})
        std::filesystem::copy_file(made / name, At(name));
    // Apply and Alike add .mul to a pair's name, so the index files need that ending.
    std::filesystem::rename(At("v1-base.idx"), At("v1-base.mul"));
    std::filesystem::rename(At("v1-target.idx"), At("v1-target.mul"));
    const IndexFile in = OpenIndex(At("v1.aip"));
    PatchReader reader(in.get(), "patch");
    EXPECT_EQ(reader.Header().version, 1U);
    std::size_t entries = 0;
    // Reads the patch to its end through the reader alone, without applying it. Apply opens the
    // file again, so the handle's position does not matter there.
    while (reader.Next())
        ++entries;
    EXPECT_EQ(entries, 5U);
    EXPECT_TRUE(Apply("v1.aip", "v1-base", "out").written);
    EXPECT_TRUE(Alike("out", "v1-target"));
    ApplyOptions back;
    back.reverse = true;
    EXPECT_TRUE(Apply("v1.aip", "out", "back", back).written);
    EXPECT_TRUE(Alike("back", "v1-base"));

    // Merged with a patch of today, it becomes one of today.
    const std::string base = ReadFile(At("v1-base.mul"));
    // The second patch gets a copy of the same base under its own name, so both patches expect the
    // same old state and can be merged.
    WriteFile(At("more-base.mul"), base);
    std::filesystem::copy_file(At("v1-base.dat"), At("more-base.dat"));
    const std::string data = ReadFile(At("v1-base.dat"));
    WriteFile(At("more.dat"), data + "another picture");
    // One record more than slot 0x30 needs. The old index is laid over the front as raw bytes, so
    // it must have no more than 0x31 records, 588 bytes.
    std::vector<IndexEntry> records = Records(0x31, EmptyEntry);
    std::memcpy(records.data(), base.data(), base.size());
    // Points at the 15 bytes of "another picture" that were appended behind the old data.
    records[0x30] = {static_cast<std::int32_t>(data.size()), 15, 0};
    WriteIndex(At("more.mul"), records);
    Make("more-base", "more", "p2", true);
    const IndexFile first = OpenIndex(At("v1.aip"));
    const IndexFile second = OpenIndex(At("p2"));
    ASSERT_TRUE(MergePatches(first.get(), "first", second.get(), "second", At("both")).empty());
    EXPECT_TRUE(Apply("both", "v1-base", "merged").written);
    DataReader merged(At("merged.dat"));
    const ReadTable table = ReadIndex(At("merged.mul"));
    EXPECT_EQ(merged.Read(static_cast<std::uint64_t>(table.table->at(0x30).Position), 15).size(), 15U);
    // Slot 0x30 comes from the second patch and slot 4 from the first, so together they show that
    // the merge lost neither.
    EXPECT_EQ(StateOf(table.table->at(4), merged).kind, BytesKind::Inside) << "the first patch's change too";
}

// A patch made byte by byte, its checksums right, so that what it stores reaches the reader's
// own checks: Land 0x20 added with the bytes the pieces give.
class ForgedPatch {
public:
    // The content's form and length come as lead where given.
    explicit ForgedPatch(const std::string& content, std::uint32_t version = 2, std::uint32_t flags = 0,
                         const std::optional<std::string>& lead = std::nullopt)
        : version_(version)
    {
        Bytes("AIDXPAT\x1A");
        U(version, 4);
        U(flags, 4);
        U(4, 2);
        Bytes("test");
        for (int i = 0; i < 2; ++i) {
            U(0, 8);
            U(0, 8);
            Bytes(std::string(16, '\0'));
        }
        U(XXH64(text_.data(), text_.size(), 0), 8);
        entryStart_ = firstEntry_ = text_.size();
        Entry(0x20, content);
        if (lead) {
            Bytes(*lead);
            return;
        }
        U(1, 1);
        Varint(content.size());
    }
    // A form and a length as version 3 may write them: its number as given, then the length.
    static std::string Lead(unsigned char form, const std::string& between, std::size_t length)
    {
        std::string lead(1, static_cast<char>(form));
        lead += between;
        for (; length >= 0x80; length >>= 7)
            lead += static_cast<char>(length | 0x80);
        return lead + static_cast<char>(length);
    }
    ForgedPatch& Piece(unsigned char method, const std::string& stored)
    {
        U(method, 1);
        Varint(stored.size());
        Bytes(stored);
        return *this;
    }
    ForgedPatch& Raw(const std::string& text)
    {
        Bytes(text);
        return *this;
    }
    // Ends the entry, and adds one for the slot that becomes the content given, its bytes named as
    // the content stored first.
    ForgedPatch& NamingTheFirst(std::uint32_t slot, const std::string& content)
    {
        EndEntry();
        Entry(slot, content);
        U(2, 1);  // stored before
        Varint(0);
        ++entries_;
        return *this;
    }
    std::string Finish()
    {
        EndEntry();
        Bytes("Z");
        U(entries_, 4);
        U(1, 4);
        U(XXH64(text_.data(), text_.size(), 0), 8);
        return text_;
    }

private:
    // An entry's start: the slot was absent and becomes the content given.
    void Entry(std::uint32_t slot, const std::string& content)
    {
        Bytes("E");
        if (version_ >= 3)
            Varint(entryStart_ == firstEntry_ ? slot : slot - 0x21);  // the slots skipped since Land 0x20
        else
            U(slot, 2);
        Bytes(std::string("\0\x01\0\0", 4));  // absent: Position -1, Size 0, Extra 0
        U(1, 1);
        Varint(0);
        Varint(2 * content.size());
        Varint(0);
        const Hash128 hash = HashOf(std::span(reinterpret_cast<const unsigned char*>(content.data()), content.size()));
        Bytes(std::string(hash.begin(), hash.end()));
    }
    // No old bytes, and the entry's checksum.
    void EndEntry()
    {
        U(0, 1);
        U(XXH64(text_.data() + entryStart_, text_.size() - entryStart_, 0) & 0xFFFFFFFF, 4);
        entryStart_ = text_.size();
    }
    void Bytes(const std::string& bytes) { text_ += bytes; }
    void U(std::uint64_t value, int count)
    {
        for (int i = 0; i < count; ++i)
            text_ += static_cast<char>(value >> (8 * i));
    }
    void Varint(std::uint64_t value)
    {
        for (; value >= 0x80; value >>= 7)
            text_ += static_cast<char>(value | 0x80);
        text_ += static_cast<char>(value);
    }
    std::uint32_t version_;
    std::string text_;
    std::size_t entryStart_ = 0;
    std::size_t firstEntry_ = 0;
    std::uint32_t entries_ = 1;
};

std::string Packed(const std::string& bytes)
{
    // The bound is the worst case for this length, so the frame has room; the string is then cut
    // to the length really used.
    std::string packed(ZSTD_compressBound(bytes.size()), '\0');
    packed.resize(ZSTD_compress(packed.data(), packed.size(), bytes.data(), bytes.size(), 3));
    return packed;
}

// A way to build a patch around the true content, and whether it must apply. The cases that apply
// show that the forged framing itself is right, so a refusal of the others comes from the pieces.
struct ForgedCase {
    const char* name;
    std::function<std::string(const std::string& content)> patch;
    bool applies;
};

class ForgedPatchTest : public PatchTest, public ::testing::WithParamInterface<ForgedCase> {};

TEST_P(ForgedPatchTest, StoredBytesThatDisagreeAreRefusedAndNothingIsWritten)
{
    const std::string content = Picture(40, 30, 9);
    WritePair(Pair(), "a");
    WriteFile(At("forged"), GetParam().patch(content));
    const auto shown = [this] {
        return RunProgram(ProgramBeside(ARTIDX_PATCH), {"show", At("forged").string()}, dir.path()).status;
    };
    if (GetParam().applies) {
        EXPECT_EQ(shown(), 0);
        EXPECT_TRUE(Apply("forged", "a", "out").written);
        DataReader data(At("out.dat"));
        EXPECT_EQ(StateOf(ReadIndex(At("out.mul")).table->at(0x20), data).kind, BytesKind::Inside);
        return;
    }
    EXPECT_THROW(Apply("forged", "a", "out"), PatchError);
    ApplyOptions check;
    check.write = false;
    EXPECT_THROW(Apply("forged", "a", "out", check), PatchError) << "--check runs the same checks";
    {
        const IndexFile one = OpenIndex(At("forged"));
        const IndexFile two = OpenIndex(At("forged"));
        EXPECT_THROW(MergePatches(one.get(), "first", two.get(), "second", At("merged")), PatchError)
            << "a merge refuses what an apply refuses";
        EXPECT_FALSE(std::filesystem::exists(At("merged")));
    }
    EXPECT_FALSE(std::filesystem::exists(At("out.mul")));
    EXPECT_FALSE(std::filesystem::exists(At("out.dat")));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 3) << "no temporary file left";
    EXPECT_EQ(shown(), 2) << "show refuses what apply refuses";
}

INSTANTIATE_TEST_SUITE_P(
    Pieces, ForgedPatchTest,
    ::testing::Values(
        ForgedCase{"AsMade", [](const std::string& c) { return ForgedPatch(c).Piece(1, Packed(c)).Finish(); }, true},
        ForgedCase{"RawAsMade", [](const std::string& c) { return ForgedPatch(c).Piece(0, c).Finish(); }, true},
        ForgedCase{"RawShorterThanItsSlot",
                   [](const std::string& c) { return ForgedPatch(c).Piece(0, c.substr(1)).Raw("x").Finish(); }, false},
        ForgedCase{"UnpacksShort",
                   [](const std::string& c) { return ForgedPatch(c).Piece(1, Packed(c.substr(1))).Finish(); }, false},
        ForgedCase{"UnpacksPastItsDeclaredSize",
                   [](const std::string& c) { return ForgedPatch(c).Piece(1, Packed(c + "more")).Finish(); }, false},
        ForgedCase{"OtherBytesThanItsHash",
                   [](const std::string& c) { return ForgedPatch(c).Piece(0, std::string(c.size(), 'x')).Finish(); },
                   false},
        ForgedCase{"NoZstdFrame",
                   [](const std::string& c) { return ForgedPatch(c).Piece(1, std::string(100, 'z')).Finish(); }, false},
        ForgedCase{"StoredLongerThanAnyPacking",
                   [](const std::string& c) {
                       return ForgedPatch(c).Piece(1, std::string(ZSTD_compressBound(c.size()) + 1, 'z')).Finish();
                   },
                   false},
        ForgedCase{"AnUnknownWayOfStoring", [](const std::string& c) { return ForgedPatch(c).Piece(7, c).Finish(); },
                   false},
        ForgedCase{"TwoFramesInOnePiece",
                   [](const std::string& c) {
                       return ForgedPatch(c)
                           .Piece(1, Packed(c.substr(0, c.size() / 2)) + Packed(c.substr(c.size() / 2)))
                           .Finish();
                   },
                   false},
        ForgedCase{
            "TwoSlotsOfOneContent",
            [](const std::string& c) { return ForgedPatch(c).Piece(1, Packed(c)).NamingTheFirst(0x21, c).Finish(); },
            true},
        ForgedCase{"NamesTheBytesOfAnotherContent",
                   [](const std::string& c) {
                       return ForgedPatch(c).Piece(1, Packed(c)).NamingTheFirst(0x21, c + "!").Finish();
                   },
                   false},
        ForgedCase{
            "VersionThreeAsMade",
            [](const std::string& c) { return ForgedPatch(c, 3).Piece(1, Packed(c)).NamingTheFirst(0x21, c).Finish(); },
            true},
        ForgedCase{"ALengthWrittenLongerThanItNeeds",
                   [](const std::string& c) {
                       const std::string length = ForgedPatch::Lead(1, "", c.size()).substr(1);
                       std::string longer = length;
                       longer.back() = static_cast<char>(longer.back() | 0x80);
                       return ForgedPatch(c, 3, 0, "\x01" + longer + std::string(1, '\0')).Piece(0, c).Finish();
                   },
                   false},
        ForgedCase{"AgainstTheContentBeforeTheFirst",
                   [](const std::string& c) {
                       return ForgedPatch(c, 3, 0, ForgedPatch::Lead(5, "\x02", c.size())).Piece(1, Packed(c)).Finish();
                   },
                   false},
        ForgedCase{
            "AsASlotPastTheLast",
            [](const std::string& c) { return ForgedPatch(c, 3, 0, std::string("\x04\xc0\xb8\x02", 4)).Finish(); },
            false},
        ForgedCase{"AVersionTwoPatchInAFormOfThree",
                   [](const std::string& c) {
                       return ForgedPatch(c, 2, 0, ForgedPatch::Lead(5, "\x02", c.size())).Piece(1, Packed(c)).Finish();
                   },
                   false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PatchTest, APictureRedrawnAtItsSizeIsWrittenWhereItWas)
{
    Pair base;
    base.Put(0x20, Drawn).Put(0x21, "after it");
    Pair target = base;
    // In the target the new bytes stand at the end, at 60008. The patched file is to put them at 0
    // all the same, over the old picture of the same length.
    target.Put(0x20, TouchedUp);
    MakeFrom(base, target);
    ASSERT_TRUE(Apply("p", "a", "out").written);
    EXPECT_TRUE(Alike("out", "b"));
    // 60000 bytes for the picture and 8 for the text after it: the data did not grow.
    EXPECT_EQ(std::filesystem::file_size(At("out.dat")), base.data.size());
    EXPECT_EQ(ReadIndex(At("out.mul")).table->at(0x20).Position, 0);

    // Grown, it goes after the end, and its old room takes the next one that fits.
    Pair grown = base;
    // Four bytes too long for the old room, so the picture has to move and frees 60000 bytes at
    // the front.
    grown.Put(0x20, Drawn + "more");
    grown.Put(0x22, "small");
    WritePair(grown, "g");
    Make("a", "g", "pg");
    ASSERT_TRUE(Apply("pg", "a", "gout").written);
    EXPECT_TRUE(Alike("gout", "g"));
    // The 5 bytes of "small" are missing from this sum because they fit into the room the picture
    // left.
    EXPECT_EQ(std::filesystem::file_size(At("gout.dat")), base.data.size() + Drawn.size() + 4);
}

TEST_F(PatchTest, BytesNoSlotPointsToAreNotKeptAtTheEnd)
{
    Pair base;
    base.Put(0x20, "kept").Put(0x21, std::string(5000, 'r'));
    Pair target = base;
    // Removes the slot but not its 5000 bytes, which then lie at the end with nothing pointing to
    // them. The output stops after the 4 bytes of "kept".
    target.records[0x21] = {-1, 0, 0};
    MakeFrom(base, target);
    ASSERT_TRUE(Apply("p", "a", "out").written);
    EXPECT_EQ(std::filesystem::file_size(At("out.dat")), 4U);
}

#ifndef _WIN32
TEST_F(PatchTest, ASparseBaseKeepsItsHoles)
{
    Pair base;
    base.Put(0x20, "at the start");
    // Zeros up to 64 MiB, so the next slot starts there and nearly all the data is empty ground.
    base.data.resize(std::size_t{64} << 20);
    base.Put(0x21, Drawn);
    Pair target = base;
    target.Put(0x22, TouchedUp);
    target.Put(0x21, TouchedUp);
    WritePair(target, "b");
    base.records[0x22] = {-1, 0, 0};
    // The index alone, since writing the pair would fill the hole with real zeros.
    WriteIndex(At("a.mul"), base.records);
    {
        // Written with a hole where the zeros are.
        const int fd = ::open(At("a.dat").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::pwrite(fd, base.data.data(), 12, 0), 12);
        // Writing past the end leaves the gap unallocated on file systems that support it. The 12
        // bytes before are the text of slot 0x20.
        const auto at = static_cast<off_t>(base.records[0x21].Position);
        ASSERT_EQ(::pwrite(fd, Drawn.data(), Drawn.size(), at), static_cast<ssize_t>(Drawn.size()));
        ::close(fd);
    }
    Make("a", "b", "p");
    ASSERT_TRUE(Apply("p", "a", "out").written);
    EXPECT_TRUE(Alike("out", "b"));
    struct stat was {};
    struct stat now {};
    ::stat(At("a.dat").c_str(), &was);
    ::stat(At("out.dat").c_str(), &now);
    // st_blocks counts units of 512 bytes and shows what is allocated, while the file size would
    // look the same with or without holes. The 8192 bytes allow for rounding to whole blocks.
    EXPECT_LE(now.st_blocks * 512, was.st_blocks * 512 + static_cast<blkcnt_t>(TouchedUp.size()) + 8192)
        << "allocated blocks grow by at most the new bytes";
}
#endif

TEST_F(PatchTest, AMergeSettlesAClashWithEitherSide)
{
    Pair base;
    base.Put(0x20, "base").Put(0x21, "base");
    Pair mine = base;
    mine.Put(0x20, "mine").Put(0x21, "mine too");
    Pair theirs = base;
    theirs.Put(0x20, "theirs");
    WritePair(base, "base");
    WritePair(mine, "mine");
    WritePair(theirs, "theirs");
    Make("base", "mine", "p1");
    Make("base", "theirs", "p2");
    // Runs the same clash twice, once for each side. The handles are opened inside the loop
    // because a merge reads them.
    for (const auto& [choice, expected] : {std::pair{MergeChoice::Ours, "mine"}, {MergeChoice::Theirs, "theirs"}}) {
        SCOPED_TRACE(expected);
        const IndexFile first = OpenIndex(At("p1"));
        const IndexFile second = OpenIndex(At("p2"));
        const auto conflicts = MergePatches(first.get(), "first", second.get(), "second", At("both"), choice);
        // A clash that was settled is still reported, so an empty result means that there was none
        // and not that the merge succeeded.
        ASSERT_EQ(conflicts.size(), 1U);
        EXPECT_EQ(conflicts[0].first.slot, 0x20U);
        ASSERT_TRUE(Apply("both", "base", std::string("out-") + expected).written);
        Pair merged = base;
        // Slot 0x21 was changed by the first patch alone, so it is kept whichever side wins slot
        // 0x20.
        merged.Put(0x20, expected).Put(0x21, "mine too");
        WritePair(merged, std::string("expected-") + expected);
        EXPECT_TRUE(Alike(std::string("out-") + expected, std::string("expected-") + expected));
    }
}

// A record past its data file's end has no bytes; where new bytes reach it, it moves past the new
// end, keeping its Size and Extra, in both directions.
TEST_F(PatchTest, ASlotPastTheEndStaysPastTheNewEndAndNeverBlocksAPatch)
{
    Pair base;
    base.Put(0x20, "old");
    base.records[0x21] = {static_cast<std::int32_t>(base.data.size()) + 8, 4, 7};
    base.records[0x23] = {static_cast<std::int32_t>(base.data.size()) + 2, 0, 0};
    Pair target = base;
    target.Put(0x22, "more than eight bytes of a new picture");
    target.records[0x21] = {100000, 4, 7};  // past the end in both: the patch leaves them
    target.records[0x23] = {100001, 0, 0};
    ASSERT_EQ(MakeFrom(base, target, true), 1U);
    ApplyOptions check;
    check.write = false;
    EXPECT_EQ(Apply("p", "a", "out", check).Count(SlotOutcome::Applied), 1U) << "--check answers as apply does";
    ASSERT_TRUE(Apply("p", "a", "out").written);
    EXPECT_TRUE(Alike("out", "b"));
    const ReadTable out = ReadIndex(At("out.mul"));
    const auto size = static_cast<std::int32_t>(std::filesystem::file_size(At("out.dat")));
    EXPECT_EQ((*out.table)[0x21], (IndexEntry{size, 4, 7})) << "just past the new end";
    EXPECT_EQ((*out.table)[0x23], (IndexEntry{size + 1, 0, 0})) << "an empty record past the end too";

    // Taken back, the base's slots come back in a data file no larger than the base's.
    ApplyOptions back;
    back.reverse = true;
    ASSERT_TRUE(Apply("p", "out", "back", back).written);
    EXPECT_TRUE(Alike("back", "a"));
    EXPECT_LE(std::filesystem::file_size(At("back.dat")), base.data.size());
}

TEST_F(PatchTest, AReversibleSwapMergesWithAnotherPatch)
{
    Pair base;
    base.Put(0x20, "first picture").Put(0x21, "second picture").Put(0x22, "third");
    Pair swapped = base;
    // Each slot's new content is the other one's old content. A reversible patch holds both
    // directions, so the same two texts turn up as old and as new bytes.
    swapped.Put(0x20, "second picture").Put(0x21, "first picture");
    Pair other = base;
    other.Put(0x22, "third, redrawn");
    WritePair(base, "base");
    WritePair(swapped, "swapped");
    WritePair(other, "other");
    Make("base", "swapped", "p1", true);
    Make("base", "other", "p2");
    const IndexFile first = OpenIndex(At("p1"));
    const IndexFile second = OpenIndex(At("p2"));
    ASSERT_TRUE(MergePatches(first.get(), "first", second.get(), "second", At("both")).empty());
    ASSERT_TRUE(Apply("both", "base", "out").written);
    Pair both = swapped;
    both.Put(0x22, "third, redrawn");
    WritePair(both, "expected");
    EXPECT_TRUE(Alike("out", "expected"));
    // Five pairs make ten files, and p1, p2 and both make thirteen.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 13) << "no file of work left";
}

TEST_F(PatchTest, ABytesOfManySlotsAreWrittenOnce)
{
    Pair base;
    Pair target;
    const std::string shared = Picture(300, 300, 11);
    target.Put(0, shared);
    // Copies the record itself, so 4000 slots point at the same 180000 bytes and not at equal
    // copies.
    for (std::size_t slot = 1; slot < 4000; ++slot)
        target.records[slot] = target.records[0];
    EXPECT_EQ(MakeFrom(base, target), 4000U);
    EXPECT_LT(std::filesystem::file_size(At("p")), shared.size() / 2 + std::size_t{4000} * 64) << "stored once";
    ASSERT_TRUE(Apply("p", "a", "out").written);
    EXPECT_TRUE(Alike("out", "b"));
    // One copy in the output as well, though each of the slots was written by the patch.
    EXPECT_EQ(std::filesystem::file_size(At("out.dat")), shared.size());
}

#ifndef _WIN32
// A new data file past 2 GiB is refused by --check and --dry-run as by apply itself.
TEST_F(PatchTest, ThePastTwoGiBCheckIsRunWithoutWritingToo)
{
    Pair target;
    target.Put(0x21, "new picture");
    MakeFrom(Pair(), target);
    // A base whose slots fill 2 GiB, in a sparse file.
    std::vector<IndexEntry> big = Records(SlotCount, {-1, 0, 0});
    // This slot covers the first 0x7FFFFFFF bytes and the next one the 8 behind them, so there is
    // no free room. The new picture would have to start at 0x80000007, more than a signed 32-bit
    // Position can hold.
    big[0x20] = {0, 0x7FFFFFFF, 0};
    big[0x22] = {0x7FFFFFFF, 8, 0};
    WriteIndex(At("big.mul"), big);
    const int fd = ::open(At("big.dat").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    // Sets the length without writing, so no 2 GiB of disk are needed where sparse files are
    // supported.
    ASSERT_EQ(::ftruncate(fd, off_t{0x7FFFFFFF} + 8), 0);
    ::close(fd);
    for (const bool write : {true, false}) {
        ApplyOptions options;
        options.write = write;
        EXPECT_THROW(Apply("p", "big", "out", options), PatchError) << write;
    }
    EXPECT_FALSE(std::filesystem::exists(At("out.dat")));
}

// A patch fed slowly through a pipe while the base data changes: nothing is written.
TEST_F(PatchTest, ABaseChangedWhileThePatchIsAppliedIsRefused)
{
    Pair base;
    base.Put(0x20, Noise(300000, 1)).Put(0x30, "old");
    Pair target = base;
    target.Put(0x20, Noise(300000, 2)).Put(0x30, "new");
    MakeFrom(base, target);
    const std::string patch = ReadFile(At("p"));
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    std::thread feeder([&] {
        const std::size_t half = patch.size() - 200;
        ASSERT_EQ(::write(ends[1], patch.data(), half), static_cast<ssize_t>(half));
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        std::FILE* grow = std::fopen(At("a.dat").c_str(), "ab");
        std::fputs("appended by someone else", grow);
        std::fclose(grow);
        ASSERT_EQ(::write(ends[1], patch.data() + half, patch.size() - half), 200);
        ::close(ends[1]);
    });
    std::FILE* in = ::fdopen(ends[0], "rb");
    EXPECT_THROW(
        ApplyPatch({in, "patch on a pipe", {}, At("a.mul"), At("a.dat"), At("out.mul"), At("out.dat"), {}, {}}, {}),
        IndexFileError);
    feeder.join();
    std::fclose(in);
    EXPECT_FALSE(std::filesystem::exists(At("out.mul")));
    EXPECT_FALSE(std::filesystem::exists(At("out.dat")));
}
#endif

// artidx-diff --patch and artidx-patch, as a person hands a change on.
class PatchCliTest : public PatchTest {
protected:
    PatchCliTest()
    {
        // Between the two pairs slot 0x1A changes its content at 17 bytes each, 0x20 goes, 0x4001
        // comes and 0x4000 stays. The reports in the tests follow from these three changes.
        Pair installed;
        installed.Put(0x1A, "installed picture").Put(0x20, "old").Put(0x4000, "same in both");
        Pair working = installed;
        working.Put(0x1A, "redrawn picture!!").Put(0x4001, "a new one");
        working.records[0x20] = {-1, 0, 0};
        WritePair(installed, "installed");
        WritePair(working, "working");
    }
    Outcome Diff(const std::vector<std::string>& args) const
    {
        return RunProgram(ProgramBeside(ARTIDX_DIFF), args, dir.path());
    }
    // When given, the file becomes the program's standard input, which the argument "-" then
    // refers to.
    Outcome Patch(const std::vector<std::string>& args, const std::filesystem::path* input = nullptr) const
    {
        return RunProgram(ProgramBeside(ARTIDX_PATCH), args, dir.path(), input);
    }
    std::string P(const char* name) const { return At(name).string(); }
};

TEST_F(PatchCliTest, HandsAChangeOnFromTheCommandLine)
{
    // Art slots are counted from 0x4000, so slot 0x4001 is reported as 0x1.
    const std::string report = "Land: Difference in CONTENT :0x1A\nLand: Difference in existance :0x20\n"
                               "Art: Difference in existance :0x1\n";
    EXPECT_EQ(Diff({"--patch=" + P("change.aip"), "--data1", P("installed.dat"), "--data2", P("working.dat"),
                    P("installed.mul"), P("working.mul")}),
              Outcome(Printed(report), "", 1))
        << "the report and the status as without --patch";
    const Outcome shown = Patch({"show", P("change.aip")});
    EXPECT_EQ(shown.status, 0);
    // Compares the lines up to the summary and leaves that out. The byte counts are those of the
    // new content, so the removed slot has 0.
    EXPECT_EQ(shown.out.substr(0, shown.out.find(Printed("3 slots"))),
              Printed("Land: Difference in CONTENT :0x1A\t17 bytes\nLand: Difference in existance :0x20\t0 bytes\n"
                      "Art: Difference in existance :0x1\t9 bytes\n"));
    const std::filesystem::path patch = At("change.aip");
    EXPECT_EQ(Patch({"show", "-"}, &patch).out, shown.out) << "read from a pipe as well";

    EXPECT_EQ(Patch({"apply", "--check", P("change.aip"), P("installed.mul"), P("installed.dat")}), Outcome("", "", 0));
    EXPECT_EQ(
        Patch({"apply", "--dry-run", P("change.aip"), P("installed.mul"), P("installed.dat"), P("o.mul"), P("o.dat")})
            .status,
        0);
    EXPECT_FALSE(std::filesystem::exists(At("o.mul"))) << "a dry run writes nothing";
    const Outcome applied =
        Patch({"apply", P("change.aip"), P("installed.mul"), P("installed.dat"), P("o.mul"), P("o.dat")});
    EXPECT_EQ(applied.status, 0) << applied.err;
    EXPECT_TRUE(Alike("o", "working"));
    EXPECT_EQ(Diff({"--data1", P("o.dat"), "--data2", P("working.dat"), P("o.mul"), P("working.mul")}),
              Outcome(Printed("NO DIFFERENZES FOUND!\n"), "", 0));

    // A base whose slot someone else changed: a conflict, and nothing written.
    Pair other;
    // 16 bytes where the patch expects 17, so this slot fits neither side of the patch.
    other.Put(0x1A, "someone else's!!").Put(0x20, "old").Put(0x4000, "same in both");
    WritePair(other, "other");
    const Outcome conflict =
        Patch({"apply", "-v", P("change.aip"), P("other.mul"), P("other.dat"), P("c.mul"), P("c.dat")});
    // Status 1 stands for a conflict, as it does for differences in the comparing program; 2 is
    // kept for calls or files that cannot be used.
    EXPECT_EQ(conflict.status, 1);
    // The search may match at position 0 alone, so this tests how the output begins. 0x11 is the
    // 17 bytes of the content the patch was made from.
    EXPECT_EQ(conflict.out.rfind(Printed("Land: Conflict :0x1A\texpects (S:0x11) bytes "), 0), 0U) << conflict.out;
    EXPECT_FALSE(std::filesystem::exists(At("c.mul")));
    EXPECT_EQ(Patch({"apply", "--check", P("change.aip"), P("other.mul"), P("other.dat")}).status, 1);

    EXPECT_EQ(Diff({"--patch=" + P("x.aip"), P("installed.mul"), P("working.mul")}).status, 2)
        << "a patch needs the data files";
    EXPECT_EQ(Patch({"apply", P("change.aip"), P("installed.mul")}).status, 2);
    // An index given in the patch's place is recognised as no patch, and the message holds its
    // full path.
    EXPECT_EQ(Patch({"apply", P("installed.mul"), P("installed.mul"), P("installed.dat"), P("z.mul"), P("z.dat")}),
              Outcome("",
                      Printed("artidx-patch: The patch \"" + FullPath(At("installed.mul")).string()
                              + "\" is no artidx patch.\n"),
                      2));
}

// A friend's change brought into a working copy that has changes of its own: through the pair
// both were made from, by a patch or with no patch at all.
TEST_F(PatchCliTest, MergesAFriendsChangeIntoAChangedCopy)
{
    Pair installed;
    installed.Put(0x1A, "installed picture").Put(0x20, "old").Put(0x4000, "same in both");
    Pair mine = installed;
    mine.Put(0x1A, "my own redraw").Put(0x4002, "my new one");
    WritePair(mine, "mine");
    Pair friends = installed;
    friends.Put(0x1A, "redrawn picture!!").Put(0x4001, "a new one");
    friends.records[0x20] = {-1, 0, 0};
    WritePair(friends, "working");

    ASSERT_EQ(Diff({"--patch=" + P("change.aip"), "--data1", P("installed.dat"), "--data2", P("working.dat"),
                    P("installed.mul"), P("working.mul")})
                  .status,
              1);
    const std::vector<std::string> base{"--base", P("installed.mul"), P("installed.dat")};
    const auto apply = [&](std::vector<std::string> args) {
        args.insert(args.begin() + 1, base.begin(), base.end());
        return Patch(args);
    };
    EXPECT_EQ(apply({"apply", P("change.aip"), P("mine.mul"), P("mine.dat"), P("o.mul"), P("o.dat")}).status, 1);
    EXPECT_FALSE(std::filesystem::exists(At("o.mul")));
    const Outcome taken =
        apply({"apply", "--theirs", P("change.aip"), P("mine.mul"), P("mine.dat"), P("o.mul"), P("o.dat")});
    EXPECT_EQ(taken, Outcome(Printed("Land: Conflict :0x1A (the patch's slot taken)\nLand: Difference in existance "
                                     ":0x20\nArt: Difference in existance :0x1\n3 slots changed, 0 already so, 0 in "
                                     "conflict\n"),
                             "", 0));
    Pair expected = friends;
    expected.Put(0x4002, "my new one");
    WritePair(expected, "expected");
    EXPECT_TRUE(Alike("o", "expected"));
    const Outcome kept =
        apply({"apply", "--ours", P("change.aip"), P("mine.mul"), P("mine.dat"), P("k.mul"), P("k.dat")});
    EXPECT_EQ(kept.status, 0) << kept.out << kept.err;
    EXPECT_NE(kept.out.find(Printed("Land: Conflict :0x1A (your slot kept)\n")), std::string::npos) << kept.out;
    EXPECT_EQ(Patch({"apply", "--base=" + P("mine.mul"), "--data-base=" + P("mine.dat"), "--check", P("change.aip"),
                     P("mine.mul"), P("mine.dat")}),
              Outcome("",
                      Printed("artidx-patch: \"" + FullPath(At("mine.mul")).string()
                              + "\" is not the index the patch was made from: its bytes differ.\n"),
                      2))
        << "a base that is not the patch's is refused";

    // The same merge with no patch in between, as git merge-file takes mine, the base and theirs.
    const std::vector<std::string> three{P("mine.mul"),      P("mine.dat"),    P("installed.mul"),
                                         P("installed.dat"), P("working.mul"), P("working.dat")};
    const auto merge = [&](std::vector<std::string> args, const char* out) {
        args.insert(args.begin(), "merge-pairs");
        args.insert(args.end(), three.begin(), three.end());
        if (out != nullptr) {
            args.push_back(P((std::string(out) + ".mul").c_str()));
            args.push_back(P((std::string(out) + ".dat").c_str()));
        }
        return Patch(args);
    };
    EXPECT_EQ(merge({}, "m"), Outcome(Printed("Land: Conflict :0x1A\nLand: Changed in theirs only :0x20 (taken)\n"
                                              "Art: Changed in theirs only :0x1 (taken)\n2 slots to take from "
                                              "theirs, 1 in conflict; nothing was written\n"),
                                      "", 1));
    EXPECT_FALSE(std::filesystem::exists(At("m.mul")));
    EXPECT_EQ(merge({"--dry-run", "-q"}, nullptr), Outcome("", "", 1));
    EXPECT_EQ(merge({"-q", "--theirs"}, "m"), Outcome("", "", 0));
    EXPECT_TRUE(Alike("m", "expected")) << "their slots, and my own new one";
    EXPECT_EQ(merge({"-q", "--ours"}, "m").status, 2) << "never over a pair that is there";
    EXPECT_EQ(merge({"-q", "--ours", "--overwrite"}, "m"), Outcome("", "", 0));
    expected.Put(0x1A, "my own redraw");
    WritePair(expected, "expected");
    EXPECT_TRUE(Alike("m", "expected")) << "my redraw kept";
    std::vector<std::string> overInput{"merge-pairs", "--theirs"};
    overInput.insert(overInput.end(), three.begin(), three.end());
    overInput.push_back(P("installed.mul"));
    overInput.push_back(P("x.dat"));
    EXPECT_EQ(Patch(overInput).status, 2) << "never over an input";
}

// A user folder named "Jürgen" is enough to need it: paths in any script, read and written.
TEST_F(PatchCliTest, ReadsAndWritesPathsInAnyScript)
{
    ASSERT_EQ(Diff({"--patch=" + P("change.aip"), "--data1", P("installed.dat"), "--data2", P("working.dat"),
                    P("installed.mul"), P("working.mul")})
                  .status,
              1);
    const std::filesystem::path folder = dir.path() / PathFromUtf8("J\u00fcrgen");
    std::filesystem::create_directory(folder);
    for (const char* name : {"Gr\u00fc\u00dfe.aip", "\u0395\u03bb\u03bb\u03b7\u03bd\u03b9\u03ba\u03ac.aip"}) {
        SCOPED_TRACE(name);
        const std::filesystem::path patch = folder / PathFromUtf8(name);
        // The patch is copied and not made again, so what varies between the rounds is the name
        // alone.
        std::filesystem::copy_file(At("change.aip"), patch, std::filesystem::copy_options::overwrite_existing);
        const Outcome shown = Patch({"show", Utf8Text(patch)});
        EXPECT_EQ(shown.status, 0) << shown.err;
        EXPECT_EQ(shown.out.rfind(Printed("Land: Difference in CONTENT :0x1A"), 0), 0U) << shown.out;
        // Both rounds write to the same two outputs, so the second one finds them there and needs
        // the option.
        const Outcome applied = Patch({"apply", "--overwrite", Utf8Text(patch), P("installed.mul"), P("installed.dat"),
                                       Utf8Text(folder / "o.mul"), Utf8Text(folder / "o.dat")});
        EXPECT_EQ(applied.status, 0) << applied.err;
        EXPECT_TRUE(std::filesystem::exists(folder / "o.dat"));
    }
}

// Both programs take, read and write paths longer than Windows' old limit of 260 characters.
TEST_F(PatchCliTest, BothProgramsTakePathsLongerThan260Characters)
{
    const std::filesystem::path folder =
        dir.path() / std::string(100, 'a') / std::string(100, 'b') / std::string(80, 'c');
    std::filesystem::create_directories(folder);
    for (const char* name : {"installed.mul", "working.mul", "installed.dat", "working.dat"})
        std::filesystem::copy_file(At(name), folder / name);
    const auto in = [&folder](const char* name) { return Utf8Text(folder / name); };
    ASSERT_GT(in("change.aip").size(), 260U);
    const Outcome made = Diff({"--patch=" + in("change.aip"), "--data1", in("installed.dat"), "--data2",
                               in("working.dat"), in("installed.mul"), in("working.mul")});
    EXPECT_EQ(made.status, 1) << made.err;
    const Outcome applied =
        Patch({"apply", in("change.aip"), in("installed.mul"), in("installed.dat"), in("new.mul"), in("new.dat")});
    EXPECT_EQ(applied.status, 0) << applied.err;
    EXPECT_EQ(Diff({"-q", in("new.mul"), in("working.mul")}).status, 0) << "the new index is the working one";
}

TEST_F(PatchCliTest, ErrorsNameTheFilesAsGivenAndMergeChoicesAreChecked)
{
    ASSERT_EQ(Diff({"--patch=" + P("change.aip"), "--data1", P("installed.dat"), "--data2", P("working.dat"),
                    P("installed.mul"), P("working.mul")})
                  .status,
              1);
    // The folder is not created, so the output cannot be opened. The error must repeat this path
    // as it was given.
    const std::string missing = (At("missing") / "o.dat").string();
#ifdef _WIN32
    const std::string MissingFolder = PathNotFound();
#else
    const std::string MissingFolder = std::generic_category().message(ENOENT);
#endif
    EXPECT_EQ(Patch({"apply", P("change.aip"), P("installed.mul"), P("installed.dat"), P("o.mul"), missing}),
              Outcome("", Printed("artidx-patch: " + missing + ": " + MissingFolder + "\n"), 2))
        << "never the temporary file";

    // The same patch twice: each slot is changed in the same way by both, which is no clash.
    const Outcome merged = Patch({"merge", "--theirs", P("change.aip"), P("change.aip"), P("both.aip")});
    EXPECT_EQ(merged.status, 0) << merged.err;
    // An option of another command and two choices that exclude each other are errors of usage,
    // and the last check shows that no output came of them.
    EXPECT_EQ(Patch({"merge", "--skip-conflicts", P("change.aip"), P("change.aip"), P("x.aip")}).status, 2);
    EXPECT_EQ(Patch({"merge", "--ours", "--theirs", P("change.aip"), P("change.aip"), P("x.aip")}).status, 2);
    EXPECT_EQ(Patch({"apply", "--ours", P("change.aip"), P("installed.mul"), P("installed.dat")}).status, 2);
    EXPECT_FALSE(std::filesystem::exists(At("x.aip")));
}

TEST_F(PatchCliTest, OutputsAreOnlyNewOrRegularFilesAndOnePairAtATime)
{
    ASSERT_EQ(Diff({"--patch=" + P("change.aip"), "--data1", P("installed.dat"), "--data2", P("working.dat"),
                    P("installed.mul"), P("working.mul")})
                  .status,
              1);
    // The patch and the base stay the same for all calls; the outputs vary, and options go in
    // front of the file names.
    const auto apply = [this](const std::string& index, const std::string& data, std::vector<std::string> more = {}) {
        std::vector<std::string> args = {"apply"};
        args.insert(args.end(), more.begin(), more.end());
        args.insert(args.end(), {P("change.aip"), P("installed.mul"), P("installed.dat"), index, data});
        return Patch(args);
    };
    // The index output cannot be used but the data output could. If each were checked just before
    // its own writing, o.dat might already be there.
    std::filesystem::create_directory(At("folder.mul"));
    EXPECT_EQ(apply(P("folder.mul"), P("o.dat")).status, 2);
    EXPECT_FALSE(std::filesystem::exists(At("o.dat"))) << "nothing is written before every output is checked";
#ifndef _WIN32
    ASSERT_EQ(::mkfifo(At("fifo").c_str(), 0600), 0);
    const Outcome fifo = apply(P("o.mul"), P("fifo"));
    EXPECT_EQ(fifo.status, 2);
    EXPECT_NE(fifo.err.find("Not a regular file"), std::string::npos) << fifo.err;
    // The link is a harmless name, but what it leads to is a device. Replacing that would damage
    // the system, so the check has to follow the link.
    std::filesystem::create_symlink("/dev/null", At("device"));
    EXPECT_EQ(apply(P("device"), P("o.dat")).status, 2);
    EXPECT_TRUE(std::filesystem::is_character_file("/dev/null"));
    EXPECT_EQ(Diff({"--patch=" + P("device"), "--data1", P("installed.dat"), "--data2", P("working.dat"),
                    P("installed.mul"), P("working.mul")})
                  .status,
              2);
#endif
    const std::filesystem::path patch = At("change.aip");
    const std::string before = ReadFile(patch);
    // The patch is named as "-" here, so comparing names would not find that the data output is
    // the same file. It must be recognised from standard input itself.
    EXPECT_EQ(Patch({"apply", "-", P("installed.mul"), P("installed.dat"), P("o.mul"), P("change.aip")}, &patch).status,
              2)
        << "standard input's file is an input";
    EXPECT_EQ(ReadFile(patch), before);

    // An existing pair is replaced only when asked, and not while another writes into its folder.
    ASSERT_EQ(apply(P("o.mul"), P("o.dat")).status, 0);
    // The same call has just succeeded, so the refusal comes from the files that now exist. The
    // message must name the option that allows it.
    const Outcome again = apply(P("o.mul"), P("o.dat"));
    EXPECT_EQ(again.status, 2);
    EXPECT_NE(again.err.find("--overwrite"), std::string::npos) << again.err;
    {
        // Held by the test itself while the program runs, as a second apply would hold it. The
        // block's end releases it, and the same call then succeeds.
        const FolderLock busy({At("o.mul")});
        const Outcome locked = apply(P("o.mul"), P("o.dat"), {"--overwrite"});
        EXPECT_EQ(locked.status, 2);
        EXPECT_NE(locked.err.find("Another artidx-patch"), std::string::npos) << locked.err;
    }
    EXPECT_EQ(apply(P("o.mul"), P("o.dat"), {"--overwrite"}).status, 0);
    EXPECT_TRUE(Alike("o", "working"));
}

TEST_F(PatchCliTest, ShowEscapesWhatThePatchSays)
{
    WritePair(Pair(), "a");
    Pair b;
    b.Put(0x20, "picture");
    WritePair(b, "b");
    const SharedResult result = CompareFiles(At("a.mul"), At("b.mul"), {At("a.dat"), At("b.dat")});
    // Called directly, because the last argument is the text under test: an escape sequence, a
    // line break followed by what looks like a line of the report, and two bytes that are not
    // valid UTF-8.
    CreatePatch({At("a.mul"), At("b.mul"), At("a.dat"), At("b.dat"), result->table1.get(), result->table2.get(),
                 &result->comparison},
                At("evil.aip"), false, "maker\x1b[2J\nLand: Difference in CONTENT :0x1\x9b\xff");
    const Outcome shown = Patch({"show", P("evil.aip")});
    EXPECT_EQ(shown.status, 0);
    EXPECT_EQ(shown.out.find('\x1b'), std::string::npos);
    // Control characters and stray bytes appear as \x and two digits, so the text stays on its one
    // line and cannot pass for a difference.
    EXPECT_NE(shown.out.find("made by maker\\x1b[2J\\x0aLand: Difference in CONTENT :0x1\\x9b\\xff"), std::string::npos)
        << shown.out;
}

#ifndef _WIN32
// Starts the program and kills it after the time given.
void KillAfter(std::vector<std::string> args, std::chrono::microseconds after)
{
    // Points into the strings of args, which must not be changed while the child is being started.
    // The closing null ends the list.
    std::vector<char*> argv;
    argv.reserve(args.size() + 1);
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    ASSERT_EQ(posix_spawn(&child, argv[0], nullptr, nullptr, argv.data(), environ), 0);
    std::this_thread::sleep_for(after);
    ::kill(child, SIGKILL);
    // Waits until the child is really gone, so that it writes no more when the caller looks at the
    // files and no dead process is left behind.
    int status = 0;
    ::waitpid(child, &status, 0);
}

// The hidden files in the folder: what a writer keeps while it works.
std::vector<std::string> Hidden(const std::filesystem::path& folder)
{
    std::vector<std::string> hidden;
    for (const auto& file : std::filesystem::directory_iterator(folder))
        if (file.path().filename().string().starts_with("."))
            hidden.push_back(file.path().filename().string());
    return hidden;
}

// Killed at any moment, an apply leaves no new index, or a whole pair, and the next run leaves no
// file of its work behind.
TEST_F(PatchCliTest, AKilledApplyLeavesNoOutputOrAWholeOne)
{
    Pair big;
    big.Put(0x10, "old");
    big.data += std::string(std::size_t{48} << 20, 'x');
    Pair changed = big;
    changed.Put(0x10, "new");
    WritePair(big, "big");
    WritePair(changed, "changed");
    Make("big", "changed", "big.aip");
    const std::string program = ProgramBeside(ARTIDX_PATCH).string();
    std::mt19937 random(5);
    for (int run = 0; run < 8; ++run) {
        std::filesystem::remove(At("k.mul"));
        std::filesystem::remove(At("k.dat"));
        KillAfter({program, "apply", P("big.aip"), P("big.mul"), P("big.dat"), P("k.mul"), P("k.dat")},
                  std::chrono::microseconds(random() % 60000));
        // A commit broken off between its renames is finished first, as the next apply does.
        FinishPairCommit(At("k.mul"));
        if (std::filesystem::exists(At("k.mul"))) {
            EXPECT_TRUE(Alike("k", "changed")) << "run " << run;
        }
    }
    std::filesystem::remove(At("k.mul"));
    std::filesystem::remove(At("k.dat"));
    ASSERT_EQ(Patch({"apply", P("big.aip"), P("big.mul"), P("big.dat"), P("k.mul"), P("k.dat")}).status, 0);
    EXPECT_EQ(Hidden(dir.path()), std::vector<std::string>());
}

// Killed at any moment while replacing a pair, an apply leaves the old pair or the new one, and a
// commit it broke off between the two renames is finished by the next run: the pair never loses
// its index.
TEST_F(PatchCliTest, AKilledApplyOverAPairNeverMixesThem)
{
    Pair old;
    old.Put(0x10, "old").Put(0x11, std::string(std::size_t{6} << 20, 'o'));
    Pair changed = old;
    changed.Put(0x10, "new").Put(0x11, std::string(std::size_t{6} << 20, 'n'));
    WritePair(old, "old");
    WritePair(changed, "changed");
    Make("old", "changed", "pair.aip");
    const std::string program = ProgramBeside(ARTIDX_PATCH).string();
    const std::vector<std::string> apply = {"apply",      "--overwrite", P("pair.aip"), P("old.mul"),
                                            P("old.dat"), P("k.mul"),    P("k.dat")};
    std::mt19937 random(9);
    int mixed = 0;
    int finished = 0;
    for (int run = 0; run < 50; ++run) {
        std::filesystem::copy_file(At("old.mul"), At("k.mul"), std::filesystem::copy_options::overwrite_existing);
        std::filesystem::copy_file(At("old.dat"), At("k.dat"), std::filesystem::copy_options::overwrite_existing);
        std::vector<std::string> args = {program};
        args.insert(args.end(), apply.begin(), apply.end());
        KillAfter(args, std::chrono::microseconds(random() % 40000));
        if (std::filesystem::exists(At(".k.mul.commit"))) {
            FinishPairCommit(At("k.mul"));
            ++finished;
            EXPECT_TRUE(Alike("k", "changed")) << "run " << run;
        }
        if (!std::filesystem::exists(At("k.mul")) || (!Alike("k", "changed") && !Alike("k", "old")))
            ++mixed;
    }
    EXPECT_EQ(mixed, 0);
    ASSERT_EQ(Patch(apply).status, 0);
    EXPECT_EQ(Hidden(dir.path()), std::vector<std::string>()) << finished << " commits were finished";
}

// The number of a process that ran and ended.
pid_t EndedProcess()
{
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

// What a killed writer left beside an output, or in the temporary folder, the next one removes;
// what a running one keeps stays.
TEST_F(PatchTest, FilesOfWorkAKilledWriterLeftAreRemovedByTheNext)
{
    const std::string ended = std::to_string(EndedProcess());
    WriteFile(At(".k.dat." + ended + "-7.part"), "left by a killed apply");
    WriteFile(At(".k.dat.1-7.part"), "kept by a running one");
    {
        AtomicOutput next(At("k.dat"));
    }
    EXPECT_EQ(Hidden(dir.path()), std::vector<std::string>{".k.dat.1-7.part"});

    const std::filesystem::path left =
        std::filesystem::temp_directory_path() / ("artidx-test-" + ended + "-1.contents");
    WriteFile(left, "left by a killed review");
    const std::filesystem::path fresh = ScratchPath("artidx-test", ".contents");
    EXPECT_FALSE(std::filesystem::exists(left));
    EXPECT_NE(fresh.filename().string().find(std::to_string(::getpid())), std::string::npos);
}

// A commit broken off after the data file took its name is finished by the next writer of the pair.
TEST_F(PatchTest, APairsCommitBrokenOffBetweenItsRenamesIsFinished)
{
    WriteFile(At("k.mul"), "old index");
    WriteFile(At("k.dat"), "new data");
    WriteFile(At(".k.mul.1-2.part"), "new index");
    const std::string note = At(".k.mul.1-1.part").string() + '\0' + At("k.dat").string() + '\0'
                             + At(".k.mul.1-2.part").string() + '\0' + At("k.mul").string() + '\0';
    WriteFile(At(".k.mul.commit"), note);
    FinishPairCommit(At("k.mul"));
    EXPECT_EQ(ReadFile(At("k.mul")), "new index");
    EXPECT_EQ(ReadFile(At("k.dat")), "new data");
    EXPECT_EQ(Hidden(dir.path()), std::vector<std::string>());
}

#endif

}  // namespace
}  // namespace artidx::test
