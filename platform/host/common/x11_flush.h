// x11_flush.h - sending the requests Xlib holds without reading the X
// connection, for the hosts on X11.
//
// XFlush (and XPending, XEventsQueued) look for events after they send, so
// each reads the connection, usually to find nothing; a host that sends a
// frame and then sleeps on the connection would read it three or four times
// a tick. Sending alone leaves the one read to the wake that finds the
// connection readable.
#pragma once

// Xlib's connection, declared here so that a host's header need not bring
// in Xlib's macros.
struct _XDisplay;

namespace platform {

// Sends what Xlib holds for `display`, if anything, and reads nothing.
void FlushRequests(_XDisplay* display);

}  // namespace platform
