// display_density.h - how dense a monitor's pixels are, for the automatic
// scale (layout.h, AutoScale).
#pragma once

#include <SDL.h>

namespace platform::sdlhost {

// Monitor `display`'s dots per inch, across: what SDL reads from the
// monitor's physical size, or on X11, where it has none (Xvfb, some
// drivers), the X screen's own (its pixels over its size in millimetres).
// 0 when neither is known, and on Wayland, where the compositor scales a
// window for a high-density output itself.
float DisplayDpi(int display);

}  // namespace platform::sdlhost
