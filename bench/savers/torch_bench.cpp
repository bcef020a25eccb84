// torch_bench.cpp - the cost of one light tick at three screen sizes: two
// blits of the light's size, so it must not grow with the screen.
#include <benchmark/benchmark.h>

#include "saver_bench.h"

namespace {

void BM_TorchTick(benchmark::State& state) {
    saver_bench::Session session(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    if (!session.Ok()) {
        state.SkipWithError("the saver window could not be made");
        return;
    }
    for (auto _ : state) session.Tick();
}
BENCHMARK(BM_TorchTick)->Args({640, 480})->Args({1920, 1080})->Args({3840, 2160})->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
