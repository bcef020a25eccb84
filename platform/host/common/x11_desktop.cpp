// x11_desktop.cpp - reading the X root window for the desktop picture.
//
// A host makes the capture before its own window is mapped, so it shows
// the desktop and the windows on it as the user left them: what a saver
// that shows the desktop must show. A compositing window manager may keep
// window contents off the root window; the picture is then what the X
// server has there.
#include "host/common/x11_desktop.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>

#include "host/common/x11_error_trap.h"

namespace platform::desktop {
namespace {

// Where a channel's mask starts and how many bits it has.
void MaskShape(unsigned long mask, int* shift, int* bits) {
    *shift = 0;
    *bits = 0;
    if (!mask) return;
    while (!(mask & 1)) mask >>= 1, ++*shift;
    while (mask & 1) mask >>= 1, ++*bits;
}

int Channel(unsigned long pixel, int shift, int bits) {
    if (bits == 0) return 0;
    unsigned long v = (pixel >> shift) & ((1ul << bits) - 1);
    return static_cast<int>(bits >= 8 ? v >> (bits - 8) : (v * 255) / ((1ul << bits) - 1));
}

// Converts one band of the capture (display rows from bandTop of the
// captured area) into the platform rows it covers.
void ConvertBand(XImage* image, int bandTop, int firstRow, int lastRow, int scale, int offsetX, int offsetY,
                 gdi::Surface* screen) {
    int rs, rb, gs, gb, bs, bb;
    MaskShape(image->red_mask, &rs, &rb);
    MaskShape(image->green_mask, &gs, &gb);
    MaskShape(image->blue_mask, &bs, &bb);
    bool direct = image->bits_per_pixel == 32 && image->red_mask == 0xFF0000 && image->green_mask == 0xFF00 &&
                  image->blue_mask == 0xFF && image->byte_order == LSBFirst;
    if (direct && scale == 1 && screen->depth >= 24) {
        // The display's pixels are the screen's own (0x00RRGGBB): copied
        // row by row, as many as the image has.
        const int left = std::max(0, offsetX), width = std::min(screen->width, image->width - left);
        for (int sy = firstRow; sy < lastRow && width > 0; ++sy) {
            const int py = offsetY + sy - bandTop;
            if (py < 0 || py >= image->height) continue;
            const auto* from =
                reinterpret_cast<const uint32_t*>(image->data + static_cast<long>(py) * image->bytes_per_line) + left;
            uint32_t* row = screen->Row(sy);
            for (int sx = 0; sx < width; ++sx) row[sx] = from[sx] & 0xFFFFFFu;
        }
        return;
    }
    for (int sy = firstRow; sy < lastRow; ++sy) {
        uint32_t* row = screen->Row(sy);
        for (int sx = 0; sx < screen->width; ++sx) {
            // The block of display pixels behind this platform pixel.
            int x0 = offsetX + sx * scale, y0 = offsetY + sy * scale - bandTop;
            long r = 0, g = 0, b = 0, n = 0;
            for (int dy = 0; dy < scale; ++dy) {
                int py = y0 + dy;
                if (py < 0 || py >= image->height) continue;
                for (int dx = 0; dx < scale; ++dx) {
                    int px = x0 + dx;
                    if (px >= image->width) break;
                    unsigned long p;
                    if (direct) {
                        p = reinterpret_cast<const uint32_t*>(image->data +
                                                              static_cast<long>(py) * image->bytes_per_line)[px];
                    } else {
                        p = XGetPixel(image, px, py);
                    }
                    r += Channel(p, rs, rb), g += Channel(p, gs, gb), b += Channel(p, bs, bb), ++n;
                }
            }
            if (n == 0) continue;
            COLORREF colour = RGB(r / n, g / n, b / n);
            row[sx] = gdi::MapColour(screen->depth, colour);
        }
    }
}

// Whether the image is one ConvertBand reads: a true-colour format of 15
// bits a pixel or more.
bool Convertible(const XImage& image) {
    return image.bits_per_pixel >= 15 && (image.red_mask | image.green_mask | image.blue_mask);
}

// The capture is read in bands of this many platform rows, so that what
// the server sends and Xlib holds is a band, not a second (and third) copy
// of the whole display beside the screen.
constexpr int kBandRows = 64;

}  // namespace

bool PaintX11Image(const XImage& image, int scale, int offsetX, int offsetY, gdi::Surface* screen) {
    if (!Convertible(image)) return false;
    ConvertBand(const_cast<XImage*>(&image), 0, 0, screen->height, std::max(scale, 1), offsetX, offsetY, screen);
    return true;
}

bool ReadX11Area(_XDisplay* display, const X11Area& area, int scale, int offsetX, int offsetY, const X11Masks* pixmap,
                 gdi::Surface* screen) {
    scale = std::max(scale, 1);
    if (area.width <= 0 || area.height <= 0) return false;
    for (int first = 0; first < screen->height; first += kBandRows) {
        const int last = std::min(screen->height, first + kBandRows);
        // The rows of the area behind platform rows first to last.
        const int top = std::max(0, offsetY + first * scale), bottom = std::min(area.height, offsetY + last * scale);
        if (top >= bottom) continue;
        XImage* image = XGetImage(display, area.drawable, area.x, area.y + top, static_cast<unsigned>(area.width),
                                  static_cast<unsigned>(bottom - top), AllPlanes, ZPixmap);
        if (!image) return false;
        if (pixmap && !image->red_mask && !image->green_mask && !image->blue_mask && image->depth == pixmap->depth) {
            image->red_mask = pixmap->red;
            image->green_mask = pixmap->green;
            image->blue_mask = pixmap->blue;
        }
        const bool ok = Convertible(*image);
        if (ok) ConvertBand(image, top, first, last, scale, offsetX, offsetY, screen);
        XDestroyImage(image);
        if (!ok) return false;
    }
    return true;
}

bool CaptureX11Desktop(int x, int y, int width, int height, int scale, int offsetX, int offsetY, gdi::Surface* screen) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return false;
    bool ok = false;
    {
        // A refused read must not end the program through Xlib's default
        // handler.
        XErrorTrap trap(display);
        Window root = DefaultRootWindow(display);
        XWindowAttributes rootAttributes{};
        ok = XGetWindowAttributes(display, root, &rootAttributes) != 0;
        const int w = std::min(width, rootAttributes.width - x), h = std::min(height, rootAttributes.height - y);
        ok = ok && ReadX11Area(display, X11Area{root, x, y, w, h}, scale, offsetX, offsetY, nullptr, screen) &&
             !trap.Failed();
    }
    XCloseDisplay(display);
    return ok;
}

}  // namespace platform::desktop
