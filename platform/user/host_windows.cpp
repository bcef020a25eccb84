// host_windows.cpp - the program's top-level windows as the hosts see them
// (host_windows.h): read from USER's own records rather than through the
// API, so that a host's looking is neither traced nor made to fail.
#include "user/host_windows.h"

#include "user/user_internal.h"
#include "user/user_state.h"

namespace platform {

std::vector<ProgramWindow> ProgramWindows() {
    std::vector<ProgramWindow> windows;
    for (HWND hwnd : user::TopLevelWindows()) {
        ProgramWindow shown;
        if (const user::Window* w = user::WindowOf(hwnd)) {
            shown.shown = user::IsReallyVisible(*w) && !(w->style & WS_MINIMIZE);
            if (shown.shown) shown.rect = w->window;
        }
        windows.push_back(shown);
    }
    return windows;
}

bool ProgramWindowShown() {
    for (HWND hwnd : user::TopLevelWindows())
        if (const user::Window* w = user::WindowOf(hwnd); w && user::IsReallyVisible(*w) && !(w->style & WS_MINIMIZE))
            return true;
    return false;
}

bool OnProgramCaption(POINT screen) {
    for (HWND hwnd : user::TopLevelWindows()) {
        const user::Window* w = user::WindowOf(hwnd);
        if (!w || !user::IsReallyVisible(*w) || (w->style & WS_MINIMIZE) || !RectContains(w->window, screen)) continue;
        // A disabled window (the owner of a modal dialog) refuses the drag
        // as it refuses a click.
        return !(w->style & WS_DISABLED) && user::HitTest(*w, screen) == user::kHitCaption;
    }
    return false;
}

void MoveProgramWindows(int dx, int dy) {
    if (!dx && !dy) return;
    // Collected first: each move repaints and runs the program's code.
    std::vector<HWND> shown;
    for (HWND hwnd : user::TopLevelWindows())
        if (const user::Window* w = user::WindowOf(hwnd); w && user::IsReallyVisible(*w)) shown.push_back(hwnd);
    for (HWND hwnd : shown)
        if (const user::Window* w = user::WindowOf(hwnd))
            SetWindowPos(hwnd, 0, w->window.left + dx, w->window.top + dy, 0, 0,
                         SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace platform
