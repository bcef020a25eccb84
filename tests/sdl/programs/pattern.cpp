// pattern.cpp - a test program for the display host: a topmost full-screen
// window with a known picture, a pointer warp and a small animation, that
// ends on a key press.
//
// The picture, on the window's black background: a green bar (0,0)-(40,4)
// and a red square (20,20)-(30,30). At start the pointer is moved to
// (100,60). Every 100 ms a white 4x4 block moves one step along the row
// y = 40 (x = 4 * step mod 400), wiping the one before. On WM_DESTROY the
// program prints "destroyed ticks=N" and ends with exit code 0.
#include <windows.h>

#include <cstdio>

namespace {

int g_ticks = 0;
bool g_timer = false;

void Fill(HDC hdc, int l, int t, int r, int b, COLORREF colour) {
    HBRUSH brush = CreateSolidBrush(colour);
    RECT rect;
    SetRect(&rect, l, t, r, b);
    FillRect(hdc, &rect, brush);
    DeleteObject(brush);
}

LRESULT CALLBACK PatternProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC hdc = BeginPaint(hwnd, &ps);
            Fill(hdc, 0, 0, 40, 4, RGB(0, 255, 0));
            Fill(hdc, 20, 20, 30, 30, RGB(255, 0, 0));
            EndPaint(hwnd, &ps);
            return 0;
        }
        case WM_TIMER: {
            HDC hdc = GetDC(hwnd);
            int x = 4 * (g_ticks % 100);
            Fill(hdc, 0, 40, 400, 44, RGB(0, 0, 0));
            Fill(hdc, x, 40, x + 4, 44, RGB(255, 255, 255));
            ReleaseDC(hwnd, hdc);
            ++g_ticks;
            return 0;
        }
        case WM_KEYDOWN: DestroyWindow(hwnd); return 0;
        case WM_DESTROY:
            if (g_timer) KillTimer(hwnd, 1);
            std::printf("destroyed ticks=%d\n", g_ticks);
            std::fflush(stdout);
            PostQuitMessage(0);
            return 0;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

}  // namespace

int PASCAL WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    WNDCLASS wc = {};
    wc.lpfnWndProc = PatternProc;
    wc.hInstance = instance;
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    wc.lpszClassName = "PatternClass";
    if (!RegisterClass(&wc)) return 8;
    HWND hwnd = CreateWindowEx(WS_EX_TOPMOST, "PatternClass", "Pattern", WS_POPUP | WS_VISIBLE, 0, 0,
                               GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), 0, 0, instance, nullptr);
    if (!hwnd) return 7;
    SetCursorPos(100, 60);
    g_timer = SetTimer(hwnd, 1, 100, nullptr) != 0;
    MSG msg;
    while (GetMessage(&msg, 0, 0, 0)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    return static_cast<int>(msg.wParam);
}
