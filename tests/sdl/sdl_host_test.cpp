// sdl_host_test.cpp - the SDL host on a real X server (Xvfb): the captured
// desktop, the screen shown at its scale, lines filled and scrolls copied by
// the server, the pointer warp, key and pointer input, the end on SIGTERM,
// no sound without a device, and the error without a display.
//
// The host runs in this test process; USER's input queue and window list
// are stood in for below, so what the host pushes can be checked directly.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <mmsystem.h>
#include <signal.h>

#include <X11/keysym.h>

#include <chrono>
#include <cstdlib>
#include <random>
#include <thread>
#include <vector>

#include "gdi/gdi_internal.h"
#include "gdi/host_screen.h"
#include "gdi/region.h"
#include "gdi/surface.h"
#include "host/host.h"
#include "mmsystem/wave.h"
#include "runner/run_loop.h"
#include "runner/run_state.h"
#include "user/host_windows.h"
#include "user/user_internal.h"
#include "xvfb/xvfb.h"

namespace {
std::vector<platform::InputEvent> g_input;
std::vector<HWND> g_windows;
}  // namespace

// Stand-ins for USER: these definitions in the test program take the place
// of the platform library's own.
namespace platform {
void PushInput(const InputEvent& event) { g_input.push_back(event); }
namespace user {
std::vector<HWND> TopLevelWindows() { return g_windows; }
}  // namespace user
}  // namespace platform

#if defined(__SANITIZE_ADDRESS__)
// The D-Bus library SDL loads keeps a buffer to the end of the process.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }
#endif

namespace {

using platform::CurrentHost;
using platform::InputEvent;

constexpr int kDisplayW = 1280, kDisplayH = 960;  // at scale 2, a 640x480 screen

// The host's switches: scale 2, which the tests below draw at.
platform::HostOptions AtScale2() {
    platform::HostOptions options;
    options.scale = 2;
    return options;
}
constexpr uint32_t kRootColour = 0x336699, kRectColour = 0xCC0000;

class SdlHost : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        server_ = new xvfbtest::Xvfb(kDisplayW, kDisplayH);
        if (server_->Ok()) setenv("DISPLAY", server_->Name().c_str(), 1);
        unsetenv("WAYLAND_DISPLAY");
        // No sound device, whatever this machine has.
        setenv("SDL_AUDIODRIVER", "none-such", 1);
    }
    static void TearDownTestSuite() {
        delete server_;
        server_ = nullptr;
    }

    void SetUp() override {
        ASSERT_TRUE(server_->Ok()) << server_->Error();
        g_input.clear();
        g_windows.clear();
        platform::runner::ResetRunState();
    }
    void TearDown() override { platform::SetHost(nullptr); }

    // Opens the host with the switches and installs it inside the run
    // loop, as the runner does.
    bool Open(const platform::HostOptions& options = AtScale2()) {
        platform::HostFactory factory = platform::FindHostFactory("sdl");
        EXPECT_NE(factory, nullptr);
        if (!factory) return false;
        std::string error;
        auto host = factory(options, &error);
        EXPECT_TRUE(host) << error;
        if (!host) return false;
        platform::SetHost(std::make_unique<platform::runner::RunLoop>(std::move(host), options));
        return true;
    }

    // Lets the host handle its events for a while.
    static void Settle(uint32_t ms = 100) {
        platform::Host* host = CurrentHost();
        uint32_t until = host->Now() + ms;
        while (static_cast<int32_t>(host->Now() - until) < 0 && host->Wait(until)) {
        }
    }

    static void Fill(const RECT& r, uint32_t pixel) {
        platform::gdi::Surface& s = platform::gdi::Screen();
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) s.Row(y)[x] = pixel;
        s.MarkDirty(r);
    }

    static xvfbtest::Xvfb* server_;
};

xvfbtest::Xvfb* SdlHost::server_ = nullptr;

TEST_F(SdlHost, ShowsTheCapturedDesktopAndTheScreenAtItsScale) {
    // The desktop: blue-grey with a red 40x40 square at (100,100), which is
    // (50,50)-(70,70) on the platform's screen at scale 2.
    server_->PaintRoot(kRootColour, 100, 100, 40, 40, kRectColour);
    ASSERT_TRUE(Open());
    ASSERT_EQ(CurrentHost()->ScreenWidth(), 640);
    ASSERT_EQ(CurrentHost()->ScreenHeight(), 480);
    platform::gdi::Surface& screen = platform::gdi::Screen();
    EXPECT_EQ(screen.Row(10)[10], kRootColour);
    EXPECT_EQ(screen.Row(55)[55], kRectColour);
    EXPECT_EQ(screen.Row(70)[70], kRootColour);

    // A green 20x10 bar at the top left covers display pixels (0,0)-(40,20);
    // the desktop around it is shown as captured.
    Fill({0, 0, 20, 10}, 0x00FF00);
    CurrentHost()->Present(screen);
    Settle();
    EXPECT_EQ(server_->Pixel(0, 0), 0x00FF00u);
    EXPECT_EQ(server_->Pixel(39, 19), 0x00FF00u);
    EXPECT_EQ(server_->Pixel(40, 0), kRootColour);
    EXPECT_EQ(server_->Pixel(0, 20), kRootColour);
    EXPECT_EQ(server_->Pixel(120, 120), kRectColour);

    // One white platform pixel at (300,200) is the 2x2 block at (600,400).
    Fill({300, 200, 301, 201}, 0xFFFFFF);
    CurrentHost()->Present(screen);
    Settle();
    EXPECT_EQ(server_->Pixel(600, 400), 0xFFFFFFu);
    EXPECT_EQ(server_->Pixel(601, 401), 0xFFFFFFu);
    EXPECT_EQ(server_->Pixel(602, 400), kRootColour);
    EXPECT_EQ(server_->Pixel(599, 401), kRootColour);
    EXPECT_TRUE(screen.Dirty().empty());
}

TEST_F(SdlHost, WarpsThePointerAndReportsInputInScreenPixels) {
    ASSERT_TRUE(Open());
    g_windows = {0x20};  // a full-screen window is up: the input is held
    Fill({0, 0, 1, 1}, 0);
    CurrentHost()->Present(platform::gdi::Screen());  // the first present shows the window
    Settle();
    CurrentHost()->WarpPointer(100, 50);
    XSync(server_->X(), False);
    int x = 0, y = 0;
    server_->Pointer(&x, &y);
    EXPECT_EQ(x / 2, 100);
    EXPECT_EQ(y / 2, 50);

    // Real key and pointer events, through the X test extension.
    void* xtst = dlopen("libXtst.so.6", RTLD_NOW);
    if (!xtst) GTEST_SKIP() << "libXtst is not installed: no synthetic input";
    using FakeKey = int (*)(Display*, unsigned, Bool, unsigned long);
    using FakeMotion = int (*)(Display*, int, int, int, unsigned long);
    auto fakeKey = reinterpret_cast<FakeKey>(dlsym(xtst, "XTestFakeKeyEvent"));
    auto fakeMotion = reinterpret_cast<FakeMotion>(dlsym(xtst, "XTestFakeMotionEvent"));
    ASSERT_TRUE(fakeKey && fakeMotion);
    g_input.clear();
    Display* d = server_->X();
    fakeMotion(d, -1, 301, 201, 0);
    fakeKey(d, XKeysymToKeycode(d, XK_Escape), True, 0);
    fakeKey(d, XKeysymToKeycode(d, XK_Escape), False, 0);
    XSync(d, False);
    Settle(300);
    // libXtst stays loaded: it has hooks on the display, called when the
    // suite closes it.
    bool moved = false, down = false, up = false;
    for (const InputEvent& e : g_input) {
        if (e.type == InputEvent::Type::MouseMove && e.x == 150 && e.y == 100) moved = true;
        if (e.type == InputEvent::Type::KeyDown && e.virtualKey == VK_ESCAPE && !e.alt) down = true;
        if (e.type == InputEvent::Type::KeyUp && e.virtualKey == VK_ESCAPE) up = true;
    }
    EXPECT_TRUE(moved);
    EXPECT_TRUE(down);
    EXPECT_TRUE(up);
}

TEST_F(SdlHost, SigtermEndsTheWaitCleanly) {
    ASSERT_TRUE(Open());
    std::thread signaller([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        kill(getpid(), SIGTERM);
    });
    // No deadline: only the signal can end this wait.
    bool more = CurrentHost()->Wait(std::nullopt);
    while (more) more = CurrentHost()->Wait(std::nullopt);
    signaller.join();
    EXPECT_EQ(platform::runner::EndReason(), platform::runner::RunEnd::Signal);
    EXPECT_FALSE(CurrentHost()->Wait(CurrentHost()->Now() + 10));
}

TEST_F(SdlHost, WithoutASoundDeviceSoundsAreAQuietFalse) {
    ASSERT_TRUE(Open());
    std::vector<uint8_t> image = platform::mmsystem::MakeWave({1, 22050, 8}, std::vector<uint8_t>(100, 0x90));
    EXPECT_FALSE(sndPlaySound(reinterpret_cast<LPCSTR>(image.data()), SND_ASYNC | SND_NODEFAULT | SND_MEMORY));
    EXPECT_TRUE(sndPlaySound(nullptr, 0));
}

TEST_F(SdlHost, WithoutADisplayTheFactoryExplains) {
    std::string saved = std::getenv("DISPLAY");
    unsetenv("DISPLAY");
    std::string error;
    auto host = platform::FindHostFactory("sdl")(platform::HostOptions{}, &error);
    setenv("DISPLAY", saved.c_str(), 1);
    EXPECT_EQ(host, nullptr);
    EXPECT_NE(error.find("display"), std::string::npos) << error;
}

TEST_F(SdlHost, AMissingMonitorIsRefused) {
    platform::HostOptions options;
    options.display = 3;
    std::string error;
    EXPECT_EQ(platform::FindHostFactory("sdl")(options, &error), nullptr);
    EXPECT_NE(error.find("--display=3"), std::string::npos) << error;
}

// On X11 what scrolls is copied inside the server at the display's scale,
// and what came in sent: after scrolls up, down and sideways, with drawing
// between them and some of them waiting for the refresh, the window shows
// the screen exactly.
TEST_F(SdlHost, ScrollsAreCopiedInTheServerAndTheWindowShowsTheScreen) {
    ASSERT_TRUE(Open());
    platform::gdi::Surface& screen = platform::gdi::Screen();
    for (int y = 0; y < screen.height; ++y)
        for (int x = 0; x < screen.width; ++x)
            screen.Row(y)[x] = static_cast<uint32_t>((x * 7) << 16 | (y * 3) << 8 | (x ^ y)) & 0xFFFFFFu;
    screen.MarkDirty({0, 0, screen.width, screen.height});
    CurrentHost()->Present(screen);
    Settle();
    EXPECT_TRUE(screen.recordMoves);
    struct Step {
        int dx, dy;
    };
    const Step steps[] = {{0, -8}, {0, -8}, {0, 16}, {-5, 0}, {3, -2}, {0, -8}};
    uint32_t colour = 0x102030;
    for (const Step& st : steps) {
        // The screen moves as ScrollDC moves it; the strip that came in is
        // painted afresh.
        const int w = screen.width, h = screen.height;
        std::vector<uint32_t> before = screen.pixels;
        RECT to{std::max(0, st.dx), std::max(0, st.dy), w + std::min(0, st.dx), h + std::min(0, st.dy)};
        for (int y = to.top; y < to.bottom; ++y)
            for (int x = to.left; x < to.right; ++x)
                screen.Row(y)[x] = before[static_cast<size_t>(y - st.dy) * w + (x - st.dx)];
        screen.MarkMoved(to, st.dx, st.dy);
        Fill({0, st.dy < 0 ? h + st.dy : 0, w, st.dy < 0 ? h : st.dy}, colour);
        Fill({st.dx < 0 ? w + st.dx : 0, 0, st.dx < 0 ? w : st.dx, h}, colour);
        Fill({100, 100, 120, 110}, colour ^ 0xFFFFFF);
        colour += 0x203040;
        CurrentHost()->Present(screen);
        Settle(10);
    }
    Settle(200);
    std::vector<uint32_t> shown = server_->Picture(0, 0, kDisplayW, kDisplayH);
    ASSERT_EQ(shown.size(), static_cast<size_t>(kDisplayW) * kDisplayH);
    long differ = 0;
    for (int y = 0; y < kDisplayH; ++y)
        for (int x = 0; x < kDisplayW; ++x)
            differ += shown[static_cast<size_t>(y) * kDisplayW + x] != screen.Row(y / 2)[x / 2];
    EXPECT_EQ(differ, 0);
}

// Lines, outlines and a picture drawn over a picture: the lines' runs are
// filled by the server (each platform pixel a 2x2 block), the rest
// uploaded, and the window shows the screen exactly, drawn and then erased.
TEST_F(SdlHost, LinesFilledByTheServerShowTheScreen) {
    ASSERT_TRUE(Open());
    platform::gdi::Surface& screen = platform::gdi::Screen();
    for (int y = 0; y < screen.height; ++y)
        for (int x = 0; x < screen.width; ++x)
            screen.Row(y)[x] = static_cast<uint32_t>((x * 5) << 16 | (y * 9) << 8 | (x + y)) & 0xFFFFFFu;
    screen.MarkDirty({0, 0, screen.width, screen.height});
    CurrentHost()->Present(screen);
    Settle();
    HDC dc = platform::gdi::CreateWindowDC(0, {0, 0}, platform::gdi::Region(RECT{0, 0, screen.width, screen.height}));
    std::mt19937 random(9);
    auto differences = [&] {
        std::vector<uint32_t> shown = server_->Picture(0, 0, kDisplayW, kDisplayH);
        long differ = 0;
        for (int y = 0; y < kDisplayH; ++y)
            for (int x = 0; x < kDisplayW; ++x)
                differ += shown[static_cast<size_t>(y) * kDisplayW + x] != screen.Row(y / 2)[x / 2];
        return differ;
    };
    for (int round = 0; round < 2; ++round) {
        std::mt19937 lines(4);
        for (int i = 0; i < 60; ++i) {
            const COLORREF colour = round ? RGB(0, 0, 0) : RGB(random() % 256, random() % 256, random() % 256);
            HPEN pen = CreatePen(i % 5 == 0 ? PS_DOT : PS_SOLID, 1, colour);
            HGDIOBJ old = SelectObject(dc, pen);
            const int x = static_cast<int>(lines() % 700) - 30, y = static_cast<int>(lines() % 540) - 30;
            MoveTo(dc, x, y);
            LineTo(dc, static_cast<int>(lines() % 700) - 30, static_cast<int>(lines() % 540) - 30);
            SelectObject(dc, GetStockObject(NULL_BRUSH));
            if (i % 7 == 0) Rectangle(dc, x, y, x + 40, y + 30);
            SelectObject(dc, old);
            DeleteObject(pen);
        }
        CurrentHost()->Present(screen);
        Settle(50);
        EXPECT_EQ(differences(), 0) << "round " << round;
    }
    platform::gdi::DeleteWindowDC(dc);
}

}  // namespace
