// main.cpp - the entry of every program built on the platform.
//
// A program supplies WinMain as it would on the classic platform; this
// main() hands it and the command line to the runner, which parses the host
// switches, sets up the host and calls WinMain with the program's command
// text.
#include <windows.h>

#include "runner/run.h"
#ifdef __EMSCRIPTEN__
#include "host/web/web_host.h"
#endif

int main(int argc, char** argv) {
    const int status = platform::RunProgram(argc, argv, &WinMain);
#ifdef __EMSCRIPTEN__
    // The page hears the status: a program that waited returns to no one.
    platform::webhost::ProgramEnded(status);
#endif
    return status;
}
