// x11_host_test.cpp - the X11 host through the real runner on Xvfb: savers
// drawing into a window the test made (by --window-id, -window-id or
// XSCREENSAVER_WINDOW, which wins), checked pixel by pixel against the
// run's own snapshot at 16, 24 and 30 bits, with shared memory and without;
// the screen centred in a window grown under it; the run's clean end on
// SIGTERM and when the window is destroyed; the daemon's screenshot as the
// desktop; a window that is not there.
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include "gdi/surface.h"
#include "headless/subprocess.h"
#include "host/common/png.h"
#include "support/saver_list.h"
#include "xvfb/xvfb.h"

namespace {

using headless_test::FamilyBinDir;
using headless_test::Launch;
using headless_test::ReadFile;
using headless_test::Start;
using headless_test::TempDir;
using headless_test::WaitFor;

constexpr int kWindowX = 40, kWindowY = 30, kWindowW = 320, kWindowH = 240;

std::string Hex(unsigned long id) {
    char text[24];
    std::snprintf(text, sizeof text, "0x%lx", id);
    return text;
}

// A channel's place in a pixel value.
struct Channel {
    int shift = 0, bits = 0;
    explicit Channel(unsigned long mask) {
        if (!mask) return;
        while (!((mask >> shift) & 1)) ++shift;
        while ((mask >> (shift + bits)) & 1) ++bits;
    }
    unsigned long Of(unsigned long pixel) const { return (pixel >> shift) & ((1ul << bits) - 1); }
    // The channel an 8-bit value becomes: its top bits, or (wider) the
    // value repeated into the low bits.
    unsigned long From(uint32_t v) const {
        return bits <= 8 ? v >> (8 - bits) : ((v << (bits - 8)) | (v >> (16 - bits))) & ((1ul << bits) - 1);
    }
};

class X11Host : public ::testing::Test {
protected:
    void Open(int depth = 24) {
        server_ = std::make_unique<xvfbtest::Xvfb>(640, 480, depth);
        ASSERT_TRUE(server_->Ok()) << server_->Error();
        server_->PaintRoot(0x000000, 0, 0, 1, 1, 0);
        window_ = server_->MakeWindow(kWindowX, kWindowY, kWindowW, kWindowH, 0x00FF00 & Mask());
        // A picture to start from that no saver's own drawing looks like.
        std::string command = "convert -size " + std::to_string(kWindowW) + "x" + std::to_string(kWindowH) +
                              " gradient:red-blue '" + dir_ / "desktop.png" + "'";
        ASSERT_EQ(std::system(command.c_str()), 0);
    }

    unsigned long Mask() {
        Visual* v = DefaultVisual(server_->X(), 0);
        return v->red_mask | v->green_mask | v->blue_mask;
    }

    std::map<std::string, std::string> Environment(const std::map<std::string, std::string>& extra = {}) {
        std::map<std::string, std::string> env{{"DISPLAY", server_->Name()}};
        for (auto& [k, v] : extra) env[k] = v;
        return env;
    }

    pid_t Run(const std::string& saver, const std::vector<std::string>& args,
              const std::map<std::string, std::string>& extra = {}) {
        std::string out = dir_ / "out", err = dir_ / "err";
        int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        pid_t pid = Start(FamilyBinDir() + "/" + saver, args, dir_.Path(), -1, o, e, Environment(extra));
        close(o);
        close(e);
        return pid;
    }

    std::vector<std::string> Switches(const std::vector<std::string>& more = {}) {
        std::vector<std::string> args{"--ini-dir=" + dir_.Path(), "--desktop=" + dir_ / "desktop.png",
                                      "--snapshot=" + dir_ / "shot.png", "--trace=" + dir_ / "trace"};
        args.insert(args.end(), more.begin(), more.end());
        return args;
    }

    // Waits (up to 20 s) until the window no longer shows its own colour
    // at its centre.
    bool Drawn(Window window) {
        for (int i = 0; i < 400; ++i) {
            XWindowAttributes a;
            XGetWindowAttributes(server_->X(), window, &a);
            if (server_->Pixel(a.x + a.width / 2, a.y + a.height / 2) != (0x00FF00 & Mask())) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }

    // How many pixels of the window at (x, y) of the snapshot's size differ
    // from the snapshot in the window's own format; *outside: how many of
    // the rest of the window are not black.
    long Differences(Window window, int x, int y, long* outside = nullptr) {
        platform::gdi::Surface shot;
        std::string error;
        if (!platform::ReadPng(dir_ / "shot.png", &shot, &error)) {
            ADD_FAILURE() << error;
            return -1;
        }
        XWindowAttributes a;
        XGetWindowAttributes(server_->X(), window, &a);
        XImage* image = XGetImage(server_->X(), window, 0, 0, static_cast<unsigned>(a.width),
                                  static_cast<unsigned>(a.height), AllPlanes, ZPixmap);
        if (!image) return -1;
        Channel r(image->red_mask), g(image->green_mask), b(image->blue_mask);
        long differ = 0, lit = 0;
        for (int wy = 0; wy < a.height; ++wy)
            for (int wx = 0; wx < a.width; ++wx) {
                unsigned long p = XGetPixel(image, wx, wy);
                int sx = wx - x, sy = wy - y;
                if (sx < 0 || sy < 0 || sx >= shot.width || sy >= shot.height) {
                    lit += (p & Mask()) != 0;
                    continue;
                }
                uint32_t s = shot.Row(sy)[sx];
                differ += r.Of(p) != r.From((s >> 16) & 0xFF) || g.Of(p) != g.From((s >> 8) & 0xFF) ||
                          b.Of(p) != b.From(s & 0xFF);
            }
        XDestroyImage(image);
        if (outside) *outside = lit;
        return differ;
    }

    // The trace ends with its count of what was left: nothing.
    void ExpectCleanEnd() {
        std::string trace = ReadFile(dir_ / "trace");
        EXPECT_NE(trace.find("# live objects: none"), std::string::npos)
            << trace.substr(trace.size() - std::min<size_t>(trace.size(), 400));
    }

    TempDir dir_;
    std::unique_ptr<xvfbtest::Xvfb> server_;
    Window window_ = 0;
};

struct DrawCase {
    std::string name;
    std::string saver;
    int depth;
    std::vector<std::string> switches;  // how the window is named, and more
};

// Every saver in each way the host sends: shared memory at 24 bits (lines'
// runs filled by the server in their colour), plain uploads at 16 bits, and
// 30 bits.
std::vector<DrawCase> DrawCases() {
    std::vector<DrawCase> cases;
    for (const char* saver : test_support::kSavers) {
        const std::string s = saver;
        cases.push_back(DrawCase{s, s, 24, {"-window-id", "ID"}});
        cases.push_back(DrawCase{s + "_16_bits_put_image", s, 16, {"--window-id=ID", "--fail=XShmAttach"}});
        cases.push_back(DrawCase{s + "_30_bits", s, 30, {"--window-id=ID"}});
    }
    return cases;
}

class X11HostDraws : public X11Host, public ::testing::WithParamInterface<DrawCase> {};

// The saver runs in run mode without a mode word, draws only into the
// window, and the window ends up showing exactly what the screen held.
TEST_P(X11HostDraws, TheWindowShowsTheScreenAndTheRunEndsOnSigterm) {
    const DrawCase& c = GetParam();
    Open(c.depth);
    std::vector<std::string> args = Switches();
    for (std::string s : c.switches) {
        if (size_t at = s.find("ID"); at != std::string::npos) s.replace(at, 2, Hex(window_));
        args.push_back(s);
    }
    pid_t pid = Run(c.saver, args);
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(Drawn(window_)) << ReadFile(dir_ / "err");
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    kill(pid, SIGTERM);
    // Run mode ends with 0 (the settings dialog would end with 1).
    EXPECT_EQ(WaitFor(pid), 0) << ReadFile(dir_ / "err");
    ExpectCleanEnd();
    long outside = -1;
    EXPECT_EQ(Differences(window_, 0, 0, &outside), 0);
    // Nothing was drawn beside the window.
    EXPECT_EQ(server_->Pixel(kWindowX - 1, kWindowY - 1), 0u);
    EXPECT_EQ(server_->Pixel(kWindowX + kWindowW, kWindowY + kWindowH), 0u);
}

INSTANTIATE_TEST_SUITE_P(Savers, X11HostDraws, ::testing::ValuesIn(DrawCases()),
                         [](const ::testing::TestParamInfo<DrawCase>& info) { return info.param.name; });

// A window grown under the run shows the screen centred, the rest black.
TEST_F(X11Host, AGrownWindowShowsTheScreenCentredOnBlack) {
    Open();
    pid_t pid = Run("bouncer", Switches({"-window-id", Hex(window_)}));
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(Drawn(window_)) << ReadFile(dir_ / "err");
    XResizeWindow(server_->X(), window_, kWindowW + 100, kWindowH + 60);
    XSync(server_->X(), False);
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    kill(pid, SIGTERM);
    EXPECT_EQ(WaitFor(pid), 0) << ReadFile(dir_ / "err");
    long outside = -1;
    EXPECT_EQ(Differences(window_, 50, 30, &outside), 0);
    EXPECT_EQ(outside, 0);
}

// The window destroyed under the run ends it at once and cleanly.
TEST_F(X11Host, TheWindowDestroyedEndsTheRunCleanly) {
    Open();
    pid_t pid = Run("mirrors", Switches({"-window-id", Hex(window_)}));
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(Drawn(window_)) << ReadFile(dir_ / "err");
    XDestroyWindow(server_->X(), window_);
    XSync(server_->X(), False);
    EXPECT_EQ(WaitFor(pid), 0) << ReadFile(dir_ / "err");
    ExpectCleanEnd();
}

// The X server gone under the run ends it cleanly too: Xlib does not end
// the process.
TEST_F(X11Host, TheServerGoneEndsTheRunCleanly) {
    Open();
    pid_t pid = Run("torch", Switches({"-window-id", Hex(window_)}));
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(Drawn(window_)) << ReadFile(dir_ / "err");
    server_.reset();
    EXPECT_EQ(WaitFor(pid), 0) << ReadFile(dir_ / "err");
    ExpectCleanEnd();
}

// A daemon runs one saver in the window of each monitor: each window is an
// instance of its own, while a second start in the same window ends at once.
TEST_F(X11Host, EachWindowRunsItsOwnSaver) {
    Open();
    Window other = server_->MakeWindow(400, 300, 200, 150, 0x00FF00 & Mask());
    pid_t first = Run("bouncer", {"--ini-dir=" + dir_.Path(), "-window-id", Hex(window_)});
    ASSERT_GT(first, 0);
    ASSERT_TRUE(Drawn(window_)) << ReadFile(dir_ / "err");
    pid_t second = Run("bouncer", {"--ini-dir=" + dir_.Path(), "-window-id", Hex(other)});
    ASSERT_GT(second, 0);
    EXPECT_TRUE(Drawn(other)) << ReadFile(dir_ / "err");
    auto again = Launch(dir_, FamilyBinDir() + "/bouncer", {"--ini-dir=" + dir_.Path(), "-window-id", Hex(window_)},
                        Environment());
    EXPECT_EQ(again.status, 0);
    EXPECT_NE(again.err.find("another bouncer runs"), std::string::npos) << again.err;
    kill(first, SIGTERM);
    kill(second, SIGTERM);
    EXPECT_EQ(WaitFor(first), 0);
    EXPECT_EQ(WaitFor(second), 0);
}

// XSCREENSAVER_WINDOW wins over the switch, as with the daemon's own hacks.
TEST_F(X11Host, TheDaemonsWindowWins) {
    Open();
    Window other = server_->MakeWindow(400, 300, 200, 150, 0x00FF00 & Mask());
    pid_t pid = Run("bouncer", Switches({"-window-id", Hex(other)}), {{"XSCREENSAVER_WINDOW", Hex(window_)}});
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(Drawn(window_)) << ReadFile(dir_ / "err");
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    kill(pid, SIGTERM);
    EXPECT_EQ(WaitFor(pid), 0) << ReadFile(dir_ / "err");
    EXPECT_EQ(Differences(window_, 0, 0), 0);
    EXPECT_EQ(server_->Pixel(500, 375), 0x00FF00u);
}

// The daemon's picture of the screen is the desktop the saver starts on.
TEST_F(X11Host, TheDaemonsScreenshotIsTheDesktop) {
    Open();
    Display* d = server_->X();
    Pixmap shot = XCreatePixmap(d, window_, kWindowW, kWindowH, static_cast<unsigned>(DefaultDepth(d, 0)));
    GC gc = XCreateGC(d, shot, 0, nullptr);
    XSetForeground(d, gc, 0xFF0000);
    XFillRectangle(d, shot, gc, 0, 0, kWindowW, kWindowH);
    XFreeGC(d, gc);
    Atom property = XInternAtom(d, "_SCREENSAVER_SCREENSHOT", False);
    XChangeProperty(d, window_, property, XA_PIXMAP, 32, PropModeReplace, reinterpret_cast<unsigned char*>(&shot), 1);
    XSync(d, False);
    // Stopped before the saver has drawn: the screen is the picture.
    auto r =
        Launch(dir_, FamilyBinDir() + "/bouncer",
               {"--ini-dir=" + dir_.Path(), "--for=1", "--snapshot=" + dir_ / "shot.png", "-window-id", Hex(window_)},
               Environment());
    EXPECT_EQ(r.status, 0) << r.err;
    platform::gdi::Surface picture;
    std::string error;
    ASSERT_TRUE(platform::ReadPng(dir_ / "shot.png", &picture, &error)) << error;
    long red = 0;
    for (uint32_t p : picture.pixels) red += p == 0xFF0000u;
    EXPECT_GT(red, static_cast<long>(picture.pixels.size()) / 2);
}

TEST_F(X11Host, AWindowThatIsNotThereIsNoDisplay) {
    Open();
    auto r = Launch(dir_, FamilyBinDir() + "/bouncer", {"-window-id", "0x1dead00"}, Environment());
    EXPECT_EQ(r.status, 4);
    EXPECT_NE(r.err.find("there is no window 0x1dead00"), std::string::npos) << r.err;
    r = Launch(dir_, FamilyBinDir() + "/bouncer", {}, Environment({{"XSCREENSAVER_WINDOW", "zz"}}));
    EXPECT_EQ(r.status, 4);
    EXPECT_NE(r.err.find("XSCREENSAVER_WINDOW=zz is not a window id"), std::string::npos) << r.err;
}

// A colour-mapped display is not one this host draws: said before the run.
TEST_F(X11Host, AWindowThatIsNotTrueColourIsRefused) {
    Open(8);
    auto r = Launch(dir_, FamilyBinDir() + "/bouncer", {"-window-id", Hex(window_)}, Environment());
    EXPECT_EQ(r.status, 4);
    EXPECT_NE(r.err.find("not TrueColor"), std::string::npos) << r.err;
}

}  // namespace
