// sdl_host.h - the SDL2 host: the platform on a real display.
//
// The platform draws into its screen surface in CPU memory; this host shows
// it in one SDL window, full screen (borderless, on the chosen monitor) or
// as an ordinary window, each platform pixel drawn as scale x scale display
// pixels. Its parts, each in a file of its own: the window fitted to the
// program's windows, holding the input and the desktop's blanking
// (sdl_window.h), its title and icon (sdl_identity.h), the black covers on
// the other monitors (sdl_covers.h), the presents (sdl_present.h), the
// events as input (sdl_events.h), the sound and the beep (sdl_audio.h); the
// screen's layout on the display (layout.h); on Wayland, the look for a seat
// before SDL opens there (wayland_seat.h).
//
// Time is SDL's millisecond clock (wrapping at 2^32 like the classic tick
// count), offset to start at --clock when given. Sleep waits in
// SDL_WaitEventTimeout until input, the time the run loop asks for or a
// kept present, and at most half a second at a time, so that the run loop
// sees a signal soon even when it lands on another of SDL's threads. SDL's
// quit event (the window closed) ends the run as a signal does.
//
// Script stepping, --for and the signals are the run loop's, recording
// (--record, --audio-out) the runner's, around every host.
//
// Limits: one window on one monitor (the others covered black in run
// mode); the picture is not resized when the
// window manager resizes the window (the rest of the window stays black);
// SND_SYNC blocks input while the sound plays, as the classic call did.
#pragma once

#include <memory>
#include <string>

#include "host/host.h"

namespace platform::sdlhost {

// Opens SDL's video on a real display and makes the host's window (hidden
// until the first present); null with *error when there is no display, the
// monitor --display names is not there, or SDL refuses.
std::unique_ptr<Host> MakeSdlHost(const HostOptions& options, std::string* error);

}  // namespace platform::sdlhost
