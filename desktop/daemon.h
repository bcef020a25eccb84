// daemon.h - kelvo-desktop --daemon: the idle watch, which starts the
// chosen saver when the X11 display has had no input for the delay.
#pragma once

#include "desktop.h"

namespace desktop {

// Watches the display until SIGTERM or SIGINT; the exit status (main.cpp's
// usage lists them).
int RunDaemon(const Options& options);

}  // namespace desktop
