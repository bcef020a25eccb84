// host_windows.h - what USER offers the hosts: a way in for the user's
// input, and the program's top-level windows as a host sees them.
#pragma once

#include <windows.h>

#include <vector>

#include "host/host.h"

namespace platform {

// Delivers input to USER's input queue.
void PushInput(const InputEvent& event);

// A top-level window of the program, as a host sees it.
struct ProgramWindow {
    bool shown = false;  // visible and not minimized
    RECT rect{};         // where it is on the platform's screen (shown windows)
};
// The program's top-level windows in z-order, topmost first: what a host
// needs to size its own window to them or to hold the input while one is
// up (user/host_windows.cpp).
std::vector<ProgramWindow> ProgramWindows();
// Whether one of them is shown: the program has a window up.
bool ProgramWindowShown();

// For a host whose window the window system moves when its user drags
// it (a borderless window showing the program's windows):
// Whether a drag at this screen point moves the window: the point lies on
// the caption (not its system menu box) of the program's topmost window
// there, and that window is enabled.
bool OnProgramCaption(POINT screen);
// The user moved what the host's window shows by (dx, dy) screen pixels:
// every shown top-level window moves so, with the repainting and the
// WM_MOVE of any move. Called from the host's Sleep, inside the program's
// wait, so that it is not traced or failed as a call of the program's.
void MoveProgramWindows(int dx, int dy);

}  // namespace platform
