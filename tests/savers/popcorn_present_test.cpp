// popcorn_present_test.cpp - what the popcorn saver hands the host to show:
// after every tick the screen's list of changed rectangles is exactly what
// the ten union copies of the model's tick make of it, on a small screen and
// on a large one, so presenting costs the same whatever the screen's size;
// and for a host that has copies compared (a display host), it lies inside
// those copies, holds every pixel that changed and little more.
//
// The saver's own code and resources are linked into this program and its
// window procedure is driven in-process on the platform's test host, since
// the changed rectangles are the host's business and never reach a trace.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <memory>
#include <tuple>
#include <vector>

#include "crand.h"
#include "gdi/host_screen.h"
#include "gdi/surface.h"
#include "host/headless/test_host.h"
#include "kernel/api.h"
#include "kernel/kernel_internal.h"
#include "savers/popcorn_model.h"
#include "scrnsave.h"
#include "user/user_internal.h"

namespace {

// The saver window made the way run mode makes it, on a test host.
class SaverSession {
public:
    SaverSession(int width, int height) {
        platform::ResetHandles();
        platform::HostConfig config;
        config.width = width;
        config.height = height;
        platform::SetHost(std::make_unique<platform::TestHost>(config));
        platform::kernel::ResetModulesForTests();
        platform::kernel::StartModules();
        platform::user::Startup();
        SaverInstance = platform::kernel::ProgramInstance();
        WNDCLASS wc = {};
        wc.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS | CS_SAVEBITS;
        wc.lpfnWndProc = SCREENSAVERPROC;
        wc.hInstance = SaverInstance;
        wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
        wc.lpszClassName = "WindowsScreenSaverClass";
        RegisterClass(&wc);
        // A fresh program's generator, as the saver starts with it.
        crt::srand(1);
        window_ = CreateWindowEx(WS_EX_TOPMOST, "WindowsScreenSaverClass", "", WS_POPUP | WS_VISIBLE, 0, 0, width,
                                 height, 0, 0, SaverInstance, nullptr);
        SaverWindow = window_;
    }
    ~SaverSession() {
        if (window_) DestroyWindow(window_);
        platform::user::Shutdown();
        platform::kernel::StopModules();
        platform::SetHost(nullptr);
    }
    bool Ok() const { return window_ != 0; }
    void Tick() { SCREENSAVERPROC(window_, WM_TIMER, 200, 0); }

private:
    HWND window_ = 0;
};

std::vector<std::tuple<int, int, int, int>> Sorted(const std::vector<RECT>& rects) {
    std::vector<std::tuple<int, int, int, int>> out;
    for (const RECT& r : rects) out.emplace_back(r.left, r.top, r.right, r.bottom);
    std::sort(out.begin(), out.end());
    return out;
}

class PopcornPresent : public ::testing::TestWithParam<std::pair<int, int>> {};

TEST_P(PopcornPresent, OnlyTheSpritesRectanglesAreShown) {
    const auto [width, height] = GetParam();
    SaverSession session(width, height);
    ASSERT_TRUE(session.Ok());
    platform::gdi::Surface& screen = platform::gdi::Screen();
    ASSERT_TRUE(screen.trackDirty);
    screen.ClearDirty();
    popcorn_model::Model model(width, height);
    long presented = 0;
    for (int t = 1; t <= 100; ++t) {
        session.Tick();
        // The same copies marked on a surface of the screen's size.
        platform::gdi::Surface expected;
        expected.width = width;
        expected.height = height;
        expected.trackDirty = true;
        for (const popcorn_model::Box& c : model.Tick().copied)
            expected.MarkDirty(RECT{c.left, c.top, c.left + c.right, c.top + c.bottom});
        ASSERT_EQ(Sorted(screen.Dirty()), Sorted(expected.Dirty())) << "tick " << t;
        for (const RECT& r : screen.Dirty()) presented += static_cast<long>(r.right - r.left) * (r.bottom - r.top);
        screen.ClearDirty();
    }
    // Ten copies of at most (32 + 40 + 1) pixels a side each per tick.
    EXPECT_LE(presented, 100L * 10 * 73 * 73);
}

TEST_P(PopcornPresent, ComparedCopiesHandOnWhatTheyChanged) {
    const auto [width, height] = GetParam();
    SaverSession session(width, height);
    ASSERT_TRUE(session.Ok());
    platform::gdi::Surface& screen = platform::gdi::Screen();
    screen.compareCopies = true;
    screen.ClearDirty();
    popcorn_model::Model model(width, height);
    long presented = 0, changedPixels = 0;
    for (int t = 1; t <= 100; ++t) {
        const std::vector<uint32_t> before = screen.pixels;
        session.Tick();
        const std::vector<popcorn_model::Box> copied = model.Tick().copied;
        for (const RECT& r : screen.Dirty()) {
            bool inside = false;
            for (const popcorn_model::Box& c : copied)
                inside |=
                    r.left >= c.left && r.top >= c.top && r.right <= c.left + c.right && r.bottom <= c.top + c.bottom;
            ASSERT_TRUE(inside) << "tick " << t << ": " << r.left << "," << r.top << " " << r.right << "," << r.bottom;
            presented += static_cast<long>(r.right - r.left) * (r.bottom - r.top);
        }
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                if (screen.Row(y)[x] == before[static_cast<size_t>(y) * width + x]) continue;
                ++changedPixels;
                bool covered = false;
                for (const RECT& r : screen.Dirty())
                    covered |= x >= r.left && x < r.right && y >= r.top && y < r.bottom;
                ASSERT_TRUE(covered) << "tick " << t << ": " << x << "," << y;
            }
        screen.ClearDirty();
    }
    EXPECT_LE(presented, 2 * changedPixels);
    screen.compareCopies = false;
}

INSTANTIATE_TEST_SUITE_P(Screens, PopcornPresent, ::testing::Values(std::pair{640, 480}, std::pair{1920, 1080}),
                         [](const auto& info) {
                             return std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
                         });

}  // namespace
