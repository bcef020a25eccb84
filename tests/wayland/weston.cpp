// weston.cpp - starting the tests' compositor (see weston.h).
#include "wayland/weston.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "host/common/x11_error_trap.h"

namespace waylandtest {

// Runs weston as a child process on a socket in a private directory and ends it again. The
// constructor brings up an Xvfb where the backend needs one, forks, then polls for the socket;
// under Xvfb success also waits for PlaceOutputs, which lines up the output windows. Until that
// point ok_ stays false, and a failure is told in error_. pid_ ties the two ends together: it is
// positive only while there is a child for the destructor to stop.
Weston::Weston(Backend backend, int width, int height, int outputs) {
    if (backend == Backend::OnXvfb) {
        xvfb_ = std::make_unique<xvfbtest::Xvfb>(width * outputs, height);
        if (!xvfb_->Ok()) {
            error_ = xvfb_->Error();
            return;
        }
    }
    const std::string name = "kelvo-wayland";
    std::vector<std::string> args = {
        "weston",
        backend == Backend::Headless ? "--backend=headless-backend.so" : "--backend=x11-backend.so",
        "--socket=" + name,
        "--width=" + std::to_string(width),
        "--height=" + std::to_string(height),
        "--idle-time=0",
        "--no-config",
        "--log=" + (runtime_ / "weston.log")};
    if (backend == Backend::OnXvfb) {
        args.push_back("--use-pixman");
        args.push_back("--output-count=" + std::to_string(outputs));
    }
    // These pointers reach into the strings of args, so args must not change from here until the
    // exec.
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const std::string runtime = runtime_.Path();
    const std::string display = xvfb_ ? xvfb_->Name() : std::string();
    // The compositor ends with this process even when a test crashes.
    pid_t parent = getpid();
    pid_t pid = fork();
    if (pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        // The death signal covers only a parent that dies after prctl. One that died between fork
        // and prctl shows up here as a changed parent id.
        if (getppid() != parent) _exit(1);
        setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        unsetenv("WAYLAND_DISPLAY");
        if (display.empty())
            unsetenv("DISPLAY");
        else
            setenv("DISPLAY", display.c_str(), 1);
        int null = open("/dev/null", O_WRONLY);
        if (null >= 0) {
            dup2(null, 1);
            dup2(null, 2);
        }
        // Returns only on failure. _exit then skips the exit handlers and stdio buffers copied
        // from the test process, and the parent's waitpid below notices the end.
        execvp("weston", argv.data());
        _exit(127);
    }
    if (pid < 0) {
        error_ = "cannot start weston";
        return;
    }
    pid_ = pid;
    // The socket appears when the compositor listens.
    socket_ = runtime_ / name;
    // 400 tries 50 ms apart give weston about 20 seconds.
    for (int i = 0; i < 400; ++i) {
        struct stat st {};
        if (stat(socket_.c_str(), &st) == 0 && S_ISSOCK(st.st_mode)) {
            ok_ = !xvfb_ || PlaceOutputs(width, outputs);
            if (!ok_) error_ = "weston's output windows did not appear";
            return;
        }
        int status;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            // The child is collected, so its id may be reused; -1 keeps the destructor from
            // signalling a stranger.
            pid_ = -1;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    error_ = "weston did not start (install the weston package): " + headless_test::ReadFile(runtime_ / "weston.log");
}

namespace {

// A window's _NET_WM_NAME, the only name the X11 backend gives its windows.
std::string WindowTitle(Display* d, Window w) {
    Atom actual;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    std::string title;
    // The length counts 32-bit units, so at most 1024 bytes of title are read.
    if (XGetWindowProperty(d, w, XInternAtom(d, "_NET_WM_NAME", False), 0, 256, False,
                           XInternAtom(d, "UTF8_STRING", False), &actual, &format, &count, &after, &data) == Success &&
        data && format == 8)
        title.assign(reinterpret_cast<char*>(data), count);
    if (data) XFree(data);
    return title;
}

}  // namespace

bool Weston::PlaceOutputs(int width, int outputs) {
    Display* d = xvfb_->X();
    for (int i = 0; i < 400; ++i) {
        int placed = 0;
        Window root, parent, *children = nullptr;
        unsigned count = 0;
        // A window the tree lists may be gone by the time it is asked
        // about or moved.
        platform::XErrorTrap trap(d);
        if (XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &count)) {
            for (unsigned k = 0; k < count; ++k) {
                // "Weston Compositor - screen0", "... - screen1", ...
                const std::string title = WindowTitle(d, children[k]);
                const size_t at = title.rfind(" - screen");
                if (at == std::string::npos) continue;
                // " - screen" is 9 characters long, so the number starts at at + 9. With a width
                // of 640, "screen1" gives n = 1 and the window goes to x = 640.
                const int n = std::atoi(title.c_str() + at + 9);
                XMoveWindow(d, children[k], n * width, 0);
                ++placed;
            }
            if (children) XFree(children);
        }
        // Errors from XMoveWindow arrive late; the sync brings them in while the trap is still in
        // place.
        XSync(d, False);
        // The count starts afresh on each try, so all outputs must be found in one pass; moving a
        // window again to the same place does no harm.
        if (placed == outputs) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

// This body runs before the members are destroyed, so weston has ended before its X server and
// runtime directory go.
Weston::~Weston() {
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        int status;
        waitpid(pid_, &status, 0);
    }
}

}  // namespace waylandtest
