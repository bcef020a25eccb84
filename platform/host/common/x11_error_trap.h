// x11_error_trap.h - catching the errors the X server reports for a
// stretch of requests, instead of Xlib's default handler ending the
// process: for a host on X11 and the desktop capture. Built only where Xlib
// is there.
#pragma once

#include <X11/Xlib.h>

namespace platform {

// While a trap stands, an error of a request on its display is noted by it
// and goes no further. Traps nest, each in the scope of the one before (a
// host's trap for its whole run, a trap around one request inside it): an
// error goes to the innermost trap on its display. Where no trap is on the
// error's display, it is dropped.
class XErrorTrap {
public:
    // Syncs first, so that no error of a request made before is taken for
    // one of those that follow, then installs the trap. `watched`: a
    // window the trap watches for its end (Gone).
    explicit XErrorTrap(Display* display, XID watched = 0);
    // Puts back the handler there was before. Makes no request, so a trap
    // may outlive its connection.
    ~XErrorTrap();
    XErrorTrap(const XErrorTrap&) = delete;
    XErrorTrap& operator=(const XErrorTrap&) = delete;

    // Syncs, then whether a request made since the trap was installed
    // failed.
    bool Failed();
    // Without a request: whether a request on the watched window failed
    // because the window is no more (BadWindow, BadDrawable).
    bool Gone() const { return gone_; }

private:
    static int Note(Display* display, XErrorEvent* event);

    Display* display_;
    XID watched_;
    XErrorHandler previous_;
    XErrorTrap* outer_;
    bool failed_ = false;
    bool gone_ = false;
};

}  // namespace platform
