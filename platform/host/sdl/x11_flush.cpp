// x11_flush.cpp - sending what Xlib holds, and nothing more (see
// x11_flush.h). Apart from the rest of the host: Xlib's internal header,
// which says whether requests wait in its buffer, does not go with the
// platform's own windows.h.
#include "host/sdl/x11_flush.h"

#include <X11/Xlib.h>
#include <X11/Xlibint.h>

namespace platform::sdlhost {

void FlushRequests(void* display) {
    auto* d = static_cast<Display*>(display);
    // XFlush reads the connection as well, twice, to find nothing.
    if (d->bufptr != d->buffer) XFlush(d);
}

}  // namespace platform::sdlhost
