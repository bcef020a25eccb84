// program_test.cpp - a whole program through the real runner: on Xvfb
// through the SDL host (its picture at the right scale, the pointer warp,
// the end on a scripted key and on SIGTERM), without a display (the one-line
// refusal), and headless with a GIF recording read back with giflib; a
// program showing only a captioned popup gets an ordinary window sized to
// it, which grows when a second popup appears outside it and turns full
// screen for a full-screen one (but --window shows the whole screen).
#include <dlfcn.h>
#include <gif_lib.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

#include "headless/subprocess.h"
#include "host/common/x11_error_trap.h"
#include "xvfb/suite.h"

namespace {

using headless_test::Launch;
using headless_test::ReadFile;
using headless_test::Start;
using headless_test::TempDir;
using headless_test::WaitFor;
using headless_test::WriteFile;

constexpr uint32_t kRed = 0xFF0000, kGreen = 0x00FF00, kBlack = 0;

class ProgramOnXvfb : public xvfbtest::SuiteServer<1280, 960> {
protected:
    // Starts the pattern program (or another) on the server.
    pid_t Run(const std::vector<std::string>& args, const std::string& program = "sdl_pattern") {
        std::string out = dir_ / "out", err = dir_ / "err";
        int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        // Under the leak checker: the D-Bus library SDL loads keeps a buffer
        // to the end of the process.
        std::string suppressions = dir_ / "lsan.supp";
        WriteFile(suppressions, "leak:libdbus-1.so\n");
        pid_t pid = Start(program, args, dir_.Path(), -1, o, e,
                          {{"DISPLAY", server_->Name()},
                           {"SDL_AUDIODRIVER", "none-such"},
                           {"LSAN_OPTIONS", "suppressions=" + suppressions}});
        close(o);
        close(e);
        return pid;
    }

    // Waits (up to 20 s) until the program's red square is on the screen
    // (at scale 2, which the tests ask for: a 640x480 screen).
    bool PictureShown() {
        for (int i = 0; i < 400; ++i) {
            if (server_->Pixel(50, 50) == kRed) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }

    // Waits (up to 20 s) for a mapped top-level X window of w x h; its
    // position on the root in *x, *y.
    bool WindowOfSize(unsigned w, unsigned h, int* x, int* y) {
        Display* d = server_->X();
        for (int i = 0; i < 400; ++i) {
            Window root, parent, *children = nullptr;
            unsigned count = 0;
            bool found = false;
            platform::XErrorTrap trap(d);  // a window the tree lists may be gone by now
            if (XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &count)) {
                for (unsigned k = 0; k < count && !found; ++k) {
                    XWindowAttributes a;
                    if (XGetWindowAttributes(d, children[k], &a) && a.map_state == IsViewable &&
                        static_cast<unsigned>(a.width) == w && static_cast<unsigned>(a.height) == h) {
                        *x = a.x, *y = a.y;
                        found = true;
                    }
                }
                if (children) XFree(children);
            }
            if (found) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }

    // Waits (up to 20 s) for a line of the program's output starting with
    // `word` and two numbers.
    bool Printed(const char* word, int* a, int* b) {
        for (int i = 0; i < 400; ++i) {
            std::string out = ReadFile(dir_ / "out");
            size_t at = out.find(word);
            if (at != std::string::npos && std::sscanf(out.c_str() + at + std::strlen(word), " %d,%d", a, b) == 2)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }

    TempDir dir_;
};

TEST_F(ProgramOnXvfb, ShowsItsPictureAtScaleWarpsThePointerAndEndsOnAKey) {
    std::string script = dir_ / "keys.script";
    WriteFile(script, "wait-window PatternClass\nwait 1500\nkey ESCAPE\n");
    pid_t pid = Run({"--scale=2", "--script=" + script});
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(PictureShown()) << ReadFile(dir_ / "err");
    // At scale 2 (1280x960 is a 640x480 screen) the green bar (0,0)-(40,4)
    // covers (0,0)-(80,8) and the red square (20,20)-(30,30) covers
    // (40,40)-(60,60); around them the window is black.
    EXPECT_EQ(server_->Pixel(0, 0), kGreen);
    EXPECT_EQ(server_->Pixel(79, 7), kGreen);
    EXPECT_EQ(server_->Pixel(80, 0), kBlack);
    EXPECT_EQ(server_->Pixel(0, 8), kBlack);
    EXPECT_EQ(server_->Pixel(40, 40), kRed);
    EXPECT_EQ(server_->Pixel(59, 59), kRed);
    EXPECT_EQ(server_->Pixel(39, 40), kBlack);
    EXPECT_EQ(server_->Pixel(60, 59), kBlack);
    // SetCursorPos(100, 60) put the real pointer on that screen pixel.
    int x = 0, y = 0;
    server_->Pointer(&x, &y);
    EXPECT_EQ(x / 2, 100);
    EXPECT_EQ(y / 2, 60);
    EXPECT_EQ(WaitFor(pid), 0) << ReadFile(dir_ / "err");
    EXPECT_NE(ReadFile(dir_ / "out").find("destroyed"), std::string::npos);
}

TEST_F(ProgramOnXvfb, SigtermEndsTheRunCleanly) {
    pid_t pid = Run({"--scale=2"});
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(PictureShown()) << ReadFile(dir_ / "err");
    kill(pid, SIGTERM);
    EXPECT_EQ(WaitFor(pid), 0) << ReadFile(dir_ / "err");
    // The window was destroyed: the program's clean-up ran.
    EXPECT_NE(ReadFile(dir_ / "out").find("destroyed"), std::string::npos);
}

TEST_F(ProgramOnXvfb, ForEndsTheRunWithItsOwnStatus) {
    pid_t pid = Run({"--for=1000"});
    ASSERT_GT(pid, 0);
    EXPECT_EQ(WaitFor(pid), 3) << ReadFile(dir_ / "err");
    EXPECT_NE(ReadFile(dir_ / "out").find("destroyed"), std::string::npos);
}

TEST_F(ProgramOnXvfb, ADialogAloneGetsAWindowOfItsSizeThatGrows) {
    constexpr uint32_t kRoot = 0x336699, kBlue = 0x0000FF, kMark = 0xC08020;
    // The desktop as captured: screen pixel (x,y) is display pixel (2x,2y);
    // the mark covers screen (20,140)-(60,170), which the window shows only
    // once it has grown.
    server_->PaintRoot(kRoot, 40, 280, 80, 60, kMark);
    pid_t pid = Run({"--scale=2"}, "sdl_dialog");
    ASSERT_GT(pid, 0);
    // The 300x200 popup at (100,80), at scale 2, where it lies on the
    // display; the rest of the display is left alone.
    int x = 0, y = 0, cx = 0, cy = 0;
    ASSERT_TRUE(WindowOfSize(600, 400, &x, &y)) << ReadFile(dir_ / "err");
    EXPECT_EQ(x, 200);
    EXPECT_EQ(y, 160);
    ASSERT_TRUE(Printed("client", &cx, &cy));
    int px = x + (cx - 100) * 2, py = y + (cy - 80) * 2;  // the client area's top left
    for (int i = 0; i < 100 && server_->Pixel(px + 30, py + 30) != kRed; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(server_->Pixel(px + 20, py + 20), kRed);
    EXPECT_EQ(server_->Pixel(px + 39, py + 39), kRed);
    EXPECT_EQ(server_->Pixel(px + 40, py + 40), kBlue);
    EXPECT_EQ(server_->Pixel(x + 595, y + 395), kBlue);  // inside the frame
    EXPECT_EQ(server_->Pixel(10, 10), kRoot);
    EXPECT_EQ(server_->Pixel(x - 1, y), kRoot);

    // A click at window pixel (301,241) is screen pixel (250,200).
    void* xtst = dlopen("libXtst.so.6", RTLD_NOW);
    if (!xtst) {
        kill(pid, SIGTERM);
        WaitFor(pid);
        GTEST_SKIP() << "libXtst is not installed: no synthetic input";
    }
    using FakeButton = int (*)(Display*, unsigned, Bool, unsigned long);
    using FakeMotion = int (*)(Display*, int, int, int, unsigned long);
    auto fakeButton = reinterpret_cast<FakeButton>(dlsym(xtst, "XTestFakeButtonEvent"));
    auto fakeMotion = reinterpret_cast<FakeMotion>(dlsym(xtst, "XTestFakeMotionEvent"));
    ASSERT_TRUE(fakeButton && fakeMotion);
    Display* d = server_->X();
    fakeMotion(d, -1, x + 301, y + 241, 0);
    fakeButton(d, 1, True, 0);
    fakeButton(d, 1, False, 0);
    XSync(d, False);
    int kx = 0, ky = 0;
    ASSERT_TRUE(Printed("click", &kx, &ky)) << ReadFile(dir_ / "err");
    EXPECT_EQ(kx, 250 - cx);
    EXPECT_EQ(ky, 200 - cy);

    // The green popup at (20,20)-(70,60) widens the box to (20,20)-(400,280);
    // the dialog stays where it was on the display.
    int gx = 0, gy = 0;
    ASSERT_TRUE(WindowOfSize(760, 520, &gx, &gy)) << ReadFile(dir_ / "err");
    EXPECT_EQ(gx, x - 160);
    EXPECT_EQ(gy, y - 120);
    for (int i = 0; i < 100 && server_->Pixel(gx + 10, gy + 10) != kGreen; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(server_->Pixel(gx + 10, gy + 10), kGreen);
    EXPECT_EQ(server_->Pixel(gx + 99, gy + 79), kGreen);
    EXPECT_EQ(server_->Pixel(px + 20, py + 20), kRed);
    // The newly shown part shows the desktop there: the mark at screen
    // (30,150), and the plain desktop beside it at (90,150).
    EXPECT_EQ(server_->Pixel(gx + (30 - 20) * 2, gy + (150 - 20) * 2), kMark);
    EXPECT_EQ(server_->Pixel(gx + (90 - 20) * 2, gy + (150 - 20) * 2), kRoot);

    // A second click puts up a full-screen window: the host turns full
    // screen.
    fakeButton(d, 1, True, 0);
    fakeButton(d, 1, False, 0);
    XSync(d, False);
    int fx = -1, fy = -1;
    ASSERT_TRUE(WindowOfSize(1280, 960, &fx, &fy)) << ReadFile(dir_ / "err");
    EXPECT_EQ(fx, 0);
    EXPECT_EQ(fy, 0);
    for (int i = 0; i < 100 && server_->Pixel(10, 10) != kBlack; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(server_->Pixel(10, 10), kBlack);
    kill(pid, SIGTERM);
    EXPECT_EQ(WaitFor(pid), 0) << ReadFile(dir_ / "err");
    EXPECT_NE(ReadFile(dir_ / "out").find("destroyed"), std::string::npos);
}

TEST_F(ProgramOnXvfb, WithWindowTheDialogIsShownOnTheWholeScreen) {
    pid_t pid = Run({"--window"}, "sdl_dialog");
    ASSERT_GT(pid, 0);
    int x = 0, y = 0;
    ASSERT_TRUE(WindowOfSize(640, 480, &x, &y)) << ReadFile(dir_ / "err");
    kill(pid, SIGTERM);
    EXPECT_EQ(WaitFor(pid), 0) << ReadFile(dir_ / "err");
}

TEST(ProgramWithoutDisplay, SaysSoInOneLineAndSuggestsHeadless) {
    TempDir dir;
    headless_test::Result r = Launch(dir, "sdl_pattern", {});
    EXPECT_EQ(r.status, 4);
    EXPECT_NE(r.err.find("--headless --record="), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
}

TEST(ProgramHeadless, RecordsATenSecondGif) {
    TempDir dir;
    std::string clip = dir / "clip.gif";
    headless_test::Result r = Launch(dir, "sdl_pattern", {"--headless", "--for=10000", "--record=" + clip});
    EXPECT_EQ(r.status, 0) << r.err;
    int error = 0;
    GifFileType* gif = DGifOpenFileName(clip.c_str(), &error);
    ASSERT_NE(gif, nullptr) << GifErrorString(error);
    ASSERT_EQ(DGifSlurp(gif), GIF_OK);
    EXPECT_EQ(gif->SWidth, 640);
    EXPECT_EQ(gif->SHeight, 480);
    // The desktop, the first paint, then one frame per 100 ms tick, each
    // what changed in the 400x4 row of the moving block at y = 40 (the
    // block where it went and where it was) and shown 10 hundredths;
    // together exactly the 10 s of the run.
    long total = 0;
    int rowFrames = 0;
    for (int i = 0; i < gif->ImageCount; ++i) {
        GraphicsControlBlock gcb{};
        DGifSavedExtensionToGCB(gif, i, &gcb);
        total += gcb.DelayTime;
        const GifImageDesc& d = gif->SavedImages[i].ImageDesc;
        if (d.Top == 40 && d.Height == 4 && d.Left >= 0 && d.Left + d.Width <= 400 && d.Width >= 4) {
            ++rowFrames;
            if (i + 1 < gif->ImageCount) {
                EXPECT_EQ(gcb.DelayTime, 10) << i;
            }
        }
    }
    EXPECT_EQ(total, 1000);
    EXPECT_GE(rowFrames, 95);
    EXPECT_LE(gif->ImageCount, rowFrames + 3);
    DGifCloseFile(gif, &error);
}

}  // namespace
