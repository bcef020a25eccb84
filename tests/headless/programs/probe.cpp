// probe.cpp - a test program that reports what its entry received.
//
// It prints one line "cmd=[TEXT] prev=N show=N" on stdout and writes the
// same into probe.ini (section "probe") of the profile directory, then
// acts on its command line: "hold" blocks until stdin closes (so a test
// can keep an instance running), "wait" runs an empty message loop until
// the platform ends the run and prints "time=MS" (GetCurrentTime), "spin"
// does the same polling with PeekMessage, "sound" plays a tenth of a second of a WAVE
// image synchronously and prints "played=N", "exit N" returns N, anything
// else returns 0.
#include <windows.h>
#include <mmsystem.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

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
        std::printf("time=%lu\n", static_cast<unsigned long>(GetCurrentTime()));
        std::fflush(stdout);
        return 0;
    }
    if (std::strcmp(commandLine, "spin") == 0) {
        // Polls for messages without ever waiting, as a busy program does.
        for (;;) {
            MSG msg;
            if (!PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) continue;
            if (msg.message == WM_QUIT) break;
            DispatchMessage(&msg);
        }
        std::printf("time=%lu\n", static_cast<unsigned long>(GetCurrentTime()));
        std::fflush(stdout);
        return 0;
    }
    if (std::strcmp(commandLine, "sound") == 0) {
        // 8000 samples a second, mono, 8 bits: 800 bytes last 100 ms.
        std::string wave = "RIFF";
        auto put32 = [&](uint32_t v) {
            for (int i = 0; i < 4; ++i) wave += static_cast<char>((v >> (8 * i)) & 0xFF);
        };
        put32(36 + 800);
        wave += "WAVEfmt ";
        put32(16);
        wave += std::string("\x01\x00\x01\x00", 4);
        put32(8000);
        put32(8000);
        wave += std::string("\x01\x00\x08\x00", 4);
        wave += "data";
        put32(800);
        for (int i = 0; i < 800; ++i) wave += static_cast<char>(i % 16 < 8 ? 0x40 : 0xC0);
        BOOL played = sndPlaySound(wave.data(), SND_MEMORY | SND_SYNC);
        std::printf("played=%d\n", played ? 1 : 0);
        std::fflush(stdout);
        return 0;
    }
    if (std::strncmp(commandLine, "exit ", 5) == 0) return std::atoi(commandLine + 5);
    return 0;
}
