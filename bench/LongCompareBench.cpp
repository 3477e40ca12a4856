// A long data compare in the window: how soon the indexes' result is painted, and how soon a
// stop ends the compare's thread, with two data files of 1 GiB.
#include "Unit1.h"

#include <QAction>
#include <QApplication>

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::duration spent) { return std::chrono::duration<double, std::milli>(spent).count(); }

// Sparse data files of 1 GiB each, with an index whose 32767 slots of 32 KiB cover them.
std::filesystem::path LongCompareFiles()
{
    // The process id in the name keeps two runs at once out of each other's folder. The caller
    // removes it when done.
    auto dir = std::filesystem::temp_directory_path() / ("artidx-long-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    for (const char* name : {"1.dat", "2.dat"}) {
        std::ofstream(dir / name, std::ios::binary) << "x";
        // One byte creates the file and the resize sets its length to 2^30 bytes. The rest reads
        // as zeros and takes no disk where the file system keeps holes.
        std::filesystem::resize_file(dir / name, std::uintmax_t{1} << 30);
    }
    std::ofstream index(dir / "index.mul", std::ios::binary);
    constexpr std::int32_t SlotBytes = 32 * 1024;
    for (std::int32_t slot = 0; slot < static_cast<std::int32_t>(artidx::SlotCount); ++slot) {
        // The last slot starts at 32766 * 32768 = 1073676288, which still fits the signed 32-bit
        // position.
        const artidx::IndexEntry entry{slot * SlotBytes, SlotBytes, 0};
        index.write(reinterpret_cast<const char*>(&entry), sizeof entry);
    }
    return dir;
}

void BM_IndexPaintAndStopWith2x1GiBData(benchmark::State& state)
{
    const std::filesystem::path dir = LongCompareFiles();
    TForm1 form;
    form.Edit1->setText(QString::fromStdString((dir / "index.mul").string()));
    form.Edit2->setText(form.Edit1->text());
    form.ActionOf(artidx::Command::DataFields)->trigger();
    form.Data1->setText(QString::fromStdString((dir / "1.dat").string()));
    form.Data2->setText(QString::fromStdString((dir / "2.dat").string()));
    form.show();
    QApplication::processEvents();
    Clock::duration painting{};
    Clock::duration stopping{};
    Clock::duration longest{};
    for ([[maybe_unused]] auto _ : state) {
        const auto begun = Clock::now();
        form.Button1Click(form.Button1);
        while (!form.View().Result() || form.View().Result()->comparison.partial == std::nullopt)
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 1);
        form.repaint();
        painting += Clock::now() - begun;
        // Well into the data before the stop.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        const auto stopped = Clock::now();
        form.Session().Stop();
        form.Session().Runner().WaitForThreads(std::chrono::seconds(5));
        stopping += Clock::now() - stopped;
        longest = std::max(longest, Clock::now() - stopped);
        while (form.Comparing())
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    }
    const auto iterations = static_cast<double>(state.iterations());
    state.counters["indexPaint_ms"] = Milliseconds(painting) / iterations;
    state.counters["stopToThreadEnd_ms"] = Milliseconds(stopping) / iterations;
    state.counters["stopToThreadEndMost_ms"] = Milliseconds(longest);
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_IndexPaintAndStopWith2x1GiBData)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
