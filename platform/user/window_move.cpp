// window_move.cpp - moving a top-level window as the user does: by a press
// on its caption, the window following the pointer until the button is
// let go, or from its system menu's Move, with the arrow keys until Enter
// (Escape puts it back where it was; a click ends it too). The loop is
// its own, as the classic one is (the message filter hears MSGF_MOVE);
// messages for other windows are dispatched meanwhile.
//
// The window moves at once with each step, and stays where part of its
// caption can still be reached: its top on the screen, at least a corner
// of it left and right.
#include "user/user_internal.h"
#include "user/user_state.h"

namespace platform::user {

namespace {

constexpr int kKeyStep = 8;     // pixels an arrow key moves the window
constexpr int kKeepShown = 32;  // of the caption, at the screen's sides

// Where the window's top-left corner may go.
POINT Kept(const RECT& start, int dx, int dy) {
    const int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
    const int width = start.right - start.left;
    const int x = std::clamp<int>(start.left + dx, kKeepShown - width, std::max(0, sw - kKeepShown));
    const int y = std::clamp<int>(start.top + dy, 0, std::max(0, sh - CaptionHeight()));
    return POINT{x, y};
}

void MoveTo(HWND hwnd, POINT at) {
    const Window* w = WindowOf(hwnd);
    if (!w || (w->window.left == at.x && w->window.top == at.y)) return;
    SetWindowPos(hwnd, 0, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    UpdateWindow(hwnd);
}

}  // namespace

void TrackMove(HWND hwnd, bool byMouse) {
    static bool moving = false;
    Window* w = WindowOf(hwnd);
    if (moving || !w || !IsTopLevel(*w) || !IsReallyVisible(*w)) return;
    moving = true;
    const RECT start = w->window;
    const DWORD pressed = GetMessagePos();
    const POINT grab{static_cast<int16_t>(LOWORD(pressed)), static_cast<int16_t>(HIWORD(pressed))};
    POINT keys{0, 0};  // how far the arrow keys moved it
    SetCapture(hwnd);
    EnterModal(MSGF_MOVE);
    bool quit = false;
    WPARAM quitCode = 0;
    for (bool done = false; !done && IsWindow(hwnd);) {
        MSG msg{};
        const ModalNext next = NextModalMessage(&msg, MSGF_MOVE);
        if (next == ModalNext::Quit) {
            quit = true;
            quitCode = msg.wParam;
            break;
        }
        if (next == ModalNext::Filtered) continue;
        switch (msg.message) {
            case WM_MOUSEMOVE:
                if (byMouse) MoveTo(hwnd, Kept(start, msg.pt.x - grab.x, msg.pt.y - grab.y));
                break;
            case WM_LBUTTONUP: done = byMouse; break;
            case WM_LBUTTONDOWN:
            case WM_RBUTTONDOWN: done = !byMouse; break;
            case WM_KEYDOWN:
            case WM_SYSKEYDOWN:
                switch (msg.wParam) {
                    case VK_LEFT: keys.x -= kKeyStep; break;
                    case VK_RIGHT: keys.x += kKeyStep; break;
                    case VK_UP: keys.y -= kKeyStep; break;
                    case VK_DOWN: keys.y += kKeyStep; break;
                    case VK_RETURN: done = true; break;
                    case VK_ESCAPE:
                        MoveTo(hwnd, POINT{start.left, start.top});
                        done = true;
                        break;
                    default: break;
                }
                if (!done && !byMouse) {
                    const POINT at = Kept(start, keys.x, keys.y);
                    keys = POINT{at.x - start.left, at.y - start.top};
                    MoveTo(hwnd, at);
                }
                break;
            default:
                if (!(msg.message >= WM_MOUSEMOVE && msg.message <= WM_MBUTTONDBLCLK) &&
                    !(msg.message >= WM_KEYFIRST && msg.message <= WM_KEYLAST))
                    DispatchMessage(&msg);
                break;
        }
    }
    LeaveModal();
    if (GetCapture() == hwnd) ReleaseCapture();
    moving = false;
    if (quit) PostQuitMessage(static_cast<int>(quitCode));
}

}  // namespace platform::user
