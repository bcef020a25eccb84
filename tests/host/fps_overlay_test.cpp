// fps_overlay_test.cpp - the frame-rate overlay the display hosts share:
// its figures on a clock and a CPU clock of the test's, its place, its
// picture over the screen (which stays as it was), and where the server's
// copies of what scrolls took its pixels.
#include <gtest/gtest.h>

#include "gdi/surface.h"
#include "host/common/fps_overlay.h"

namespace platform {
namespace {

double g_cpuMs = 0;
double TestCpu() { return g_cpuMs; }

TEST(FpsOverlay, TheFiguresComeOnceASecondFromTheFramesSent) {
    g_cpuMs = 100;
    FpsOverlay overlay(480, &TestCpu);
    EXPECT_FALSE(overlay.Update(5000));  // nothing sent yet
    overlay.FrameSent(1000);             // the count starts
    for (uint32_t t = 1050; t <= 2000; t += 50) overlay.FrameSent(t);
    g_cpuMs = 105;
    EXPECT_FALSE(overlay.Update(1999));
    EXPECT_FALSE(overlay.Shown());
    ASSERT_TRUE(overlay.Update(2000));
    EXPECT_EQ(overlay.Lines(), (std::vector<std::string>{"FPS: 20.0", "CPU: 0.25 ms/frame", "Load: 0.5%"}));
    // The next second counts from there: no frames, no CPU.
    EXPECT_FALSE(overlay.Update(2999));
    ASSERT_TRUE(overlay.Update(3000));
    EXPECT_EQ(overlay.Lines(), (std::vector<std::string>{"FPS: 0.0", "CPU: 0.00 ms/frame", "Load: 0.0%"}));
    EXPECT_EQ(FpsOverlay::Format(59.94, 12.345, 74)[1], "CPU: 12.3 ms/frame");
}

TEST(FpsOverlay, ItsPlaceIsTheBottomLeftOfWhatIsShownAndGrowsWithTheScreen) {
    struct Case {
        int screenHeight;
        RECT visible, place;
    };
    const Case cases[] = {
        {240, {0, 0, 320, 240}, {0, 212, 112, 240}},
        {1080, {0, 0, 1920, 1080}, {0, 996, 336, 1080}},
        {240, {10, 20, 330, 260}, {10, 232, 122, 260}},
        {240, {0, 0, 60, 20}, {0, 0, 60, 20}},  // cut to what is shown
    };
    for (const Case& c : cases) {
        RECT place = FpsOverlay(c.screenHeight, &TestCpu).Place(c.visible);
        EXPECT_EQ(place.left, c.place.left);
        EXPECT_EQ(place.top, c.place.top);
        EXPECT_EQ(place.right, c.place.right);
        EXPECT_EQ(place.bottom, c.place.bottom);
    }
}

TEST(FpsOverlay, ItsPictureIsTheScreenDarkenedWithWhiteTextAndTheScreenStays) {
    g_cpuMs = 0;
    FpsOverlay overlay(240, &TestCpu);
    overlay.FrameSent(0);
    overlay.FrameSent(500);
    ASSERT_TRUE(overlay.Update(1000));
    gdi::Surface screen;
    screen.Resize(320, 240, 24);
    std::fill(screen.pixels.begin(), screen.pixels.end(), 0x808080u);
    const std::vector<uint32_t> before = screen.pixels;
    gdi::Surface patch;
    const RECT place = overlay.Place(RECT{0, 0, 320, 240});
    overlay.Compose(screen, place, &patch);
    ASSERT_EQ(patch.width, 112);
    ASSERT_EQ(patch.height, 28);
    long white = 0, dark = 0;
    for (uint32_t p : patch.pixels) {
        white += p == 0xFFFFFFu;
        dark += p == 0x202020u;
    }
    EXPECT_GT(white, 100);
    EXPECT_EQ(white + dark, static_cast<long>(patch.pixels.size()));
    EXPECT_EQ(screen.pixels, before);
    // A place past the screen's edge shows black there.
    overlay.Compose(screen, RECT{-4, 230, 108, 258}, &patch);
    EXPECT_EQ(patch.Row(27)[0], 0u);
}

TEST(FpsOverlay, TheServersCopiesTakeItsPixelsAlong) {
    const RECT place{0, 212, 112, 240};
    // Scrolled down 8: the bottom strip of the place went out of the
    // screen, the rest landed 8 lower; then right 3, that copy and the
    // place's own pixels with it.
    std::vector<gdi::Surface::Move> moves{{RECT{0, 8, 320, 240}, 0, 8}, {RECT{3, 0, 320, 240}, 3, 0}};
    std::vector<RECT> copies = FpsOverlay::MovedCopies(place, moves);
    ASSERT_EQ(copies.size(), 3u);
    auto same = [](const RECT& a, const RECT& b) {
        return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
    };
    EXPECT_TRUE(same(copies[0], RECT{0, 220, 112, 240}));
    EXPECT_TRUE(same(copies[1], RECT{3, 212, 115, 240}));
    EXPECT_TRUE(same(copies[2], RECT{3, 220, 115, 240}));
    EXPECT_TRUE(FpsOverlay::MovedCopies(place, {{RECT{0, 0, 320, 100}, 0, -8}}).empty());
}

}  // namespace
}  // namespace platform
