// x11_desktop.h - the user's own desktop, captured from the X server, for
// any host on X11. Built only where Xlib is there (KELVO_HAVE_X11).
#pragma once

#include <X11/Xlib.h>

#include "gdi/surface.h"

namespace platform::desktop {

// Reads the part of the X root window at (x, y) of size width x height
// (one monitor) from the display DISPLAY names, shrinks it by `scale` (each
// platform pixel the average of its scale x scale block, the block of
// platform pixel (0,0) starting at display pixel (offsetX, offsetY) of the
// part) and maps it to the depth of *screen, which must already have the
// platform's screen size. False when there is no X display or the server
// refuses the read; the screen is then left as it was.
bool CaptureX11Desktop(int x, int y, int width, int height, int scale, int offsetX, int offsetY, gdi::Surface* screen);

}  // namespace platform::desktop

namespace platform::desktop {

// Paints an image read from the X server (any TrueColor format of 15 bits
// a pixel or more) into *screen as CaptureX11Desktop does, each platform
// pixel the average of its scale x scale block from (offsetX, offsetY).
// False for an image of fewer bits a pixel.
bool PaintX11Image(const XImage& image, int scale, int offsetX, int offsetY, gdi::Surface* screen);

}  // namespace platform::desktop
