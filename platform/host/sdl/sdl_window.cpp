// sdl_window.cpp - the SDL host's window fitted to the program's windows
// (see sdl_window.h).
#include "host/sdl/sdl_window.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/extensions/shape.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cstring>

#include "host/sdl/sdl_owner.h"

namespace platform::sdlhost {
namespace {

RECT Union(const RECT& a, const RECT& b) {
    return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                std::max(a.bottom, b.bottom)};
}

bool Same(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// The X connection and window SDL made `window` with; false on other
// window systems.
bool OnX11(SDL_Window* window, Display** display, ::Window* x) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    *display = info.info.x11.display;
    *x = info.info.x11.window;
    return true;
}

}  // namespace

SdlWindow::SdlWindow(SDL_Window* window, const SDL_Rect& bounds, const Layout& layout, bool plain)
    : window_(window),
      bounds_(bounds),
      full_(layout),
      view_{layout, RECT{0, 0, layout.screenWidth, layout.screenHeight}},
      plain_(plain) {
    const char* driver = SDL_GetCurrentVideoDriver();
    framed_ = !driver || std::strcmp(driver, "x11") != 0;
    if (!plain_ && !framed_) SDL_SetWindowHitTest(window_, &SdlWindow::HitTest, this);
}

void SdlWindow::FollowWindows() {
    windows_ = ProgramWindows();
    RECT box;
    if (shown_)
        Follow();
    else if (WhatWindowsNeed(windows_, &box) != Need::Nothing)
        Show();
}

void SdlWindow::Fit() {
    windows_ = ProgramWindows();
    if (shown_)
        Follow();
    else
        Show();
}

// Shown, a window that is not --window follows what the program's windows
// need now: full screen, or fitted to their box (grown, shrunk or moved
// with it). With none up it stays as it is.
void SdlWindow::Follow() {
    if (plain_) return;
    RECT box;
    std::vector<RECT> shown;
    switch (WhatWindowsNeed(windows_, &box, &shown)) {
        case Need::Nothing: return;
        case Need::Screen:
            if (fitted_) FillScreen();
            return;
        case Need::Box:
            if (!fitted_ || !Same(box, view_.part)) FitTo(box);
            ShapeTo(shown);
            return;
    }
}

// Keys reach the program and not the desktop while one of its windows
// fills the screen: the full-screen window is the top-level window.
void SdlWindow::UpdateGrab() {
    if (!shown_) {
        SetGrab(false);
        HoldBlanking(false);
        return;
    }
    // The look FollowWindows or Fit has just taken: one a wake.
    SetGrab(!plain_ && !fitted_ && !windows_.empty());
    RECT box;
    HoldBlanking(WhatWindowsNeed(windows_, &box) == Need::Screen);
}

// SDL_DisableScreenSaver suspends the X server's saver (and the desktop's,
// through its inhibit interface where there is one) until enabled again.
void SdlWindow::HoldBlanking(bool hold) {
    if (hold == blankingHeld_) return;
    blankingHeld_ = hold;
    if (hold)
        SDL_DisableScreenSaver();
    else
        SDL_EnableScreenSaver();
}

bool SdlWindow::TakeMoved() {
    bool moved = moved_;
    moved_ = false;
    return moved;
}

SdlWindow::Need SdlWindow::WhatWindowsNeed(const std::vector<ProgramWindow>& windows, RECT* box,
                                           std::vector<RECT>* shown) const {
    const int w = full_.screenWidth, h = full_.screenHeight;
    bool any = false;
    for (const ProgramWindow& window : windows) {
        if (!window.shown) continue;
        const RECT& r = window.rect;
        if (r.left <= 0 && r.top <= 0 && r.right >= w && r.bottom >= h) return Need::Screen;
        // A window wholly off the screen shows nowhere; one partly off it
        // is shown whole, the part beyond the screen black.
        if (r.right <= 0 || r.bottom <= 0 || r.left >= w || r.top >= h || r.left >= r.right || r.top >= r.bottom)
            continue;
        *box = any ? Union(*box, r) : r;
        any = true;
        if (shown) shown->push_back(r);
    }
    return any ? Need::Box : Need::Nothing;
}

// The first show. Full screen unless --window, or unless the program's
// windows are up and none of them covers the screen (a settings dialog):
// the window is then an ordinary one showing only their box.
void SdlWindow::Show() {
    RECT box;
    std::vector<RECT> shown;
    if (!plain_ && WhatWindowsNeed(windows_, &box, &shown) == Need::Box) {
        FitTo(box);
        ShapeTo(shown);
    }
    // Last before the first show: SDL rewrites the window's state while it
    // is hidden, so the mark of a window owned by another program's must
    // come after.
    FollowOwner(window_);
    SDL_ShowWindow(window_);
    shown_ = true;
    moved_ = true;
}

// Shows only `box` of the screen in an ordinary window of its size times
// the scale, where that box lies on the display in full screen.
void SdlWindow::FitTo(const RECT& box) {
    const RECT on = PartOnDisplay(full_, box);
    const int w = on.right - on.left, h = on.bottom - on.top;
    if (!fitted_) {
        SDL_SetWindowFullscreen(window_, 0);
        SDL_SetWindowBordered(window_, framed_ ? SDL_TRUE : SDL_FALSE);
    }
    view_.layout = full_;
    view_.layout.offsetX = view_.layout.offsetY = 0;
    view_.layout.windowWidth = w;
    view_.layout.windowHeight = h;
    view_.part = box;
    fitted_ = true;
    dragged_ = false;
    SetGrab(false);
    placed_ = SDL_Point{bounds_.x + on.left, bounds_.y + on.top};
    SDL_SetWindowSize(window_, w, h);
    SDL_SetWindowPosition(window_, placed_.x, placed_.y);
    moved_ = true;
}

// From a fitted window to the normal full screen.
void SdlWindow::FillScreen() {
    fitted_ = false;
    dragged_ = false;
    ShapeTo({});
    view_ = View{full_, RECT{0, 0, full_.screenWidth, full_.screenHeight}};
    SDL_SetWindowBordered(window_, SDL_FALSE);
    SDL_SetWindowPosition(window_, bounds_.x, bounds_.y);
    SDL_SetWindowSize(window_, full_.windowWidth, full_.windowHeight);
    SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
    moved_ = true;
}

// Only the program's windows are the window's: the rest of their box is
// cut out of it (the X shape extension, for drawing and for input), so that
// between them the desktop and the other programs' windows show as they
// are now, and take the clicks there. No windows: the whole window.
void SdlWindow::ShapeTo(const std::vector<RECT>& shown) {
    if (framed_ || !window_) return;
    std::vector<RECT> shape;
    const int s = full_.scale;
    for (const RECT& r : shown)
        shape.push_back(RECT{(r.left - view_.part.left) * s, (r.top - view_.part.top) * s,
                             (r.right - view_.part.left) * s, (r.bottom - view_.part.top) * s});
    if (std::equal(shape.begin(), shape.end(), shaped_.begin(), shaped_.end(), Same)) return;
    Display* d;
    ::Window x;
    int event, error;
    if (!OnX11(window_, &d, &x) || !XShapeQueryExtension(d, &event, &error)) return;
    std::vector<XRectangle> rects;
    for (const RECT& r : shape)
        rects.push_back(XRectangle{static_cast<short>(r.left), static_cast<short>(r.top),
                                   static_cast<unsigned short>(r.right - r.left),
                                   static_cast<unsigned short>(r.bottom - r.top)});
    for (int kind : {ShapeBounding, ShapeInput}) {
        if (rects.empty())
            XShapeCombineMask(d, x, kind, 0, 0, None, ShapeSet);
        else
            XShapeCombineRectangles(d, x, kind, 0, 0, rects.data(), static_cast<int>(rects.size()), ShapeSet, Unsorted);
    }
    shaped_ = shape;
}

// A drag of the classic caption is the window manager's from the press
// (SDL tells it so, and keeps the press from the program): each move it
// reports then moves the program's windows as far. The next press in the
// window comes after the drag's last move (the manager let the pointer go
// after making it); until then, and until the host places the window
// itself, moves are the drag's. A move at another time is the host's own
// placing, which the window system reports back.
void SdlWindow::Noticed(const SDL_Event& event) {
    if (!window_) return;
    if (event.type == SDL_WINDOWEVENT && event.window.windowID == SDL_GetWindowID(window_)) {
        if (event.window.event == SDL_WINDOWEVENT_HIT_TEST)
            dragged_ = fitted_;
        else if (event.window.event == SDL_WINDOWEVENT_MOVED && dragged_)
            FollowDrag(event.window.data1, event.window.data2);
        else if (event.window.event == SDL_WINDOWEVENT_MOVED && fitted_)
            Confirm(event.window.data1, event.window.data2);
        return;
    }
    if (dragged_ && event.type == SDL_MOUSEBUTTONDOWN && event.button.windowID == SDL_GetWindowID(window_)) {
        dragged_ = false;
        Snap();
    }
}

void SdlWindow::FollowDrag(int x, int y) {
    const int s = full_.scale;
    auto nearest = [s](int d) { return d >= 0 ? (d + s / 2) / s : -((-d + s / 2) / s); };
    const int dx = nearest(x - placed_.x), dy = nearest(y - placed_.y);
    if (!dx && !dy) return;
    MoveProgramWindows(dx, dy);
    view_.part = RECT{view_.part.left + dx, view_.part.top + dy, view_.part.right + dx, view_.part.bottom + dy};
    placed_.x += dx * s;
    placed_.y += dy * s;
    moved_ = true;
}

// SDL 2 can take the first report of a window that a window manager
// reparents for its place within the new parent, and so believe the window
// somewhere it is not; it then starts a drag from the wrong point. Where the
// server says the window is where the host put it, SDL is told so again.
void SdlWindow::Confirm(int x, int y) {
    if (x == placed_.x && y == placed_.y) return;
    Display* d;
    ::Window w, child;
    int rx = 0, ry = 0;
    if (OnX11(window_, &d, &w) && XTranslateCoordinates(d, w, DefaultRootWindow(d), 0, 0, &rx, &ry, &child) &&
        rx == placed_.x && ry == placed_.y)
        SDL_SetWindowPosition(window_, placed_.x, placed_.y);
}

void SdlWindow::Snap() {
    if (!fitted_) return;
    int x = 0, y = 0;
    SDL_GetWindowPosition(window_, &x, &y);
    if (x != placed_.x || y != placed_.y) SDL_SetWindowPosition(window_, placed_.x, placed_.y);
}

// A press on the classic caption of the program's topmost window there
// starts a drag; everything else is the program's input.
SDL_HitTestResult SdlWindow::HitTest(SDL_Window* /*window*/, const SDL_Point* at, void* self) {
    const auto* me = static_cast<const SdlWindow*>(self);
    if (!me->fitted_ || !at || at->x < 0 || at->y < 0) return SDL_HITTEST_NORMAL;
    const int s = me->view_.layout.scale;
    const POINT p{me->view_.part.left + at->x / s, me->view_.part.top + at->y / s};
    return OnProgramCaption(p) ? SDL_HITTEST_DRAGGABLE : SDL_HITTEST_NORMAL;
}

void SdlWindow::SetGrab(bool grab) {
    if (grab == grabbed_ || !window_) return;
    grabbed_ = grab;
    SDL_SetWindowGrab(window_, grab ? SDL_TRUE : SDL_FALSE);
    SDL_SetWindowKeyboardGrab(window_, grab ? SDL_TRUE : SDL_FALSE);
    if (grab) SDL_RaiseWindow(window_);
}

bool SdlWindow::DisplayAlive() const {
    Display* d;
    ::Window w;
    if (!OnX11(window_, &d, &w)) return true;
    int fd = ConnectionNumber(d);
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 0) < 0) return true;
    if (p.revents & (POLLHUP | POLLERR | POLLNVAL)) return false;
    // Readable with nothing to read: the server closed the connection.
    char byte;
    if ((p.revents & POLLIN) && recv(fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT) == 0) return false;
    return true;
}

void SdlWindow::Destroy() {
    if (!window_) return;
    SetGrab(false);
    HoldBlanking(false);
    SDL_DestroyWindow(window_);
    window_ = nullptr;
}

}  // namespace platform::sdlhost
