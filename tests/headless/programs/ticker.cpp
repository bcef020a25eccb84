// ticker.cpp - a test program: a full-screen window that draws a block on
// each tick of a 50 ms timer and ends on a key press.
//
// Block i is drawn at x = 10 * (i mod 60), y = 10 * (i / 60 mod 40), 8 by 8
// pixels, in red, on the window's black background. When the window is
// destroyed it prints "ticks=N"; when SetTimer fails it prints "SetTimer
// failed" and ends with exit code 9.
#include <windows.h>

#include <cstdio>

namespace {

int g_ticks = 0;
bool g_timer = false;

LRESULT CALLBACK TickerProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_TIMER: {
            HDC hdc = GetDC(hwnd);
            HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
            RECT r;
            int x = 10 * (g_ticks % 60), y = 10 * (g_ticks / 60 % 40);
            SetRect(&r, x, y, x + 8, y + 8);
            FillRect(hdc, &r, red);
            DeleteObject(red);
            ReleaseDC(hwnd, hdc);
            ++g_ticks;
            return 0;
        }
        case WM_KEYDOWN: DestroyWindow(hwnd); return 0;
        case WM_DESTROY:
            if (g_timer) KillTimer(hwnd, 1);
            std::printf("ticks=%d\n", g_ticks);
            std::fflush(stdout);
            PostQuitMessage(0);
            return 0;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

}  // namespace

int PASCAL WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    WNDCLASS wc = {};
    wc.lpfnWndProc = TickerProc;
    wc.hInstance = instance;
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    wc.lpszClassName = "TickerClass";
    if (!RegisterClass(&wc)) return 8;
    HWND hwnd = CreateWindowEx(WS_EX_TOPMOST, "TickerClass", "Ticker", WS_POPUP | WS_VISIBLE, 0, 0,
                               GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), 0, 0, instance, nullptr);
    if (!hwnd) return 7;
    if (SetTimer(hwnd, 1, 50, nullptr) == 0) {
        std::printf("SetTimer failed\n");
        std::fflush(stdout);
        DestroyWindow(hwnd);
        MSG msg;
        while (GetMessage(&msg, 0, 0, 0)) DispatchMessage(&msg);
        return 9;
    }
    g_timer = true;
    MSG msg;
    while (GetMessage(&msg, 0, 0, 0)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    return static_cast<int>(msg.wParam);
}
