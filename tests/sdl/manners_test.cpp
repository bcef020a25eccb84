// manners_test.cpp - how the SDL host behaves towards the desktop, through
// the real programs on private X servers: the window's title and icon, the
// beep through the audio device, the desktop's own blanking (held off only
// while a saver fills the screen), and the count of monitors.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <signal.h>

#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "headless/subprocess.h"
#include "host/common/x11_error_trap.h"
#include "sdl/loudness.h"
#include "xvfb/suite.h"
#include "support/test_support.h"

namespace {

using sdltest::LoudestOfRaw16;

using headless_test::Launch;
using headless_test::ReadFile;
using headless_test::Result;
using headless_test::Start;
using headless_test::TempDir;
using headless_test::WaitFor;
using headless_test::WriteFile;

constexpr uint32_t kRoot = 0x336699, kRed = 0xFF0000;

using test_support::Within;

// Runs a program on a server, as the tests of the other files do.
class OnServer {
public:
    explicit OnServer(xvfbtest::Xvfb* server) : server_(server) {
        WriteFile(dir_ / "lsan.supp", "leak:libdbus-1.so\n");
    }
    std::map<std::string, std::string> Environment(const char* audio = "none-such") const {
        return {{"DISPLAY", server_->Name()},
                {"SDL_AUDIODRIVER", audio},
                {"SDL_DISKAUDIOFILE", dir_ / "device.raw"},
                {"LSAN_OPTIONS", "suppressions=" + (dir_ / "lsan.supp")}};
    }
    pid_t Begin(const std::string& program, const std::vector<std::string>& args) {
        std::string err = dir_ / "err";
        int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        pid_t pid = Start(program, args, dir_.Path(), -1, -1, e, Environment());
        close(e);
        return pid;
    }
    std::string Errors() const { return ReadFile(dir_ / "err"); }
    int End(pid_t pid) {
        kill(pid, SIGTERM);
        return WaitFor(pid);
    }
    TempDir dir_;

private:
    xvfbtest::Xvfb* server_;
};

// A window property of 8-bit items as text, or of 32-bit items as numbers.
std::string TextProperty(Display* d, Window w, const char* name, const char* type) {
    Atom actual;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    std::string text;
    const Atom property = XInternAtom(d, name, False), wanted = XInternAtom(d, type, False);
    platform::XErrorTrap trap(d);  // a window gone has none
    if (XGetWindowProperty(d, w, property, 0, 1024, False, wanted, &actual, &format, &count, &after, &data) ==
            Success &&
        data && format == 8)
        text.assign(reinterpret_cast<char*>(data), count);
    if (data) XFree(data);
    return text;
}
std::vector<unsigned long> NumberProperty(Display* d, Window w, const char* name) {
    Atom actual;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    std::vector<unsigned long> numbers;
    const Atom property = XInternAtom(d, name, False);
    platform::XErrorTrap trap(d);  // a window gone has none
    if (XGetWindowProperty(d, w, property, 0, 1 << 20, False, AnyPropertyType, &actual, &format, &count, &after,
                           &data) == Success &&
        data && format == 32) {
        // 32-bit items come as longs, sign-extended: kept to their 32 bits.
        const auto* items = reinterpret_cast<const unsigned long*>(data);
        for (unsigned long i = 0; i < count; ++i) numbers.push_back(items[i] & 0xFFFFFFFFul);
    }
    if (data) XFree(data);
    return numbers;
}

// The mapped top-level windows of the server's first screen (of those the
// tree lists, one may be gone by the time it is asked about).
std::vector<Window> MappedWindows(Display* d) {
    std::vector<Window> found;
    Window root, parent, *children = nullptr;
    unsigned count = 0;
    platform::XErrorTrap trap(d);
    if (XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &count)) {
        for (unsigned k = 0; k < count; ++k) {
            XWindowAttributes a;
            if (XGetWindowAttributes(d, children[k], &a) && a.map_state == IsViewable) found.push_back(children[k]);
        }
        if (children) XFree(children);
    }
    return found;
}

class Manners : public xvfbtest::SuiteServer<640, 480> {
protected:
};

TEST_F(Manners, ASaversWindowHasItsNameAndIcon) {
    struct Case {
        const char* saver;
        const char* title;
    };
    const Case cases[] = {{"popcorn", "Kelvo's Popcorn"}, {"mirrors", "Kelvo's Kaleidoscope"}};
    for (const Case& c : cases) {
        OnServer run(server_);
        pid_t pid = run.Begin(headless_test::FamilyBinDir() + "/" + c.saver, {"--ini-dir=" + run.dir_.Path(), "/s"});
        ASSERT_GT(pid, 0);
        Display* d = server_->X();
        Window shown = 0;
        ASSERT_TRUE(Within(20, [&] {
            std::vector<Window> windows = MappedWindows(d);
            shown = windows.empty() ? 0 : windows.back();
            return shown != 0;
        })) << run.Errors();
        EXPECT_EQ(TextProperty(d, shown, "WM_NAME", "STRING"), c.title) << c.saver;
        EXPECT_EQ(TextProperty(d, shown, "_NET_WM_NAME", "UTF8_STRING"), c.title) << c.saver;
        // The icon: 32x32, then its ARGB pixels; a saver's icon has opaque
        // pixels, and those the mask keeps are transparent.
        std::vector<unsigned long> icon = NumberProperty(d, shown, "_NET_WM_ICON");
        ASSERT_EQ(icon.size(), 2u + 32 * 32) << c.saver;
        EXPECT_EQ(icon[0], 32u);
        EXPECT_EQ(icon[1], 32u);
        size_t opaque =
            std::count_if(icon.begin() + 2, icon.end(), [](unsigned long p) { return ((p >> 24) & 0xFF) == 0xFF; });
        EXPECT_GT(opaque, 100u) << c.saver;
        EXPECT_GT(std::count(icon.begin() + 2, icon.end(), 0ul), 0) << c.saver;
        EXPECT_EQ(run.End(pid), 0) << run.Errors();
    }
}

TEST_F(Manners, MessageBeepSoundsThroughTheDeviceAndIsQuietWithoutOne) {
    struct Case {
        const char* driver;
        bool device;
    };
    for (const Case& c : {Case{"disk", true}, Case{"none-such", false}}) {
        OnServer run(server_);
        WriteFile(run.dir_ / "beep.script", "wait-window DialogClass\nkey b\nwait 400\nkey b\n");
        Result r = Launch(run.dir_, "sdl_dialog", {"--script=" + (run.dir_ / "beep.script"), "--for=1500"},
                          run.Environment(c.driver));
        EXPECT_EQ(r.status, 3) << c.driver << ": " << r.err;
        if (c.device) {
            EXPECT_GT(LoudestOfRaw16(ReadFile(run.dir_ / "device.raw")), 4000);
        }
    }
}

// The server's own screen saver state (MIT-SCREEN-SAVER).
bool Blanked(Display* d) {
    XScreenSaverInfo* info = XScreenSaverAllocInfo();
    bool on = info && XScreenSaverQueryInfo(d, DefaultRootWindow(d), info) && info->state == ScreenSaverOn;
    if (info) XFree(info);
    return on;
}

TEST_F(Manners, TheDesktopBlanksBesideASettingsDialogButNotOverARunningSaver) {
    Display* d = server_->X();
    int timeout, interval, blanking, exposures;
    XGetScreenSaver(d, &timeout, &interval, &blanking, &exposures);
    // The server blanks after two idle seconds.
    XSetScreenSaver(d, 2, 0, DontPreferBlanking, AllowExposures);
    struct Case {
        const char* program;
        bool blanks;
    };
    for (const Case& c : {Case{"sdl_dialog", true}, Case{"sdl_pattern", false}}) {
        OnServer run(server_);
        XForceScreenSaver(d, ScreenSaverReset);
        XSync(d, False);
        pid_t pid = run.Begin(c.program, {});
        ASSERT_GT(pid, 0);
        ASSERT_TRUE(Within(20, [&] { return !MappedWindows(d).empty(); })) << run.Errors();
        if (c.blanks) {
            EXPECT_TRUE(Within(20, [&] { return Blanked(d); })) << c.program;
        } else {
            // Well past the timeout, the running program holds it off.
            std::this_thread::sleep_for(std::chrono::seconds(4));
            EXPECT_FALSE(Blanked(d)) << c.program;
        }
        EXPECT_EQ(run.End(pid), 0) << run.Errors();
    }
    XForceScreenSaver(d, ScreenSaverReset);
    XSetScreenSaver(d, timeout, interval, blanking, exposures);
    XSync(d, False);
}

// Two monitors as two X screens: SDL reports both, yet it makes every
// window on the first, so the host covers neither with black (the choice of
// monitors to cover is layout_test's); the saver still shows, and a monitor
// beyond the last is a bad switch that counts them.
TEST(MannersOnTwoScreens, TheSaverShowsAndADisplayBeyondTheLastCountsTheMonitors) {
    xvfbtest::Xvfb server({{640, 480}, {800, 600}});
    ASSERT_TRUE(server.Ok()) << server.Error();
    Display* d = server.X();
    XSetWindowBackground(d, RootWindow(d, 1), kRoot);
    XClearWindow(d, RootWindow(d, 1));
    XSync(d, False);
    OnServer run(&server);
    pid_t pid = run.Begin("sdl_pattern", {"--display=0"});
    ASSERT_GT(pid, 0);
    // The pattern's red square (20,20)-(30,30), at scale 1.
    EXPECT_TRUE(Within(20, [&] { return server.Pixel(25, 25) == kRed; })) << run.Errors();
    EXPECT_EQ(server.Pixel(300, 300, 1), kRoot);
    EXPECT_EQ(run.End(pid), 0) << run.Errors();

    Result r = Launch(run.dir_, "sdl_dialog", {"--display=2"}, run.Environment());
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_NE(r.err.find("--display=2: there are only 2 monitors (0 to 1)"), std::string::npos) << r.err;
}

}  // namespace
