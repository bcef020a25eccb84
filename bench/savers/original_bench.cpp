// original_bench.cpp - the cost of one line tick on 1920x1080 with a chain of
// 1000 segments: one figure erased and one drawn, with the thinnest pen and
// with one 100 pixels wide, for the Loose figure (one line each) and the
// Puppet (five). A wide line costs what its pixels cost.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "saver_bench.h"

namespace {

// A profile of its own for the saver, in a fresh folder, and the section
// the program's start-up would have loaded.
void UseProfile(int width, int blankerType) {
    std::strcpy(SaverSection, "ScreenSaver.Kelvo's Original");
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("kelvo-original-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "control.ini") << "[ScreenSaver.Kelvo's Original]\nlength=1000\nwidth=" << width
                                       << "\nblankertype=" << blankerType << "\n";
    platform::kernel::SetProfileDirectory(dir.string());
    platform::kernel::ClearProfileCache();
}

void BM_OriginalTick(benchmark::State& state) {
    UseProfile(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    saver_bench::Session session(1920, 1080);
    if (!session.Ok()) {
        state.SkipWithError("the saver window could not be made");
        return;
    }
    // Fill the ring, so that every tick timed erases a figure and draws one.
    for (int t = 0; t < 1000; ++t) session.Tick();
    for (auto _ : state) session.Tick();
    platform::kernel::SetProfileDirectory("");
}
BENCHMARK(BM_OriginalTick)
    ->ArgNames({"width", "blanker"})
    ->Args({0, 0})
    ->Args({100, 0})
    ->Args({0, 4})
    ->Args({100, 4})
    // The same ticks every run: the chain's course decides how long its
    // lines are, so each run times ticks 1001 to 3000.
    ->Iterations(2000)
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
