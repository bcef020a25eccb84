// window_manager.cpp - openbox on the tests' X server (see
// window_manager.h).
#include "xvfb/window_manager.h"

#include <X11/Xatom.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

namespace xvfbtest {
namespace {

std::vector<unsigned long> Numbers(Display* d, Window w, const char* name) {
    std::vector<unsigned long> numbers;
    Atom actual;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(d, w, XInternAtom(d, name, False), 0, 4096, False, AnyPropertyType, &actual, &format, &count,
                           &after, &data) == Success &&
        data && format == 32) {
        const auto* items = reinterpret_cast<const unsigned long*>(data);
        numbers.assign(items, items + count);
    }
    if (data) XFree(data);
    return numbers;
}

}  // namespace

WindowManager::WindowManager(const Xvfb& server) : display_(server.X()) {
    char home[] = "/tmp/kelvo-wm-XXXXXX";
    if (!display_ || !mkdtemp(home)) {
        error_ = "no server, or no folder for the window manager";
        return;
    }
    home_ = home;
    const std::string displayName = server.Name();
    pid_t parent = getpid();
    pid_t pid = fork();
    if (pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (getppid() != parent) _exit(1);
        int null = open("/dev/null", O_WRONLY);
        if (null >= 0) dup2(null, 1), dup2(null, 2);
        setenv("DISPLAY", displayName.c_str(), 1);
        setenv("HOME", home_.c_str(), 1);
        unsetenv("XDG_CONFIG_HOME");
        unsetenv("XDG_CACHE_HOME");
        unsetenv("SESSION_MANAGER");
        execlp("openbox", "openbox", "--sm-disable", static_cast<char*>(nullptr));
        _exit(127);
    }
    if (pid < 0) {
        error_ = "cannot start openbox";
        return;
    }
    pid_ = pid;
    // It manages the screen once it has put up its check window.
    const Window root = DefaultRootWindow(display_);
    for (int i = 0; i < 400; ++i) {
        if (!Numbers(display_, root, "_NET_SUPPORTING_WM_CHECK").empty()) return;
        int status;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            error_ = "openbox did not start (install the openbox package: scripts/deps.sh test)";
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    error_ = "openbox did not take the screen";
}

WindowManager::~WindowManager() {
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        int status;
        waitpid(pid_, &status, 0);
    }
    if (!home_.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(home_, ignored);
    }
}

std::vector<Window> WindowManager::Clients() const {
    std::vector<Window> clients;
    for (unsigned long w : Numbers(display_, DefaultRootWindow(display_), "_NET_CLIENT_LIST"))
        clients.push_back(static_cast<Window>(w));
    return clients;
}

std::vector<long> WindowManager::FrameExtents(Window client) const {
    std::vector<long> extents;
    for (unsigned long v : Numbers(display_, client, "_NET_FRAME_EXTENTS")) extents.push_back(static_cast<long>(v));
    return extents;
}

Place PlaceOf(Display* display, Window window) {
    Place p;
    XWindowAttributes a;
    Window child;
    if (XGetWindowAttributes(display, window, &a) &&
        XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &p.x, &p.y, &child)) {
        p.width = a.width;
        p.height = a.height;
    }
    return p;
}

}  // namespace xvfbtest
