// defproc.cpp - DefaultSaverProc, the default behaviour of the saver window:
// input ends the saver (asking for the password first when it is
// protected), small mouse jitter does not, the pointer stays hidden, and
// the window keeps the activation while no close attempt runs.
//
// The prompt is a modal dialog that runs inside a close attempt, so this
// procedure is re-entered while it is up; CloseGate keeps those nested
// calls from opening a second prompt.
#include "scrnsave.h"

namespace {

BOOL MouseArmed;
struct {
    INT16 x, y;
} ArmPosition;
BOOL CloseGate;

INT16 Magnitude(INT16 value) { return static_cast<INT16>(value < 0 ? -value : value); }

// The summed distance of the pointer from ArmPosition, in 16-bit arithmetic.
INT16 DistanceFromArm() {
    POINT p;
    GetCursorPos(&p);
    INT16 dx = static_cast<INT16>(static_cast<INT16>(p.x) - ArmPosition.x);
    INT16 dy = static_cast<INT16>(static_cast<INT16>(p.y) - ArmPosition.y);
    return static_cast<INT16>(Magnitude(dx) + Magnitude(dy));
}

LRESULT CloseAttempt(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (CloseGate) return 0;
    CloseGate = TRUE;
    if (AskPasswordToClose(SaverWindow)) {
        PostMessage(hwnd, WM_CLOSE, 0, 0);
    } else {
        CloseGate = FALSE;
        SetFocus(hwnd);
        if (message == WM_MOUSEMOVE) MouseArmed = FALSE;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

// A mouse move, or a deactivation handled as one.
LRESULT PointerMoved(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!MouseArmed) {
        POINT p;
        GetCursorPos(&p);
        ArmPosition.x = static_cast<INT16>(p.x);
        ArmPosition.y = static_cast<INT16>(p.y);
        MouseArmed = TRUE;
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
    if (DistanceFromArm() > 3) return CloseAttempt(hwnd, message, wParam, lParam);
    return DefWindowProc(hwnd, message, wParam, lParam);
}

// Moves the pointer one pixel away and most of the way back, so that the
// platform sees the pointer move before the saver closes.
void NudgePointer() {
    POINT p;
    GetCursorPos(&p);
    p.x += 1;
    p.y += 1;
    SetCursorPos(p.x, p.y);
    POINT q;
    GetCursorPos(&q);
    if (q.x != p.x && q.y != p.y) p.x -= 2;
    p.y -= 2;
    SetCursorPos(p.x, p.y);
}

}  // namespace

extern "C" LRESULT DefaultSaverProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_DESTROY: PostQuitMessage(0); break;
        case WM_ACTIVATE:
        case WM_ACTIVATEAPP:
            if (wParam == 0) return PointerMoved(hwnd, message, wParam, lParam);
            break;
        case WM_SETCURSOR: SetCursor(0); break;
        case WM_NCACTIVATE:
            if (wParam == 0 && !CloseGate) return FALSE;
            break;
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN: return CloseAttempt(hwnd, message, wParam, lParam);
        case WM_SYSCOMMAND:
            if (wParam == SC_SCREENSAVE || wParam == SC_CLOSE) return 0;
            break;
        case WM_MOUSEMOVE: return PointerMoved(hwnd, message, wParam, lParam);
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN: NudgePointer(); return CloseAttempt(hwnd, message, wParam, lParam);
        default: break;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}
