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

}  // namespace platform
