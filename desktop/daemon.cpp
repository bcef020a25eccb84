// daemon.cpp - the idle watch (see daemon.h).
//
// The X server counts the idle time itself. The watch sets the server's
// screen-saver timeout to the delay and registers, through the MIT
// screen-saver extension, as the display's external screen saver with an
// invisible input-only window, so that when the timeout passes the server
// tells the watch (ScreenSaverNotify, state On) instead of blanking the
// screen. A program that suspends the screen saver (XScreenSaverSuspend: a
// video player, a presentation) stops the server's count, so no notice
// comes and no saver starts: the suspend state is honoured where it is
// kept. On the notice the watch starts the chosen saver with "/s" through
// WinExec, unless the saver it started last still runs or the chosen saver
// runs already (its instance lock is held), so it never starts a second
// one. The saver ends itself on input as always, and the input starts the
// server's count again. A saver that ends at once with a failure (within
// a few seconds, with a status other than 0) is told, once for as long as
// its starts keep failing so.
//
// Every second the watch reads [Desktop] of control.ini again: a changed
// delay goes to the server at once (its count starts again from then), a
// changed choice is used at the next notice, and with (None) chosen the
// watch gives the server its own settings back and only waits.
//
// SIGTERM and SIGINT end the watch cleanly: its registration goes, the
// server gets its own settings back, and a saver that runs goes on until
// input ends it, since it may be asking for its password. One watch runs
// per user and display (an instance lock).
//
// The watch stays out of the way of another idle watch: another watch of
// ours (the lock), another program registered as the display's screen
// saver (the extension refuses a second), or xscreensaver's daemon, which
// counts the idle time by itself. It looks for xscreensaver when it starts
// and again before it starts a saver, since at login either may come
// first; finding one, it says so, gives the server its settings back and
// ends (status 1).
#include "daemon.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>
#include <poll.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <windows.h>

#include "host/common/x11_error_trap.h"
#include "host/host.h"
#include "kernel/exec.h"
#include "runner/instance_lock.h"
#include "saverinfo.h"
#include "settings.h"

namespace desktop {
namespace {

constexpr int kLookMs = 1000;    // between readings of the profile
constexpr int kAtOnceMs = 5000;  // a saver that ends sooner has not run
constexpr int kStatusBusy = 1;   // another watch or screen saver serves the display

volatile std::sig_atomic_t g_stop = 0;
void OnSignal(int) { g_stop = 1; }

void Say(const std::string& text) {
    std::fprintf(stderr, "kelvo-desktop: %s\n", text.c_str());
    std::fflush(stderr);
}

int OnDisplayLost(Display*) {
    // Xlib ends the process after this returns; the session is over.
    Say("the X11 display went away");
    std::fflush(nullptr);
    std::_Exit(0);
}

// xscreensaver's daemon marks a window of its own, a child of the root,
// with its version (_SCREENSAVER_VERSION), which is how its own commands
// find it. The version, or empty when no such daemon serves the display.
std::string XScreenSaverVersion(Display* d) {
    // Without the atom no xscreensaver has run on this server at all.
    Atom property = XInternAtom(d, "_SCREENSAVER_VERSION", True);
    if (property == 0) return std::string();
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &count)) return std::string();
    std::string version;
    for (unsigned i = 0; i < count && version.empty(); ++i) {
        Atom type = 0;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* data = nullptr;
        // A window that goes meanwhile is a BadWindow the handler notes.
        if (XGetWindowProperty(d, children[i], property, 0, 16, False, XA_STRING, &type, &format, &items, &after,
                               &data) == Success &&
            type == XA_STRING && format == 8)
            version = items ? std::string(reinterpret_cast<char*>(data), items) : std::string("?");
        if (data) XFree(data);
    }
    if (children) XFree(children);
    return version;
}

// Says so when xscreensaver serves the display; true then.
bool XScreenSaverServes(Display* d, const char* name) {
    std::string version = XScreenSaverVersion(d);
    if (version.empty()) return false;
    Say(std::string("xscreensaver ") + version + " already serves the display " + name +
        "; the idle watch stays out of its way");
    return true;
}

// The server's own screen-saver settings, as they were before the watch.
struct ServerSettings {
    int timeout = 0, interval = 0, blanking = 0, exposures = 0;
};

class IdleWatch {
public:
    IdleWatch(Display* display, int eventBase, const Options& options)
        : d_(display),
          root_(DefaultRootWindow(display)),
          eventBase_(eventBase),
          minuteMs_(options.minuteMs),
          profile_(options.iniDir.empty() ? std::string("control.ini") : options.iniDir + "/control.ini") {
        XGetScreenSaver(d_, &original_.timeout, &original_.interval, &original_.blanking, &original_.exposures);
    }

    // Runs until a signal; the exit status.
    int Run(const sigset_t& waitMask) {
        while (!g_stop) {
            if (!Follow()) return kStatusBusy;
            while (XPending(d_)) {
                XEvent event;
                XNextEvent(d_, &event);
                if (event.type != eventBase_ + ScreenSaverNotify) continue;
                auto* notice = reinterpret_cast<XScreenSaverNotifyEvent*>(&event);
                if (notice->state == ScreenSaverOn && registered_ && !StartSaver()) return kStatusBusy;
            }
            FollowTask();
            XFlush(d_);
            pollfd fd{ConnectionNumber(d_), POLLIN, 0};
            timespec wait{kLookMs / 1000, (kLookMs % 1000) * 1000000L};
            if (ppoll(&fd, 1, &wait, &waitMask) < 0 && errno != EINTR) break;
        }
        return 0;
    }

    // Gives the server back what was its own.
    void Restore() {
        if (!registered_) return;
        XScreenSaverUnsetAttributes(d_, root_);
        XSetScreenSaver(d_, original_.timeout, original_.interval, original_.blanking, original_.exposures);
        // A saver state the watch leaves on would wait for input without a
        // window: turn it off as input would.
        XScreenSaverInfo* info = XScreenSaverAllocInfo();
        if (info && XScreenSaverQueryInfo(d_, root_, info) && info->state == ScreenSaverOn)
            XForceScreenSaver(d_, ScreenSaverReset);
        if (info) XFree(info);
        if (cursor_) XFreeCursor(d_, cursor_);
        cursor_ = 0;
        XSync(d_, False);
        registered_ = false;
    }

private:
    // Reads the settings and brings the server in line with them; false
    // when another client already is the display's screen saver.
    bool Follow() {
        DesktopSettings settings = ReadDesktopSettings(profile_.c_str());
        if (settings.badDelay != told_.badDelay && !settings.badDelay.empty())
            Say(profile_ + ": [Desktop] delay=" + settings.badDelay +
                " is not a whole number of minutes from 1 to 99; " + "the delay is " + std::to_string(settings.delay) +
                " minutes");
        told_.badDelay = settings.badDelay;
        saver_ = settings.saver;
        if (saver_.empty()) {
            Restore();
            return true;
        }
        if (!registered_ && !Register()) return false;
        int seconds = std::max(1, static_cast<int>(static_cast<long>(settings.delay) * minuteMs_ / 1000));
        ServerSettings now;
        XGetScreenSaver(d_, &now.timeout, &now.interval, &now.blanking, &now.exposures);
        // Setting the timeout starts the server's count again, so only a
        // change is set.
        if (now.timeout != seconds || now.interval != 0)
            XSetScreenSaver(d_, seconds, 0, DontPreferBlanking, AllowExposures);
        return true;
    }

    bool Register() {
        // The saver window is input-only and so never seen; its cursor is
        // an empty one, as a saver shows no pointer.
        Pixmap empty = XCreatePixmap(d_, root_, 1, 1, 1);
        XColor black{};
        cursor_ = XCreatePixmapCursor(d_, empty, empty, &black, &black, 0, 0);
        XFreePixmap(d_, empty);
        XSetWindowAttributes attributes{};
        attributes.cursor = cursor_;
        Screen* screen = DefaultScreenOfDisplay(d_);
        platform::XErrorTrap trap(d_);
        XScreenSaverSetAttributes(d_, root_, 0, 0, static_cast<unsigned>(WidthOfScreen(screen)),
                                  static_cast<unsigned>(HeightOfScreen(screen)), 0, 0, InputOnly, CopyFromParent,
                                  CWCursor, &attributes);
        XScreenSaverSelectInput(d_, root_, ScreenSaverNotifyMask);
        if (trap.Failed()) {
            Say("another program already is the screen saver of this display");
            XScreenSaverSelectInput(d_, root_, 0);
            XFreeCursor(d_, cursor_);
            cursor_ = 0;
            XSync(d_, False);
            return false;
        }
        registered_ = true;
        return true;
    }

    // Forgets the saver started last once it has ended, and tells when it
    // ended at once with a failure: its own messages (on the standard error
    // it shares) may say why, but not that the screen stays unsaved.
    void FollowTask() {
        if (!task_) return;
        auto ran = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - startedAt_);
        int status = 0;
        if (!platform::kernel::TaskEnded(static_cast<HINSTANCE>(task_), &status)) {
            if (ran.count() >= kAtOnceMs) told_.ended.clear();
            return;
        }
        GetModuleUsage(static_cast<HINSTANCE>(task_));
        task_ = 0;
        if (status == 0 || ran.count() >= kAtOnceMs) {
            told_.ended.clear();
            return;
        }
        if (told_.ended != startedSaver_)
            Say("the chosen saver " + startedSaver_ + " ended at once, " +
                (status > 128 ? "killed by signal " + std::to_string(status - 128)
                              : "with status " + std::to_string(status)));
        told_.ended = startedSaver_;
    }

    // Starts the chosen saver, unless one runs; false when xscreensaver
    // has come to serve the display meanwhile.
    bool StartSaver() {
        FollowTask();
        if (task_) return true;
        if (XScreenSaverServes(d_, DisplayString(d_))) return false;
        saverinfo::SaverInfo info = saverinfo::ReadSaverInfo(saver_);
        if (info.kind != saverinfo::SaverInfo::Kind::Saver) {
            if (told_.saver != saver_)
                Say("the chosen saver " + saver_ + " cannot be used: " +
                    (info.reason.empty() ? std::string("it is not a screen saver") : info.reason));
            told_.saver = saver_;
            return true;
        }
        if (platform::runner::InstanceLock::IsHeld(info.module, platform::runner::InstanceLock::DisplayName(false)))
            return true;
        UINT task = WinExec(SaverCommandLine(saver_, "/s").c_str(), SW_SHOWNORMAL);
        if (task >= 32) {
            task_ = task;
            startedAt_ = std::chrono::steady_clock::now();
            startedSaver_ = saver_;
            told_.saver.clear();
            return true;
        }
        if (told_.saver != saver_) Say(info.name + " cannot be started: " + WinExecError(task));
        told_.saver = saver_;
        return true;
    }

    Display* d_;
    Window root_;
    int eventBase_;
    int minuteMs_;
    std::string profile_;
    ServerSettings original_;
    bool registered_ = false;
    Cursor cursor_ = 0;
    std::string saver_;  // the chosen saver's file
    UINT task_ = 0;      // the saver the watch started last
    std::chrono::steady_clock::time_point startedAt_;
    std::string startedSaver_;  // its file
    // What was last said about a bad setting or a saver that ended at
    // once, so that it is said once.
    struct {
        std::string badDelay, saver, ended;
    } told_;
};

}  // namespace

int RunDaemon(const Options& options) {
    if (!options.iniDir.empty()) {
        struct stat st {};
        if (stat(options.iniDir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
            Say("--ini-dir=" + options.iniDir + ": no such directory");
            return platform::kStatusBadSwitch;
        }
    }
    const char* name = std::getenv("DISPLAY");
    if (!name || !*name) {
        Say("--daemon watches the idle time of an X11 display, and DISPLAY is not set");
        return platform::kStatusNoDisplay;
    }
    // In a Wayland session DISPLAY is Xwayland's, whose idle time counts
    // only the input of X11 programs: the watch would start the saver
    // while the user types into any other.
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if (wayland && *wayland) {
        Say(std::string("the session is Wayland's (WAYLAND_DISPLAY=") + wayland +
            "), and the idle time of its X11 display " + name +
            " is not the session's: the idle watch does not run there");
        return platform::kStatusNoDisplay;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        Say(std::string("--daemon cannot open the X11 display ") + name);
        return platform::kStatusNoDisplay;
    }
    int eventBase = 0, errorBase = 0;
    if (!XScreenSaverQueryExtension(display, &eventBase, &errorBase)) {
        Say(std::string("the X11 display ") + name + " has no screen-saver extension (MIT-SCREEN-SAVER)");
        XCloseDisplay(display);
        return platform::kStatusNoDisplay;
    }
    platform::runner::InstanceLock lock;
    std::string lockError;
    if (lock.Acquire("desktop-daemon", platform::runner::InstanceLock::DisplayName(false), std::string(), &lockError)) {
        Say(std::string("another idle watch already runs on the display ") + name);
        XCloseDisplay(display);
        return kStatusBusy;
    }
    if (!lockError.empty()) Say("cannot tell whether another idle watch runs: " + lockError);

    // The signals wait while the watch works and end its sleep.
    sigset_t stopSignals, waitMask;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    sigprocmask(SIG_BLOCK, &stopSignals, &waitMask);
    sigdelset(&waitMask, SIGTERM);
    sigdelset(&waitMask, SIGINT);
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
    // An error the server reports ends nothing: the watch goes on (Xlib's
    // own handler would end the process).
    platform::XErrorTrap errors(display);
    XSetIOErrorHandler(OnDisplayLost);
    if (XScreenSaverServes(display, name)) {
        XCloseDisplay(display);
        return kStatusBusy;
    }

    int status = 0;
    {
        IdleWatch watch(display, eventBase, options);
        status = watch.Run(waitMask);
        watch.Restore();
    }
    XCloseDisplay(display);
    return status;
}

}  // namespace desktop
