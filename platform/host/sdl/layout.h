// layout.h - how the platform's screen sits on the display: its size, the
// whole-number scale, where the scaled picture starts, and which part of
// the screen the window shows.
//
// Kept apart from the host so that the choice can be tested without a
// display.
#pragma once

#include <vector>

#include "host/host.h"

namespace platform::sdlhost {

struct Layout {
    int screenWidth = 640, screenHeight = 480;  // the platform's screen
    int scale = 1;                              // display pixels per platform pixel, each way
    int windowWidth = 640, windowHeight = 480;  // the SDL window
    int offsetX = 0, offsetY = 0;               // the picture's top left in the window
};

// The smallest screen the automatic scale leaves.
constexpr int kMinAutoWidth = 640, kMinAutoHeight = 480;
// The density the classic screens were drawn for, and the least that
// counts as high: twice it.
constexpr float kClassicDpi = 96, kHighDensityDpi = 192;

// The automatic scale (--scale=auto) for a display of that size and
// density (dots per inch; 0 when unknown): 1, so that a saver that shows
// the desktop shows it at its own resolution, except on a high-density
// display (192 dpi or more), where it is the whole number of display pixels
// nearest below dpi/96 a platform pixel, as far as that leaves a screen of
// at least 640x480. 1 for a recording (`record`): the clip keeps the
// display's size.
int AutoScale(int displayWidth, int displayHeight, float dpi, bool record);

// Full screen: the window covers the display. With --scale=auto (scale 0)
// the scale is AutoScale's; the screen is the display divided by the
// scale, and the few display pixels left over are shared out as a black
// border. --screen fixes the screen size instead, scaled as large as fits
// (or by --scale) and centred.
// Window: the screen is --screen (640x480 by default), times --scale (1 by
// default).
Layout ChooseLayout(int displayWidth, int displayHeight, float dpi, const HostOptions& options);

// What the window shows now: the layout, and the part of the platform's
// screen in it (all of it, or the program's windows' box in a window
// fitted to them, whose picture then starts at the window's top left).
struct View {
    Layout layout;
    RECT part{0, 0, 640, 480};
};

// Where a part of the screen lies on the monitor (relative to its top
// left) when the screen is laid out as `full` is: a window fitted to that
// part is placed there, so that what it shows of the desktop is what lies
// beneath it.
RECT PartOnDisplay(const Layout& full, const RECT& part);

// The monitors (their bounds, by SDL's display index) that are covered
// black while the saver runs on monitor `shown`: every other one that lies
// beside it. A monitor that overlaps it (a mirrored one, or a separate X
// screen, whose coordinates start at 0,0 as well) is left alone: a cover
// there would land on the saver's own monitor.
std::vector<int> MonitorsToCover(const std::vector<RECT>& monitors, int shown);

// The window pixel at the centre of a platform pixel (SetCursorPos).
POINT WindowPoint(const View& view, int x, int y);
// The platform pixel under a window position: divided by the scale, from
// the part's top left, kept on the screen.
POINT ScreenPoint(const View& view, int windowX, int windowY);

}  // namespace platform::sdlhost
