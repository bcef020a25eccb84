// x11_fills.cpp - the changes' runs filled by the X server (see x11_fills.h).
#include "host/common/x11_fills.h"

namespace platform {

// Turns each batch of a change split into Xlib drawing calls: the batch's colour becomes the GC's
// foreground, its runs become rectangles, and its single pixels become points or, when scaled,
// more rectangles. The GC made here serves each Send until the destructor frees it. Once the
// connection is closed, Forget has to come before the destructor, and no Send may follow it.
X11Fills::X11Fills(Display* display, Drawable target, const X11PixelFormat& format)
    : display_(display), target_(target), gc_(XCreateGC(display, target, 0, nullptr)), format_(format) {}

// After the connection broke Xlib sends nothing more: freeing is safe.
X11Fills::~X11Fills() {
    if (display_) XFreeGC(display_, gc_);
}

void X11Fills::Send(const ChangeSplit& split, int left, int top, int scale) {
    for (const ChangeSplit::Batch& c : split.batches) {
        XSetForeground(display_, gc_, format_.Of(c.pixel));
        // Emptied for each batch, as a rectangle left from the last colour would be painted again
        // in this one.
        rects_.clear();
        // Right and bottom are exclusive: with left 10 and scale 2, a run from 3 to 5 starts at 16
        // and is 4 wide.
        for (const RECT& r : c.runs)
            rects_.push_back(XRectangle{static_cast<short>(left + r.left * scale),
                                        static_cast<short>(top + r.top * scale),
                                        static_cast<unsigned short>((r.right - r.left) * scale),
                                        static_cast<unsigned short>((r.bottom - r.top) * scale)});
        if (scale == 1) {
            points_.clear();
            for (const POINT& p : c.points)
                points_.push_back(XPoint{static_cast<short>(left + p.x), static_cast<short>(top + p.y)});
            if (!points_.empty())
                XDrawPoints(display_, target_, gc_, points_.data(), static_cast<int>(points_.size()), CoordModeOrigin);
        } else {
            // A pixel on a larger scale is a block.
            for (const POINT& p : c.points)
                rects_.push_back(XRectangle{static_cast<short>(left + p.x * scale),
                                            static_cast<short>(top + p.y * scale), static_cast<unsigned short>(scale),
                                            static_cast<unsigned short>(scale)});
        }
        if (!rects_.empty()) XFillRectangles(display_, target_, gc_, rects_.data(), static_cast<int>(rects_.size()));
    }
}

}  // namespace platform
