// headless_host.h - the host that runs programs without a display.
//
// The headless host keeps a virtual clock that starts at --clock (a fixed
// value by default, so that programs which seed from the clock repeat) and
// jumps straight to whatever the run loop sleeps until (the next due timer,
// script step or the time limit), so a minute of animation runs in a
// moment; being virtual, it gives every run a time limit (--for, 60 seconds
// by default). It has no real input: what the program receives comes from
// the script. Sounds and beeps are noted in the trace. Its limits: there is
// no real time at all, so a program that waits for something outside the
// platform (a file, a pipe) blocks the whole run; and nothing is shown,
// only recorded.
#pragma once

#include <memory>
#include <string>

#include "host/host.h"

namespace platform::headless {

// Makes the host for these switches; null with *error for a --display
// other than 0. The --desktop picture is the runner's (runner/picture_desktop.h).
std::unique_ptr<Host> MakeHeadlessHost(const HostOptions& options, std::string* error);

}  // namespace platform::headless
