// run.h - the platform's whole run of a program (run.cpp).
#pragma once

#include <windows.h>

namespace platform {

// Called by the main() that every program links (platform/main): parses
// the host switches, sets up the host, the instance lock, trace and faults,
// calls the program's entry and returns its exit code or one of the
// runner's statuses (host/host.h).
using WinMainProc = int (*)(HINSTANCE, HINSTANCE, LPSTR, int);
int RunProgram(int argc, char** argv, WinMainProc winMain);

}  // namespace platform
