// poly_bench.cpp - the cost of one polygon tick with four 20-point polygons
// at three screen sizes: 80 lines erased and 80 drawn, and nothing else. The
// corners spread over the whole screen, so the lines grow with its sides;
// the floor beside it draws as many lines between random points of the same
// screen, and the tick must cost no more than that.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "kernel/kernel_internal.h"
#include "saver_bench.h"

namespace {

// A profile folder of the benchmark's own, with 20 points for every polygon.
class TwentyPointProfile {
public:
    TwentyPointProfile() {
        char pattern[] = "/tmp/kelvo-poly-bench-XXXXXX";
        if (!mkdtemp(pattern)) return;
        dir_ = pattern;
        std::ofstream ini(dir_ / "control.ini");
        ini << "[ScreenSaver.Kelvo's Wild Polys]\n";
        for (int k = 0; k < 4; ++k) ini << "polysides" << k << "=20\n";
        platform::kernel::SetProfileDirectory(dir_.string());
        // The program's entry loads the section's name, string 1007; the
        // session creates the window without it.
        std::strcpy(SaverSection, "ScreenSaver.Kelvo's Wild Polys");
    }
    ~TwentyPointProfile() {
        std::error_code ignored;
        if (!dir_.empty()) std::filesystem::remove_all(dir_, ignored);
    }
    bool Ok() const { return !dir_.empty(); }

private:
    std::filesystem::path dir_;
};

void BM_PolyTick(benchmark::State& state) {
    TwentyPointProfile profile;
    if (!profile.Ok()) {
        state.SkipWithError("the profile folder could not be made");
        return;
    }
    saver_bench::Session session(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    if (!session.Ok()) {
        state.SkipWithError("the saver window could not be made");
        return;
    }
    // The saver read its counts from this profile, as the run would.
    if (ReadSettingValue("polysides3", 0) != 20) {
        state.SkipWithError("the saver did not read the benchmark's profile");
        return;
    }
    for (auto _ : state) session.Tick();
}
BENCHMARK(BM_PolyTick)->Args({640, 480})->Args({1920, 1080})->Args({3840, 2160})->Unit(benchmark::kMicrosecond);

// The floor: 160 lines between uniformly random points of the screen, as
// the corners are at the start, drawn on the saver window's device context.
// The same lines are drawn every time, as a tick draws nearly the lines of
// the tick before, so both find the same pixels in the caches.
void BM_RandomLinesFloor(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
    saver_bench::Session session(width, height);
    if (!session.Ok()) {
        state.SkipWithError("the saver window could not be made");
        return;
    }
    uint32_t seed = 12345;
    auto next = [&seed](int limit) {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<int>((seed >> 8) % static_cast<uint32_t>(limit));
    };
    std::vector<POINT> ends;
    for (int i = 0; i < 2 * 160; ++i) ends.push_back(POINT{next(width), next(height)});
    HDC hdc = GetDC(SaverWindow);
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 255, 0));
    HGDIOBJ old = SelectObject(hdc, pen);
    for (auto _ : state) {
        // Presented after each round, as a tick is.
        platform::gdi::Screen().ClearDirty();
        for (size_t i = 0; i < ends.size(); i += 2) {
            MoveTo(hdc, ends[i].x, ends[i].y);
            LineTo(hdc, ends[i + 1].x, ends[i + 1].y);
        }
    }
    SelectObject(hdc, old);
    DeleteObject(pen);
    ReleaseDC(SaverWindow, hdc);
}
BENCHMARK(BM_RandomLinesFloor)->Args({640, 480})->Args({1920, 1080})->Args({3840, 2160})->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
