#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <ratio>

namespace artidx::bench {

// Full index files, written once per run: "a.mul" and "same.mul" are equal, and every slot
// of "other.mul" differs from "a.mul" in size.
std::filesystem::path BenchFile(const char* name);

// A folder of this run's own in the temporary folder, "artidx-bench-NAME-PID", made on first use
// and removed with all it holds when the run ends, however many benchmarks share it.
std::filesystem::path ScratchFolder(const char* name);

// Runs each of two steps once per iteration, in turns, so that both meet the same machine, and
// gives each one's mean, in microseconds or the unit given, and their ratio.
template <class Unit = std::micro, class First, class Second>
void InTurns(benchmark::State& state, const char* firstName, First first, const char* secondName, Second second)
{
    std::chrono::nanoseconds spent[2] = {};
    for ([[maybe_unused]] auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        first();
        spent[0] += std::chrono::steady_clock::now() - start;
        start = std::chrono::steady_clock::now();
        second();
        spent[1] += std::chrono::steady_clock::now() - start;
    }
    const auto mean = [&](int i) {
        return std::chrono::duration<double, Unit>(spent[i]).count() / static_cast<double>(state.iterations());
    };
    state.counters[firstName] = mean(0);
    state.counters[secondName] = mean(1);
    state.counters["ratio"] = mean(0) / mean(1);
}

}  // namespace artidx::bench
