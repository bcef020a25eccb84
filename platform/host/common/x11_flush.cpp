// x11_flush.cpp - sending what Xlib holds, and nothing more (see
// x11_flush.h). Apart from the rest of the hosts: Xlib's internal header,
// which says whether requests wait in its buffer and has the send alone,
// does not go with the platform's own windows.h.
#include "host/common/x11_flush.h"

#include <X11/Xlib.h>
#include <X11/Xlibint.h>

namespace platform {

void FlushRequests(_XDisplay* display) {
    // What XFlush does before it reads (libX11 exports it for the
    // extension libraries).
    if (display->bufptr != display->buffer) _XSend(display, nullptr, 0);
}

}  // namespace platform
