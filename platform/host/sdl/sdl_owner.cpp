// sdl_owner.cpp - a window stacked above its owner's (see sdl_owner.h).
#include "host/sdl/sdl_owner.h"

#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cerrno>
#include <cstdlib>

#include "host/common/x11_error_trap.h"

namespace platform::sdlhost {

unsigned long NativeWindowId(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return 0;
    return info.info.x11.window;
}

void FollowOwner(SDL_Window* window) {
    const char* named = SDL_getenv(kOwnerVariable);
    if (!named || !*named) return;
    char* end = nullptr;
    errno = 0;
    const unsigned long owner = std::strtoul(named, &end, 0);
    if (errno != 0 || *end != '\0' || owner == 0) return;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    Display* display = info.info.x11.display;
    const Window self = info.info.x11.window;
    // The owner may be gone already (its program ended): a window the
    // server does not know leaves ours unowned.
    XErrorTrap trap(display);
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, owner, &attributes) || trap.Failed()) return;
    XSetTransientForHint(display, self, owner);
    Atom state = XInternAtom(display, "_NET_WM_STATE", False);
    Atom modal = XInternAtom(display, "_NET_WM_STATE_MODAL", False);
    XChangeProperty(display, self, state, XA_ATOM, 32, PropModeAppend, reinterpret_cast<unsigned char*>(&modal), 1);
    trap.Failed();
}

}  // namespace platform::sdlhost
