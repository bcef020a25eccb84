// window_manager.cpp - openbox on the tests' X server (see window_manager.h).
#include "wm/window_manager.h"

#include <X11/Xatom.h>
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

namespace wmtest {
namespace {

// Click to focus and raise, Alt+F4 closes: what a user of the manager
// relies on, whatever the system's own configuration says.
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

}  // namespace

// Failure to start or to take over the screen sets error_, which is what Ok() looks at. A missing
// libXtst does not: Ok() stays true and only HaveInput() turns false.
WindowManager::WindowManager(Display* display, const std::string& displayName) : display_(display) {
    const std::string config = dir_ / "rc.xml";
    test_support::WriteFile(config, kConfig);
    std::vector<std::string> args = {"openbox", "--sm-disable", "--config-file", config};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    // Built before the fork and kept alive to the exec, because putenv stores the pointer itself
    // and not a copy.
    const std::string displayVariable = "DISPLAY=" + displayName, home = "HOME=" + dir_.Path();
    pid_t parent = getpid();
    pid_t pid = fork();
    if (pid == 0) {
        // The manager ends with this process even when a test crashes.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        // Catches a parent that died before prctl took effect, for which no signal would come.
        if (getppid() != parent) _exit(1);
        int null = open("/dev/null", O_WRONLY);
        if (null >= 0) {
            dup2(null, 1);
            dup2(null, 2);
        }
        putenv(const_cast<char*>(displayVariable.c_str()));
        putenv(const_cast<char*>(home.c_str()));
        execvp("openbox", argv.data());
        _exit(127);
    }
    if (pid < 0) {
        error_ = "cannot start openbox";
        return;
    }
    pid_ = pid;
    // The manager announces itself on the root window once it manages.
    for (int i = 0; i < 200; ++i) {
        if (!Property(DefaultRootWindow(display_), "_NET_SUPPORTING_WM_CHECK").empty()) break;
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            // Already collected, so the destructor must neither signal nor wait for this id.
            pid_ = -1;
            error_ = "openbox did not start (install the openbox package)";
            return;
        }
        Sleep(50);
    }
    // The loop also ends when its 200 tries, about 10 seconds, run out, so the property is asked
    // for once more. After a timeout pid_ is still set and the destructor stops the process.
    if (Property(DefaultRootWindow(display_), "_NET_SUPPORTING_WM_CHECK").empty()) {
        error_ = "openbox does not manage the screen";
        return;
    }
    // Looked up at run time, so the library is optional. The handle is not closed, as the three
    // function pointers stay in use for the object's life.
    if (void* xtst = dlopen("libXtst.so.6", RTLD_NOW)) {
        fakeKey_ = reinterpret_cast<FakeKey>(dlsym(xtst, "XTestFakeKeyEvent"));
        fakeButton_ = reinterpret_cast<FakeButton>(dlsym(xtst, "XTestFakeButtonEvent"));
        fakeMotion_ = reinterpret_cast<FakeMotion>(dlsym(xtst, "XTestFakeMotionEvent"));
    }
}

WindowManager::~WindowManager() {
    // The guard matters: kill with -1 would signal every process this user may signal.
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        int status = 0;
        waitpid(pid_, &status, 0);
    }
}

// Reads a property as a list of 32-bit items. A property that is absent, of another format or
// unreadable gives an empty list, so callers can't tell these cases apart.
std::vector<Window> WindowManager::Property(Window window, const char* name) {
    std::vector<Window> out;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const Atom atom = XInternAtom(display_, name, False);
    if (XGetWindowProperty(display_, window, atom, 0, 4096, False, AnyPropertyType, &type, &format, &count, &after,
                           &data) == Success &&
        data && format == 32) {
        // Xlib hands over format 32 data as an array of longs, 8 bytes each on 64-bit Linux;
        // reading it as 32-bit integers would give wrong values.
        const unsigned long* values = reinterpret_cast<const unsigned long*>(data);
        out.assign(values, values + count);
    }
    if (data) XFree(data);
    return out;
}

std::vector<Window> WindowManager::Stacking() {
    return Property(DefaultRootWindow(display_), "_NET_CLIENT_LIST_STACKING");
}

Window WindowManager::Find(const std::string& program) {
    // The list runs from the bottom up, so of several windows with the same name the lowest is
    // found.
    for (Window w : Stacking()) {
        XClassHint hint{};
        if (!XGetClassHint(display_, w, &hint)) continue;
        const bool match = hint.res_name && program == hint.res_name;
        // Xlib allocates both strings for the caller. The match is worked out above, before they
        // are freed.
        if (hint.res_name) XFree(hint.res_name);
        if (hint.res_class) XFree(hint.res_class);
        if (match) return w;
    }
    return 0;
}

Window WindowManager::WaitFor(const std::string& program, int ms) {
    // Counts only the sleeps, not the time of the X calls. With ms = 0 it still looks once; with
    // 100 it looks at 0, 50 and 100.
    for (int waited = 0; waited <= ms; waited += 50) {
        if (Window w = Find(program)) {
            XWindowAttributes a{};
            // Viewable means that the window and all its ancestors are mapped; a window that is
            // merely listed may not be there yet.
            if (XGetWindowAttributes(display_, w, &a) && a.map_state == IsViewable) return w;
        }
        Sleep(50);
    }
    return 0;
}

XRectangle WindowManager::Place(Window window) {
    XWindowAttributes a{};
    XGetWindowAttributes(display_, window, &a);
    int x = 0, y = 0;
    Window child = 0;
    // a.x and a.y are relative to the parent, which may be the manager's frame. A client at (1,
    // 20) in a borderless frame at (100, 50) lies at (101, 70) on the screen, which is what
    // translating its origin gives.
    XTranslateCoordinates(display_, window, DefaultRootWindow(display_), 0, 0, &x, &y, &child);
    return XRectangle{static_cast<short>(x), static_cast<short>(y), static_cast<unsigned short>(a.width),
                      static_cast<unsigned short>(a.height)};
}

Window WindowManager::Active() {
    std::vector<Window> active = Property(DefaultRootWindow(display_), "_NET_ACTIVE_WINDOW");
    // 0 stands for no active window, whether the property is missing or itself holds None.
    return active.empty() ? 0 : active.front();
}

void WindowManager::Click(int x, int y) {
    if (!HaveInput()) return;
    // The pointer must move first, since the button events carry no position. Screen -1 means the
    // one the pointer is on.
    fakeMotion_(display_, -1, x, y, 0);
    fakeButton_(display_, 1, True, 0);
    fakeButton_(display_, 1, False, 0);
    // Makes sure the server has handled the input, not that the manager or the program has
    // reacted; callers have to wait for the effect themselves.
    XSync(display_, False);
}

void WindowManager::Key(unsigned long keysym, bool alt) {
    if (!HaveInput()) return;
    const unsigned int altCode = XKeysymToKeycode(display_, XK_Alt_L);
    // Only the key is looked up, with no Shift added: XK_A and XK_a press the same key.
    const unsigned int code = XKeysymToKeycode(display_, keysym);
    if (alt) fakeKey_(display_, altCode, True, 0);
    fakeKey_(display_, code, True, 0);
    fakeKey_(display_, code, False, 0);
    // Alt goes down before the key and up after it; left held, it would change the input that
    // follows.
    if (alt) fakeKey_(display_, altCode, False, 0);
    XSync(display_, False);
}

}  // namespace wmtest
