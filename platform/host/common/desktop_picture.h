// desktop_picture.h - what the screen shows before a program draws, for every
// host: a picture file centred on the desktop colour, or the built-in
// desktop picture when no real desktop can be captured and no picture file
// is given.
#pragma once

#include "gdi/surface.h"

namespace platform::desktop {

// Paints a classic desktop on `screen`: the desktop colour with a few
// windows on it (frames, caption bars, menu bars, icons), laid out in
// proportion to the screen size. Every colour goes through the screen's
// depth, so a 16-colour screen shows only the 16 colours.
void PaintBuiltInDesktop(gdi::Surface& screen);

// Paints `picture` centred on the desktop colour (cropped when larger).
void PaintDesktopPicture(gdi::Surface& screen, const gdi::Surface& picture);

// The desktop colour of a display depth.
COLORREF DesktopColour(int depth);

}  // namespace platform::desktop
