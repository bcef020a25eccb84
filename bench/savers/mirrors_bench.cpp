// mirrors_bench.cpp - the cost of one kaleidoscope tick and of one whole
// pattern (from one cleared screen to the next).
#include <benchmark/benchmark.h>

#include "saver_bench.h"

namespace {

void SizeArgs(benchmark::internal::Benchmark* b) { b->Args({640, 480})->Args({1920, 1080}); }

void BM_MirrorsTick(benchmark::State& state) {
    saver_bench::Session session(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    if (!session.Ok()) {
        state.SkipWithError("the saver window could not be made");
        return;
    }
    for (auto _ : state) session.Tick();
}
BENCHMARK(BM_MirrorsTick)->Apply(SizeArgs)->Unit(benchmark::kMicrosecond);

// A whole pattern: Shift clears the screen and starts one; it then draws
// until its end test (at most 1200 ticks) and stands through its pause.
void BM_MirrorsPattern(benchmark::State& state) {
    saver_bench::Session session(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    if (!session.Ok()) {
        state.SkipWithError("the saver window could not be made");
        return;
    }
    int64_t ticks = 0;
    for (auto _ : state) {
        session.Key(VK_SHIFT);
        // 1200 drawing ticks and 60 pause ticks cover the longest pattern.
        for (int t = 0; t < 1260; ++t) session.Tick();
        ticks += 1260;
    }
    state.counters["ticks"] = benchmark::Counter(static_cast<double>(ticks), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_MirrorsPattern)->Apply(SizeArgs)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
