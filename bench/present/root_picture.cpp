// root_picture [FILE] - paints the root window of $DISPLAY with a desktop of
// many colours that stays when the program ends, for side_by_side.sh: what
// our savers capture and xscreensaver's hacks show (xscreensaver-getimage,
// from FILE: the same picture written as a binary PPM), so that a light or
// a scroll over it changes pixels. Half of it is smooth
// gradients, the rest flat "windows" with a title bar and a few rows of
// "text": a desktop's mix of pictures and flat areas.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

uint32_t Noise(uint32_t x, uint32_t y) {
    uint32_t h = x * 374761393u + y * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}

uint32_t Pixel(int x, int y, int w, int h) {
    // Windows: flat boxes on a grid, with a bar and rows of dashes.
    const int cell = w / 6;
    const int cx = x / cell, cy = y / (h / 4);
    const int wx = x % cell, wy = y % (h / 4);
    if ((cx + cy) % 2 == 0 && wx > cell / 10 && wx < cell * 9 / 10 && wy > h / 40 && wy < h / 4 - h / 40) {
        if (wy < h / 40 + 14) return 0x1F4E99;
        if ((wy / 6) % 3 == 0 && (wx / 5) % 4 != 0 &&
            (Noise(static_cast<uint32_t>(wx / 20), static_cast<uint32_t>(wy / 6)) & 3))
            return 0x202020;
        return 0xECECEC;
    }
    const uint32_t r = static_cast<uint32_t>(x) * 255 / static_cast<uint32_t>(w);
    const uint32_t g = static_cast<uint32_t>(y) * 255 / static_cast<uint32_t>(h);
    const uint32_t b = (Noise(static_cast<uint32_t>(x) / 4, static_cast<uint32_t>(y) / 4) & 63) + 96;
    return (r << 16) | (g << 8) | b;
}

}  // namespace

int main(int argc, char** argv) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "root_picture: cannot open the display\n");
        return 1;
    }
    const int screen = DefaultScreen(display);
    const Window root = RootWindow(display, screen);
    const int w = DisplayWidth(display, screen), h = DisplayHeight(display, screen);
    const unsigned depth = static_cast<unsigned>(DefaultDepth(display, screen));
    Visual* visual = DefaultVisual(display, screen);
    if (visual->c_class != TrueColor || depth < 24) {
        std::fprintf(stderr, "root_picture: the display is not 24-bit TrueColor\n");
        return 1;
    }
    Pixmap picture = XCreatePixmap(display, root, static_cast<unsigned>(w), static_cast<unsigned>(h), depth);
    GC gc = XCreateGC(display, picture, 0, nullptr);
    FILE* copy = argc > 1 ? std::fopen(argv[1], "wb") : nullptr;
    if (argc > 1 && !copy) {
        std::fprintf(stderr, "root_picture: cannot write %s\n", argv[1]);
        return 1;
    }
    if (copy) std::fprintf(copy, "P6\n%d %d\n255\n", w, h);
    // In bands, so that no request or image is the whole screen.
    constexpr int kBand = 64;
    std::vector<uint32_t> rows(static_cast<size_t>(w) * kBand);
    for (int top = 0; top < h; top += kBand) {
        const int n = std::min(kBand, h - top);
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < w; ++x) {
                const uint32_t p = Pixel(x, top + y, w, h);
                rows[static_cast<size_t>(y) * w + x] = p;
                if (copy) {
                    const unsigned char rgb[3] = {static_cast<unsigned char>(p >> 16),
                                                  static_cast<unsigned char>(p >> 8), static_cast<unsigned char>(p)};
                    std::fwrite(rgb, 1, 3, copy);
                }
            }
        XImage* image = XCreateImage(display, visual, depth, ZPixmap, 0, reinterpret_cast<char*>(rows.data()),
                                     static_cast<unsigned>(w), static_cast<unsigned>(n), 32, 0);
        XPutImage(display, picture, gc, image, 0, 0, 0, top, static_cast<unsigned>(w), static_cast<unsigned>(n));
        image->data = nullptr;
        XDestroyImage(image);
    }
    if (copy && std::fclose(copy) != 0) {
        std::fprintf(stderr, "root_picture: cannot write %s\n", argv[1]);
        return 1;
    }
    XSetWindowBackgroundPixmap(display, root, picture);
    XClearWindow(display, root);
    XFreeGC(display, gc);
    // The pixmap outlives the connection.
    XSetCloseDownMode(display, RetainPermanent);
    XCloseDisplay(display);
    return 0;
}
