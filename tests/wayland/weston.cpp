// weston.cpp - starting the tests' compositor (see weston.h).
#include "wayland/weston.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>
#include <vector>

namespace waylandtest {

Weston::Weston(Backend backend, int width, int height) {
    if (backend == Backend::OnXvfb) {
        xvfb_ = std::make_unique<sdltest::Xvfb>(width, height);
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
    if (backend == Backend::OnXvfb) args.push_back("--use-pixman");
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
    for (int i = 0; i < 400; ++i) {
        struct stat st {};
        if (stat(socket_.c_str(), &st) == 0 && S_ISSOCK(st.st_mode)) {
            ok_ = true;
            return;
        }
        int status;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    error_ = "weston did not start (install the weston package): " + headless_test::ReadFile(runtime_ / "weston.log");
}

Weston::~Weston() {
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        int status;
        waitpid(pid_, &status, 0);
    }
}

}  // namespace waylandtest
