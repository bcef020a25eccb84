// kelvofx.cpp - the shared effects library every saver program loads: the
// screen-clear transitions of BLACKOUT, the family's warning box MY_PRINT
// and the about box behind every settings dialog's About... button.
//
// The library keeps nothing between calls but its instance handle, which
// its start-up entry stores when the platform loads it. The transitions
// have no delay of their own: each runs as fast as drawing goes.
#include "kelvofx.h"

namespace {

HINSTANCE LibraryInstance;

const char kFamilyCaption[] = "Kelvo's Screen Savers";

// The pixels the picture moves per step of the two wipes.
constexpr int kWipeRightStep = 16;
constexpr int kWipeDownStep = 32;

void OpaqueFill(HDC hdc, int left, int top, int right, int bottom) {
    RECT rect = {left, top, right, bottom};
    ExtTextOut(hdc, 0, 0, ETO_OPAQUE, &rect, NULL, 0, NULL);
}

// 1: the picture moves right 16 pixels per step; black enters at the left.
void WipeRight(HDC hdc, int width, int height) {
    RECT area = {0, 0, width, height};
    for (int moved = 0; moved < width; moved += kWipeRightStep) {
        ScrollDC(hdc, kWipeRightStep, 0, &area, &area, 0, NULL);
        OpaqueFill(hdc, 0, 0, kWipeRightStep, height);
    }
}

// 2: the picture moves down 32 pixels per step; black enters at the top.
void WipeDown(HDC hdc, int width, int height) {
    RECT area = {0, 0, width, height};
    for (int moved = 0; moved < height; moved += kWipeDownStep) {
        ScrollDC(hdc, 0, kWipeDownStep, &area, &area, 0, NULL);
        OpaqueFill(hdc, 0, 0, width, kWipeDownStep);
    }
}

// 3: one-pixel black frames from the edges towards the centre.
void CloseIn(HDC hdc, int width, int height) {
    SelectObject(hdc, GetStockObject(NULL_BRUSH));
    int left = 0, top = 0, right = width, bottom = height;
    while (right > left && bottom > top) {
        Rectangle(hdc, left, top, right, bottom);
        ++left;
        ++top;
        --right;
        --bottom;
    }
    SelectObject(hdc, GetStockObject(BLACK_BRUSH));
}

// 4: one-pixel black frames from the centre out, until every edge is
// reached or passed.
void OpenOut(HDC hdc, int width, int height) {
    SelectObject(hdc, GetStockObject(NULL_BRUSH));
    int left = width / 2, top = height / 2, right = width / 2, bottom = height / 2;
    while (left > 0 || right < width || bottom < height || top > 0) {
        Rectangle(hdc, left, top, right, bottom);
        --left;
        --top;
        ++right;
        ++bottom;
    }
    SelectObject(hdc, GetStockObject(BLACK_BRUSH));
}

}  // namespace

extern "C" {

// The library's start-up entry and exit procedure, handed to the platform
// through the module definition. Hidden, so that only this library's own
// module definition refers to them.
__attribute__((visibility("hidden"))) int LibMain(HINSTANCE instance, WORD /*dataSegment*/, WORD /*heapSize*/,
                                                  LPSTR /*commandLine*/) {
    LibraryInstance = instance;
    return 1;
}

__attribute__((visibility("hidden"))) int WEP(int /*exitType*/) { return 1; }

void BLACKOUT(ScreenClearType type, HWND window, INT16 width, INT16 height) {
    HDC hdc = GetDC(window);
    SetBkColor(hdc, RGB(0, 0, 0));
    SelectObject(hdc, GetStockObject(BLACK_BRUSH));
    SelectObject(hdc, GetStockObject(BLACK_PEN));
    switch (type) {
        case 1: WipeRight(hdc, width, height); break;
        case 2: WipeDown(hdc, width, height); break;
        case 3: CloseIn(hdc, width, height); break;
        case 4: OpenOut(hdc, width, height); break;
        default: OpaqueFill(hdc, 0, 0, width, height); break;
    }
    ReleaseDC(window, hdc);
}

void MY_PRINT(HWND owner, LPCSTR text) {
    if (owner) MessageBox(owner, text, kFamilyCaption, MB_SYSTEMMODAL | MB_ICONEXCLAMATION);
}

INT16 SHOWABOUT(HWND owner, LPCSTR versionLine) {
    return static_cast<INT16>(
        DialogBoxParam(LibraryInstance, MAKEINTRESOURCE(2000), owner, ABOUT, reinterpret_cast<LPARAM>(versionLine)));
}

BOOL ABOUT(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG: SendDlgItemMessage(dialog, 2005, WM_SETTEXT, 0, lParam); return TRUE;
        case WM_COMMAND:
            // Escape sends Cancel; Enter sends 1, which does nothing here.
            if (wParam == IDCANCEL) EndDialog(dialog, 0);
            return TRUE;
        default: return FALSE;
    }
}

}  // extern "C"
