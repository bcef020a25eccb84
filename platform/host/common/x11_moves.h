// x11_moves.h - what scrolls, moved by the X server: the screen's recorded
// moves (gdi::Surface::Move) made as copies of a window onto itself, for
// the hosts that show the screen in an X window. Built only where Xlib is
// there.
//
// Each move becomes one XCopyArea, in the order the moves were made and
// before the changed rectangles are sent, so that only what a move
// uncovered is uploaded. The copies' GC asks the server to say what it
// could not copy (GraphicsExpose: part of the source was covered): the
// host then sends that part, or all of it, again.
#pragma once

#include <X11/Xlib.h>

#include <vector>

#include "gdi/surface.h"

namespace platform {

// A GC on `drawable` with graphics exposures on, for the copies.
GC MakeMoveCopyGC(Display* display, Drawable drawable);

// Makes `moves` inside `window`, which shows the platform's screen with
// its pixel (x, y) as the scale x scale block at (left + x * scale, top +
// y * scale). The window must show each move's source and destination
// whole; the caller sends the moves' rectangles instead where it does not.
void CopyMovesInServer(Display* display, Drawable window, GC gc, const std::vector<gdi::Surface::Move>& moves, int left,
                       int top, int scale);

}  // namespace platform
