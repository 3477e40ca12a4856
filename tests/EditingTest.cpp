// The edit history and the edited second side's documents, without a session or a display: the
// history's steps and saved mark, and one contract that every kind of document keeps.
#include "Fixtures.h"
#include "behaviour/History.h"
#include "behaviour/Review.h"
#include "behaviour/Taking.h"
#include "index/Loader.h"
#include "patch/Apply.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>

namespace artidx::test {
namespace {

TEST(EditHistoryTest, AStepIsAGroupUndoneAndRedoneWhole)
{
    EditHistory history;
    EXPECT_TRUE(history.Do({1, 2, 3}, Pick::Taken));
    EXPECT_FALSE(history.Do({2, 3}, Pick::Taken)) << "nothing new: no step";
    EXPECT_TRUE(history.Do({3, 4}, Pick::Kept));
    EXPECT_EQ(history.Current(), (Picks{{1, Pick::Taken}, {2, Pick::Taken}, {3, Pick::Kept}, {4, Pick::Kept}}));
    EXPECT_EQ(history.LastChanged(), (std::vector<std::size_t>{3, 4}));

    EXPECT_TRUE(history.Undo());
    EXPECT_EQ(history.Current(), (Picks{{1, Pick::Taken}, {2, Pick::Taken}, {3, Pick::Taken}}))
        << "slot 3 back to what the step found";
    EXPECT_TRUE(history.Undo());
    EXPECT_TRUE(history.Current().empty());
    EXPECT_FALSE(history.Undo());
    EXPECT_TRUE(history.Redo());
    EXPECT_TRUE(history.Redo());
    EXPECT_FALSE(history.Redo());
    EXPECT_EQ(history.At(4), Pick::Kept);
    EXPECT_EQ(history.At(5), Pick::AsRead);
}

TEST(EditHistoryTest, ModifiedIsWhereTheHistoryStandsAgainstTheSave)
{
    EditHistory history;
    EXPECT_FALSE(history.Modified());
    history.Do({1}, Pick::Taken);
    EXPECT_TRUE(history.Modified());
    history.Undo();
    EXPECT_FALSE(history.Modified()) << "back where it was read";

    // Take, save, take, undo: saved again.
    history.Do({1}, Pick::Taken);
    history.MarkSaved();
    EXPECT_FALSE(history.Modified());
    EXPECT_TRUE(history.AtSave());
    history.Do({2}, Pick::Taken);
    EXPECT_EQ(history.EditsSinceSave(), 1U);
    history.Undo();
    EXPECT_FALSE(history.Modified());
    EXPECT_EQ(history.EditsSinceSave(), 0U);

    // Undo past the save is modified, and so is a new step where the saved one was undone.
    history.Undo();
    EXPECT_TRUE(history.Modified());
    EXPECT_EQ(history.EditsSinceSave(), 1U) << "slot 1 is saved taken";
    history.Do({3}, Pick::Taken);
    EXPECT_TRUE(history.Modified());
    EXPECT_FALSE(history.Redo()) << "the steps undone went with the new one";
    history.Undo();
    EXPECT_TRUE(history.Modified()) << "the saved place is gone from the history";
}

// A pair of indexes with data files that differ at Land 0x1A (existence), Land 0x20 (content)
// and Art 0x0 (size), and a patch from the first to a third pair reviewed against a pair of the
// user's own, which conflicts at Land 0x30.
class DocumentFiles {
public:
    DocumentFiles()
    {
        WriteTwoPairs(dir);
        const auto second = ReadIndex(dir / "b.mul").table;
        std::vector<IndexEntry> records(second->begin(), second->end());
        records[0x30] = {48, 8, 0};
        WriteIndex(dir / "t.mul", records);
        WriteFile(dir / "t.dat", ReadFile(dir / "b.dat") + std::string(8, 'x'));
        const SharedResult change = CompareFiles(dir / "a.mul", dir / "t.mul", {dir / "a.dat", dir / "t.dat"});
        CreatePatch({dir / "a.mul", dir / "t.mul", dir / "a.dat", dir / "t.dat", change->table1.get(),
                     change->table2.get(), &change->comparison},
                    dir / "fix.aip", false, "test");
        records = Records(SlotCount, {-1, 0, 0});
        records[0x1A] = {0, 16, 0};
        records[0x20] = {16, 16, 0};
        records[0x30] = {48, 8, 0};
        records[0x4000] = {32, 8, 0};
        WriteIndex(dir / "mine.mul", records);
        WriteFile(dir / "mine.dat", std::string(48, 'a') + std::string(8, 'y'));
    }

    TempDir dir;
};

// One kind of document: how it is made, the command that edits it, a slot that command edits,
// and a command of the other kind, which it refuses.
struct DocumentKind {
    const char* name;
    std::function<std::unique_ptr<SecondSide>(const DocumentFiles&)> make;
    Command edit;
    std::size_t slot;
    Command foreign;
};

class DocumentContract : public ::testing::TestWithParam<DocumentKind> {
protected:
    DocumentFiles files;
    std::unique_ptr<SecondSide> side = GetParam().make(files);
};

TEST_P(DocumentContract, AnEditUndoneAndRedoneShowsTheSideAsRead)
{
    const DocumentKind& kind = GetParam();
    const IndexTable read = *side->Read()->table2;
    EXPECT_EQ(*side->Shown()->table2, read) << "nothing edited yet";
    const EditAim aim = side->Aim(kind.edit, {kind.slot}, kind.slot);
    ASSERT_EQ(aim.refusal, "");
    ASSERT_EQ(aim.aimed, std::vector<std::size_t>{kind.slot});

    const std::shared_ptr<const SideNotes> before = side->Notes();
    const SharedResult shownBefore = side->Shown();
    ASSERT_TRUE(side->Edit(kind.edit, aim.aimed));
    EXPECT_FALSE(side->Edit(kind.edit, aim.aimed)) << "the same edit again changes nothing";
    EXPECT_TRUE(side->History().Modified());
    EXPECT_NE(side->Notes()->RowMark(kind.slot), "");
    EXPECT_EQ(before->RowMark(kind.slot), kind.edit == Command::TakeAcross ? "" : " ?")
        << "what a view kept says what it said";
    EXPECT_EQ(*shownBefore->table2, read) << "a result once shown never changes";
    const IndexTable edited = *side->Shown()->table2;
    for (std::size_t slot = 0; slot < SlotCount; ++slot) {
        if (slot != kind.slot) {
            ASSERT_EQ(edited[slot], read[slot]) << "only the edited slot changes: " << slot;
        }
    }

    ASSERT_TRUE(side->Undo());
    EXPECT_EQ(*side->Shown()->table2, read);
    EXPECT_FALSE(side->History().Modified());
    ASSERT_TRUE(side->Redo());
    EXPECT_EQ(*side->Shown()->table2, edited);
}

TEST_P(DocumentContract, ASaveWritesANewPairAndMarksTheHistory)
{
    const DocumentKind& kind = GetParam();
    side->Edit(kind.edit, side->Aim(kind.edit, {kind.slot}, kind.slot).aimed);
    ASSERT_EQ(side->SaveRefusal(), std::nullopt);
    const std::filesystem::path index = files.dir / "new-artidx.mul";
    const std::filesystem::path data = DataFileBeside(index);
    EXPECT_THROW(side->Save({side->Read()->path1, files.dir / "x.dat", true}), std::exception) << "never over an input";
    EXPECT_TRUE(side->History().Modified()) << "a failed save saves nothing";
    EXPECT_NE(side->Save({index, data, false}).find("new-artidx.mul"), std::string::npos);
    EXPECT_FALSE(side->History().Modified());
    EXPECT_TRUE(side->History().AtSave());
    const SharedResult written = CompareFiles(side->Read()->path1, index, {side->Read()->data1, data});
    EXPECT_EQ((*written->table2)[kind.slot].Size, (*side->Shown()->table2)[kind.slot].Size)
        << "the pair holds the slot as the side shows it";
    EXPECT_EQ(side->SuggestedPair().filename().string().ends_with("-merged-artidx.mul"), true);
}

TEST_P(DocumentContract, TheOtherKindsCommandsAreRefusedWithAReason)
{
    const DocumentKind& kind = GetParam();
    const EditAim aim = side->Aim(kind.foreign, {kind.slot}, kind.slot);
    EXPECT_TRUE(aim.aimed.empty());
    EXPECT_NE(aim.refusal, "");
    EXPECT_FALSE(side->Edit(kind.foreign, {kind.slot}));
    EXPECT_FALSE(side->History().Modified());
    EXPECT_NE(side->Unsaved(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Documents, DocumentContract,
    ::testing::Values(DocumentKind{"TakenSide",
                                   [](const DocumentFiles& f) {
                                       return std::make_unique<TakenSide>(CompareFiles(
                                           f.dir / "a.mul", f.dir / "b.mul", {f.dir / "a.dat", f.dir / "b.dat"}));
                                   },
                                   Command::TakeAcross, 0x4000, Command::TakePatchSlot},
                      DocumentKind{"ReviewedSide",
                                   [](const DocumentFiles& f) {
                                       return std::make_unique<ReviewedSide>(
                                           std::static_pointer_cast<const ReviewResult>(ReviewPatch(
                                               f.dir / "mine.mul", f.dir / "fix.aip", f.dir / "mine.dat", {})));
                                   },
                                   Command::TakePatchSlot, 0x30, Command::TakeAcross}),
    [](const ::testing::TestParamInfo<DocumentKind>& info) { return std::string(info.param.name); });

TEST(TakenSideTest, TakingAllOfAKindAimsAtThoseNotTakenYetAndAPartialCompareSaysToCompareAgain)
{
    DocumentFiles files;
    TakenSide side(CompareFiles(files.dir / "a.mul", files.dir / "b.mul", {files.dir / "a.dat", files.dir / "b.dat"}));
    EXPECT_EQ(side.Aim(Command::TakeAllOfKind, {0x20}, 0x20).aimed, std::vector<std::size_t>{0x20});
    side.Edit(Command::TakeAcross, {0x20});
    EXPECT_TRUE(side.Aim(Command::TakeAllOfKind, {0x1A}, 0x1A).refusal.empty());
    EXPECT_EQ(side.Aim(Command::TakeAllOfKind, {0x4001}, 0x4001).refusal,
              "Select a differing slot to take all of its kind across");

    auto stopped = std::make_shared<CompareResult>(*side.Read());
    stopped->comparison.partial = DataPartial{};
    stopped->comparison.partial->stopped = true;
    const TakenSide partial(stopped);
    EXPECT_NE(partial.Aim(Command::TakeAcross, {0x20}, 0x20).refusal.find("stopped"), std::string::npos)
        << partial.Aim(Command::TakeAcross, {0x20}, 0x20).refusal;
}

// A bar menu shows the commands shown now, with a line only between two of them.
TEST(MenuEntriesTest, CommandsNotShownLeaveNoLineBehind)
{
    const BarMenu file = MenuBar()[0];
    const auto shown = [](const std::set<Command>& hidden) {
        return [hidden](Command command) { return CommandState{.shown = !hidden.contains(command)}; };
    };
    std::vector<std::optional<Command>> entries;
    for (const MenuEntry& entry : EntriesOf(file, shown({Command::Stop, Command::ApplyReviewed})))
        entries.push_back(entry.command);
    EXPECT_EQ(entries, (std::vector<std::optional<Command>>{Command::Compare, Command::OpenPatch, std::nullopt,
                                                            Command::SaveReport, Command::SavePatch,
                                                            Command::SaveSecondSide, std::nullopt, Command::Close}));
    const auto alone = EntriesOf(file, shown({Command::Compare, Command::Stop, Command::OpenPatch, Command::SaveReport,
                                              Command::SavePatch, Command::SaveSecondSide, Command::ApplyReviewed}));
    ASSERT_EQ(alone.size(), 1U) << "no line before the first entry";
    EXPECT_EQ(alone[0].command, Command::Close);
}

TEST(NameOfPairTest, OffersTheSecondFilesNameOrItsFolders)
{
    EXPECT_EQ(NameOfPair("/mods/working-artidx.mul"), "working");
    EXPECT_EQ(NameOfPair("/mods/mine/artidx.mul"), "mine");
    EXPECT_EQ(NameOfPair("/mods/ArtIdx.MUL"), "mods");
    EXPECT_EQ(NameOfPair("/mods/friend.aip"), "friend");
}

}  // namespace
}  // namespace artidx::test
