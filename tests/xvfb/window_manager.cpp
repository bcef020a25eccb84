// window_manager.cpp - openbox on the tests' X server (see
// window_manager.h).
#include "xvfb/window_manager.h"

#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "host/common/x11_error_trap.h"

// Runs a window manager as a child process on a test X server, then asks about its windows and
// sends it input. The constructor writes a configuration into a temporary home, forks, and polls
// the root window until the manager announces itself there. Queries read the properties it
// publishes, through NumberProperty. Input goes through XTest functions looked up at run time and
// does nothing when one is missing. Check Ok() before any query, since the display may be null.
extern char** environ;

namespace xvfbtest {
namespace {

// Click to focus and raise, Alt+F4 closes: what a user of the manager
// relies on, whatever the system's own configuration says. The rest is
// openbox's own defaults.
const char kConfig[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <focus><focusNew>yes</focusNew><followMouse>no</followMouse></focus>
  <keyboard>
    <keybind key="A-F4"><action name="Close"/></keybind>
  </keyboard>
  <mouse>
    <context name="Client">
      <mousebind button="Left" action="Press"><action name="Focus"/><action name="Raise"/></mousebind>
    </context>
    <context name="Titlebar">
      <mousebind button="Left" action="Press"><action name="Focus"/><action name="Raise"/></mousebind>
    </context>
  </mouse>
</openbox_config>
)";

void Sleep(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// A missing property, a window that is gone and items that are not 32 bits wide all give an empty
// list, so callers cannot tell them apart. The read stops at 4096 items.
std::vector<unsigned long> NumberProperty(Display* d, Window w, const char* name) {
    std::vector<unsigned long> numbers;
    Atom actual = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const Atom atom = XInternAtom(d, name, False);
    platform::XErrorTrap trap(d);
    if (XGetWindowProperty(d, w, atom, 0, 4096, False, AnyPropertyType, &actual, &format, &count, &after, &data) ==
            Success &&
        data && format == 32) {
        // Xlib returns format 32 items as C longs, 8 bytes each on 64-bit Linux, so they must not
        // be read as uint32_t.
        const auto* items = reinterpret_cast<const unsigned long*>(data);
        numbers.assign(items, items + count);
    }
    if (data) XFree(data);
    return numbers;
}

std::vector<Window> Windows(const std::vector<unsigned long>& numbers) {
    return std::vector<Window>(numbers.begin(), numbers.end());
}

}  // namespace

// The attributes give a position relative to the parent, which is the manager's frame once it has
// put one around the window. Translating the window's own (0, 0) to the root avoids that: a
// borderless client at (1, 20) in a frame whose inside starts at (100, 50) is at (101, 70).
Place PlaceOf(Display* display, Window window) {
    Place p;
    XWindowAttributes a{};
    Window child = 0;
    platform::XErrorTrap trap(display);
    if (XGetWindowAttributes(display, window, &a) &&
        XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &p.x, &p.y, &child) &&
        !trap.Failed()) {
        p.width = a.width;
        p.height = a.height;
        return p;
    }
    // Not p, whose x and y may already be filled in when a later check fails.
    return Place{};
}

// Each failure sets error_, which is what Ok() tests. A missing libXtst is no failure and shows
// only in HaveInput(). The display is borrowed, so the server must outlive the use of this object.
WindowManager::WindowManager(const Xvfb& server) : display_(server.X()) {
    if (!display_) {
        error_ = "no server";
        return;
    }
    const std::string config = home_ / "rc.xml", log = home_ / "openbox.log";
    test_support::WriteFile(config, kConfig);
    std::vector<std::string> args = {"openbox", "--sm-disable", "--config-file", config};
    // Our environment, but for what would lead it to a user's files or
    // session.
    std::vector<std::string> env;
    // The key is the text before the first '=': "DISPLAY=:0" gives "DISPLAY" and is dropped.
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e, key = entry.substr(0, entry.find('='));
        if (key != "DISPLAY" && key != "HOME" && key != "XDG_CONFIG_HOME" && key != "XDG_CACHE_HOME" &&
            key != "SESSION_MANAGER")
            env.push_back(entry);
    }
    env.push_back("DISPLAY=" + server.Name());
    env.push_back("HOME=" + home_.Path());
    // These point into the strings of args and env, which must not change from here until the
    // exec.
    std::vector<char*> argv, envp;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    const int output = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid == 0) {
        // The manager ends with this process even when a test crashes.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        // No signal comes for a parent that ended before the prctl call; a changed parent id
        // reveals that case.
        if (getppid() != parent) _exit(1);
        if (output >= 0) {
            dup2(output, 1);
            dup2(output, 2);
        }
        execvpe("openbox", argv.data(), envp.data());
        // Reached only when the exec fails. _exit keeps the child from running the test program's
        // exit handlers and flushing its copied output buffers.
        _exit(127);
    }
    if (output >= 0) close(output);
    if (pid < 0) {
        error_ = "cannot start openbox";
        return;
    }
    pid_ = pid;
    // It manages the screen once it has put up its check window.
    const Window root = DefaultRootWindow(display_);
    // At most 400 rounds of 50 ms, so about 20 seconds. A manager that has already ended stops the
    // wait early.
    for (int waited = 0; waited < 20000; waited += 50) {
        if (!NumberProperty(display_, root, "_NET_SUPPORTING_WM_CHECK").empty()) break;
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            // waitpid has reaped the child, so the destructor must not signal an id the system may
            // give to another process.
            pid_ = -1;
            error_ = "openbox did not start (install the openbox package: scripts/deps.sh test): " +
                     test_support::ReadFile(log);
            return;
        }
        Sleep(50);
    }
    // The loop also ends when its time is up, so the answer is asked for once more.
    if (NumberProperty(display_, root, "_NET_SUPPORTING_WM_CHECK").empty()) {
        error_ = "openbox did not take the screen: " + test_support::ReadFile(log);
        return;
    }
    // libXtst stays loaded: it has hooks on the display.
    if (void* xtst = dlopen("libXtst.so.6", RTLD_NOW)) {
        fakeKey_ = reinterpret_cast<FakeKey>(dlsym(xtst, "XTestFakeKeyEvent"));
        fakeButton_ = reinterpret_cast<FakeButton>(dlsym(xtst, "XTestFakeButtonEvent"));
        fakeMotion_ = reinterpret_cast<FakeMotion>(dlsym(xtst, "XTestFakeMotionEvent"));
    }
}

// Waits until the child has ended; home_ is destroyed after this body, so the manager's files
// outlive it.
WindowManager::~WindowManager() {
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        int status = 0;
        waitpid(pid_, &status, 0);
    }
}

std::vector<Window> WindowManager::Clients() const {
    return Windows(NumberProperty(display_, DefaultRootWindow(display_), "_NET_CLIENT_LIST"));
}

std::vector<Window> WindowManager::Stacking() const {
    return Windows(NumberProperty(display_, DefaultRootWindow(display_), "_NET_CLIENT_LIST_STACKING"));
}

// Searches from the bottom of the stack, so the lowest of several windows with the same name wins.
Window WindowManager::Find(const std::string& program) const {
    for (Window w : Stacking()) {
        XClassHint hint{};
        platform::XErrorTrap trap(display_);
        if (!XGetClassHint(display_, w, &hint)) continue;
        const bool match = hint.res_name && program == hint.res_name;
        if (hint.res_name) XFree(hint.res_name);
        if (hint.res_class) XFree(hint.res_class);
        if (match) return w;
    }
    return 0;
}

// Looks before each sleep, so 0 ms still looks once and 100 ms looks three times. A window found
// but not yet viewable, for instance because its frame is unmapped, is waited for too.
Window WindowManager::WaitFor(const std::string& program, int ms) const {
    for (int waited = 0; waited <= ms; waited += 50) {
        if (Window w = Find(program)) {
            XWindowAttributes a{};
            platform::XErrorTrap trap(display_);
            if (XGetWindowAttributes(display_, w, &a) && a.map_state == IsViewable) return w;
        }
        Sleep(50);
    }
    return 0;
}

Window WindowManager::Active() const {
    const std::vector<unsigned long> active =
        NumberProperty(display_, DefaultRootWindow(display_), "_NET_ACTIVE_WINDOW");
    return active.empty() ? 0 : active.front();
}

std::vector<long> WindowManager::FrameExtents(Window client) const {
    std::vector<long> extents;
    for (unsigned long v : NumberProperty(display_, client, "_NET_FRAME_EXTENTS"))
        extents.push_back(static_cast<long>(v));
    return extents;
}

// Screen -1 is the one the pointer is on. XSync waits for the server to handle the motion, not for
// the manager to react to it.
void WindowManager::Move(int x, int y) {
    if (!HaveInput()) return;
    fakeMotion_(display_, -1, x, y, 0);
    XSync(display_, False);
}

void WindowManager::Press() {
    if (!HaveInput()) return;
    fakeButton_(display_, 1, True, 0);
    XSync(display_, False);
}

void WindowManager::Release() {
    if (!HaveInput()) return;
    fakeButton_(display_, 1, False, 0);
    XSync(display_, False);
}

void WindowManager::Click(int x, int y) {
    Move(x, y);
    Press();
    Release();
}

// The modifier goes down first and up last: Alt down, F4 down, F4 up, Alt up. Only keycodes are
// sent, so an upper case letter needs Shift as `with`. A modifier without a keycode is left out.
void WindowManager::Key(KeySym key, KeySym with) {
    if (!HaveInput()) return;
    const unsigned int code = XKeysymToKeycode(display_, key);
    const unsigned int modifier = with != NoSymbol ? XKeysymToKeycode(display_, with) : 0;
    if (modifier) fakeKey_(display_, modifier, True, 0);
    fakeKey_(display_, code, True, 0);
    fakeKey_(display_, code, False, 0);
    if (modifier) fakeKey_(display_, modifier, False, 0);
    XSync(display_, False);
}

}  // namespace xvfbtest
