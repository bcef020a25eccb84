// daemon_test.cpp - kelvo-desktop --daemon on a private X server: the idle
// time is driven by XTest's input, a minute of the delay lasts a second
// (--minute=1000), and whether the chosen saver (torch) runs is read from
// its instance lock. No input for the delay starts it, input ends it; a
// suspended screen saver starts nothing; a changed choice and delay are
// followed without a restart; SIGTERM gives the server its settings back;
// one watch serves a display, and none where xscreensaver does; without
// X11 it says so.
#include <gtest/gtest.h>
// After gtest: Xlib's None and Bool would change its names.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>
#include <X11/keysym.h>
#include <dlfcn.h>

#include <chrono>
#include <functional>
#include <map>
#include <thread>

#include "desktop_run.h"
#include "runner/instance_lock.h"
#include "xvfb/suite.h"
#include "support/test_support.h"

namespace desktop_test {
namespace {

using headless_test::ReadFile;

using FakeKey = int (*)(Display*, unsigned, Bool, unsigned long);

using test_support::Within;

void Pause(double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }

class IdleWatch : public xvfbtest::SuiteServer<640, 480> {
protected:
    void SetUp() override {
        SuiteServer::SetUp();
        if (HasFatalFailure()) return;
        // libXtst stays loaded: it has hooks on the display.
        void* xtst = dlopen("libXtst.so.6", RTLD_NOW);
        if (!xtst) GTEST_SKIP() << "libXtst is not installed: no synthetic input";
        fakeKey_ = reinterpret_cast<FakeKey>(dlsym(xtst, "XTestFakeKeyEvent"));
        ASSERT_NE(fakeKey_, nullptr);
        XGetScreenSaver(server_->X(), &timeout_, &interval_, &blanking_, &exposures_);
    }

    void TearDown() override {
        if (watch_ > 0) Stop();
        if (fakeKey_) EndSaver();
    }

    void Choose(const std::string& saver, int delay) {
        dir_.WriteIni("[Desktop]\nsaver=" + saver + "\ndelay=" + std::to_string(delay) + "\n");
    }
    std::string Torch() const { return headless_test::FamilyBinDir() + "/torch"; }

    pid_t StartWatch(std::map<std::string, std::string> environment = {}) {
        std::string out = dir_.Dir() / "watch.out", err = dir_.Dir() / "watch.err";
        int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        // Under the leak checker: the D-Bus library SDL loads keeps a buffer
        // to the end of the process.
        std::string suppressions = dir_.Dir() / "lsan.supp";
        headless_test::WriteFile(suppressions, "leak:libdbus-1.so\n");
        environment.insert({{"DISPLAY", server_->Name()},
                            {"SDL_AUDIODRIVER", "none-such"},
                            {"LSAN_OPTIONS", "suppressions=" + suppressions}});
        pid_t pid = headless_test::Start(headless_test::FamilyBinDir() + "/kelvo-desktop",
                                         {"--daemon", "--ini-dir=" + dir_.IniDir(), "--minute=1000"}, dir_.Dir().Path(),
                                         -1, o, e, environment);
        close(o);
        close(e);
        return pid;
    }

    // The environment goes on to the savers the watch starts.
    void Watch(const std::map<std::string, std::string>& environment = {}) {
        watch_ = StartWatch(environment);
        ASSERT_GT(watch_, 0);
    }

    int Stop() {
        kill(watch_, SIGTERM);
        int status = headless_test::WaitFor(watch_);
        watch_ = -1;
        return status;
    }

    std::string Errors() const { return ReadFile(dir_.Dir() / "watch.err"); }

    bool SaverRuns() const {
        return platform::runner::InstanceLock::IsHeld("TORCH", "x11-" + server_->Name(), dir_.Dir() / "kelvo");
    }

    // A key pressed and let go: input for the X server's idle count, and
    // the end of a saver that runs.
    void Input() {
        Display* d = server_->X();
        fakeKey_(d, XKeysymToKeycode(d, XK_space), True, 0);
        fakeKey_(d, XKeysymToKeycode(d, XK_space), False, 0);
        XSync(d, False);
    }

    // Ends the saver, if one runs, the way a user does.
    bool EndSaver() {
        return Within(20, [&] {
            if (!SaverRuns()) return true;
            Input();
            Pause(0.2);
            return !SaverRuns();
        });
    }

    DesktopDir dir_;
    pid_t watch_ = -1;
    FakeKey fakeKey_ = nullptr;
    int timeout_ = 0, interval_ = 0, blanking_ = 0, exposures_ = 0;
};

TEST_F(IdleWatch, NoInputForTheDelayStartsTheSaverAndInputEndsIt) {
    Choose(Torch(), 1);
    Watch();
    Input();
    ASSERT_TRUE(Within(20, [&] { return SaverRuns(); })) << Errors();
    // Without input it runs on.
    Pause(1.5);
    EXPECT_TRUE(SaverRuns());
    EXPECT_TRUE(EndSaver());
    // The saver ended on the input; the count starts again and so does the saver.
    ASSERT_TRUE(Within(20, [&] { return SaverRuns(); })) << Errors();
    EXPECT_TRUE(EndSaver());
    EXPECT_EQ(Stop(), 0) << Errors();
    // The server has its own settings back.
    int timeout = 0, interval = 0, blanking = 0, exposures = 0;
    XGetScreenSaver(server_->X(), &timeout, &interval, &blanking, &exposures);
    EXPECT_EQ(timeout, timeout_);
    EXPECT_EQ(interval, interval_);
    EXPECT_EQ(blanking, blanking_);
    // The watch had nothing to complain about (the saver shares its
    // standard error).
    EXPECT_EQ(Errors().find("kelvo-desktop:"), std::string::npos) << Errors();
}

TEST_F(IdleWatch, WhileAProgramSuspendsTheScreenSaverNoneStarts) {
    // A video player of its own connection suspends the screen saver.
    Display* player = XOpenDisplay(server_->Name().c_str());
    ASSERT_NE(player, nullptr);
    XScreenSaverSuspend(player, True);
    XSync(player, False);
    Choose(Torch(), 1);
    Watch();
    Input();
    Pause(3);
    EXPECT_FALSE(SaverRuns());
    XScreenSaverSuspend(player, False);
    XSync(player, False);
    EXPECT_TRUE(Within(20, [&] { return SaverRuns(); })) << Errors();
    XCloseDisplay(player);
    EXPECT_TRUE(EndSaver());
    EXPECT_EQ(Stop(), 0) << Errors();
}

TEST_F(IdleWatch, AChangedChoiceAndDelayAreFollowedWithoutARestart) {
    Choose("", 1);
    Watch();
    Input();
    Pause(2.5);
    EXPECT_FALSE(SaverRuns());  // (None) is chosen
    Choose(Torch(), 99);
    Pause(2.5);
    EXPECT_FALSE(SaverRuns());  // 99 minutes have not passed
    Choose(Torch(), 1);
    EXPECT_TRUE(Within(20, [&] { return SaverRuns(); })) << Errors();
    EXPECT_TRUE(EndSaver());
    EXPECT_EQ(Stop(), 0) << Errors();
}

TEST_F(IdleWatch, OneWatchServesADisplay) {
    Choose(Torch(), 99);
    Watch();
    ASSERT_TRUE(Within(20, [&] {
        return platform::runner::InstanceLock::IsHeld("desktop-daemon", "x11-" + server_->Name(), dir_.Dir() / "kelvo");
    }));
    std::string second = dir_.Dir() / "second.err";
    int e = open(second.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    pid_t other = headless_test::Start(headless_test::FamilyBinDir() + "/kelvo-desktop",
                                       {"--daemon", "--ini-dir=" + dir_.IniDir(), "--minute=1000"}, dir_.Dir().Path(),
                                       -1, e, e, {{"DISPLAY", server_->Name()}});
    close(e);
    EXPECT_EQ(headless_test::WaitFor(other), 1);
    EXPECT_NE(ReadFile(second).find("another idle watch already runs on the display"), std::string::npos)
        << ReadFile(second);
    EXPECT_EQ(Stop(), 0) << Errors();
}

// xscreensaver's daemon, as its own commands find it: a window of the
// root marked with its version.
Window MarkXScreenSaver(Display* d) {
    Window marker = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
    Atom property = XInternAtom(d, "_SCREENSAVER_VERSION", False);
    const char version[] = "6.06";
    XChangeProperty(d, marker, property, XA_STRING, 8, PropModeReplace, reinterpret_cast<const unsigned char*>(version),
                    4);
    XSync(d, False);
    return marker;
}

TEST_F(IdleWatch, StaysOutOfXScreenSaversWay) {
    Display* d = server_->X();
    Choose(Torch(), 1);
    // There before the watch: it says so and ends at once.
    Window marker = MarkXScreenSaver(d);
    Watch();
    EXPECT_EQ(headless_test::WaitFor(watch_), 1);
    watch_ = -1;
    EXPECT_NE(Errors().find("xscreensaver 6.06 already serves the display"), std::string::npos) << Errors();
    XDestroyWindow(d, marker);
    XSync(d, False);
    // Come after it: at the idle time the watch starts nothing, gives the
    // server its settings back and ends.
    Choose(Torch(), 2);
    Watch();
    Input();
    ASSERT_TRUE(Within(20, [&] {
        int timeout = 0, interval = 0, blanking = 0, exposures = 0;
        XGetScreenSaver(d, &timeout, &interval, &blanking, &exposures);
        return timeout == 2;
    })) << Errors();
    marker = MarkXScreenSaver(d);
    EXPECT_EQ(headless_test::WaitFor(watch_), 1);
    watch_ = -1;
    EXPECT_FALSE(SaverRuns());
    EXPECT_NE(Errors().find("already serves the display"), std::string::npos) << Errors();
    int timeout = 0, interval = 0, blanking = 0, exposures = 0;
    XGetScreenSaver(d, &timeout, &interval, &blanking, &exposures);
    EXPECT_EQ(timeout, timeout_);
    XDestroyWindow(d, marker);
    XSync(d, False);
}

TEST_F(IdleWatch, ASaverThatEndsAtOnceWithAFailureIsToldOnce) {
    // The probe saver ends at once with status 4, as a saver that cannot
    // open its display does.
    Choose(dir_.Probe(), 1);
    Watch({{"KELVO_PROBE_STATUS", "4"}});
    Input();
    const std::string told = "kelvo-desktop: the chosen saver " + dir_.Probe() + " ended at once, with status 4\n";
    ASSERT_TRUE(Within(20, [&] { return Errors().find(told) != std::string::npos; })) << Errors();
    // The next idle time starts it again, and that is not told again.
    Input();
    ASSERT_TRUE(Within(20, [&] { return dir_.ProbeStarts().size() >= 2; })) << Errors();
    Pause(2.5);  // the watch looks once a second
    EXPECT_EQ(Errors(), told);
    EXPECT_EQ(Stop(), 0) << Errors();
}

TEST(IdleWatchWithoutX11, SaysSoAndExitsWithTheNoDisplayStatus) {
    headless_test::TempDir dir;
    headless_test::Result r =
        headless_test::Launch(dir, headless_test::FamilyBinDir() + "/kelvo-desktop", {"--daemon"});
    EXPECT_EQ(r.status, 4);
    EXPECT_EQ(r.err, "kelvo-desktop: --daemon watches the idle time of an X11 display, and DISPLAY is not set\n");
    r = headless_test::Launch(dir, headless_test::FamilyBinDir() + "/kelvo-desktop", {"--daemon"},
                              {{"DISPLAY", ":kelvo-none"}});
    EXPECT_EQ(r.status, 4);
    EXPECT_EQ(r.err, "kelvo-desktop: --daemon cannot open the X11 display :kelvo-none\n");
    // In a Wayland session the X11 display is Xwayland's, whose idle time
    // is not the session's.
    r = headless_test::Launch(dir, headless_test::FamilyBinDir() + "/kelvo-desktop", {"--daemon"},
                              {{"DISPLAY", ":kelvo-none"}, {"WAYLAND_DISPLAY", "wayland-9"}});
    EXPECT_EQ(r.status, 4);
    EXPECT_NE(r.err.find("the session is Wayland's (WAYLAND_DISPLAY=wayland-9)"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace desktop_test
