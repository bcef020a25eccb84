// wayland_test.cpp - the programs through SDL's Wayland backend, where no X11
// display is set, on a private weston: a saver runs and ends on a key, its
// picture reaches the compositor's output, the --desktop picture stands for
// the desktop (none can be captured), with two outputs the saver draws on
// one and the other is black, and a compositor without a seat (the headless
// backend) is refused in one line instead of crashing.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>

#include <X11/Xutil.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <thread>

#include "gdi/surface.h"
#include "headless/subprocess.h"
#include "host/common/png.h"
#include "wayland/weston.h"

namespace {

using headless_test::FamilyBinDir;
using headless_test::Launch;
using headless_test::ReadFile;
using headless_test::Result;
using headless_test::TempDir;
using headless_test::WriteFile;
using platform::gdi::Surface;
using waylandtest::Weston;

constexpr uint32_t kRed = 0xFF0000, kPicture = 0xC02080;

// The child sees the compositor only: no X11 display. Under the
// sanitizers its leaks are not checked: on Wayland SDL draws through a GL
// driver it loads and unloads again, whose blocks are then reported from
// a module no longer there and cannot be told apart by a suppression. (The
// same programs are leak-checked through the X11 route in tests/sdl.)
std::map<std::string, std::string> OnWayland(const Weston& weston, const TempDir& /*dir*/) {
    return {{"WAYLAND_DISPLAY", weston.Socket()},
            {"SDL_AUDIODRIVER", "none-such"},
            {"ASAN_OPTIONS", "detect_leaks=0:abort_on_error=1"}};
}

class OnWeston : public ::testing::Test {
protected:
    static void SetUpTestSuite() { weston_ = new Weston(Weston::Backend::OnXvfb, 1024, 768); }
    static void TearDownTestSuite() {
        delete weston_;
        weston_ = nullptr;
    }
    void SetUp() override { ASSERT_TRUE(weston_->Ok()) << weston_->Error(); }
    TempDir dir_;
    static Weston* weston_;
};

Weston* OnWeston::weston_ = nullptr;

TEST_F(OnWeston, SaversRunAndEndOnAKey) {
    for (const char* saver : {"mirrors", "popcorn"}) {
        WriteFile(dir_ / "end.script",
                  "wait-window WindowsScreenSaverClass\nat 1500\nsnapshot " + (dir_ / "shot.png") + "\nkey escape\n");
        Result r = Launch(dir_, FamilyBinDir() + "/" + saver,
                          {"--ini-dir=" + dir_.Path(), "--script=" + (dir_ / "end.script"), "--for=30000", "/s"},
                          OnWayland(*weston_, dir_));
        EXPECT_EQ(r.status, 0) << saver << ": " << r.err;
        Surface shot;
        std::string error;
        EXPECT_TRUE(platform::ReadPng(dir_ / "shot.png", &shot, &error)) << saver << ": " << error;
        // The output's size, at the automatic scale.
        EXPECT_EQ(shot.width, 1024) << saver;
        EXPECT_EQ(shot.height, 768) << saver;
    }
}

TEST_F(OnWeston, TheProgramsPictureReachesTheOutput) {
    // The pattern's red square (20,20)-(30,30) at scale 1, on the output
    // that the X11 backend shows in its window at the X screen's corner.
    std::string err = dir_ / "err";
    int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    pid_t pid = headless_test::Start("sdl_pattern", {}, dir_.Path(), -1, e, e, OnWayland(*weston_, dir_));
    close(e);
    ASSERT_GT(pid, 0);
    bool shown = false;
    for (int i = 0; i < 400 && !shown; ++i) {
        shown = weston_->X()->Pixel(25, 25) == kRed;
        if (!shown) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_TRUE(shown) << ReadFile(err);
    kill(pid, SIGTERM);
    EXPECT_EQ(headless_test::WaitFor(pid), 0) << ReadFile(err);
}

TEST_F(OnWeston, TheDesktopIsTheNamedPictureOrTheBuiltInOne) {
    Surface picture;
    picture.Resize(1024, 768, 24);
    for (uint32_t& p : picture.pixels) p = kPicture;
    std::string error;
    ASSERT_TRUE(platform::WritePng(dir_ / "pic.png", picture, &error)) << error;
    struct Case {
        std::vector<std::string> switches;
        bool picture;
    };
    const Case cases[] = {
        {{"--snapshot=" + (dir_ / "builtin.png")}, false},
        {{"--desktop=" + (dir_ / "pic.png"), "--snapshot=" + (dir_ / "pictured.png")}, true},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = c.switches;
        args.push_back("--for=1000");
        // A popup only: the desktop shows around it.
        Result r = Launch(dir_, "sdl_dialog", args, OnWayland(*weston_, dir_));
        EXPECT_EQ(r.status, 0) << r.err;
        // The dialog's window is framed by libdecor's plugin (weston draws
        // no decorations itself), which says nothing when it is installed.
        EXPECT_EQ(r.err, "");
        Surface shot;
        std::string path = c.switches.back().substr(std::string("--snapshot=").size());
        ASSERT_TRUE(platform::ReadPng(path, &shot, &error)) << error;
        EXPECT_EQ(shot.Row(0)[0] == kPicture, c.picture) << path;
        EXPECT_EQ(shot.Row(shot.height - 1)[shot.width - 1] == kPicture, c.picture) << path;
    }
}

// The X screen's pixels (0x00RRGGBB) of its top-left w x h.
std::vector<uint32_t> Grab(Display* d, int w, int h) {
    std::vector<uint32_t> pixels;
    XImage* image = XGetImage(d, DefaultRootWindow(d), 0, 0, w, h, AllPlanes, ZPixmap);
    if (!image) return pixels;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) pixels.push_back(static_cast<uint32_t>(XGetPixel(image, x, y)) & 0xFFFFFFu);
    XDestroyImage(image);
    return pixels;
}

// Two outputs side by side: the saver draws on the one --display names and
// the other is black; a settings dialog turns neither black.
TEST(OnTwoOutputs, TheSaverDrawsOnItsMonitorAndTheOtherIsBlack) {
    constexpr int kWidth = 640, kHeight = 480;
    Weston weston(Weston::Backend::OnXvfb, kWidth, kHeight, 2);
    ASSERT_TRUE(weston.Ok()) << weston.Error();
    xvfbtest::Xvfb& x = *weston.X();
    auto within = [](const std::function<bool()>& test) {
        for (int i = 0; i < 400; ++i) {
            if (test()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    };
    // The compositor's own background (its shell paints it soon after the
    // start), before any program runs.
    ASSERT_TRUE(within([&] { return x.Pixel(kWidth + 300, 300) != 0 && x.Pixel(300, 300) != 0; }));
    struct Case {
        const char* program;
        int display;
        bool runs;  // a full-screen window: the other output turns black
    };
    for (const Case& c : {Case{"sdl_pattern", 0, true}, Case{"sdl_pattern", 1, true}, Case{"sdl_dialog", 0, false}}) {
        TempDir dir;
        std::string err = dir / "err";
        int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        pid_t pid = headless_test::Start(c.program, {"--display=" + std::to_string(c.display)}, dir.Path(), -1, e, e,
                                         OnWayland(weston, dir));
        close(e);
        ASSERT_GT(pid, 0);
        const int own = c.display * kWidth, other = (1 - c.display) * kWidth;
        if (c.runs) {
            // The pattern's red square (20,20)-(30,30) at scale 1.
            EXPECT_TRUE(within([&] { return x.Pixel(own + 25, 25) == kRed; })) << c.display << ": " << ReadFile(err);
            EXPECT_TRUE(within([&] { return x.Pixel(other + 300, 300) == 0; })) << c.display << ": " << ReadFile(err);
            EXPECT_EQ(x.Pixel(other + 5, kHeight - 5), 0u) << c.display;
        } else {
            // The dialog's blue client area, on whichever output the
            // compositor put it (a client has no say on Wayland), and no
            // output turned black: every output still shows mostly the
            // compositor's background.
            std::vector<uint32_t> shot;
            EXPECT_TRUE(within([&] {
                shot = Grab(x.X(), 2 * kWidth, kHeight);
                return std::count(shot.begin(), shot.end(), 0x0000FFu) > 1000;
            })) << ReadFile(err);
            for (int output = 0; output < 2; ++output) {
                size_t black = 0;
                for (int py = 0; py < kHeight; ++py)
                    for (int px = 0; px < kWidth; ++px)
                        black += shot[static_cast<size_t>(py) * 2 * kWidth + output * kWidth + px] == 0;
                EXPECT_LT(black, static_cast<size_t>(kWidth * kHeight / 4)) << output;
            }
        }
        kill(pid, SIGTERM);
        EXPECT_EQ(headless_test::WaitFor(pid), 0) << ReadFile(err);
    }
}

TEST(OnHeadlessWeston, ACompositorWithoutASeatIsRefusedInOneLine) {
    Weston weston(Weston::Backend::Headless, 640, 480);
    ASSERT_TRUE(weston.Ok()) << weston.Error();
    TempDir dir;
    // SDL's video never opens here: leaks are checked.
    std::map<std::string, std::string> env = OnWayland(weston, dir);
    env["ASAN_OPTIONS"] = "detect_leaks=1:abort_on_error=1";
    Result r = Launch(dir, FamilyBinDir() + "/mirrors", {"--ini-dir=" + dir.Path(), "/s"}, env);
    EXPECT_EQ(r.status, 4) << r.err;
    EXPECT_NE(r.err.find("no seat"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("--headless --record="), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
}

}  // namespace
