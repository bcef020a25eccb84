// solids_bench.cpp - the cost of one 3D objects tick at three screen sizes,
// and what it leaves for the host to present.
//
// A tick erases and redraws every solid and the border with a fixed number
// of lines, so its cost must not grow with the screen's area, and the
// changed rectangles it leaves on the screen (what a host presents) must
// cover the lines, not the screen. The counters give those rectangles per
// tick: their number and their area as a share of the screen.
#include <benchmark/benchmark.h>

#include "gdi/surface.h"
#include "saver_bench.h"

namespace {

void BM_SolidsTick(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
    saver_bench::Session session(width, height);
    if (!session.Ok()) {
        state.SkipWithError("the saver window could not be made");
        return;
    }
    platform::gdi::Surface& screen = platform::gdi::Screen();
    double rects = 0, area = 0, ticks = 0;
    for (auto _ : state) {
        screen.ClearDirty();
        session.Tick();
        state.PauseTiming();
        rects += static_cast<double>(screen.Dirty().size());
        for (const RECT& r : screen.Dirty()) area += double(r.right - r.left) * double(r.bottom - r.top);
        ticks += 1;
        state.ResumeTiming();
    }
    state.counters["rects"] = rects / ticks;
    state.counters["shown%"] = 100.0 * area / ticks / (double(width) * double(height));
}
BENCHMARK(BM_SolidsTick)->Args({640, 480})->Args({1920, 1080})->Args({3840, 2160})->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
