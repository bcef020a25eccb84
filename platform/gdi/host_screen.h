// host_screen.h - the platform's screen made from the host of the run.
#pragma once

#include <memory>

#include "host/host.h"

namespace platform {

// Installs the host (CurrentHost); GDI then builds its screen surface from
// the host's size and depth (gdi::InitScreen), has the host paint the
// desktop on it, and points the screen's change hook at Host::Drawn.
// Passing null tears down: the host before goes, and the screen is left as
// it was.
void SetHost(std::unique_ptr<Host> host);

}  // namespace platform
