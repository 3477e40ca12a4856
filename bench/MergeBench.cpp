// A friend's copy merged into the user's own against the installed pair, each with 1 GiB of art:
// the three-way compare against the two-way one, the marks in the window, and apply --base
// against a plain apply of the same patch.
#include "BenchFiles.h"
#include "Unit1.h"
#include "behaviour/Review.h"
#include "index/Loader.h"
#include "index/ThreeWay.h"
#include "patch/Apply.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

// Under the sanitizers each runs once, on small pictures, for the faults it may show.
#ifdef __SANITIZE_ADDRESS__
constexpr bool Sanitized = true;
#else
constexpr bool Sanitized = false;
#endif
constexpr int Rounds = Sanitized ? 1 : 5;

// 32767 pictures of 32 KiB, 16-bit pixels on a transparent ground: the installed pair; the
// friend redrew 120 figures, the user 60 others, and 10 slots both, each their own way, and 5
// alike. Every copy has a data file of its own, its pictures where the installed ones were.
struct MergeFiles {
    static constexpr std::size_t PictureBytes = std::size_t{Sanitized ? 1 : 32} * 1024;
    static constexpr std::size_t FriendsOwn = 120;
    static constexpr std::size_t UsersOwn = 60;
    static constexpr std::size_t Both = 10;
    static constexpr std::size_t Alike = 5;
    std::filesystem::path folder = artidx::bench::ScratchFolder("merge");

    static void Draw(std::string& picture, std::size_t slot, int variant)
    {
        // A figure in the middle rows of its 128 x 128 picture; a redraw changes its colours.
        for (std::size_t pixel = PictureBytes / 8; pixel < PictureBytes * 3 / 8; ++pixel) {
            const auto colour = static_cast<std::uint16_t>(
                0x8000 | ((slot * 7 + pixel + static_cast<std::size_t>(variant) * 131) & 0x7FFF));
            picture[pixel * 2] = static_cast<char>(colour & 0xFF);
            picture[pixel * 2 + 1] = static_cast<char>(colour >> 8);
        }
    }
    // The variant each copy draws a slot in: 0 as installed.
    static int FriendDrew(std::size_t slot)
    {
        if (slot % 270 == 0 && slot / 270 < FriendsOwn)
            return 3;
        if (slot % 997 == 1 && slot / 997 < Both + Alike)
            return 4;
        return 0;
    }
    static int UserDrew(std::size_t slot)
    {
        if (slot % 510 == 7 && slot / 510 < UsersOwn)
            return 5;
        if (slot % 997 == 1 && slot / 997 < Both)
            return 6;
        if (slot % 997 == 1 && slot / 997 < Both + Alike)
            return 4;
        return 0;
    }
    void WritePair(const char* name, int (*drew)(std::size_t)) const
    {
        const std::filesystem::path data = folder / (std::string(name) + ".dat");
        if (std::filesystem::exists(data))
            return;
        std::ofstream out(data, std::ios::binary);
        std::string picture(PictureBytes, '\0');
        std::vector<artidx::IndexEntry> records(artidx::SlotCount);
        for (std::size_t slot = 0; slot < artidx::SlotCount; ++slot) {
            Draw(picture, slot, drew == nullptr ? 0 : drew(slot));
            out.write(picture.data(), static_cast<std::streamsize>(picture.size()));
            records[slot] = {static_cast<std::int32_t>(slot * PictureBytes), static_cast<std::int32_t>(PictureBytes),
                             0};
        }
        std::ofstream(folder / (std::string(name) + ".mul"), std::ios::binary)
            .write(reinterpret_cast<const char*>(records.data()),
                   static_cast<std::streamsize>(records.size() * sizeof(artidx::IndexEntry)));
    }
    MergeFiles()
    {
        std::filesystem::create_directories(folder);
        WritePair("base", nullptr);
        WritePair("friend", FriendDrew);
        WritePair("mine", UserDrew);
        if (!std::filesystem::exists(At("friend.aip"))) {
            const artidx::SharedResult change =
                artidx::CompareFiles(At("base.mul"), At("friend.mul"), {At("base.dat"), At("friend.dat")});
            artidx::CreatePatch({At("base.mul"), At("friend.mul"), At("base.dat"), At("friend.dat"),
                                 change->table1.get(), change->table2.get(), &change->comparison},
                                At("friend.aip"), false, "bench");
        }
        // Written back before any is timed, so that no write-back runs beside the compares.
        sync();
    }
    MergeFiles(const MergeFiles&) = delete;
    MergeFiles& operator=(const MergeFiles&) = delete;
    std::filesystem::path At(const char* name) const { return folder / name; }
    QString Path(const char* name) const { return QString::fromStdString(At(name).string()); }
};

// Made once for the run, in a folder removed with it: 3 GiB of art.
const MergeFiles& Files()
{
    static const MergeFiles files;
    return files;
}

// Warm: both read what the page cache holds. The three-way compare reads 1.5 times the bytes.
void BM_ThreeWayAgainstTwoWayWith1GiB(benchmark::State& state)
{
    const MergeFiles& files = Files();
    const artidx::DataPaths data{files.At("friend.dat"), files.At("mine.dat")};
    artidx::CompareWithBase(files.At("friend.mul"), files.At("mine.mul"), data,
                            {files.At("base.mul"), files.At("base.dat")});
    std::size_t conflicts = 0;
    std::size_t firstOnly = 0;
    artidx::bench::InTurns<std::milli>(
        state, "three_way_ms",
        [&] {
            const artidx::SharedResult merged = artidx::CompareWithBase(
                files.At("friend.mul"), files.At("mine.mul"), data, {files.At("base.mul"), files.At("base.dat")});
            conflicts = merged->comparison.CountOf(artidx::DifferenceKind::Conflict);
            firstOnly = merged->comparison.CountOf(artidx::DifferenceKind::FirstOnly);
        },
        "two_way_ms",
        [&] { benchmark::DoNotOptimize(artidx::CompareFiles(files.At("friend.mul"), files.At("mine.mul"), data)); });
    if (conflicts != MergeFiles::Both || firstOnly != MergeFiles::FriendsOwn)
        state.SkipWithError("the changes were not found");
}
BENCHMARK(BM_ThreeWayAgainstTwoWayWith1GiB)->Unit(benchmark::kMillisecond)->Iterations(Rounds);

// From Start Compare to the marks painted: the records' verdict shows before the bytes are read.
// Then the first's changes taken at once and saved: the user's own slots must stay theirs.
void BM_WindowMarksOfAMerge(benchmark::State& state)
{
    const MergeFiles& files = Files();
    auto form = std::make_unique<TForm1>();
    form->OpenAtStart({files.Path("friend.mul"), files.Path("mine.mul")},
                      {files.Path("friend.dat"), files.Path("mine.dat")}, {},
                      {files.Path("base.mul"), files.Path("base.dat")});
    form->show();
    QApplication::processEvents();
    while (form->Comparing())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    std::chrono::nanoseconds marks{};
    for ([[maybe_unused]] auto _ : state) {
        const artidx::SharedResult before = form->View().Result();
        const auto start = std::chrono::steady_clock::now();
        form->Session().Compare();
        while (form->View().Result() == before)
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 1);
        form->repaint();
        marks += std::chrono::steady_clock::now() - start;
        while (form->Comparing())
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    }
    state.counters["marks_ms"] =
        std::chrono::duration<double, std::milli>(marks).count() / static_cast<double>(state.iterations());

    form->SelectSlot(0);
    form->Session().Do(artidx::Command::TakeFirstsChanges);
    const std::filesystem::path merged = files.At("merged-artidx.mul");
    form->Session().SaveSecondSideAs(merged);
    const artidx::SharedResult against =
        artidx::CompareFiles(files.At("mine.mul"), merged, {files.At("mine.dat"), artidx::DataFileBeside(merged)});
    // What the merge changed of the user's pair: only slots the friend alone changed.
    std::size_t usersOwn = 0;
    for (const artidx::SlotDifference& difference : against->comparison.differences)
        usersOwn += MergeFiles::FriendDrew(difference.slot) == 3 ? 0 : 1;
    state.counters["merged_differ"] = static_cast<double>(against->comparison.Count());
    state.counters["taken"] = static_cast<double>(form->Session().Side()->Edited().size());
    state.counters["users_own_changed"] = static_cast<double>(usersOwn);
    form->close();
}
BENCHMARK(BM_WindowMarksOfAMerge)->Unit(benchmark::kMillisecond)->Iterations(Rounds);

// The friend's patch applied to the user's changed pair through the base, every conflict the
// patch's, against the same patch applied to the pair it was made from.
void BM_ApplyThroughTheBaseAgainstApply(benchmark::State& state)
{
    const MergeFiles& files = Files();
    const auto apply = [&files](const char* onto, bool throughBase) {
        const artidx::IndexFile patch = artidx::OpenIndex(files.At("friend.aip"));
        const std::filesystem::path index = files.At(onto);
        const std::filesystem::path data = files.At(onto).replace_extension(".dat");
        artidx::Applied applied = artidx::ApplyPatch(
            {patch.get(), "patch", files.At("friend.aip"), index, data, files.At("out.mul"), files.At("out.dat"),
             throughBase ? files.At("base.mul") : std::filesystem::path(),
             throughBase ? files.At("base.dat") : std::filesystem::path()},
            {.write = true, .replace = true, .patchWins = nullptr, .patchWinsAll = throughBase, .contents = {}});
        if (!applied.written)
            throw std::runtime_error("the patch was not applied");
        return applied;
    };
    std::size_t settled = 0;
    artidx::bench::InTurns<std::milli>(
        state, "apply_base_ms",
        [&] {
            const artidx::Applied applied = apply("mine.mul", true);
            settled = 0;
            for (const artidx::SlotApplied& slot : applied.outcomes)
                settled += slot.settled ? 1 : 0;
        },
        "apply_ms", [&] { apply("base.mul", false); });
    // Every conflict of the review could take the patch's slot with the base named.
    const artidx::SharedResult reviewed =
        artidx::ReviewPatch(files.At("mine.mul"), files.At("friend.aip"), files.At("mine.dat"), {},
                            {files.At("base.mul"), files.At("base.dat")});
    const auto& review = *std::static_pointer_cast<const artidx::ReviewResult>(reviewed)->review;
    std::size_t conflicts = 0;
    std::size_t takable = 0;
    for (const artidx::SlotApplied& slot : review.outcomes) {
        if (slot.outcome != artidx::SlotOutcome::Conflict)
            continue;
        ++conflicts;
        takable += review.CanTake(slot) ? 1 : 0;
    }
    state.counters["conflicts_settled"] = static_cast<double>(settled);
    state.counters["review_conflicts"] = static_cast<double>(conflicts);
    state.counters["review_takable"] = static_cast<double>(takable);
}
BENCHMARK(BM_ApplyThroughTheBaseAgainstApply)->Unit(benchmark::kMillisecond)->Iterations(Sanitized ? 1 : 3);

}  // namespace
