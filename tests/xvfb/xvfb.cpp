// xvfb.cpp - starting and talking to the tests' X server (see xvfb.h).
#include "xvfb/xvfb.h"

#include <poll.h>
#include <signal.h>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <X11/Xutil.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace xvfbtest {

namespace {

// The servers this process runs, for the connection-loss handler.
std::vector<const Xvfb*>& Servers() {
    // Never freed, so an Xvfb destroyed during static destruction can still take itself off the
    // list.
    static auto* servers = new std::vector<const Xvfb*>;
    return *servers;
}

// Keeps the last 2000 bytes at most: of 5000, those from offset 3000 on.
std::string Tail(const std::string& path) {
    const std::string text = test_support::ReadFile(path);
    return text.size() > 2000 ? text.substr(text.size() - 2000) : text;
}

// Xlib's own handler only says the connection broke: this one also says
// whether the server is still there and what it wrote, then ends the test
// program as Xlib's does.
int ConnectionLost(Display* display) {
    const char* name = DisplayString(display);
    std::fprintf(stderr, "X connection to %s broken\n", name ? name : "?");
    for (const Xvfb* server : Servers()) {
        // Name() is the string the display was opened with, so it tells this server from the
        // others. Without a name, every server is reported.
        if (name && server->Name() != name) continue;
        int status = 0;
        // 0 means still running and a positive result means ended. On -1, as when the child was
        // already reaped, only the log is printed.
        pid_t done = waitpid(server->Pid(), &status, WNOHANG);
        if (done == 0)
            std::fprintf(stderr, "its Xvfb (pid %d) is still running\n", server->Pid());
        else if (done > 0 && WIFSIGNALED(status))
            std::fprintf(stderr, "its Xvfb (pid %d) ended on signal %d\n", server->Pid(), WTERMSIG(status));
        else if (done > 0)
            std::fprintf(stderr, "its Xvfb (pid %d) ended with status %d\n", server->Pid(), WEXITSTATUS(status));
        std::fprintf(stderr, "its log:\n%s\n", Tail(server->LogPath()).c_str());
    }
    std::fflush(stderr);
    // _exit runs no destructors, so the logs they would have removed are removed here.
    for (const Xvfb* server : Servers()) unlink(server->LogPath().c_str());
    _exit(1);
}

}  // namespace

// Each early return leaves display_ null, which is what Ok() tests. What was acquired by then
// stays in pid_ and logPath_ for the destructor to clean up.
Xvfb::Xvfb(const std::vector<std::pair<int, int>>& screens, int depth, int dpi) {
    // The handler holds for the whole process, so it also gets the loss of connections the tests
    // open themselves.
    XSetIOErrorHandler(ConnectionLost);
    // mkstemp writes the final name over the X's, so this has to be a writable array.
    char log[] = "/tmp/kelvo-xvfb-XXXXXX";
    int logFd = mkstemp(log);
    if (logFd >= 0) logPath_ = log;
    int fds[2];
    if (pipe(fds) != 0) {
        if (logFd >= 0) close(logFd);
        error_ = "pipe failed";
        return;
    }
    // The pipe's write end is passed by number and must stay open across the exec, so it is not
    // marked close-on-exec. -noreset keeps the server from resetting when its last client leaves.
    std::vector<std::string> args = {"Xvfb", "-displayfd", std::to_string(fds[1]), "-nolisten", "tcp", "-noreset"};
    for (size_t i = 0; i < screens.size(); ++i) {
        // One 1024 by 768 screen at depth 24 becomes "-screen 0 1024x768x24".
        args.insert(args.end(), {"-screen", std::to_string(i),
                                 std::to_string(screens[i].first) + "x" + std::to_string(screens[i].second) + "x" +
                                     std::to_string(depth)});
    }
    if (dpi > 0) args.insert(args.end(), {"-dpi", std::to_string(dpi)});
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    // The server ends with this process even when a test crashes.
    pid_t parent = getpid();
    pid_t pid = fork();
    if (pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (getppid() != parent) _exit(1);
        close(fds[0]);
        // Without a log the messages go to /dev/null, not into the test's own output.
        int err = logFd >= 0 ? logFd : open("/dev/null", O_WRONLY);
        if (err >= 0) dup2(err, 2);
        execvp("Xvfb", argv.data());
        _exit(127);
    }
    // With this copy closed, the server's end closes the pipe, and the read below sees end of file
    // instead of waiting out its time.
    close(fds[1]);
    if (logFd >= 0) close(logFd);
    if (pid < 0) {
        close(fds[0]);
        error_ = "cannot start Xvfb";
        return;
    }
    pid_ = pid;
    // Xvfb writes its display number when it is ready to take clients.
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    // Takes one byte at a time up to the newline: "102\n" gives "102" and the name ":102". The 20
    // seconds are for each byte, not for the whole number.
    while (poll(&p, 1, 20000) > 0) {
        char c;
        if (read(fds[0], &c, 1) != 1 || c == '\n') break;
        number += c;
    }
    close(fds[0]);
    if (number.empty()) {
        error_ = "Xvfb did not start (install the xvfb package)";
        return;
    }
    name_ = ":" + number;
    display_ = XOpenDisplay(name_.c_str());
    if (!display_) {
        error_ = "cannot connect to Xvfb on " + name_ + "; its log:\n" + Tail(logPath_);
        return;
    }
    // Listed only once there is a connection to lose.
    Servers().push_back(this);
}

// The order matters: the connection is closed while the server still runs, since a broken one
// would call ConnectionLost and end the test program. The log goes last, after the server has
// ended.
Xvfb::~Xvfb() {
    auto& servers = Servers();
    servers.erase(std::remove(servers.begin(), servers.end(), this), servers.end());
    if (display_) XCloseDisplay(display_);
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        int status;
        waitpid(pid_, &status, 0);
    }
    if (!logPath_.empty()) unlink(logPath_.c_str());
}

void Xvfb::PaintRoot(uint32_t background, int x, int y, int w, int h, uint32_t colour) {
    // As the root's background, which the server paints again wherever a
    // window leaves, as a desktop's own picture comes back.
    Window root = DefaultRootWindow(display_);
    XWindowAttributes a;
    XGetWindowAttributes(display_, root, &a);
    // A background picture must have the depth of its window, so both size and depth are taken
    // from the root.
    Pixmap picture = XCreatePixmap(display_, root, static_cast<unsigned>(a.width), static_cast<unsigned>(a.height),
                                   static_cast<unsigned>(a.depth));
    GC gc = XCreateGC(display_, picture, 0, nullptr);
    XSetForeground(display_, gc, background);
    XFillRectangle(display_, picture, gc, 0, 0, static_cast<unsigned>(a.width), static_cast<unsigned>(a.height));
    XSetForeground(display_, gc, colour);
    XFillRectangle(display_, picture, gc, x, y, static_cast<unsigned>(w), static_cast<unsigned>(h));
    XFreeGC(display_, gc);
    XSetWindowBackgroundPixmap(display_, root, picture);
    // The server keeps the picture for as long as the root uses it, so the id can be given up now.
    XFreePixmap(display_, picture);
    // Setting a background repaints nothing by itself; clearing the window does.
    XClearWindow(display_, root);
    XSync(display_, False);
}

uint32_t Xvfb::Pixel(int x, int y, int screen) {
    XImage* image = XGetImage(display_, RootWindow(display_, screen), x, y, 1, 1, AllPlanes, ZPixmap);
    // No pixel can equal this value, since the mask below clears the top byte.
    if (!image) return 0xFFFFFFFFu;
    uint32_t pixel = static_cast<uint32_t>(XGetPixel(image, 0, 0)) & 0xFFFFFFu;
    XDestroyImage(image);
    return pixel;
}

uint32_t Xvfb::Colour(int x, int y) {
    XImage* image = XGetImage(display_, DefaultRootWindow(display_), x, y, 1, 1, AllPlanes, ZPixmap);
    if (!image) return 0xFFFFFFFFu;
    unsigned long pixel = XGetPixel(image, 0, 0);
    uint32_t colour = 0;
    // Each mask gives its channel's lowest bit and width. At 16 bits, green's 0x07E0 has shift 5
    // and 6 bits, so a full 63 becomes 63 << 2 = 252, and white reads as 0xF8FCF8. A channel of 10
    // bits loses its lowest two instead. An empty mask skips the search for its first bit, which
    // would not end, and gives 0.
    for (unsigned long mask : {image->red_mask, image->green_mask, image->blue_mask}) {
        int shift = 0, bits = 0;
        if (mask)
            while (!((mask >> shift) & 1)) ++shift;
        while ((mask >> (shift + bits)) & 1) ++bits;
        uint32_t v = static_cast<uint32_t>((pixel & mask) >> shift);
        uint32_t eight = bits >= 8 ? v >> (bits - 8) : v << (8 - bits);
        colour = (colour << 8) | eight;
    }
    XDestroyImage(image);
    return colour;
}

// One request fetches the whole part, so the pixels are of the same moment. Pixel (px, py) lands
// at py * w + px: with w = 4, (2, 1) is entry 6.
std::vector<uint32_t> Xvfb::Picture(int x, int y, int w, int h) {
    XImage* image = XGetImage(display_, DefaultRootWindow(display_), x, y, static_cast<unsigned>(w),
                              static_cast<unsigned>(h), AllPlanes, ZPixmap);
    std::vector<uint32_t> colours;
    if (!image) return colours;
    colours.reserve(static_cast<size_t>(w) * h);
    for (int py = 0; py < h; ++py)
        for (int px = 0; px < w; ++px) colours.push_back(static_cast<uint32_t>(XGetPixel(image, px, py)) & 0xFFFFFFu);
    XDestroyImage(image);
    return colours;
}

Window Xvfb::MakeWindow(int x, int y, int w, int h, unsigned long pixel) {
    Window root = DefaultRootWindow(display_);
    Window window =
        XCreateSimpleWindow(display_, root, x, y, static_cast<unsigned>(w), static_cast<unsigned>(h), 0, 0, pixel);
    // Selected before the mapping, or the expose could pass unseen and the wait below would not
    // end.
    XSelectInput(display_, window, ExposureMask);
    XMapWindow(display_, window);
    // Mapped and painted once its first expose comes.
    XEvent event;
    // This wait has no time limit, so some part of the window must be visible: one wholly covered
    // or off the screen gets no expose.
    XWindowEvent(display_, window, ExposureMask, &event);
    // Later exposes would otherwise pile up unread in the connection's queue.
    XSelectInput(display_, window, NoEventMask);
    XSync(display_, False);
    return window;
}

// The position is relative to the root window of the screen the pointer is on.
void Xvfb::Pointer(int* x, int* y) {
    Window root, child;
    int wx, wy;
    unsigned mask;
    XQueryPointer(display_, DefaultRootWindow(display_), &root, &child, x, y, &wx, &wy, &mask);
}

}  // namespace xvfbtest
