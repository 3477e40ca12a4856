// The loader and the compare run against a loader that seeks and reads each record apart.
#include "BenchFiles.h"
#include "index/Compare.h"
#include "index/Lines.h"
#include "index/Loader.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <stdexcept>

namespace {

using namespace artidx;
using artidx::bench::BenchFile;

// Counts rows and bytes and keeps no text, so the times hold the making of the rows but not their
// storage. Clear zeroes both counts, so a loader that clears the list first leaves the figures of
// one pass, not a sum over all passes.
class CountingList final : public ListSink {
public:
    void Clear() override { rows = bytes = 0; }
    void BeginUpdate() override {}
    void Add(std::string_view row) override
    {
        ++rows;
        bytes += row.size();
    }
    void EndUpdate() override {}
    std::size_t rows = 0;
    std::size_t bytes = 0;
};

// Does for the report what CountingList does for the listings.
class CountingReport final : public ReportSink {
public:
    void BeginUpdate() override {}
    void Clear() override { lines = bytes = 0; }
    void Add(std::string_view line) override
    {
        ++lines;
        bytes += line.size();
    }
    void EndUpdate() override {}
    std::size_t lines = 0;
    std::size_t bytes = 0;
};

// The original's road on one thread: both files loaded and listed, then compared and reported.
template <typename Load>
void CompareRoad(const Load& load, const std::filesystem::path& file1, const std::filesystem::path& file2,
                 ListSink& list1, ListSink& list2, ReportSink& report, IndexTable& table1, IndexTable& table2)
{
    // The tables are carried over from pass to pass, so load must fill each slot, or old records
    // would be compared.
    load(list1, file1, table1);
    load(list2, file2, table2);
    WriteReport(report, CompareTables(table1, table2));
}

// What a loader costs that seeks to and reads every 12-byte record with calls of its own.
void LoadIndexFileSeekRead(ListSink& list, const std::filesystem::path& fileName, IndexTable& table)
{
    list.Clear();
    const int fd = ::open(fileName.c_str(), O_RDONLY);
    if (fd < 0)
        throw std::runtime_error("cannot open " + fileName.string());
    ::lseek(fd, 0, SEEK_SET);
    // Two system calls go to each record, one to seek and one to read, which is the cost being
    // measured.
    for (std::size_t slot = 0; slot < SlotCount; ++slot) {
        ::lseek(fd, static_cast<off_t>(slot * RecordBytes), SEEK_SET);
        // The bytes land directly in the table, which takes a record on disk to be laid out as an
        // IndexEntry is in memory.
        if (::read(fd, &table[slot], RecordBytes) < 0)
            break;
    }
    ::close(fd);
    // Rows are made only after the file is read and closed, all within one update of the list.
    list.BeginUpdate();
    for (std::size_t slot = 0; slot < SlotCount; ++slot)
        list.Add(ListingLine(slot, table[slot]));
    list.EndUpdate();
}

void BM_LoadIndexFile(benchmark::State& state)
{
    CountingList list;
    // Made once before the loop, so its allocation is not timed, and on the heap, as a whole table
    // is large for the stack.
    auto table = std::make_unique<IndexTable>();
    // DoNotOptimize keeps the compiler from dropping a result that nothing here reads.
    for ([[maybe_unused]] auto _ : state)
        benchmark::DoNotOptimize(LoadIndexFile(list, BenchFile("a.mul"), *table));
    state.counters["rows"] = static_cast<double>(list.rows);
}
BENCHMARK(BM_LoadIndexFile)->Unit(benchmark::kMicrosecond);

void BM_LoadIndexFileSeekRead(benchmark::State& state)
{
    CountingList list;
    auto table = std::make_unique<IndexTable>();
    for ([[maybe_unused]] auto _ : state)
        LoadIndexFileSeekRead(list, BenchFile("a.mul"), *table);
    // The loader clears the list on each pass, so this is the row count of the last one, which is
    // SlotCount.
    state.counters["rows"] = static_cast<double>(list.rows);
}
BENCHMARK(BM_LoadIndexFileSeekRead)->Unit(benchmark::kMicrosecond);

// SeekRead picks the loader while compiling, so no test for it runs inside the timed loop. The
// second file decides how many slots differ from "a.mul".
template <bool SeekRead>
void Compare(benchmark::State& state, const char* second)
{
    CountingList list1;
    CountingList list2;
    CountingReport report;
    auto tables = std::make_unique<IndexTable[]>(2);
    const auto file1 = BenchFile("a.mul");
    const auto file2 = BenchFile(second);
    for ([[maybe_unused]] auto _ : state) {
        if constexpr (SeekRead) {
            CompareRoad(LoadIndexFileSeekRead, file1, file2, list1, list2, report, tables[0], tables[1]);
        } else {
            // The lambda drops what LoadIndexFile returns, as CompareRoad uses only the table it
            // filled.
            const auto load = [](ListSink& list, const std::filesystem::path& file, IndexTable& table) {
                LoadIndexFile(list, file, table);
            };
            CompareRoad(load, file1, file2, list1, list2, report, tables[0], tables[1]);
        }
    }
    state.counters["lines"] = static_cast<double>(report.lines);
}

// No slot differs here, so the time is nearly all loading, listing and comparing.
void BM_CompareEqualFiles(benchmark::State& state) { Compare<false>(state, "same.mul"); }
BENCHMARK(BM_CompareEqualFiles)->Unit(benchmark::kMicrosecond);

// The same road with a difference in each slot; set against the equal files, it shows what finding
// and reporting differences adds.
void BM_CompareEverySlotDiffers(benchmark::State& state) { Compare<false>(state, "other.mul"); }
BENCHMARK(BM_CompareEverySlotDiffers)->Unit(benchmark::kMicrosecond);

// What artidx-diff does: both files read, compared and reported, with no listing made.
void BM_DiffEverySlotDiffers(benchmark::State& state)
{
    CountingReport report;
    const auto file1 = BenchFile("a.mul");
    const auto file2 = BenchFile("other.mul");
    // Both tables are read into new objects on each pass, so making and freeing them is part of
    // the time.
    for ([[maybe_unused]] auto _ : state) {
        const ReadTable read1 = ReadIndex(file1);
        const ReadTable read2 = ReadIndex(file2);
        WriteReport(report, CompareTables(*read1.table, *read2.table));
    }
    state.counters["lines"] = static_cast<double>(report.lines);
}
BENCHMARK(BM_DiffEverySlotDiffers)->Unit(benchmark::kMicrosecond);

// Uses the same files and steps as BM_CompareEverySlotDiffers, so the gap between the two comes
// from the loader.
void BM_CompareEverySlotDiffersSeekRead(benchmark::State& state) { Compare<true>(state, "other.mul"); }
BENCHMARK(BM_CompareEverySlotDiffersSeekRead)->Unit(benchmark::kMicrosecond);

}  // namespace
