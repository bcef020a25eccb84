// sdl_window.h - the SDL host's one window, fitted to the program's
// windows, and whether it holds the input.
//
// Full screen is not taken while the program shows only windows that leave
// the screen uncovered (a saver's settings dialog): the window is then an
// ordinary one the size of their bounding box times the scale, placed on
// the display where that box lies on the full-screen layout, so that the
// desktop it shows around them is the desktop beneath it. It follows the
// box at every present: it grows to take in a later window (a message box)
// and shrinks back when that is gone, and what stays where it was on the
// platform's screen stays where it was on the display. It turns full
// screen while a window covering the screen is up, and back. --window
// keeps an ordinary window showing the whole screen.
//
// On X11 the fitted window has no decoration of the window manager's: the
// classic caption inside is its only title bar, and a drag on it (SDL's hit
// test) moves the window through the window manager; the program's windows
// then move as far on the platform's screen. It is cut down to the
// program's windows (the shape extension), so that what lies between them
// is the live desktop. On Wayland the compositor
// frames the window (libdecor) and places it itself.
//
// While the window is full screen and a program window is up, it grabs the
// keyboard and the pointer. While a program window covers the whole screen
// (a saver running), the desktop's own blanking and locker are held off;
// otherwise (a settings dialog) they work as ever.
#pragma once

#include <SDL.h>

#include <vector>

#include "host/sdl/layout.h"
#include "user/host_windows.h"

namespace platform::sdlhost {

class SdlWindow {
public:
    // `window` is made hidden, full screen on the monitor at `bounds`
    // unless `plain` (--window), at the size `layout` gives.
    SdlWindow(SDL_Window* window, const SDL_Rect& bounds, const Layout& layout, bool plain);

    SDL_Window* Get() const { return window_; }
    const SDL_Rect& Bounds() const { return bounds_; }
    const View& CurrentView() const { return view_; }
    bool Shown() const { return shown_; }
    // Shown full screen on its monitor (not --window, not fitted).
    bool FullScreen() const { return shown_ && !plain_ && !fitted_; }

    // At a wake: shows the window once one of the program's windows is up,
    // and fits a shown one to them as they are now.
    void FollowWindows();
    // Before a present: shows the window, or fits it to the program's
    // windows as they are now.
    void Fit();
    // The window system's word about the window: the start of a drag on
    // the caption, the window moved, a press in it.
    void Noticed(const SDL_Event& event);
    // Holds the input while the window is full screen and the program has
    // a window up, and the desktop's blanking while a program window covers
    // the screen; lets them go otherwise. Called right after FollowWindows
    // or Fit, from the look at the program's windows they took.
    void UpdateGrab();
    void ReleaseGrab() { SetGrab(false); }
    // True once after the window was shown, moved or resized: what it shows
    // must be drawn again whole.
    bool TakeMoved();

    // Whether the window's connection to the X server still stands; true
    // for other window systems, which cannot be asked.
    bool DisplayAlive() const;
    void Destroy();

private:
    // What the program's visible top-level windows need: the whole screen
    // (one of them covers it), only their bounding box (*box, which may
    // reach past the screen's edges), or nothing yet (none is up on the
    // screen).
    enum class Need { Nothing, Box, Screen };
    // With `shown`, also each shown window's rectangle that is in the box.
    Need WhatWindowsNeed(const std::vector<ProgramWindow>& windows, RECT* box,
                         std::vector<RECT>* shown = nullptr) const;

    void Show();
    // A shown window to what the program's windows need now.
    void Follow();
    void FitTo(const RECT& box);
    void FillScreen();
    // Cuts the window down to these rectangles of the screen (the program's
    // windows it shows); none: the whole window again.
    void ShapeTo(const std::vector<RECT>& shown);
    // The window was dragged to (x, y) on the display: the program's
    // windows follow in whole platform pixels.
    void FollowDrag(int x, int y);
    // A move the window system reported while no drag was on: the host's
    // own placing, of which SDL's idea is put right where it went wrong.
    void Confirm(int x, int y);
    // Puts the window back on the place of what it shows, which a drag
    // left a fraction of a platform pixel off.
    void Snap();
    void SetGrab(bool grab);
    void HoldBlanking(bool hold);
    static SDL_HitTestResult HitTest(SDL_Window* window, const SDL_Point* at, void* self);

    SDL_Window* window_;
    SDL_Rect bounds_;
    std::vector<ProgramWindow> windows_;  // the program's windows at the last look
    Layout full_;                         // full screen
    View view_;                           // as shown now
    bool plain_;                          // --window
    bool framed_;                         // the window system frames a fitted window (not X11)
    bool fitted_ = false;                 // an ordinary window showing only view_.part
    bool shown_ = false;
    bool grabbed_ = false;
    bool blankingHeld_ = false;
    bool moved_ = true;
    bool dragged_ = false;      // the window manager moves the window on a drag of its caption
    SDL_Point placed_{0, 0};    // where a fitted window's part lies on the display
    std::vector<RECT> shaped_;  // the window's shape, in its own pixels; empty: none
};

}  // namespace platform::sdlhost
