// bouncer_bench.cpp - the cost of one scroller tick beside a plain memmove
// of the screen's bytes, the least that moving the whole picture can cost.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "saver_bench.h"

namespace {

void SizeArgs(benchmark::internal::Benchmark* b) { b->Args({640, 480})->Args({1920, 1080})->Args({3840, 2160}); }

// One tick with the default settings: 8 pixels down.
void BM_BouncerTick(benchmark::State& state) {
    saver_bench::Session session(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    if (!session.Ok()) {
        state.SkipWithError("the saver window could not be made");
        return;
    }
    for (auto _ : state) session.Tick();
    state.SetBytesProcessed(state.iterations() * state.range(0) * state.range(1) * 4);
}
BENCHMARK(BM_BouncerTick)->Apply(SizeArgs)->Unit(benchmark::kMicrosecond);

// The screen's 32-bit pixels moved down by 8 rows in place.
void BM_ScreenMemmove(benchmark::State& state) {
    const size_t width = static_cast<size_t>(state.range(0)), height = static_cast<size_t>(state.range(1));
    std::vector<uint32_t> screen(width * height, 0x00336699u);
    for (auto _ : state) {
        std::memmove(screen.data() + 8 * width, screen.data(), (height - 8) * width * sizeof(uint32_t));
        benchmark::DoNotOptimize(screen.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * state.range(0) * state.range(1) * 4);
}
BENCHMARK(BM_ScreenMemmove)->Apply(SizeArgs)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
