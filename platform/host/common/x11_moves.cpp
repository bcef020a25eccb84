// x11_moves.cpp - the screen's moves made by the X server (see x11_moves.h).
#include "host/common/x11_moves.h"

namespace platform {

// Replays recorded moves as copies of a window onto itself, in list order because a later move may
// start from pixels an earlier one placed.
GC MakeMoveCopyGC(Display* display, Drawable drawable) {
    XGCValues values{};
    values.graphics_exposures = True;
    return XCreateGC(display, drawable, GCGraphicsExposures, &values);
}

void CopyMovesInServer(Display* display, Drawable window, GC gc, const std::vector<gdi::Surface::Move>& moves, int left,
                       int top, int scale) {
    for (const gdi::Surface::Move& m : moves) {
        const RECT& to = m.to;
        // The recorded rectangle is the destination, so taking dx and dy off gives the source:
        // to.left 30 with dx 10 copies from 20.
        XCopyArea(display, window, window, gc, left + (to.left - m.dx) * scale, top + (to.top - m.dy) * scale,
                  static_cast<unsigned>((to.right - to.left) * scale),
                  static_cast<unsigned>((to.bottom - to.top) * scale), left + to.left * scale, top + to.top * scale);
    }
}

}  // namespace platform
