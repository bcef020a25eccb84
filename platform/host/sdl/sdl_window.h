// sdl_window.h - the SDL host's one window, fitted to the program's
// windows, and whether it holds the input.
//
// Full screen is not taken when the program shows only windows that leave
// the screen uncovered (a saver's settings dialog): at the first show the
// window becomes an ordinary one the size of their bounding box times the
// scale, centred on the display and showing only that part of the screen;
// it grows to take in later top-level windows, never shrinks, and turns
// full screen when a window covering the screen appears. --window keeps an
// ordinary window showing the whole screen. While the window is full
// screen and a program window is up, it grabs the keyboard and the pointer.
// While a program window covers the whole screen (a saver running), the
// desktop's own blanking and locker are held off; otherwise (a settings
// dialog) they work as ever.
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

    // Shows the window once one of the program's windows is up.
    void ShowWhenWindowsUp();
    // Before a present: shows the window, or fits it to the program's
    // windows as they are now.
    void Fit();
    // Holds the input while the window is full screen and the program has
    // a window up, and the desktop's blanking while a program window covers
    // the screen; lets them go otherwise.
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
    // (one of them covers it), only their bounding box (*box, clipped to
    // the screen), or nothing yet (none is up).
    enum class Need { Nothing, Box, Screen };
    Need WhatWindowsNeed(RECT* box) const;
    Need WhatWindowsNeed(const std::vector<ProgramWindow>& windows, RECT* box) const;

    void Show();
    void Refit();
    void FitTo(const RECT& box);
    void FillScreen();
    void SetGrab(bool grab);
    void HoldBlanking(bool hold);

    SDL_Window* window_;
    SDL_Rect bounds_;
    Layout full_;          // full screen
    View view_;            // as shown now
    bool plain_;           // --window
    bool fitted_ = false;  // an ordinary window showing only view_.part
    bool shown_ = false;
    bool grabbed_ = false;
    bool blankingHeld_ = false;
    bool moved_ = true;
};

}  // namespace platform::sdlhost
