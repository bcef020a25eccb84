// wayland_seat.cpp - looking for a seat among the compositor's globals (see
// wayland_seat.h).
#include "host/sdl/wayland_seat.h"

#include <wayland-client.h>

#include <cstring>

namespace platform::sdlhost {
namespace {

// Asks over a short-lived connection of its own: the registry announces each global to the
// listener, which sets the caller's bool through the data pointer when the interface is wl_seat,
// and the connection is closed before the answer is returned.
void Global(void* data, wl_registry* /*registry*/, uint32_t /*name*/, const char* interface, uint32_t /*version*/) {
    if (std::strcmp(interface, wl_seat_interface.name) == 0) *static_cast<bool*>(data) = true;
}
// Empty but present, since libwayland aborts on an event whose listener entry is null.
void GlobalRemoved(void* /*data*/, wl_registry* /*registry*/, uint32_t /*name*/) {}

constexpr wl_registry_listener kListener = {Global, GlobalRemoved};

}  // namespace

bool WaylandSeatThere(std::string* why) {
    wl_display* display = wl_display_connect(nullptr);
    if (!display) {
        *why = "cannot connect to the compositor";
        return false;
    }
    bool seat = false;
    wl_registry* registry = wl_display_get_registry(display);
    if (registry) {
        wl_registry_add_listener(registry, &kListener, &seat);
        // Globals arrive as events, so seat stays false until this round trip dispatches them;
        // without it the answer would be no every time.
        wl_display_roundtrip(display);
        wl_registry_destroy(registry);
    }
    wl_display_disconnect(display);
    if (!seat) *why = "the compositor offers no seat (no keyboard or pointer)";
    return seat;
}

}  // namespace platform::sdlhost
