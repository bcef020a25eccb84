// gdi_bench.cpp - how fast the rasterizer draws: lines (redrawn as they
// stand, and changing every pixel with their changes worked out for a
// host), a line saver's tick with and without the host's split of its
// changes, wide lines, rectangles, ellipses, opaque text fills, blits of
// 32x32 and of a whole screen, and ScrollDC of whole 1920x1080 and
// 3840x2160 screens by 8 rows and by 8 columns beside a plain memmove of the
// same bytes. Lines, outlines and fills have beside them the same pixels
// written into a plain buffer: a bare Bresenham walk, one store per side
// pixel, memset.
#include <benchmark/benchmark.h>
#include <windows.h>

#include <cmath>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "gdi/gdi_internal.h"
#include "gdi/host_screen.h"
#include "host/common/change_split.h"
#include "host/headless/test_host.h"
#include "kernel/api.h"

namespace {

// A fresh screen of w x h and a DC on all of it.
HDC Screen(int w, int h) {
    platform::ResetHandles();
    platform::HostConfig config;
    config.width = w;
    config.height = h;
    platform::SetHost(std::make_unique<platform::TestHost>(config));
    return platform::gdi::CreateWindowDC(0, {0, 0}, platform::gdi::Region(RECT{0, 0, w, h}));
}

// What a host's present leaves: the changes the screen recorded worked
// out and taken (a line's runs are worked out then), the list empty again.
void Presented() {
    platform::gdi::Screen().Dirty();
    platform::gdi::Screen().ClearDirty();
}

// The pixels of a plain w x h surface, allocated as the screen's are so that
// the floors below meet the same memory; the drawing goes into them
// directly.
platform::gdi::PixelStore& PlainFrame(int w, int h) {
    static platform::gdi::Surface plain;
    plain.Resize(w, h, 24);
    std::fill(plain.pixels.begin(), plain.pixels.end(), 0x123456u);
    return plain.pixels;
}

void BM_Lines(benchmark::State& state) {
    HDC dc = Screen(1920, 1080);
    std::mt19937 random(1);
    std::vector<POINT> points(1024);
    for (POINT& p : points) p = {static_cast<int>(random() % 1920), static_cast<int>(random() % 1080)};
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 255, 0));
    SelectObject(dc, pen);
    size_t i = 0;
    int64_t pixels = 0;
    for (auto _ : state) {
        const POINT& a = points[i % 1024];
        const POINT& b = points[(i + 1) % 1024];
        MoveTo(dc, a.x, a.y);
        LineTo(dc, b.x, b.y);
        pixels += std::max(std::abs(b.x - a.x), std::abs(b.y - a.y));
        ++i;
        if ((i & 255) == 0) Presented();
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["ns_per_pixel"] =
        benchmark::Counter(static_cast<double>(pixels), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Lines);

// Lines between random points, each drawn over itself in the other of two
// colours, so that every pixel changes, as when a saver erases a line and
// draws the next: what a line costs with its changes recorded and worked
// out for a host. On range(0) x range(1): on 3840x2160 a pass over the 1024
// lines touches more memory than the caches hold, as a tick after a sleep
// finds it.
void BM_LinesChanging(benchmark::State& state) {
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    HDC dc = Screen(w, h);
    std::mt19937 random(1);
    std::vector<POINT> points(1024);
    for (POINT& p : points)
        p = {static_cast<int>(random() % static_cast<unsigned>(w)),
             static_cast<int>(random() % static_cast<unsigned>(h))};
    HPEN pens[2] = {CreatePen(PS_SOLID, 1, RGB(255, 255, 0)), CreatePen(PS_SOLID, 1, RGB(0, 0, 255))};
    size_t i = 0;
    int64_t pixels = 0;
    for (auto _ : state) {
        const POINT& a = points[i % 1024];
        const POINT& b = points[(i + 1) % 1024];
        SelectObject(dc, pens[(i / 1024) % 2]);
        MoveTo(dc, a.x, a.y);
        LineTo(dc, b.x, b.y);
        pixels += std::max(std::abs(b.x - a.x), std::abs(b.y - a.y));
        ++i;
        // Presented every 32 lines, about a tick of a line saver.
        if ((i & 31) == 0) Presented();
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["ns_per_pixel"] =
        benchmark::Counter(static_cast<double>(pixels), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_LinesChanging)->Args({1920, 1080})->Args({3840, 2160});

// A tick of a line saver as a host meets it: 14 lines erased in black and
// 14 drawn a few pixels on in a colour (poly's default tick), then with
// range(2) 0 the changes worked out as rectangles (Surface::Dirty, what any
// host is handed), with 1 split into runs in their colours and pictures as
// a display host splits them (Surface::TakeRuns, host/common/change_split.h).
void BM_LineTick(benchmark::State& state) {
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    const bool split = state.range(2) != 0;
    HDC dc = Screen(w, h);
    std::mt19937 random(2);
    std::vector<POINT> points(14);
    for (POINT& p : points)
        p = {static_cast<int>(random() % static_cast<unsigned>(w)),
             static_cast<int>(random() % static_cast<unsigned>(h))};
    HPEN black = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
    HPEN colours[2] = {CreatePen(PS_SOLID, 1, RGB(255, 255, 0)), CreatePen(PS_SOLID, 1, RGB(255, 0, 255))};
    platform::ChangeSplit changes;
    platform::gdi::ColouredRuns lines;
    int tick = 0;
    auto outline = [&] {
        for (size_t k = 0; k < points.size(); ++k) {
            MoveTo(dc, points[k].x, points[k].y);
            LineTo(dc, points[(k + 1) % points.size()].x, points[(k + 1) % points.size()].y);
        }
    };
    for (auto _ : state) {
        SelectObject(dc, black);
        outline();
        for (POINT& p : points) {
            p.x = std::clamp(p.x + static_cast<int>(random() % 9) - 4, 0, w - 1);
            p.y = std::clamp(p.y + static_cast<int>(random() % 9) - 4, 0, h - 1);
        }
        SelectObject(dc, colours[++tick % 2]);
        outline();
        platform::gdi::Surface& screen = platform::gdi::Screen();
        if (split)
            changes.Make(screen, lines, screen.TakeRuns(&lines));
        else
            benchmark::DoNotOptimize(screen.Dirty().size());
        benchmark::DoNotOptimize(changes.filled);
        screen.ClearDirty();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LineTick)
    ->Args({1920, 1080, 0})
    ->Args({1920, 1080, 1})
    ->Args({3840, 2160, 0})
    ->Args({3840, 2160, 1})
    ->Unit(benchmark::kMicrosecond);

// One line 1000 pixels long on 1920x1080, as wide as range(0) (0 is the
// thinnest pen), running at the angle range(1) in degrees: a wide line
// costs what its pixels cost, whatever its direction.
void BM_LongLine(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0));
    const double angle = static_cast<double>(state.range(1)) * 3.14159265358979 / 180.0;
    HDC dc = Screen(1920, 1080);
    HPEN pen = CreatePen(PS_SOLID, width, RGB(255, 255, 0));
    SelectObject(dc, pen);
    const POINT from{460, 40};
    const POINT to{from.x + static_cast<int>(1000 * std::cos(angle)),
                   from.y + static_cast<int>(1000 * std::sin(angle))};
    for (auto _ : state) {
        MoveTo(dc, from.x, from.y);
        LineTo(dc, to.x, to.y);
        Presented();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LongLine)
    ->Args({0, 0})
    ->Args({0, 45})
    ->Args({0, 90})
    ->Args({100, 0})
    ->Args({100, 45})
    ->Args({100, 90})
    ->Unit(benchmark::kMicrosecond);

// The same lines walked into a plain buffer, one store per pixel: the
// floor for BM_Lines.
void BM_LinesPlain(benchmark::State& state) {
    const int w = 1920, h = 1080;
    platform::gdi::PixelStore& frame = PlainFrame(w, h);
    std::mt19937 random(1);
    std::vector<POINT> points(1024);
    for (POINT& p : points) p = {static_cast<int>(random() % 1920), static_cast<int>(random() % 1080)};
    size_t i = 0;
    int64_t pixels = 0;
    for (auto _ : state) {
        const POINT& a = points[i % 1024];
        const POINT& b = points[(i + 1) % 1024];
        int dx = std::abs(b.x - a.x), dy = std::abs(b.y - a.y);
        int sx = a.x < b.x ? 1 : -1, sy = a.y < b.y ? 1 : -1;
        int err = (dx > dy ? dx : -dy) / 2, x = a.x, y = a.y;
        for (int n = std::max(dx, dy); n > 0; --n) {
            frame[static_cast<size_t>(y) * w + x] = 0xFFFF00u;
            int e = err;
            if (e > -dx) {
                err -= dy;
                x += sx;
            }
            if (e < dy) {
                err += dx;
                y += sy;
            }
        }
        pixels += std::max(dx, dy);
        benchmark::ClobberMemory();
        ++i;
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["ns_per_pixel"] =
        benchmark::Counter(static_cast<double>(pixels), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_LinesPlain);

// A hollow rectangle's one-pixel outline: range(0) x range(1) at the
// top left of a 3840x2160 screen.
void BM_Outline(benchmark::State& state) {
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    HDC dc = Screen(3840, 2160);
    SelectObject(dc, GetStockObject(NULL_BRUSH));
    for (auto _ : state) {
        Rectangle(dc, 0, 0, w, h);
        Presented();
    }
}
BENCHMARK(BM_Outline)->Args({100, 100})->Args({3840, 2160});

// The same outline stored into a plain buffer: two rows with memset, one
// store per pixel of each side.
void BM_OutlinePlain(benchmark::State& state) {
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    const size_t stride = 3840;
    platform::gdi::PixelStore& frame = PlainFrame(3840, 2160);
    for (auto _ : state) {
        std::memset(frame.data(), 0, static_cast<size_t>(w) * sizeof(uint32_t));
        std::memset(frame.data() + (h - 1) * stride, 0, static_cast<size_t>(w) * sizeof(uint32_t));
        for (int y = 1; y < h - 1; ++y) {
            frame[y * stride] = 0;
            frame[y * stride + static_cast<size_t>(w - 1)] = 0;
        }
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_OutlinePlain)->Args({100, 100})->Args({3840, 2160});

void BM_Rectangles(benchmark::State& state) {
    HDC dc = Screen(1920, 1080);
    HBRUSH brush = CreateSolidBrush(RGB(0, 128, 255));
    SelectObject(dc, brush);
    int i = 0;
    for (auto _ : state) {
        int x = (i * 37) % 1800, y = (i * 53) % 960;
        Rectangle(dc, x, y, x + 100, y + 100);
        ++i;
        if ((i & 255) == 0) Presented();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Rectangles);

void BM_Ellipses(benchmark::State& state) {
    HDC dc = Screen(1920, 1080);
    HBRUSH brush = CreateSolidBrush(RGB(255, 0, 128));
    SelectObject(dc, brush);
    int i = 0;
    for (auto _ : state) {
        int x = (i * 37) % 1800, y = (i * 53) % 960;
        Ellipse(dc, x, y, x + 100, y + 100);
        ++i;
        if ((i & 255) == 0) Presented();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Ellipses);

void BM_ExtTextOutFill(benchmark::State& state) {
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    HDC dc = Screen(1920, 1080);
    SetBkColor(dc, RGB(0, 0, 0));
    RECT r{0, 0, w, h};
    for (auto _ : state) {
        ExtTextOut(dc, 0, 0, ETO_OPAQUE, &r, nullptr, 0, nullptr);
        Presented();
    }
    state.SetBytesProcessed(state.iterations() * int64_t{w} * h * 4);
}
BENCHMARK(BM_ExtTextOutFill)->Args({200, 100})->Args({1920, 1080});

// The same rows cleared with memset in a buffer of the screen's width (one
// memset when they are whole rows): the floor for the fill above.
void BM_MemsetRows(benchmark::State& state) {
    const size_t w = static_cast<size_t>(state.range(0)), h = static_cast<size_t>(state.range(1));
    const size_t stride = 1920;
    platform::gdi::PixelStore& frame = PlainFrame(1920, 1080);
    for (auto _ : state) {
        if (w == stride)
            std::memset(frame.data(), 0, w * h * sizeof(uint32_t));
        else
            for (size_t y = 0; y < h; ++y) std::memset(frame.data() + y * stride, 0, w * sizeof(uint32_t));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(w * h * 4));
}
BENCHMARK(BM_MemsetRows)->Args({200, 100})->Args({1920, 1080});

void BM_BitBlt(benchmark::State& state) {
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    HDC dc = Screen(1920, 1080);
    HDC mem = CreateCompatibleDC(dc);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, w, h);
    SelectObject(mem, bitmap);
    for (auto _ : state) {
        BitBlt(dc, 0, 0, w, h, mem, 0, 0, SRCCOPY);
        Presented();
    }
    state.SetBytesProcessed(state.iterations() * int64_t{w} * h * 4);
}
BENCHMARK(BM_BitBlt)->Args({32, 32})->Args({1920, 1080});

// A whole frame copied between two buffers with memcpy: the floor for the
// full-screen blit above.
void BM_MemcpyFrame(benchmark::State& state) {
    const size_t n = static_cast<size_t>(state.range(0)) * static_cast<size_t>(state.range(1));
    std::vector<uint32_t> from(n, 0x123456u), to(n, 0u);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), n * sizeof(uint32_t));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(n * sizeof(uint32_t)));
}
BENCHMARK(BM_MemcpyFrame)->Args({1920, 1080});

void BM_BitBltSrcPaint32(benchmark::State& state) {
    HDC dc = Screen(1920, 1080);
    HDC mem = CreateCompatibleDC(dc);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, 32, 32);
    SelectObject(mem, bitmap);
    for (auto _ : state) {
        BitBlt(dc, 100, 100, 32, 32, mem, 0, 0, SRCPAINT);
        Presented();
    }
}
BENCHMARK(BM_BitBltSrcPaint32);

// ScrollDC of the whole screen: range(0) x range(1), by dx, dy. The screen
// moves where its picture starts instead of copying it, so a step costs the
// strip it uncovers, and once per the screen's spare rows a copy of the
// frame (BM_Memmove is such a copy at every step).
void BM_ScrollDC(benchmark::State& state) {
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    const int dx = static_cast<int>(state.range(2)), dy = static_cast<int>(state.range(3));
    HDC dc = Screen(w, h);
    RECT all{0, 0, w, h};
    for (auto _ : state) {
        platform::gdi::ScrollDCPixels(dc, dx, dy, &all, &all, 0, nullptr);
        Presented();
    }
}
BENCHMARK(BM_ScrollDC)
    ->Args({1920, 1080, 0, 8})
    ->Args({1920, 1080, 8, 0})
    ->Args({3840, 2160, 0, 8})
    ->Args({3840, 2160, 8, 0});

// The same bytes moved with one memmove: the floor for the scroll above.
void BM_Memmove(benchmark::State& state) {
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    const int dx = static_cast<int>(state.range(2)), dy = static_cast<int>(state.range(3));
    std::vector<uint32_t> frame(static_cast<size_t>(w) * h, 0x123456u);
    const size_t bytes = (static_cast<size_t>(w) * (h - dy) - dx) * sizeof(uint32_t);
    const size_t offset = static_cast<size_t>(w) * dy + dx;
    for (auto _ : state) {
        std::memmove(frame.data() + offset, frame.data(), bytes);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes));
}
BENCHMARK(BM_Memmove)
    ->Args({1920, 1080, 0, 8})
    ->Args({1920, 1080, 8, 0})
    ->Args({3840, 2160, 0, 8})
    ->Args({3840, 2160, 8, 0});

}  // namespace

BENCHMARK_MAIN();
