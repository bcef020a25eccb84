// x11_fills.h - the runs of one colour of the screen's changes
// (change_split.h) filled by the X server, for the hosts on X11: per
// colour one foreground, one request of rectangles and one of points.
// Built only where Xlib is there.
#pragma once

#include <X11/Xlib.h>

#include <vector>

#include "host/common/change_split.h"
#include "host/common/x11_pixels.h"

namespace platform {

class X11Fills {
public:
    // Fills in `target` in the pixel format `format`, with a GC of its own.
    X11Fills(Display* display, Drawable target, const X11PixelFormat& format);
    ~X11Fills();
    X11Fills(const X11Fills&) = delete;
    // The connection is gone (closed with the GC): nothing is freed on it.
    void Forget() { display_ = nullptr; }
    X11Fills& operator=(const X11Fills&) = delete;

    // Fills the split's runs and points in the target, which shows the
    // screen's pixel (x, y) as the scale x scale block at (left + x *
    // scale, top + y * scale). Sends nothing yet (the caller flushes).
    void Send(const ChangeSplit& split, int left, int top, int scale);

private:
    Display* display_;
    Drawable target_;
    GC gc_;
    X11PixelFormat format_;
    std::vector<XRectangle> rects_;
    std::vector<XPoint> points_;
};

}  // namespace platform
