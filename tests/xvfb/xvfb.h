// xvfb.h - a private X server for the tests of the display hosts (SDL,
// X11).
//
// Starts Xvfb on a display number it picks itself (-displayfd), so tests
// never collide with a running desktop or with each other, and offers the
// few X calls the tests make: painting the root window, making a window of
// their own, reading the screen and the pointer.
#pragma once

#include <X11/Xlib.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace xvfbtest {

class Xvfb {
public:
    // Starts a server with one screen of width x height x depth, of `dpi`
    // dots per inch (0: Xvfb's own choice, 100 dpi or so). On failure Ok()
    // is false and Error() says why.
    Xvfb(int width, int height, int depth = 24, int dpi = 0)
        : Xvfb(std::vector<std::pair<int, int>>{{width, height}}, depth, dpi) {}
    // A server of several screens (width, height each), each an X screen
    // of its own: SDL reports one monitor for each.
    explicit Xvfb(const std::vector<std::pair<int, int>>& screens, int depth = 24, int dpi = 0);
    ~Xvfb();
    Xvfb(const Xvfb&) = delete;
    Xvfb& operator=(const Xvfb&) = delete;

    bool Ok() const { return display_ != nullptr; }
    const std::string& Error() const { return error_; }
    // ":N", for DISPLAY.
    const std::string& Name() const { return name_; }
    Display* X() const { return display_; }
    // The server's process id, for measuring what it costs.
    int Pid() const { return pid_; }
    // The file that holds what the server writes on its standard error.
    const std::string& LogPath() const { return logPath_; }

    // Paints the root window one colour, with a rectangle of another: its
    // background, which stays when windows come and go.
    void PaintRoot(uint32_t background, int x, int y, int w, int h, uint32_t colour);
    // The pixel value of a pixel of a screen (at 24 bits its colour,
    // 0x00RRGGBB).
    uint32_t Pixel(int x, int y, int screen = 0);
    // The colour (0x00RRGGBB) of a screen pixel at any TrueColor depth:
    // each channel's bits as the top bits of its 8.
    uint32_t Colour(int x, int y);
    // The colours (0x00RRGGBB, row by row) of a part of the screen at 24
    // bits; empty when the server refuses.
    std::vector<uint32_t> Picture(int x, int y, int w, int h);
    // Makes and maps a top-level window of one colour (a pixel value); the
    // server has drawn it when this returns.
    Window MakeWindow(int x, int y, int w, int h, unsigned long pixel);
    // Where the pointer is.
    void Pointer(int* x, int* y);

private:
    int pid_ = -1;
    Display* display_ = nullptr;
    std::string name_;
    std::string error_;
    std::string logPath_;
};

}  // namespace xvfbtest
