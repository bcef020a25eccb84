// sdl_owner.h - a program started from another program's window stays
// above that window on the display, as an owned dialog stays above its
// owner: the desktop's Setup runs a saver's settings as a program of its
// own, whose window must not go behind the desktop's dialog that waits
// for it. The starting program names its window (Host::DisplayWindowId)
// in KELVO_OWNER_WINDOW for the program it starts; on X11 that program's
// window is made transient for it and modal before it is first shown, so
// that the window manager keeps it above its owner and gives it the focus
// when the owner is clicked. Elsewhere (Wayland) nothing is done.
#pragma once

#include <SDL.h>

namespace platform::sdlhost {

// The environment variable that names the owner, an X11 window id
// ("0x2a00007" or decimal).
inline constexpr const char kOwnerVariable[] = "KELVO_OWNER_WINDOW";

// The display's id of an SDL window (an X11 window), 0 for another window
// system.
unsigned long NativeWindowId(SDL_Window* window);

// Marks the host's window as owned by the window KELVO_OWNER_WINDOW names,
// before it is shown. A variable that names no window of the display, or
// none at all, leaves the window as it is.
void FollowOwner(SDL_Window* window);

}  // namespace platform::sdlhost
