// solids_present_test.cpp - what a 3D objects tick leaves for the host to
// present, with the saver's own code driven in-process on the test host.
//
// A tick draws a fixed number of lines, erasing and redrawing; the host must
// be handed only the places those lines changed, not the screen. After every
// tick the screen's dirty list (what a host presents) is checked against the
// pixels that really changed and against the bounding boxes of the lines the
// trace shows the tick drew.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "gdi/surface.h"
#include "kernel/api.h"
#include "saver_bench.h"
#include "savers/saver_run.h"

namespace {

using savers_test::Call;

int64_t Area(const RECT& r) { return int64_t{r.right - r.left} * (r.bottom - r.top); }

// The pixels of the union of the rectangles, clipped to a w x h screen.
int64_t UnionArea(const std::vector<RECT>& rects, int w, int h) {
    std::vector<uint8_t> covered(static_cast<size_t>(w) * h, 0);
    for (const RECT& r : rects)
        for (int y = std::max(0, r.top); y < std::min(h, r.bottom); ++y)
            for (int x = std::max(0, r.left); x < std::min(w, r.right); ++x)
                covered[static_cast<size_t>(y) * w + x] = 1;
    int64_t n = 0;
    for (uint8_t c : covered) n += c;
    return n;
}

RECT LineBox(POINT a, POINT b) {
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x) + 1, std::max(a.y, b.y) + 1};
}

// The bounding boxes of the lines of each tick in a trace; a tick ends where
// its WM_TIMER is passed on.
std::vector<std::vector<RECT>> LineBoxesPerTick(const std::string& path) {
    std::vector<std::vector<RECT>> ticks(1);
    std::ifstream in(path);
    POINT position{0, 0};
    for (std::string line; std::getline(in, line);) {
        Call c;
        if (!savers_test::ParseCall(line, &c)) continue;
        if (c.name == "DefWindowProc" && c.args.size() > 1 && c.args[1] == "WM_TIMER") {
            ticks.emplace_back();
        } else if (c.name == "MoveTo") {
            position = {c.Int(1), c.Int(2)};
        } else if (c.name == "LineTo") {
            const POINT to{c.Int(1), c.Int(2)};
            ticks.back().push_back(LineBox(position, to));
            position = to;
        } else if (c.name == "Polyline") {
            std::vector<POINT> points;
            int x = 0, y = 0;
            const std::string& list = c.args.at(1);
            for (size_t at = list.find('{'); at != std::string::npos; at = list.find('{', at + 1))
                if (std::sscanf(list.c_str() + at, "{%d,%d}", &x, &y) == 2) points.push_back({x, y});
            for (size_t i = 1; i < points.size(); ++i) ticks.back().push_back(LineBox(points[i - 1], points[i]));
        }
    }
    ticks.pop_back();  // after the last tick
    return ticks;
}

struct Size {
    int width, height;
    double share;  // the most of the screen a tick may present on average
};

class SolidsPresent : public ::testing::TestWithParam<Size> {};

TEST_P(SolidsPresent, ATickHandsOnOnlyWhatItsLinesChanged) {
    const Size p = GetParam();
    const int ticks = 22;  // the border changes colour at tick 21
    saver_bench::Session session(p.width, p.height);
    ASSERT_TRUE(session.Ok());
    const std::string tracePath = ::testing::TempDir() + "solids-present-" + std::to_string(p.width) + ".txt";
    ASSERT_TRUE(platform::trace::Open(tracePath, false));
    platform::gdi::Surface& screen = platform::gdi::Screen();
    std::vector<std::vector<RECT>> presented;
    std::vector<int64_t> changed;
    std::vector<uint8_t> covered;
    for (int t = 1; t <= ticks; ++t) {
        const std::vector<uint32_t> before = screen.pixels;
        screen.ClearDirty();
        session.Tick();
        presented.push_back(screen.Dirty());
        // Every pixel that changed is in a presented rectangle.
        covered.assign(before.size(), 0);
        for (const RECT& r : screen.Dirty())
            for (int y = r.top; y < r.bottom; ++y)
                std::fill_n(covered.begin() + static_cast<ptrdiff_t>(y) * screen.width + r.left, r.right - r.left, 1);
        changed.push_back(0);
        for (int y = 0; y < screen.height; ++y) {
            const uint32_t* row = screen.Row(y);
            const uint32_t* old = before.data() + static_cast<size_t>(y) * screen.width;
            for (int x = 0; x < screen.width; ++x) {
                if (row[x] == old[x]) continue;
                ++changed.back();
                ASSERT_TRUE(covered[static_cast<size_t>(y) * screen.width + x])
                    << "tick " << t << ": " << x << "," << y;
            }
        }
    }
    platform::trace::Close();
    const std::vector<std::vector<RECT>> lines = LineBoxesPerTick(tracePath);
    std::remove(tracePath.c_str());
    ASSERT_EQ(lines.size(), presented.size());

    int64_t total = 0;
    for (size_t t = 0; t < presented.size(); ++t) {
        int64_t area = 0;
        for (const RECT& r : presented[t]) area += Area(r);
        total += area;
        // About what changed, and no more than the lines' own boxes cover.
        EXPECT_LE(area, 2 * changed[t] + 64) << "tick " << t + 1;
        EXPECT_LE(area, UnionArea(lines[t], p.width, p.height)) << "tick " << t + 1;
    }
    const double screenArea = double(p.width) * p.height;
    EXPECT_LT(double(total) / ticks / screenArea, p.share);
}

INSTANTIATE_TEST_SUITE_P(Solids, SolidsPresent,
                         ::testing::Values(Size{640, 480, 0.10}, Size{1920, 1080, 0.10}, Size{3840, 2160, 0.10}),
                         [](const auto& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

}  // namespace
