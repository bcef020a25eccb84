// kelvofx_bench.cpp - BLACKOUT's five transitions on three screen sizes,
// beside plain stores of the same pixels.
//
// Each transition runs as fast as drawing goes, so its time is the time of
// its drawing calls: type 1 on 3840 x 2160 scrolls the whole screen 240
// times, type 2 135 times; types 3 and 4 draw one frame per pixel of half
// the smaller (3) or larger (4) side; any other type is one fill. The
// window is a plain one of the screen's size on the platform's test host.
//
// BM_SamePixels writes what types 3, 4 and 0 write straight into the same
// screen's pixels, with nothing of the platform in between: for 3 and 4 each
// frame's top and bottom rows, clipped to the screen, with memset and each
// pixel of its sides with one store; for 0 one memset of the whole frame.
#include <benchmark/benchmark.h>

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "gdi/host_screen.h"
#include "gdi/surface.h"
#include "host/headless/test_host.h"
#include "kelvofx.h"
#include "kernel/api.h"
#include "kernel/kernel_internal.h"
#include "user/user_internal.h"

namespace {

class Screen {
public:
    Screen(int width, int height) {
        platform::ResetHandles();
        platform::HostConfig config;
        config.width = width;
        config.height = height;
        platform::SetHost(std::make_unique<platform::TestHost>(config, 0xFFFFFFF0u));
        platform::kernel::ResetModulesForTests();
        platform::kernel::StartModules();
        platform::user::Startup();
        WNDCLASS wc = {};
        wc.lpfnWndProc = DefWindowProc;
        wc.hInstance = platform::kernel::ProgramInstance();
        wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
        wc.lpszClassName = "KelvofxBench";
        RegisterClass(&wc);
        window_ = CreateWindowEx(WS_EX_TOPMOST, "KelvofxBench", "", WS_POPUP | WS_VISIBLE, 0, 0, width, height, 0, 0,
                                 wc.hInstance, nullptr);
    }
    ~Screen() {
        if (window_) DestroyWindow(window_);
        platform::user::Shutdown();
        platform::kernel::StopModules();
        platform::SetHost(nullptr);
    }
    HWND Window() const { return window_; }

private:
    HWND window_ = 0;
};

void BM_Blackout(benchmark::State& state) {
    const auto type = static_cast<ScreenClearType>(state.range(0));
    const auto width = static_cast<INT16>(state.range(1));
    const auto height = static_cast<INT16>(state.range(2));
    Screen screen(width, height);
    if (!screen.Window()) {
        state.SkipWithError("no window");
        return;
    }
    for (auto _ : state) BLACKOUT(type, screen.Window(), width, height);
    state.SetLabel("type " + std::to_string(type) + " " + std::to_string(width) + "x" + std::to_string(height));
}

void Sizes(benchmark::internal::Benchmark* benchmark) {
    for (int type : {1, 2, 3, 4, 0})
        for (auto [width, height] : {std::pair{640, 480}, std::pair{1920, 1080}, std::pair{3840, 2160}})
            benchmark->Args({type, width, height});
}

BENCHMARK(BM_Blackout)->Apply(Sizes)->Unit(benchmark::kMillisecond);

// One black frame (left, top, right, bottom exclusive) stored directly.
void StoreFrame(platform::gdi::Surface& s, int left, int top, int right, int bottom) {
    const int l = std::max(left, 0), r = std::min(right, s.width);
    if (l >= r) return;
    const size_t bytes = static_cast<size_t>(r - l) * sizeof(uint32_t);
    if (top >= 0 && top < s.height) std::memset(s.Row(top) + l, 0, bytes);
    if (bottom - 1 > top && bottom - 1 >= 0 && bottom - 1 < s.height) std::memset(s.Row(bottom - 1) + l, 0, bytes);
    const bool leftSide = left >= 0, rightSide = right - 1 > left && right - 1 < s.width;
    for (int y = std::max(top + 1, 0); y < std::min(bottom - 1, s.height); ++y) {
        uint32_t* row = s.Row(y);
        if (leftSide) row[left] = 0;
        if (rightSide) row[right - 1] = 0;
    }
}

void BM_SamePixels(benchmark::State& state) {
    const int type = static_cast<int>(state.range(0));
    const int width = static_cast<int>(state.range(1)), height = static_cast<int>(state.range(2));
    Screen screen(width, height);
    platform::gdi::Surface& s = platform::gdi::Screen();
    for (auto _ : state) {
        if (type == 3) {
            for (int l = 0, t = 0, r = width, b = height; r > l && b > t; ++l, ++t, --r, --b) StoreFrame(s, l, t, r, b);
        } else if (type == 4) {
            for (int l = width / 2, t = height / 2, r = width / 2, b = height / 2;
                 l > 0 || r < width || b < height || t > 0; --l, --t, ++r, ++b)
                StoreFrame(s, l, t, r, b);
        } else {
            std::memset(s.pixels.data(), 0, s.pixels.size() * sizeof(uint32_t));
        }
        benchmark::ClobberMemory();
    }
    state.SetLabel("type " + std::to_string(type) + " " + std::to_string(width) + "x" + std::to_string(height));
}

void SameSizes(benchmark::internal::Benchmark* benchmark) {
    for (int type : {3, 4, 0})
        for (auto [width, height] : {std::pair{640, 480}, std::pair{1920, 1080}, std::pair{3840, 2160}})
            benchmark->Args({type, width, height});
}

BENCHMARK(BM_SamePixels)->Apply(SameSizes)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
