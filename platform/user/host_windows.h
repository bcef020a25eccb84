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

}  // namespace platform
