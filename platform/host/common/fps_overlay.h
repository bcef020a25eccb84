// fps_overlay.h - the frame-rate overlay of --fps, as xscreensaver users
// know it from its hacks: frames per second, the CPU time a frame costs and
// the load, in the bottom left corner of what the host shows, new once a
// second.
//
// The overlay is the host's, not the program's: a host that shows it draws
// it over the picture into what it sends to the display (its own image, its
// window's surface), never into the platform's screen surface. So what the
// program draws, its trace, --record and --snapshot are the same with the
// overlay or without. Portable (no display library), for every display
// host.
//
// How a host uses it:
//   - FrameSent at every send of the screen;
//   - Update when it wakes; when it says the figures are new, the host
//     draws the overlay again (Compose, then sends the patch at Place);
//   - with every send, after the screen's rectangles, the patch again on
//     top (what was sent may have covered it);
//   - where the display server moves what scrolls (the screen's recorded
//     moves), the overlay's pixels move with the copy: MovedCopies says
//     where they landed, and the host sends those rectangles from the
//     screen before it draws the overlay.
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "gdi/surface.h"

namespace platform {

class FpsOverlay {
public:
    // The process's CPU time so far, in ms (the C library's clock).
    static double ProcessCpuMs();

    // The overlay of a screen of that height: its glyphs grow with it (one
    // font pixel per 360 rows, 1 to 4). `cpuMs` tells the CPU time (tests
    // give their own).
    explicit FpsOverlay(int screenHeight, double (*cpuMs)() = &ProcessCpuMs);

    // The host sent a frame at `now` (its clock, in ms).
    void FrameSent(uint32_t now);
    // Whether new figures are due at `now`, a second after the last (the
    // first, a second after the first frame); if so they are taken and the
    // host draws the overlay again.
    bool Update(uint32_t now);
    // Whether there are figures to show yet.
    bool Shown() const { return !lines_.empty(); }
    // The lines shown: "FPS: 20.0", "CPU: 0.42 ms/frame", "Load: 0.8%".
    const std::vector<std::string>& Lines() const { return lines_; }

    // Where the overlay goes: the bottom left of `visible`, the part of
    // the screen the host shows (screen pixels).
    RECT Place(const RECT& visible) const;
    // The overlay over the screen: `patch` becomes the size of `place`,
    // the screen's pixels there darkened, the lines on them in white.
    void Compose(const gdi::Surface& screen, const RECT& place, gdi::Surface* patch) const;
    // Where the display server's copies of `moves` (in their order) took
    // the overlay's pixels at `place`: screen rectangles, clipped to the
    // moves' destinations, that the host sends from the screen again.
    static std::vector<RECT> MovedCopies(const RECT& place, const std::vector<gdi::Surface::Move>& moves);

    // The lines for these figures.
    static std::vector<std::string> Format(double framesPerSecond, double cpuMsPerFrame, double loadPercent);

private:
    double (*cpuMs_)();
    int scale_ = 1;
    std::vector<std::string> lines_;
    std::optional<uint32_t> since_;  // when the figures now counting began
    double cpuSince_ = 0;
    uint32_t frames_ = 0;
};

}  // namespace platform
