// host_screen.cpp - the screen made from the host (see host_screen.h).
#include "gdi/host_screen.h"

#include <utility>

#include "gdi/surface.h"

namespace platform {

void SetHost(std::unique_ptr<Host> host) {
    gdi::SetScreenChangeHook(nullptr);
    // The host before goes here, once the new one is in its place.
    ExchangeHost(std::move(host));
    Host* h = CurrentHost();
    if (!h) return;
    gdi::InitScreen(h->ScreenWidth(), h->ScreenHeight(), h->ScreenDepth());
    h->PaintDesktop(gdi::Screen());
    // What the desktop painted is not a change the program made.
    gdi::Screen().ClearDirty();
    gdi::SetScreenChangeHook([](gdi::Surface& screen, const RECT& changed) {
        if (Host* current = CurrentHost()) current->Drawn(screen, changed);
    });
}

}  // namespace platform
