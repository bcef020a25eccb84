// x11_host.h - the X11 host: the platform in an X window it is given.
//
// The screen-saver daemon of X runs its hacks in a window of its own (full
// screen, or the small preview of its settings program) and keeps idle
// time, locking and the password to itself. This host draws into such a
// window, or the root window, on plain Xlib with shared-memory images
// (x11_image.h): it never maps, grabs, moves or resizes the window and
// pushes no input (Host::OwnsInput is false). See README.md in this
// folder for how the daemon starts it, the resize policy and the statuses.
//
// The window is named by --root, --window-id=ID (or the daemon's own
// spellings -root and -window-id ID) or by XSCREENSAVER_WINDOW, which wins
// as it does for the daemon's own hacks. The screen is the window's size
// when the run starts; its depth is --depth (24 by default) whatever the
// window's visual (TrueColor of 16, 24 or 30 bits).
#pragma once

#include <memory>
#include <string>

#include "host/host.h"

namespace platform::x11host {

// Whether these switches (or the environment) give this host a window.
bool WantsX11Host(const HostOptions& options);

// Opens the display and looks at the window; null with *error when there
// is no display, no such window, or its visual is not one this host draws.
std::unique_ptr<Host> MakeX11Host(const HostOptions& options, std::string* error);

}  // namespace platform::x11host
