// layout.cpp - the screen's size and scale on the display (see layout.h).
#include "host/sdl/layout.h"

#include <algorithm>

namespace platform::sdlhost {

// Fits the platform's screen to a display and converts between screen and window pixels.
// ChooseLayout settles the scale, from the options or from AutoScale, and derives sizes and
// offsets from it; the point and rectangle functions only read a Layout and keep no state.
// WindowPoint and ScreenPoint are opposites and must change together.
int AutoScale(int displayWidth, int displayHeight, float dpi, bool record) {
    if (record || !(dpi >= kHighDensityDpi)) return 1;
    const int dense = static_cast<int>(dpi / kClassicDpi);
    // 3840x2160 at 192 dpi gives min(2, 6, 4) = 2. A display narrower than 640 or lower than 480
    // divides to 0, which the outer max lifts to 1.
    return std::max(1, std::min({dense, displayWidth / kMinAutoWidth, displayHeight / kMinAutoHeight}));
}

Layout ChooseLayout(int displayWidth, int displayHeight, float dpi, const HostOptions& options) {
    Layout l;
    displayWidth = std::max(displayWidth, 1);
    displayHeight = std::max(displayHeight, 1);
    if (options.window) {
        l.screenWidth = std::max(options.width, 1);
        l.screenHeight = std::max(options.height, 1);
        l.scale = std::max(options.scale, 1);
        l.windowWidth = l.screenWidth * l.scale;
        l.windowHeight = l.screenHeight * l.scale;
        return l;
    }
    l.windowWidth = displayWidth;
    l.windowHeight = displayHeight;
    if (options.screenGiven) {
        l.screenWidth = std::max(options.width, 1);
        l.screenHeight = std::max(options.height, 1);
        int fits = std::max(1, std::min(displayWidth / l.screenWidth, displayHeight / l.screenHeight));
        l.scale = options.scale > 0 ? options.scale : fits;
    } else {
        l.scale =
            options.scale > 0 ? options.scale : AutoScale(displayWidth, displayHeight, dpi, !options.record.empty());
        l.screenWidth = std::max(1, displayWidth / l.scale);
        l.screenHeight = std::max(1, displayHeight / l.scale);
    }
    // At scale 4 a width of 1366 gives a 341 pixel screen with 2 pixels over, so offsetX is 1. A
    // scale too large for the display makes the difference negative: the offset stays 0.
    l.offsetX = std::max(0, (displayWidth - l.screenWidth * l.scale) / 2);
    l.offsetY = std::max(0, (displayHeight - l.screenHeight * l.scale) / 2);
    return l;
}

RECT PartOnDisplay(const Layout& full, const RECT& part) {
    const int s = full.scale;
    return RECT{full.offsetX + part.left * s, full.offsetY + part.top * s, full.offsetX + part.right * s,
                full.offsetY + part.bottom * s};
}

std::vector<int> MonitorsToCover(const std::vector<RECT>& monitors, int shown) {
    std::vector<int> covered;
    if (shown < 0 || static_cast<size_t>(shown) >= monitors.size()) return covered;
    const RECT& s = monitors[static_cast<size_t>(shown)];
    for (size_t i = 0; i < monitors.size(); ++i) {
        const RECT& m = monitors[i];
        // Right and bottom edges are exclusive, so monitors that only touch (0 to 1920 and 1920 to
        // 3840) count as apart.
        bool apart = m.right <= s.left || m.left >= s.right || m.bottom <= s.top || m.top >= s.bottom;
        if (static_cast<int>(i) != shown && apart && m.right > m.left && m.bottom > m.top)
            covered.push_back(static_cast<int>(i));
    }
    return covered;
}

POINT WindowPoint(const View& view, int x, int y) {
    const Layout& l = view.layout;
    int s = l.scale;
    return POINT{l.offsetX + (x - view.part.left) * s + s / 2, l.offsetY + (y - view.part.top) * s + s / 2};
}

POINT ScreenPoint(const View& view, int windowX, int windowY) {
    const Layout& l = view.layout;
    // Rounds down, where plain division rounds towards zero: at scale 3, -1 becomes -1 and not 0,
    // so a point just left of the part is not taken for its first column.
    auto down = [s = l.scale](int v) { return v >= 0 ? v / s : -((-v + s - 1) / s); };
    int x = down(windowX - l.offsetX) + view.part.left, y = down(windowY - l.offsetY) + view.part.top;
    return POINT{std::clamp(x, 0, l.screenWidth - 1), std::clamp(y, 0, l.screenHeight - 1)};
}

}  // namespace platform::sdlhost
