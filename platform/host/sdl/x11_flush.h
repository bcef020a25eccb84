// x11_flush.h - sending the requests Xlib holds before the host blocks on
// the X connection, without reading it.
#pragma once

namespace platform::sdlhost {

// `display` is the connection (Display*). Sends only when requests wait.
void FlushRequests(void* display);

}  // namespace platform::sdlhost
