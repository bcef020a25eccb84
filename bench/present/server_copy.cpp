// server_copy - the X server's own cost of a full-screen scroll.
//
// Copies the whole root window onto itself 8 rows down with XCopyArea
// every 50 ms, as a saver's tick would, and waits for the server to finish
// each copy (XSync), until killed. side_by_side.sh measures its CPU and the
// server's beside the savers: it is what no client can go below when the
// server moves every pixel of the screen each tick.
#include <X11/Xlib.h>

#include <chrono>
#include <cstdio>
#include <thread>

int main() {
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "server_copy: cannot open the display\n");
        return 1;
    }
    const Window root = DefaultRootWindow(display);
    XWindowAttributes attributes;
    XGetWindowAttributes(display, root, &attributes);
    GC gc = XCreateGC(display, root, 0, nullptr);
    XSetGraphicsExposures(display, gc, False);
    XSetSubwindowMode(display, gc, IncludeInferiors);
    const unsigned rows = attributes.height > 8 ? static_cast<unsigned>(attributes.height - 8) : 0;
    auto next = std::chrono::steady_clock::now();
    for (;;) {
        XCopyArea(display, root, root, gc, 0, 0, static_cast<unsigned>(attributes.width), rows, 0, 8);
        XSync(display, False);
        next += std::chrono::milliseconds(50);
        std::this_thread::sleep_until(next);
    }
}
