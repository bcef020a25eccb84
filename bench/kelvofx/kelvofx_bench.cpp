// kelvofx_bench.cpp - BLACKOUT's five transitions on three screen sizes.
//
// Each transition runs as fast as drawing goes, so its time is the time of
// its drawing calls: type 1 on 3840 x 2160 scrolls the whole screen 240
// times, type 2 135 times; types 3 and 4 draw one frame per pixel of half
// the smaller (3) or larger (4) side; any other type is one fill. The
// window is a plain one of the screen's size on the platform's test host.
#include <benchmark/benchmark.h>

#include <windows.h>

#include <memory>

#include "host/host.h"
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

}  // namespace

BENCHMARK_MAIN();
