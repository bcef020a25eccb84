// x11_host.cpp - the X11 host (see x11_host.h and README.md): the window
// it is given, its events, the clock and the sleep, and the presents.
#include "host/x11/x11_host.h"

// Before Xlib, whose macros (None, Bool) would rename what they declare.
#include "kernel/api.h"
#include "user/host_windows.h"

#include <poll.h>
#include <sys/socket.h>
#include <time.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gdi/surface.h"
#include "host/common/change_split.h"
#include "host/common/desktop_picture.h"
#include "host/common/fps_overlay.h"
#include "host/common/present_stats.h"
#include "host/common/present_timing.h"
#include "host/common/x11_desktop.h"
#include "host/common/x11_error_trap.h"
#include "host/common/x11_fills.h"
#include "host/common/x11_flush.h"
#include "host/common/x11_moves.h"
#include "host/x11/x11_image.h"

namespace platform::x11host {
namespace {

// The longest single sleep: a signal that lands just before the sleep
// starts is seen within this.
constexpr int kLongestSleepMs = 500;
// Presents come at most this often (a 60 Hz display).
constexpr uint32_t kRefreshMs = 16;
// Uploads of up to this many pixels a present go in the request rather
// than through the shared segment, which could be written again only after
// a round trip to the server.
constexpr int64_t kSmallUploadPixels = 65536;

// Xlib's connection handlers are the process's: one host at a time.
bool g_connectionLost = false;

// The connection broke. Xlib's own handlers would end the process; with
// these it goes on, every later call on the connection a no-op, and the
// run ends as when the window goes away.
int NoteIOError(Display*) {
    g_connectionLost = true;
    return 0;
}
void NoteConnectionLost(Display*, void*) { g_connectionLost = true; }

uint32_t MonotonicMs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<uint32_t>(static_cast<uint64_t>(t.tv_sec) * 1000 + static_cast<uint64_t>(t.tv_nsec) / 1000000);
}

// XSCREENSAVER_WINDOW, as the daemon sets it: hex with 0x, or decimal.
std::optional<unsigned long> DaemonWindow(std::string* bad) {
    const char* text = std::getenv("XSCREENSAVER_WINDOW");
    if (!text || !*text) return std::nullopt;
    char* end = nullptr;
    errno = 0;
    unsigned long id = std::strtoul(text, &end, 0);
    if (errno != 0 || *end != '\0' || id == 0 || id > 0x1FFFFFFFul) {
        *bad = text;
        return std::nullopt;
    }
    return id;
}

std::string Hex(unsigned long id) {
    char text[24];
    std::snprintf(text, sizeof text, "0x%lx", id);
    return text;
}

class X11Host : public Host {
public:
    X11Host(const HostOptions& options, Display* display, Window window, bool daemonWindow,
            const XWindowAttributes& attributes, std::unique_ptr<XErrorTrap> trap, XIOErrorHandler previousIOHandler)
        : display_(display),
          window_(window),
          root_(attributes.root),
          daemonWindow_(daemonWindow),
          width_(attributes.width),
          height_(attributes.height),
          windowWidth_(attributes.width),
          windowHeight_(attributes.height),
          depth_(options.depth),
          windowDepth_(attributes.depth),
          visual_(attributes.visual),
          trap_(std::move(trap)),
          previousIOHandler_(previousIOHandler) {
        clockOffset_ = options.clock ? *options.clock - MonotonicMs() : 0;
        gc_ = MakeMoveCopyGC(display_, window_);
        if (options.fps) fps_ = std::make_unique<FpsOverlay>(height_);
    }

    ~X11Host() override {
        // After the connection broke Xlib sends nothing more, so the GC and
        // the display can still be freed; the server's side went with it.
        stats_.Report();
        image_.Release(g_connectionLost);
        overlayImage_.Release(g_connectionLost);
        if (!g_connectionLost && !trap_->Gone()) XSelectInput(display_, window_, NoEventMask);
        fills_.reset();
        XFreeGC(display_, gc_);
        XCloseDisplay(display_);
        trap_.reset();
        XSetIOErrorHandler(previousIOHandler_);
    }

    bool CreateImage(const XWindowAttributes& attributes, std::string* error) {
        // The fault switch stands in for a display that cannot share memory
        // (a remote one): XShmAttach refused.
        bool shared = !ShouldFail("XShmAttach");
        if (!image_.Create(display_, attributes.visual, attributes.depth, width_, height_, shared, error)) return false;
        fills_ = std::make_unique<X11Fills>(display_, window_, image_.Format());
        return true;
    }

    const char* Name() const override { return "x11"; }
    int ScreenWidth() const override { return width_; }
    int ScreenHeight() const override { return height_; }
    int ScreenDepth() const override { return depth_; }
    bool OwnsInput() const override { return false; }
    std::string GivenWindow() const override { return "window-" + Hex(window_); }
    uint32_t Now() override { return MonotonicMs() + clockOffset_; }

    void PaintDesktop(gdi::Surface& screen) override {
        screen_ = &screen;
        // This host copies what scrolls inside the server, and sends only
        // what changed.
        screen.recordMoves = true;
        screen.compareCopies = true;
        if (!CaptureDesktop(screen)) desktop::PaintBuiltInDesktop(screen);
    }

    void Present(gdi::Surface& screen) override {
        screen_ = &screen;
        timing_.EndDrawing();
        if (Closed()) {
            screen.ClearDirty();
            return;
        }
        if (timing_.PresentNow(Now())) Send(screen);
    }

    // Within a long run of drawing (a transition inside one call): what
    // the screen holds, once the drawing has gone on for a refresh and a
    // refresh has passed since the last present (a short tick is presented
    // once, at its end). Only while the program has a window up: so a transition in the first
    // paint of a saver's window is seen from its first step, and what the
    // program's end uncovers (the desktop, once its windows are gone) is not
    // shown in the daemon's window after the last frame. No event is read
    // here.
    void Drawn(gdi::Surface& screen, const RECT& /*changed*/) override {
        const bool due = timing_.PresentWhileDrawing(Now());
        if (Closed() || !due) return;
        if (!ProgramWindowShown()) return;
        if (trace::Enabled()) trace::WriteLine("# presented while drawing");
        Send(screen);
    }

    Woke Sleep(std::optional<uint32_t> until) override {
        timing_.EndDrawing();
        if (Closed()) return Woke::Closed;
        const int timeout = timing_.SleepMs(Now(), until, kLongestSleepMs);
        // One read of the connection a wake, and none on a wake by the
        // clock alone: what Xlib holds is sent without reading (XFlush and
        // XPending would read, to find nothing), the wait is on the
        // connection, and it is read once it is readable.
        FlushRequests(display_);
        const bool queued = XQLength(display_) > 0;
        bool readable = false;
        if (!queued) {
            pollfd p{ConnectionNumber(display_), POLLIN, 0};
            int ready = poll(&p, 1, timeout);
            if (ready > 0) {
                // Readable with nothing to read: the server closed the
                // connection; Xlib must not be asked to read it.
                char byte;
                if ((p.revents & (POLLHUP | POLLERR | POLLNVAL)) ||
                    ((p.revents & POLLIN) && recv(p.fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT) == 0)) {
                    g_connectionLost = true;
                    return Woke::Closed;
                }
                readable = true;
            }
        }
        if (queued || readable) {
            for (int n = XEventsQueued(display_, readable ? QueuedAfterReading : QueuedAlready);
                 n > 0 && !g_connectionLost; n = XQLength(display_)) {
                for (; n > 0; --n) {
                    XEvent event;
                    XNextEvent(display_, &event);
                    Handle(event);
                }
            }
        }
        if (Closed()) return Woke::Closed;
        if (fps_ && fps_->Update(Now()) && screen_) {
            DrawOverlay(*screen_);
            XFlush(display_);
        }
        if (screen_ && timing_.PendingDue(Now())) Send(*screen_);
        return Woke::Time;
    }

    void Finish(int /*exitCode*/) override {
        stats_.Report();
        if (Closed() || !screen_) return;
        if (timing_.Pending()) Send(*screen_);
        XSync(display_, False);
    }

private:
    bool Closed() const { return closed_ || trap_->Gone() || g_connectionLost; }

    // Where the screen's top left is in the window: centred, so a window
    // grown since the start shows it in the middle (and one shrunk, its
    // middle).
    int OffsetX() const { return (windowWidth_ - width_) / 2; }
    int OffsetY() const { return (windowHeight_ - height_) / 2; }
    bool Fits() const { return OffsetX() >= 0 && OffsetY() >= 0; }

    void Handle(const XEvent& event) {
        switch (event.type) {
            case Expose:
                if (event.xexpose.window == window_) RedrawAll();
                break;
            case GraphicsExpose:
                // Part of a copy's source was not there (covered): what the
                // server could not copy is sent, with the rest.
                RedrawAll();
                break;
            case ConfigureNotify:
                if (event.xconfigure.window == window_ &&
                    (event.xconfigure.width != windowWidth_ || event.xconfigure.height != windowHeight_)) {
                    windowWidth_ = event.xconfigure.width;
                    windowHeight_ = event.xconfigure.height;
                    RedrawAll();
                }
                break;
            case DestroyNotify:
                if (event.xdestroywindow.window == window_) closed_ = true;
                break;
            default: break;
        }
    }

    void RedrawAll() {
        fullRedraw_ = true;
        timing_.Hold();
    }

    // Moves what moved inside the server, then fills the runs of one
    // colour among the changes and converts and uploads the rest
    // (host/common/change_split.h); all of it, and the margins black, after
    // RedrawAll.
    void Send(gdi::Surface& screen) {
        const int ox = OffsetX(), oy = OffsetY();
        const bool all = fullRedraw_;
        std::vector<RECT> moved;  // moves sent as pictures
        if (all) {
            XSetForeground(display_, gc_, BlackPixel(display_, DefaultScreen(display_)));
            if (ox > 0) {
                XFillRectangle(display_, window_, gc_, 0, 0, static_cast<unsigned>(ox),
                               static_cast<unsigned>(windowHeight_));
                XFillRectangle(display_, window_, gc_, ox + width_, 0,
                               static_cast<unsigned>(windowWidth_ - ox - width_), static_cast<unsigned>(windowHeight_));
            }
            if (oy > 0) {
                XFillRectangle(display_, window_, gc_, 0, 0, static_cast<unsigned>(windowWidth_),
                               static_cast<unsigned>(oy));
                XFillRectangle(display_, window_, gc_, 0, oy + height_, static_cast<unsigned>(windowWidth_),
                               static_cast<unsigned>(windowHeight_ - oy - height_));
            }
            RECT whole{0, 0, width_, height_};
            image_.Convert(screen, whole);
            image_.Put(window_, gc_, whole, ox, oy);
            fullRedraw_ = false;
        } else {
            if (Fits()) {
                CopyMovesInServer(display_, window_, gc_, screen.moves, ox, oy, 1);
                // The copies took the overlay's pixels along: the screen's there again.
                if (fps_)
                    for (const RECT& r : FpsOverlay::MovedCopies(OverlayPlace(), screen.moves)) {
                        image_.Convert(screen, r);
                        image_.Put(window_, gc_, r, ox + r.left, oy + r.top);
                    }
            } else {
                // Part of a source may be outside the window: sent instead.
                for (const gdi::Surface::Move& m : screen.moves) moved.push_back(m.to);
            }
            split_.Make(screen, lines_, screen.TakeRuns(&lines_));
            fills_->Send(split_, ox, oy, 1);
            int64_t pixels = split_.uploaded;
            for (const RECT& r : moved) pixels += int64_t{r.right - r.left} * (r.bottom - r.top);
            const bool large = pixels > kSmallUploadPixels;
            for (const std::vector<RECT>* list : {&moved, &split_.pictures}) {
                for (const RECT& r : *list) image_.Convert(screen, r);
                for (const RECT& r : *list) image_.Put(window_, gc_, r, ox + r.left, oy + r.top, large);
            }
        }
        if (fps_) {
            fps_->FrameSent(Now());
            DrawOverlay(screen);
        }
        FlushRequests(display_);
        stats_.Count(screen, all ? nullptr : &split_, moved, all);
        screen.ClearDirty();
        timing_.Sent(Now());
    }

    // The frame-rate overlay's place: the bottom left of the part of the
    // screen the window shows.
    RECT OverlayPlace() const {
        const int ox = OffsetX(), oy = OffsetY();
        return fps_->Place(RECT{std::max(0, -ox), std::max(0, -oy), std::min(width_, windowWidth_ - ox),
                                std::min(height_, windowHeight_ - oy)});
    }

    // Draws the overlay (fps_overlay.h) over what the window shows, from an
    // image of its own: the screen and the image of it stay the program's.
    void DrawOverlay(const gdi::Surface& screen) {
        if (!fps_->Shown()) return;
        const RECT place = OverlayPlace();
        fps_->Compose(screen, place, &patch_);
        if (patch_.width <= 0 || patch_.height <= 0) return;
        if (patch_.width != overlayWidth_ || patch_.height != overlayHeight_) {
            std::string why;
            overlayWidth_ = overlayHeight_ = 0;
            if (!overlayImage_.Create(display_, visual_, windowDepth_, patch_.width, patch_.height, false, &why))
                return;
            overlayWidth_ = patch_.width;
            overlayHeight_ = patch_.height;
        }
        const RECT all{0, 0, patch_.width, patch_.height};
        overlayImage_.Convert(patch_, all);
        overlayImage_.Put(window_, gc_, all, OffsetX() + place.left, OffsetY() + place.top);
    }

    // The picture the daemon took of the screen before it covered it, on
    // the window or the root; else, for the root or the daemon's window,
    // the root's own pixels.
    bool CaptureDesktop(gdi::Surface& screen) {
        int rx = 0, ry = 0;
        Window child;
        XTranslateCoordinates(display_, window_, root_, 0, 0, &rx, &ry, &child);
        Atom property = XInternAtom(display_, "_SCREENSAVER_SCREENSHOT", False);
        for (Window w : {window_, root_}) {
            Pixmap shot = ScreenshotOn(w, property);
            if (!shot) continue;
            Window ignored;
            int x, y;
            unsigned pw, ph, border, depth;
            if (!XGetGeometry(display_, shot, &ignored, &x, &y, &pw, &ph, &border, &depth)) continue;
            // A picture of the whole screen shows the window's part; a
            // picture of the window's size, all of it.
            int sx = static_cast<int>(pw) >= rx + width_ ? rx : 0, sy = static_cast<int>(ph) >= ry + height_ ? ry : 0;
            if (ReadInto(shot, sx, sy, static_cast<int>(pw), static_cast<int>(ph), screen)) return true;
        }
        if (window_ != root_ && !daemonWindow_) return false;
        XWindowAttributes rootAttributes;
        if (!XGetWindowAttributes(display_, root_, &rootAttributes)) return false;
        return ReadInto(root_, rx, ry, rootAttributes.width, rootAttributes.height, screen);
    }

    Pixmap ScreenshotOn(Window w, Atom property) {
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        Pixmap shot = 0;
        if (XGetWindowProperty(display_, w, property, 0, 1, False, XA_PIXMAP, &type, &format, &count, &after, &data) ==
                Success &&
            type == XA_PIXMAP && format == 32 && count == 1 && data)
            shot = static_cast<Pixmap>(*reinterpret_cast<unsigned long*>(data));
        if (data) XFree(data);
        return shot;
    }

    // Reads the part of `from` (of size fw x fh) at (x, y) the screen's
    // size into the screen, in bands; false when the server refuses.
    bool ReadInto(Drawable from, int x, int y, int fw, int fh, gdi::Surface& screen) {
        int w = std::min(width_, fw - x), h = std::min(height_, fh - y);
        if (x < 0 || y < 0 || w <= 0 || h <= 0) return false;
        // A pixmap has no visual: its pixels are in the window's format.
        const desktop::X11Masks window{windowDepth_, visual_->red_mask, visual_->green_mask, visual_->blue_mask};
        return desktop::ReadX11Area(display_, desktop::X11Area{from, x, y, w, h}, 1, 0, 0, &window, &screen);
    }

    Display* display_;
    Window window_;
    Window root_;
    bool daemonWindow_;
    int width_, height_;              // the screen: the window's size at the start
    int windowWidth_, windowHeight_;  // the window's size now
    int depth_;
    int windowDepth_;
    Visual* visual_;
    // For the whole run: the window's end noticed on any request (Gone).
    std::unique_ptr<XErrorTrap> trap_;
    XIOErrorHandler previousIOHandler_;
    GC gc_ = nullptr;
    Image image_;
    std::unique_ptr<X11Fills> fills_;
    gdi::ColouredRuns lines_;
    ChangeSplit split_;
    PresentStats stats_{"x11"};
    uint32_t clockOffset_ = 0;
    gdi::Surface* screen_ = nullptr;
    bool closed_ = false;
    bool fullRedraw_ = true;
    PresentTiming timing_{RefreshOverrideMs().value_or(kRefreshMs)};
    // --fps: the overlay, its picture and that picture in the window's format.
    std::unique_ptr<FpsOverlay> fps_;
    gdi::Surface patch_;
    Image overlayImage_;
    int overlayWidth_ = 0, overlayHeight_ = 0;
};

}  // namespace

bool WantsX11Host(const HostOptions& options) {
    if (options.headless || options.window) return false;
    const char* daemon = std::getenv("XSCREENSAVER_WINDOW");
    return options.root || options.windowId || (daemon && *daemon);
}

std::unique_ptr<Host> MakeX11Host(const HostOptions& options, std::string* error) {
    auto fail = [&](const std::string& what) -> std::unique_ptr<Host> {
        if (error) *error = what;
        return nullptr;
    };
    std::string bad;
    std::optional<unsigned long> daemon = DaemonWindow(&bad);
    if (!bad.empty()) return fail("XSCREENSAVER_WINDOW=" + bad + " is not a window id");
    const char* name = std::getenv("DISPLAY");
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return fail(std::string("cannot open the X display ") + (name && *name ? name : "(DISPLAY is not set)"));
    XSetIOErrorExitHandler(display, NoteConnectionLost, nullptr);
    // --sync: an X error is then reported at the request that made it.
    if (options.sync) XSynchronize(display, True);
    XIOErrorHandler previousIO = XSetIOErrorHandler(NoteIOError);
    Window window = daemon ? *daemon : options.windowId ? *options.windowId : DefaultRootWindow(display);
    g_connectionLost = false;
    auto trap = std::make_unique<XErrorTrap>(display, window);
    XWindowAttributes attributes{};
    Status got = XGetWindowAttributes(display, window, &attributes);
    if (!got || trap->Failed()) {
        trap.reset();
        XSetIOErrorHandler(previousIO);
        XCloseDisplay(display);
        return fail("there is no window " + Hex(window) + " on the X display " + (name ? name : ""));
    }
    // What the host follows: a resize, an expose, the window's end.
    XSelectInput(display, window, StructureNotifyMask | ExposureMask);
    auto host = std::make_unique<X11Host>(options, display, window, daemon.has_value(), attributes, std::move(trap),
                                          previousIO);
    std::string why;
    if (!host->CreateImage(attributes, &why)) return fail("window " + Hex(window) + ": " + why);
    return host;
}

}  // namespace platform::x11host
