// present_bench.cpp - what showing the screen costs through the SDL host.
//
// Runs the host on a private Xvfb of 1920x1080 and measures the
// CPU time per animation tick of this process and of the X server
// together (from /proc/<pid>/stat of both), for two loads:
//  - SmallRegion: a 200x200 block moves each tick (two small rectangles
//    change: where it was and where it is);
//  - FullScroll: the whole screen scrolls by 4 pixels each tick.
// A tick is what a saver's 50 ms timer gives: one change, one present, and
// the wait until the next tick, so the figures are CPU per frame, not
// frames per second. The counters are milliseconds per tick: "ours", "x"
// (the server) and "total". Run: bench-bin/present_bench (needs Xvfb).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>

#include "gdi/host_screen.h"
#include "gdi/surface.h"
#include "host/host.h"
#include "xvfb/xvfb.h"

namespace {

constexpr int kWidth = 1920, kHeight = 1080;
constexpr uint32_t kTickMs = 50;

// utime + stime of a process, in milliseconds.
double CpuMs(int pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    size_t close = text.rfind(')');
    if (close == std::string::npos) return 0;
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    unsigned long long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14) utime = std::stoull(field);
        if (i == 15) stime = std::stoull(field);
    }
    return static_cast<double>(utime + stime) * 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
}

xvfbtest::Xvfb* Server() {
    static xvfbtest::Xvfb* server = [] {
        auto* s = new xvfbtest::Xvfb(kWidth, kHeight);
        if (s->Ok()) setenv("DISPLAY", s->Name().c_str(), 1);
        return s;
    }();
    return server;
}

bool OpenHost(benchmark::State& state) {
    if (!Server()->Ok()) {
        state.SkipWithError(Server()->Error().c_str());
        return false;
    }
    platform::HostOptions options;
    options.scale = static_cast<int>(state.range(0));
    std::string error;
    platform::HostFactory factory = platform::FindHostFactory("sdl");
    auto host = factory ? factory(options, &error) : nullptr;
    if (!host) {
        state.SkipWithError(("no SDL host: " + error).c_str());
        return false;
    }
    platform::SetHost(std::move(host));
    return true;
}

void Fill(platform::gdi::Surface& s, RECT r, uint32_t pixel) {
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) s.Row(y)[x] = pixel;
    s.MarkDirty(r);
}

// Runs `ticks` ticks of `step` and reports CPU per tick.
template <class Step>
void Measure(benchmark::State& state, Step step) {
    if (!OpenHost(state)) return;
    platform::Host* host = platform::CurrentHost();
    platform::gdi::Surface& screen = platform::gdi::Screen();
    // Settle: the first present sends the whole screen.
    screen.MarkDirty(RECT{0, 0, screen.width, screen.height});
    host->Present(screen);
    host->Wait(host->Now() + 200);
    int tick = 0;
    double ours = 0, x = 0;
    for (auto _ : state) {
        double ours0 = CpuMs(getpid()), x0 = CpuMs(Server()->Pid());
        step(screen, tick++);
        host->Present(screen);
        uint32_t next = host->Now() + kTickMs;
        while (static_cast<int32_t>(host->Now() - next) < 0 && host->Wait(next)) {
        }
        ours += CpuMs(getpid()) - ours0;
        x += CpuMs(Server()->Pid()) - x0;
    }
    double n = static_cast<double>(state.iterations());
    state.counters["ours_ms"] = ours / n;
    state.counters["x_ms"] = x / n;
    state.counters["total_ms"] = (ours + x) / n;
    platform::SetHost(nullptr);
}

void SmallRegion(benchmark::State& state) {
    Measure(state, [](platform::gdi::Surface& s, int tick) {
        int x = (tick * 8) % (s.width - 208), y = s.height / 2 - 100;
        Fill(s, RECT{x, y, x + 8, y + 200}, 0x000000);  // what the block leaves
        Fill(s, RECT{x + 8, y, x + 208, y + 200}, 0xFF8000 ^ static_cast<uint32_t>(tick));
    });
}

void FullScroll(benchmark::State& state) {
    Measure(state, [](platform::gdi::Surface& s, int tick) {
        for (int y = 0; y < s.height; ++y) {
            uint32_t* row = s.Row(y);
            uint32_t first[4] = {row[0], row[1], row[2], row[3]};
            std::copy(row + 4, row + s.width, row);
            for (int i = 0; i < 4; ++i) row[s.width - 4 + i] = first[i] ^ static_cast<uint32_t>(tick * 0x010101 + y);
        }
        s.MarkDirty(RECT{0, 0, s.width, s.height});
    });
}

// The argument is the scale: 1 is a 1920x1080 platform screen, 2 the
// default full-screen choice on such a display (a 960x540 screen, each
// pixel sent as 2x2).
BENCHMARK(SmallRegion)->Arg(1)->Arg(2)->Iterations(100)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(FullScroll)->Arg(1)->Arg(2)->Iterations(100)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
