// probe.cpp - a test program that reports what its entry received.
//
// It prints one line "cmd=[TEXT] prev=N show=N" on stdout and writes the
// same into probe.ini (section "probe") of the profile directory, then
// acts on its command line: "hold" blocks until stdin closes (so a test
// can keep an instance running), "wait" runs an empty message loop until
// the platform ends the run, "exit N" returns N, anything else returns 0.
#include <windows.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

int PASCAL WinMain(HINSTANCE, HINSTANCE previous, LPSTR commandLine, int show) {
    std::printf("cmd=[%s] prev=%d show=%d\n", commandLine, previous != 0 ? 1 : 0, show);
    std::fflush(stdout);
    WritePrivateProfileString("probe", "cmd", commandLine, "probe.ini");
    WritePrivateProfileString("probe", "prev", previous ? "1" : "0", "probe.ini");
    if (std::strcmp(commandLine, "hold") == 0) {
        char c;
        while (read(0, &c, 1) > 0) {
        }
        return 0;
    }
    if (std::strcmp(commandLine, "wait") == 0) {
        MSG msg;
        while (GetMessage(&msg, 0, 0, 0)) DispatchMessage(&msg);
        return 0;
    }
    if (std::strncmp(commandLine, "exit ", 5) == 0) return std::atoi(commandLine + 5);
    return 0;
}
