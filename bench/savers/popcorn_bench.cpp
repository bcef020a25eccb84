// popcorn_bench.cpp - the cost of one popcorn tick at three screen sizes:
// ten 32x32 sprites erased, moved, drawn and copied through the save
// picture, so it must not grow with the screen. The pixels the tick hands
// the host to present are counted beside it.
#include <benchmark/benchmark.h>

#include "gdi/surface.h"
#include "saver_bench.h"

namespace {

void BM_PopcornTick(benchmark::State& state) {
    saver_bench::Session session(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    if (!session.Ok()) {
        state.SkipWithError("the saver window could not be made");
        return;
    }
    platform::gdi::Surface& screen = platform::gdi::Screen();
    screen.ClearDirty();
    double presented = 0;
    for (auto _ : state) {
        session.Tick();
        for (const RECT& r : screen.Dirty()) presented += static_cast<double>(r.right - r.left) * (r.bottom - r.top);
        screen.ClearDirty();
    }
    state.counters["presented_px"] = benchmark::Counter(presented, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_PopcornTick)->Args({640, 480})->Args({1920, 1080})->Args({3840, 2160})->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
