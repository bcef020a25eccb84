// fallback_main.cpp - the main() of the test programs for builds where
// the platform's own main library is not there yet: it does exactly what
// that main does, hand everything to the runner.
#include <windows.h>

#include "host/host.h"

int main(int argc, char** argv) { return platform::RunProgram(argc, argv, WinMain); }
