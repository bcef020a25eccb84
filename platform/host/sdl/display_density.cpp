// display_density.cpp - a monitor's dots per inch (see display_density.h).
#include "host/sdl/display_density.h"

#include <X11/Xlib.h>

#include <cstring>

namespace platform::sdlhost {

float DisplayDpi(int display) {
    const char* driver = SDL_GetCurrentVideoDriver();
    // SDL_GetCurrentVideoDriver returns null while no video driver is initialised, so that is
    // tested before strcmp.
    if (!driver || std::strcmp(driver, "x11") != 0) return 0;
    float across = 0;
    if (SDL_GetDisplayDPI(display, nullptr, &across, nullptr) == 0 && across > 0) return across;
    // The fallback measures the default X screen, so `display` plays no part in it.
    Display* x = XOpenDisplay(nullptr);
    if (!x) return 0;
    const int screen = DefaultScreen(x);
    const int millimetres = DisplayWidthMM(x, screen);
    // For example, 1920 pixels over 508 mm give 1920 * 25.4 / 508 = 96.
    if (millimetres > 0) across = static_cast<float>(DisplayWidth(x, screen)) * 25.4f / static_cast<float>(millimetres);
    XCloseDisplay(x);
    return across;
}

}  // namespace platform::sdlhost
