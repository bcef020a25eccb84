// sdl_window.cpp - the SDL host's window fitted to the program's windows
// (see sdl_window.h).
#include "host/sdl/sdl_window.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>

#include "host/sdl/sdl_owner.h"

namespace platform::sdlhost {
namespace {

RECT Union(const RECT& a, const RECT& b) {
    return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                std::max(a.bottom, b.bottom)};
}

}  // namespace

SdlWindow::SdlWindow(SDL_Window* window, const SDL_Rect& bounds, const Layout& layout, bool plain)
    : window_(window),
      bounds_(bounds),
      full_(layout),
      view_{layout, RECT{0, 0, layout.screenWidth, layout.screenHeight}},
      plain_(plain) {}

void SdlWindow::ShowWhenWindowsUp() {
    RECT box;
    if (!shown_ && WhatWindowsNeed(&box) != Need::Nothing) Show();
}

void SdlWindow::Fit() {
    if (!shown_)
        Show();
    else if (fitted_)
        Refit();
}

// Keys reach the program and not the desktop while one of its windows
// fills the screen: the full-screen window is the top-level window.
void SdlWindow::UpdateGrab() {
    if (!shown_) {
        SetGrab(false);
        HoldBlanking(false);
        return;
    }
    // One look at the windows for both, at every wake.
    const std::vector<ProgramWindow> windows = ProgramWindows();
    SetGrab(!plain_ && !fitted_ && !windows.empty());
    RECT box;
    HoldBlanking(WhatWindowsNeed(windows, &box) == Need::Screen);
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

SdlWindow::Need SdlWindow::WhatWindowsNeed(RECT* box) const { return WhatWindowsNeed(ProgramWindows(), box); }

SdlWindow::Need SdlWindow::WhatWindowsNeed(const std::vector<ProgramWindow>& windows, RECT* box) const {
    const int w = full_.screenWidth, h = full_.screenHeight;
    bool any = false;
    for (const ProgramWindow& window : windows) {
        if (!window.shown) continue;
        const RECT& r = window.rect;
        if (r.left <= 0 && r.top <= 0 && r.right >= w && r.bottom >= h) return Need::Screen;
        RECT c{std::max<int>(r.left, 0), std::max<int>(r.top, 0), std::min<int>(r.right, w),
               std::min<int>(r.bottom, h)};
        if (c.left >= c.right || c.top >= c.bottom) continue;
        if (any) c = Union(*box, c);
        *box = c;
        any = true;
    }
    return any ? Need::Box : Need::Nothing;
}

// The first show. Full screen unless --window, or unless the program's
// windows are up and none of them covers the screen (a settings dialog):
// the window is then an ordinary one showing only their box.
void SdlWindow::Show() {
    RECT box;
    if (!plain_ && WhatWindowsNeed(&box) == Need::Box) FitTo(box);
    FollowOwner(window_);
    SDL_ShowWindow(window_);
    shown_ = true;
    moved_ = true;
}

// Later presents of a fitted window: it grows to take in new windows
// (never shrinks), and turns full screen when one covers the screen.
void SdlWindow::Refit() {
    RECT box;
    switch (WhatWindowsNeed(&box)) {
        case Need::Nothing: return;
        case Need::Screen: FillScreen(); return;
        case Need::Box: {
            const RECT& part = view_.part;
            RECT grown = Union(part, box);
            if (grown.left != part.left || grown.top != part.top || grown.right != part.right ||
                grown.bottom != part.bottom)
                FitTo(grown);
            return;
        }
    }
}

// Shows only `box` of the screen in an ordinary window of its size times
// the scale: centred on the display at first, then kept where the part
// already shown is (within the display) as it grows.
void SdlWindow::FitTo(const RECT& box) {
    Layout& layout = view_.layout;
    const int s = layout.scale;
    const int w = (box.right - box.left) * s, h = (box.bottom - box.top) * s;
    int x = 0, y = 0;
    if (fitted_) {
        SDL_GetWindowPosition(window_, &x, &y);
        x = std::clamp(x + (box.left - view_.part.left) * s, bounds_.x, std::max(bounds_.x, bounds_.x + bounds_.w - w));
        y = std::clamp(y + (box.top - view_.part.top) * s, bounds_.y, std::max(bounds_.y, bounds_.y + bounds_.h - h));
    } else {
        SDL_SetWindowFullscreen(window_, 0);
        SDL_SetWindowBordered(window_, SDL_TRUE);
        x = bounds_.x + std::max(0, (bounds_.w - w) / 2);
        y = bounds_.y + std::max(0, (bounds_.h - h) / 2);
    }
    view_.part = box;
    layout.offsetX = layout.offsetY = 0;
    layout.windowWidth = w;
    layout.windowHeight = h;
    fitted_ = true;
    SetGrab(false);
    SDL_SetWindowSize(window_, w, h);
    SDL_SetWindowPosition(window_, x, y);
    moved_ = true;
}

// From a fitted window to the normal full screen.
void SdlWindow::FillScreen() {
    fitted_ = false;
    view_ = View{full_, RECT{0, 0, full_.screenWidth, full_.screenHeight}};
    SDL_SetWindowBordered(window_, SDL_FALSE);
    SDL_SetWindowPosition(window_, bounds_.x, bounds_.y);
    SDL_SetWindowSize(window_, full_.windowWidth, full_.windowHeight);
    SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
    moved_ = true;
}

void SdlWindow::SetGrab(bool grab) {
    if (grab == grabbed_ || !window_) return;
    grabbed_ = grab;
    SDL_SetWindowGrab(window_, grab ? SDL_TRUE : SDL_FALSE);
    SDL_SetWindowKeyboardGrab(window_, grab ? SDL_TRUE : SDL_FALSE);
    if (grab) SDL_RaiseWindow(window_);
}

bool SdlWindow::DisplayAlive() const {
    if (!window_) return true;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window_, &info) || info.subsystem != SDL_SYSWM_X11) return true;
    int fd = ConnectionNumber(info.info.x11.display);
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
