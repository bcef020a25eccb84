// x11_error_trap.cpp - catching X errors (see x11_error_trap.h).
#include "host/common/x11_error_trap.h"

namespace platform {
namespace {

// Xlib's error handler is the process's: the traps that stand, innermost
// first, are a list through their outer_.
XErrorTrap* g_innermost = nullptr;

}  // namespace

XErrorTrap::XErrorTrap(Display* display, XID watched) : display_(display), watched_(watched) {
    XSync(display_, False);
    previous_ = XSetErrorHandler(&XErrorTrap::Note);
    outer_ = g_innermost;
    g_innermost = this;
}

XErrorTrap::~XErrorTrap() {
    XSetErrorHandler(previous_);
    g_innermost = outer_;
}

bool XErrorTrap::Failed() {
    XSync(display_, False);
    return failed_;
}

int XErrorTrap::Note(Display* display, XErrorEvent* event) {
    for (XErrorTrap* trap = g_innermost; trap; trap = trap->outer_) {
        if (trap->display_ != display) continue;
        trap->failed_ = true;
        if (trap->watched_ && event->resourceid == trap->watched_ &&
            (event->error_code == BadWindow || event->error_code == BadDrawable))
            trap->gone_ = true;
        break;
    }
    return 0;
}

}  // namespace platform
