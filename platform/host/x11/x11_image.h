// x11_image.h - the X11 host's picture of the screen in the server's
// format, and sending parts of it.
//
// One image of the screen's size in the window's pixel format (16 or 32
// bits a pixel, any TrueColor masks), in a shared-memory segment
// (XShmPutImage) where the server offers one, else in client memory
// (XPutImage, which copies it into the request: a remote display). A
// shared segment is written again only after the server has read what was
// last sent from it, so a small upload goes through the request even where
// a segment is shared: it needs no round trip before the next.
#pragma once

#include <X11/Xlib.h>
#include <X11/extensions/XShm.h>

#include <cstdint>
#include <string>

#include "gdi/surface.h"
#include "host/common/x11_pixels.h"

namespace platform::x11host {

class Image {
public:
    Image() = default;
    ~Image() { Release(); }
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    // Makes the image for `visual` of `depth` bits; `shared`: try a shared
    // segment first. False with *error when the visual is not TrueColor of
    // 16 or 32 bits a pixel or no memory could be had.
    bool Create(Display* display, Visual* visual, int depth, int width, int height, bool shared, std::string* error);
    // Frees the image; with `serverGone` nothing is said to the server.
    void Release(bool serverGone = false);
    bool Shared() const { return shm_; }

    // The visual's pixel format.
    const X11PixelFormat& Format() const { return format_; }

    // Converts a rectangle of the screen (clipped to it) into the image.
    void Convert(const gdi::Surface& screen, const RECT& rect);
    // Sends a converted rectangle to (x, y) of the drawable: through the
    // shared segment when there is one and `large`, else in the request.
    void Put(Drawable target, GC gc, const RECT& rect, int x, int y, bool large = true);

private:
    Display* display_ = nullptr;
    XImage* image_ = nullptr;
    XShmSegmentInfo segment_{};
    bool shm_ = false;
    bool sent_ = false;  // a shared put the server may not have read yet
    bool swap_ = false;  // the server's byte order is not ours
    X11PixelFormat format_;
};

}  // namespace platform::x11host
