// main.cpp - the entry of every program built on the platform.
//
// A program supplies WinMain as it would on the classic platform; this
// main() hands it and the command line to the runner, which parses the host
// switches, sets up the host and calls WinMain with the program's command
// text.
#include <windows.h>

#include "runner/run.h"

int main(int argc, char** argv) { return platform::RunProgram(argc, argv, &WinMain); }
