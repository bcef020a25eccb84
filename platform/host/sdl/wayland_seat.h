// wayland_seat.h - whether the Wayland compositor offers a seat.
//
// SDL's Wayland driver cannot open on a compositor without one (a headless
// compositor with no keyboard or pointer: it crashes in its set-up), and a
// saver there could never be ended by the user anyway. So before SDL is
// asked, the host looks at the compositor's globals itself.
#pragma once

#include <string>

namespace platform::sdlhost {

// True when the compositor of WAYLAND_DISPLAY offers a wl_seat; false with
// *why otherwise (no connection, no seat).
bool WaylandSeatThere(std::string* why);

}  // namespace platform::sdlhost
