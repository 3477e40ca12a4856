// The window's compare run against the floor of what its widgets cost for the same rows and
// report, and against a list widget that makes an item per row.
#include "BenchFiles.h"
#include "Unit1.h"
#include "behaviour/Review.h"
#include "index/Compare.h"
#include "index/Files.h"
#include "index/Lines.h"
#include "index/Loader.h"
#include "patch/Apply.h"
#include "widgets/BytesDialog.h"
#include "widgets/Text.h"

#include <QApplication>
#include <QListView>
#include <QListWidget>
#include <QStringListModel>

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <fstream>
#include <memory>

namespace {

using artidx::bench::BenchFile;
using artidx::bench::InTurns;

void Settle() { QApplication::processEvents(); }

// A compare runs off the window's thread; this waits until the window shows its outcome.
void Compared(const TForm1& form)
{
    do
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    while (form.Comparing());
    Settle();
}

QString FilePath(const char* name) { return QString::fromStdString(BenchFile(name).string()); }

QStringList ListingOf(const char* name)
{
    auto table = std::make_unique<artidx::IndexTable>();
    artidx::ReadIndexFile(BenchFile(name), *table);
    QStringList rows;
    rows.reserve(artidx::SlotCount);
    for (std::size_t slot = 0; slot < artidx::SlotCount; ++slot) {
        rows.push_back(ToQString(artidx::ListingLine(slot, (*table)[slot])));
    }
    return rows;
}

// Collects the report's lines as the floor's prebuilt text.
class JoiningReport final : public artidx::ReportSink {
public:
    void BeginUpdate() override {}
    void Clear() override { lines.clear(); }
    void Add(std::string_view line) override { lines.push_back(ToQString(line)); }
    void EndUpdate() override {}
    QStringList lines;
};

QStringList ReportOf(const char* name1, const char* name2)
{
    auto tables = std::make_unique<artidx::IndexTable[]>(2);
    artidx::ReadIndexFile(BenchFile(name1), tables[0]);
    artidx::ReadIndexFile(BenchFile(name2), tables[1]);
    JoiningReport report;
    artidx::WriteReport(report, artidx::CompareTables(tables[0], tables[1]));
    return report.lines;
}

void BM_WindowButton1Click(benchmark::State& state)
{
    auto form = std::make_unique<TForm1>();
    form->Edit1->setText(FilePath("a.mul"));
    form->Edit2->setText(FilePath("other.mul"));
    form->show();
    Settle();
    for ([[maybe_unused]] auto _ : state) {
        form->Button1Click(form->Button1);
        Compared(*form);
        form->repaint();
    }
    state.counters["reportLines"] = form->Memo1->LineCount();
}
BENCHMARK(BM_WindowButton1Click)->Unit(benchmark::kMillisecond);

// Three bare list models in the window's geometry, given prebuilt rows and lines.
void BM_WindowFloor(benchmark::State& state)
{
    const QStringList rows1 = ListingOf("a.mul");
    const QStringList rows2 = ListingOf("other.mul");
    const QStringList report = ReportOf("a.mul", "other.mul");

    QWidget window;
    window.setFixedSize(688, 453);
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(11);
    window.setFont(font);
    QStringListModel model1;
    QStringListModel model2;
    QListView list1(&window);
    QListView list2(&window);
    list1.setGeometry(16, 40, 185, 385);
    list2.setGeometry(216, 40, 161, 385);
    for (QListView* list : {&list1, &list2})
        list->setUniformItemSizes(true);
    list1.setModel(&model1);
    list2.setModel(&model2);
    QStringListModel lines;
    QListView memo(&window);
    memo.setGeometry(480, 16, 201, 409);
    memo.setUniformItemSizes(true);
    memo.setModel(&lines);
    window.show();
    Settle();
    for ([[maybe_unused]] auto _ : state) {
        model1.setStringList(rows1);
        model2.setStringList(rows2);
        lines.setStringList(report);
        Settle();
        window.repaint();
    }
    state.counters["reportLines"] = lines.rowCount();
}
BENCHMARK(BM_WindowFloor)->Unit(benchmark::kMillisecond);

// A window shown after comparing "a.mul" with the second file.
std::unique_ptr<TForm1> ComparedForm(const char* second)
{
    auto form = std::make_unique<TForm1>();
    form->Edit1->setText(FilePath("a.mul"));
    form->Edit2->setText(FilePath(second));
    form->show();
    form->Button1Click(form->Button1);
    Compared(*form);
    return form;
}

// One page of a list painted with its rows marked as differing and one without, in turns.
void BM_PaintMarkedAgainstUnmarkedPage(benchmark::State& state)
{
    const auto marked = ComparedForm("other.mul");
    const auto unmarked = ComparedForm("same.mul");
    QImage image(marked->ListBox1->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    InTurns(
        state, "marked_us", [&] { marked->ListBox1->viewport()->render(&image); }, "unmarked_us",
        [&] { unmarked->ListBox1->viewport()->render(&image); });
}
BENCHMARK(BM_PaintMarkedAgainstUnmarkedPage)->Unit(benchmark::kMicrosecond);

// A maximised window resized and repainted whole, with every slot differing against none.
void BM_ResizeAllDifferingAgainstNone(benchmark::State& state)
{
    const auto marked = ComparedForm("other.mul");
    const auto unmarked = ComparedForm("same.mul");
    bool wide = false;
    const auto resize = [&wide](TForm1& form) {
        form.resize(wide ? QSize(1920, 1050) : QSize(1900, 1030));
        form.repaint();
    };
    InTurns(
        state, "differing_us",
        [&] {
            wide = !wide;
            resize(*marked);
        },
        "alike_us", [&] { resize(*unmarked); });
}
BENCHMARK(BM_ResizeAllDifferingAgainstNone)->Unit(benchmark::kMicrosecond);

// Differences only turned on and off, against a compare by the button, every slot differing.
void BM_DifferencesOnlyAgainstButton1Click(benchmark::State& state)
{
    const auto form = ComparedForm("other.mul");
    bool on = false;
    InTurns(
        state, "toggle_us",
        [&] {
            form->SetDifferencesOnly(on = !on);
            Settle();
        },
        "button1click_us",
        [&] {
            form->Button1Click(form->Button1);
            Compared(*form);
        });
}
BENCHMARK(BM_DifferencesOnlyAgainstButton1Click)->Unit(benchmark::kMillisecond);

// With every slot differing: one step to the next difference, and one report line put under
// the cursor, each with the selection, scrolling and highlight it brings.
void BM_NextDifference(benchmark::State& state)
{
    const auto form = ComparedForm("other.mul");
    for ([[maybe_unused]] auto _ : state) {
        if (form->SelectedSlot() == artidx::SlotCount - 1)
            form->SelectSlot(0);
        form->NextDifference();
    }
}
BENCHMARK(BM_NextDifference)->Unit(benchmark::kMicrosecond);

void BM_ReportLineToSlot(benchmark::State& state)
{
    const auto form = ComparedForm("other.mul");
    int line = 0;
    for ([[maybe_unused]] auto _ : state) {
        line = (line + 7919) % static_cast<int>(artidx::SlotCount);
        form->Memo1->SetCurrentLine(line);
    }
    state.counters["selected"] = static_cast<double>(form->SelectedSlot().value_or(0));
}
BENCHMARK(BM_ReportLineToSlot)->Unit(benchmark::kMicrosecond);

// What a list that makes one widget item per row costs for one list of the same rows.
void BM_NaiveListWidget(benchmark::State& state)
{
    const QStringList rows = ListingOf("a.mul");
    QListWidget list;
    list.setGeometry(16, 40, 185, 385);
    list.show();
    Settle();
    for ([[maybe_unused]] auto _ : state) {
        list.clear();
        for (const QString& row : rows)
            list.addItem(row);
        Settle();
    }
    state.counters["rows"] = list.count();
}
BENCHMARK(BM_NaiveListWidget)->Unit(benchmark::kMillisecond);

// The memory the program holds now, in bytes.
double Resident()
{
    std::ifstream statm("/proc/self/statm");
    double pages = 0;
    statm >> pages >> pages;
    return pages * static_cast<double>(::sysconf(_SC_PAGESIZE));
}

// The bytes of a slot of 2 GiB in sparse data files, opened and painted, against those of a
// slot of 40 bytes; and what the program holds more once the big one has shown.
void BM_BytesOfA2GiBSlotAgainst40Bytes(benchmark::State& state)
{
    const auto dir = std::filesystem::temp_directory_path() / ("artidx-bytes-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    for (const char* name : {"1.dat", "2.dat"}) {
        std::ofstream(dir / name, std::ios::binary) << "x";
        std::filesystem::resize_file(dir / name, 0x80000000ULL);
    }
    artidx::IndexTable table{};
    table.fill({-1, 0, 0});
    table[1] = {0, 0x7FFFFFFF, 0};
    table[2] = {0, 40, 0};
    auto result = std::make_shared<artidx::CompareResult>();
    result->table1 = std::make_shared<const artidx::IndexTable>(table);
    result->table2 = result->table1;
    result->comparison = artidx::CompareTables(table, table);
    result->comparison.dataCompared = true;
    result->data1 = dir / "1.dat";
    result->data2 = dir / "2.dat";

    BytesDialog bytes;
    bytes.show();
    Settle();
    const double before = Resident();
    const auto open = [&](std::size_t slot) {
        bytes.ShowSlot(result, slot);
        bytes.repaint();
        Settle();
    };
    InTurns(
        state, "slot2GiB_us", [&] { open(1); }, "slot40B_us", [&] { open(2); });
    open(1);
    state.counters["moreMiB"] = (Resident() - before) / (1024.0 * 1024.0);
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_BytesOfA2GiBSlotAgainst40Bytes)->Unit(benchmark::kMillisecond);

// A pair of art as pictures are: each slot 2 KiB of 16-bit pixels on a transparent ground, every
// slot of the second redrawn, so that every slot differs in content.
struct ArtPair {
    std::filesystem::path folder = artidx::bench::ScratchFolder("taking");
    ArtPair()
    {
        std::filesystem::create_directories(folder);
        constexpr std::size_t Bytes = 2048;
        std::vector<artidx::IndexEntry> records(artidx::SlotCount);
        std::string data1(artidx::SlotCount * Bytes, '\0');
        std::string data2 = data1;
        for (std::size_t slot = 0; slot < artidx::SlotCount; ++slot) {
            records[slot] = {static_cast<std::int32_t>(slot * Bytes), static_cast<std::int32_t>(Bytes), 0};
            // A figure in the middle of its picture, drawn anew in the second.
            for (std::size_t pixel = 256; pixel < 768; ++pixel) {
                const auto colour = static_cast<std::uint16_t>(0x8000 | ((slot * 7 + pixel) & 0x7FFF));
                data1[slot * Bytes + pixel * 2] = static_cast<char>(colour & 0xFF);
                data1[slot * Bytes + pixel * 2 + 1] = static_cast<char>(colour >> 8);
                data2[slot * Bytes + pixel * 2] = static_cast<char>((colour + 3) & 0xFF);
                data2[slot * Bytes + pixel * 2 + 1] = static_cast<char>(colour >> 8);
            }
        }
        std::ofstream index(folder / "artidx.mul", std::ios::binary);
        index.write(reinterpret_cast<const char*>(records.data()),
                    static_cast<std::streamsize>(records.size() * sizeof(artidx::IndexEntry)));
        std::ofstream(folder / "art1.mul", std::ios::binary) << data1;
        std::ofstream(folder / "art2.mul", std::ios::binary) << data2;
    }
    QString Path(const char* name) const { return QString::fromStdString((folder / name).string()); }
};

std::unique_ptr<TForm1> ComparedArtForm(const ArtPair& art)
{
    auto form = std::make_unique<TForm1>();
    form->OpenAtStart({art.Path("artidx.mul"), art.Path("artidx.mul")}, {art.Path("art1.mul"), art.Path("art2.mul")});
    form->show();
    Settle();
    do
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    while (form->Comparing() || !form->View().Result());
    Settle();
    return form;
}

// A slot taken across and the step undone, each shown in the window, every slot differing.
void BM_WindowTakeAcrossAgainstUndo(benchmark::State& state)
{
    const ArtPair art;
    const auto form = ComparedArtForm(art);
    std::size_t slot = 0;
    InTurns(
        state, "take_us",
        [&] {
            form->SelectSlot(slot++ % artidx::SlotCount);
            form->Run(artidx::Command::TakeAcross, form->ListBox1);
            form->repaint();
        },
        "undo_us",
        [&] {
            form->Run(artidx::Command::Undo, form->ListBox1);
            form->repaint();
        });
}
BENCHMARK(BM_WindowTakeAcrossAgainstUndo)->Unit(benchmark::kMicrosecond);

// Redo against undo, each shown in the window, every slot differing and 200 slots taken across a
// step at a time: the history's depth and the slots edited cost each step nothing more.
void BM_WindowRedoAgainstUndoOfADeepHistory(benchmark::State& state)
{
    const ArtPair art;
    const auto form = ComparedArtForm(art);
    for (std::size_t slot = 0; slot < 200; ++slot) {
        form->SelectSlot(slot * 160);
        form->Run(artidx::Command::TakeAcross, form->ListBox1);
    }
    form->Run(artidx::Command::Undo, form->ListBox1);
    InTurns(
        state, "redo_us",
        [&] {
            form->Run(artidx::Command::Redo, form->ListBox1);
            form->repaint();
        },
        "undo_us",
        [&] {
            form->Run(artidx::Command::Undo, form->ListBox1);
            form->repaint();
        });
}
BENCHMARK(BM_WindowRedoAgainstUndoOfADeepHistory)->Unit(benchmark::kMicrosecond);

// The second side written with 60 slots taken across, against artidx-patch's apply of a patch
// that carries the same change, in turns.
void BM_SaveSecondSideAgainstApply(benchmark::State& state)
{
    const ArtPair art;
    const auto form = ComparedArtForm(art);
    for (std::size_t slot = 0; slot < std::size_t{60} * 500; slot += 500) {
        form->SelectSlot(slot);
        form->Run(artidx::Command::TakeAcross, form->ListBox1);
    }
    artidx::CompareSession& session = form->Session();
    session.SavePatchAs(art.folder / "taken.aip");
    const auto out = [&art](const char* name) { return art.folder / name; };
    InTurns(
        state, "save_us", [&] { session.SaveSecondSideAs(out("saved-artidx.mul")); }, "apply_us",
        [&] {
            const artidx::IndexFile patch = artidx::OpenIndex(out("taken.aip"));
            artidx::ApplyPatch({patch.get(),
                                "patch",
                                out("taken.aip"),
                                out("artidx.mul"),
                                out("art2.mul"),
                                out("applied-artidx.mul"),
                                out("applied-art.mul"),
                                {},
                                {}},
                               {.write = true, .replace = true, .patchWins = nullptr, .contents = {}});
        });
}
BENCHMARK(BM_SaveSecondSideAgainstApply)->Unit(benchmark::kMillisecond);

// A friend's patch of 120 redrawn slots reviewed against the user's own pair with 1 GiB of art:
// 32767 pictures of 32 KiB, 16-bit pixels on a transparent ground. Ten of the slots the user
// redrew too (the index points them at other pictures): conflicts.
struct ReviewPair {
    static constexpr std::size_t PictureBytes = std::size_t{32} * 1024;
    static constexpr std::size_t Changed = 120;
    static constexpr std::size_t Step = 270;  // every so many slots one is changed
    std::filesystem::path folder = artidx::bench::ScratchFolder("review");

    static std::string Picture(std::size_t slot, int variant)
    {
        std::string picture(PictureBytes, '\0');
        // A figure in the middle rows of its 128 x 128 picture.
        for (std::size_t pixel = 4096; pixel < 12288; ++pixel) {
            const auto colour = static_cast<std::uint16_t>(0x8000 | ((slot * 7 + pixel + variant) & 0x7FFF));
            picture[pixel * 2] = static_cast<char>(colour & 0xFF);
            picture[pixel * 2 + 1] = static_cast<char>(colour >> 8);
        }
        return picture;
    }
    ReviewPair()
    {
        std::filesystem::create_directories(folder);
        std::vector<artidx::IndexEntry> records(artidx::SlotCount);
        if (std::filesystem::file_size(folder / "art.mul", ignored_) != artidx::SlotCount * PictureBytes) {
            std::ofstream data(folder / "art.mul", std::ios::binary);
            for (std::size_t slot = 0; slot < artidx::SlotCount; ++slot)
                data << Picture(slot, 0);
        }
        for (std::size_t slot = 0; slot < artidx::SlotCount; ++slot)
            records[slot] = {static_cast<std::int32_t>(slot * PictureBytes), static_cast<std::int32_t>(PictureBytes),
                             0};
        Write(folder / "artidx.mul", records);
        // The friend's pictures lie in a data file of their own, known to the patch by these slots.
        std::vector<artidx::IndexEntry> theirs = records;
        std::vector<std::uint32_t> carried;
        std::ofstream redrawn(folder / "theirs.mul", std::ios::binary);
        for (std::size_t i = 0; i < Changed; ++i) {
            const std::size_t slot = i * Step;
            carried.push_back(static_cast<std::uint32_t>(slot));
            theirs[slot].Position = static_cast<std::int32_t>(i * PictureBytes);
            redrawn << Picture(slot, 3);
        }
        redrawn.close();
        Write(folder / "theirs-idx.mul", theirs);
        const auto table1 = std::make_unique<artidx::IndexTable>();
        const auto table2 = std::make_unique<artidx::IndexTable>();
        artidx::ReadIndexFile(folder / "artidx.mul", *table1);
        artidx::ReadIndexFile(folder / "theirs-idx.mul", *table2);
        artidx::Comparison comparison;
        comparison.dataCompared = true;
        artidx::CreatePatch({folder / "artidx.mul", folder / "theirs-idx.mul", folder / "art.mul",
                             folder / "theirs.mul", table1.get(), table2.get(), &comparison, &carried},
                            folder / "fix.aip", false, "bench");
        // The user redrew ten of them too: their index points those at other pictures.
        for (std::size_t i = 0; i < 10; ++i)
            records[i * Step * 12].Position = static_cast<std::int32_t>((i * Step * 12 + 1) * PictureBytes);
        Write(folder / "mine.mul", records);
    }
    static void Write(const std::filesystem::path& file, const std::vector<artidx::IndexEntry>& records)
    {
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(records.data()),
                   static_cast<std::streamsize>(records.size() * sizeof(artidx::IndexEntry)));
    }
    QString Path(const char* name) const { return QString::fromStdString((folder / name).string()); }
    // What artidx-patch apply --check does with the patch and the user's pair.
    void Check() const
    {
        const artidx::Applied applied =
            artidx::ApplyPatchFile(folder / "fix.aip", folder / "mine.mul", folder / "art.mul", {}, {},
                                   {.write = false, .replace = false, .patchWins = nullptr, .contents = {}});
        benchmark::DoNotOptimize(applied);
    }
    std::error_code ignored_;
};

// The patch opened in the window and its marks painted, against apply --check of it, in turns;
// the contents the bytes window shows are unpacked after the marks, and not counted.
void BM_ReviewPatchWith1GiBAgainstCheck(benchmark::State& state)
{
    const ReviewPair files;
    auto form = std::make_unique<TForm1>();
    form->OpenAtStart({files.Path("mine.mul")}, {files.Path("art.mul"), QString()});
    form->show();
    Settle();
    std::chrono::nanoseconds spent[2] = {};
    for ([[maybe_unused]] auto _ : state) {
        const artidx::SharedResult before = form->View().Result();
        auto start = std::chrono::steady_clock::now();
        form->Session().OpenPatch(files.folder / "fix.aip");
        while (form->View().Result() == before)
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 1);
        form->repaint();
        spent[0] += std::chrono::steady_clock::now() - start;
        if (form->View().Result()->comparison.CountOf(artidx::DifferenceKind::Conflict) != 10)
            state.SkipWithError("the conflicts were not found");
        while (form->Comparing())
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 1);

        start = std::chrono::steady_clock::now();
        files.Check();
        spent[1] += std::chrono::steady_clock::now() - start;
    }
    const auto mean = [&](int i) {
        return std::chrono::duration<double, std::micro>(spent[i]).count() / static_cast<double>(state.iterations());
    };
    state.counters["marks_us"] = mean(0);
    state.counters["check_us"] = mean(1);
    state.counters["ratio"] = mean(0) / mean(1);
}
BENCHMARK(BM_ReviewPatchWith1GiBAgainstCheck)->Unit(benchmark::kMillisecond);

// Finding what the patch does to each slot, as the review does it off the window's thread,
// against apply --check of the same patch.
void BM_ReviewFindsConflictsAgainstCheck(benchmark::State& state)
{
    const ReviewPair files;
    std::chrono::nanoseconds marked{};
    InTurns(
        state, "review_us",
        [&] {
            const auto start = std::chrono::steady_clock::now();
            artidx::CompareProgress progress;
            progress.indexed = [&](const artidx::SharedResult&) { marked += std::chrono::steady_clock::now() - start; };
            const auto reviewed = artidx::ReviewPatch(files.folder / "mine.mul", files.folder / "fix.aip",
                                                      files.folder / "art.mul", progress);
            benchmark::DoNotOptimize(reviewed);
        },
        "check_us", [&] { files.Check(); });
    // When the marks could show: the outcomes known, before the contents are unpacked.
    const double marks =
        std::chrono::duration<double, std::micro>(marked).count() / static_cast<double>(state.iterations());
    state.counters["marks_us"] = marks;
    state.counters["marks_ratio"] = marks / state.counters["check_us"];
}
BENCHMARK(BM_ReviewFindsConflictsAgainstCheck)->Unit(benchmark::kMillisecond);

}  // namespace
