// dialog.cpp - a test program for the display host: only a captioned
// popup, as a saver's settings mode shows, and no full-screen window.
//
// The popup (WS_POPUP | WS_CAPTION) is 300x200 at (100,80); its client area
// is blue with a red square (10,10)-(20,20). At start it prints "client X,Y"
// (the client area's top left on the screen). A left click prints "click
// X,Y" in client coordinates and puts up a second, green 50x40 popup at
// (20,20), outside the first, which a click of its own closes again; the
// next click on the first puts up a black full-screen popup. The B key
// beeps (MessageBeep). On WM_DESTROY of the dialog the program prints
// "destroyed" and ends with exit code 0.
#include <windows.h>

#include <cstdio>

namespace {

HWND g_dialog = 0;
HWND g_green = 0;
HINSTANCE g_instance = 0;
int g_clicks = 0;

void Fill(HDC hdc, int l, int t, int r, int b, COLORREF colour) {
    HBRUSH brush = CreateSolidBrush(colour);
    RECT rect;
    SetRect(&rect, l, t, r, b);
    FillRect(hdc, &rect, brush);
    DeleteObject(brush);
}

LRESULT CALLBACK DialogProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC hdc = BeginPaint(hwnd, &ps);
            if (hwnd == g_dialog) Fill(hdc, 10, 10, 20, 20, RGB(255, 0, 0));
            EndPaint(hwnd, &ps);
            return 0;
        }
        case WM_LBUTTONDOWN:
            if (hwnd == g_green) {
                DestroyWindow(hwnd);
                g_green = 0;
                return 0;
            }
            if (hwnd != g_dialog) return 0;
            std::printf("click %d,%d\n", LOWORD(lParam), HIWORD(lParam));
            std::fflush(stdout);
            if (++g_clicks == 1)
                g_green = CreateWindowEx(0, "GreenClass", "", WS_POPUP | WS_VISIBLE, 20, 20, 50, 40, hwnd, 0,
                                         g_instance, nullptr);
            else if (g_clicks == 2)
                CreateWindowEx(WS_EX_TOPMOST, "BlackClass", "", WS_POPUP | WS_VISIBLE, 0, 0,
                               GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), hwnd, 0, g_instance,
                               nullptr);
            return 0;
        case WM_KEYDOWN:
            if (wParam == 'B') MessageBeep(0);
            return 0;
        case WM_DESTROY:
            if (hwnd != g_dialog) return 0;
            std::printf("destroyed\n");
            std::fflush(stdout);
            PostQuitMessage(0);
            return 0;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

bool Register(HINSTANCE instance, const char* name, COLORREF colour) {
    WNDCLASS wc = {};
    wc.lpfnWndProc = DialogProc;
    wc.hInstance = instance;
    wc.hbrBackground = CreateSolidBrush(colour);
    wc.lpszClassName = name;
    return RegisterClass(&wc) != 0;
}

}  // namespace

int PASCAL WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    g_instance = instance;
    if (!Register(instance, "DialogClass", RGB(0, 0, 255)) || !Register(instance, "GreenClass", RGB(0, 255, 0)) ||
        !Register(instance, "BlackClass", RGB(0, 0, 0)))
        return 8;
    g_dialog = CreateWindowEx(0, "DialogClass", "Settings", WS_POPUP | WS_CAPTION | WS_VISIBLE, 100, 80, 300, 200, 0, 0,
                              instance, nullptr);
    if (!g_dialog) return 7;
    POINT origin = {0, 0};
    ClientToScreen(g_dialog, &origin);
    std::printf("client %d,%d\n", origin.x, origin.y);
    std::fflush(stdout);
    MSG msg;
    while (GetMessage(&msg, 0, 0, 0)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    return static_cast<int>(msg.wParam);
}
