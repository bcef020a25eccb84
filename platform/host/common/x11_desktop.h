// x11_desktop.h - the user's own desktop, captured from the X server, for
// any host on X11. Built only where Xlib is there.
#pragma once

#include "gdi/surface.h"

// Xlib's image (XImage) and connection (Display), declared here so that
// including this header brings none of Xlib's macros (None, Status, ...)
// into a host's code.
struct _XImage;
struct _XDisplay;

namespace platform::desktop {

// Reads the part of the X root window at (x, y) of size width x height
// (one monitor) from the display DISPLAY names, shrinks it by `scale` (each
// platform pixel the average of its scale x scale block, the block of
// platform pixel (0,0) starting at display pixel (offsetX, offsetY) of the
// part) and maps it to the depth of *screen, which must already have the
// platform's screen size. False when there is no X display or the server
// refuses the read; the screen is then left as it was.
bool CaptureX11Desktop(int x, int y, int width, int height, int scale, int offsetX, int offsetY, gdi::Surface* screen);

// A part of a drawable (a window or a pixmap) of the server.
struct X11Area {
    unsigned long drawable;
    int x, y, width, height;
};
// The channel masks of a pixmap's pixels, which the server does not give
// (a pixmap has no visual): those of a window of the same depth.
struct X11Masks {
    int depth;
    unsigned long red, green, blue;
};

// Reads `area` of the server into *screen as CaptureX11Desktop does (from
// its own connection `display`), in bands of rows, so that what the server
// sends and Xlib holds at once is a band, not a copy of the whole area;
// `pixmap` gives the masks of a pixmap's pixels. False when the server
// refuses a band or its format is not one to read; the screen may then
// hold part of the picture.
bool ReadX11Area(_XDisplay* display, const X11Area& area, int scale, int offsetX, int offsetY, const X11Masks* pixmap,
                 gdi::Surface* screen);

// Paints an image read from the X server (any TrueColor format of 15 bits
// a pixel or more) into *screen as CaptureX11Desktop does, each platform
// pixel the average of its scale x scale block from (offsetX, offsetY).
// False for an image of fewer bits a pixel.
bool PaintX11Image(const _XImage& image, int scale, int offsetX, int offsetY, gdi::Surface* screen);

}  // namespace platform::desktop
