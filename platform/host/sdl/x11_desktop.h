// x11_desktop.h - the user's own desktop, captured from the X server.
#pragma once

#include <SDL.h>

#include "gdi/surface.h"

namespace platform::sdlhost {

// Reads the part of the X root window at (x, y) of size width x height
// (one monitor) from the display SDL uses, shrinks it by `scale` (each
// platform pixel the average of its scale x scale block) and maps it to
// the depth of *screen, which must already have the platform's screen size.
// False when there is no X display or the server refuses the read; the
// screen is then left as it was.
bool CaptureX11Desktop(int x, int y, int width, int height, int scale, int offsetX, int offsetY, gdi::Surface* screen);

// Whether the window's connection to the X server still stands; true for
// other window systems, which cannot be asked.
bool DisplayConnectionAlive(SDL_Window* window);

}  // namespace platform::sdlhost
