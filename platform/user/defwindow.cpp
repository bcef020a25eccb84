// defwindow.cpp - DefWindowProc with the classic defaults.
//
// The defaults are the ones programs of the classic platform count on:
// WM_CLOSE destroys the window, WM_ERASEBKGND fills with the class brush,
// WM_PAINT validates, WM_SETCURSOR shows the class cursor (a child asks its
// parent first; none hides the pointer), WM_ACTIVATE gives the window the
// focus, WM_NCACTIVATE redraws the caption and agrees, Alt+F4 and the
// system menu's Close send WM_CLOSE. A press on the caption moves the
// window (SC_MOVE); a press on the system-menu box, or Alt+Space, opens
// the system menu (SC_MOUSEMENU, SC_KEYMENU), whose choice comes back as
// WM_SYSCOMMAND.
#include "gdi/gdi_internal.h"
#include "user/user_internal.h"
#include "user/user_state.h"

namespace platform::user {

namespace {

// Returns 1 when the background was filled and 0 when the class has no usable brush; that becomes
// the answer to WM_ERASEBKGND.
LRESULT EraseWithClassBrush(Window& w, HDC hdc) {
    if (!w.cls) return 0;
    // Moves the client area to the origin of its own coordinates: left 10 and right 210 become 0
    // and 200.
    RECT r{0, 0, w.client.right - w.client.left, w.client.bottom - w.client.top};
    if (w.cls->brushColour >= 0) {
        // FillRect takes a system colour as its index plus one, which keeps index 0 apart from a
        // null brush.
        FillRect(hdc, &r, static_cast<HBRUSH>(w.cls->brushColour + 1));
        return 1;
    }
    HBRUSH brush = w.cls->brush;
    if (KindOf(brush) != Kind::Brush) return 0;
    if (brush <= COLOR_BTNHIGHLIGHT + 1) {
        // A brush handle whose value FillRect would read as COLOR_x + 1 is
        // filled through a copy of it.
        LOGBRUSH log{};
        GetObject(brush, sizeof log, &log);
        HBRUSH copy = CreateBrushIndirect(&log);
        FillRect(hdc, &r, copy);
        // The copy serves this one fill, so it is deleted here or each erase would leave a brush
        // behind.
        DeleteObject(copy);
        return 1;
    }
    FillRect(hdc, &r, brush);
    return 1;
}

// A window without a class passes 0, which hides the pointer, as a class cursor of 0 does. Outside
// the client area the arrow is shown.
void SetCursorFor(const Window& w, int hit) {
    if (hit == kHitClient) {
        SetCursor(w.cls ? w.cls->cursor : 0);
    } else {
        SetCursor(LoadCursor(0, IDC_ARROW));
    }
}

// Alt+Esc and its reverse: the next window is the one below the current
// one (the current one goes to the bottom), the previous one the bottom-most.
HWND NextTopLevel(HWND from, bool previous) {
    // Hidden and disabled windows are left out, since the user could not work in them. With fewer
    // than two left there is nothing to switch to and the answer is 0.
    std::vector<HWND> usable;
    for (HWND h : TopLevelWindows())
        if (Window* w = WindowOf(h); w && (w->style & WS_VISIBLE) && !(w->style & WS_DISABLED)) usable.push_back(h);
    if (usable.size() < 2) return 0;
    if (previous) return usable.back() == from ? 0 : usable.back();
    // With A, B, C from the top, A leads to B and C wraps round to A. A window that is not in the
    // list, such as a hidden one, also leads to the front one.
    auto it = std::find(usable.begin(), usable.end(), from);
    if (it == usable.end() || it + 1 == usable.end()) return usable.front() == from ? 0 : usable.front();
    return *(it + 1);
}

}  // namespace

}  // namespace platform::user

using namespace platform;
using namespace platform::user;

LRESULT DefWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    ApiCall call("DefWindowProc");
    TraceMessageArgs(call, hwnd, message, wParam, lParam);
    Window* w = WindowOf(hwnd);
    if (!w) return call.Return<LRESULT>(0);
    switch (message) {
        case WM_NCCREATE: return call.Return<LRESULT>(TRUE);
        case WM_CLOSE: DestroyWindow(hwnd); return call.Return<LRESULT>(0);
        case WM_ERASEBKGND: return call.Return(EraseWithClassBrush(*w, static_cast<HDC>(wParam)));
        case WM_PAINT: {
            PAINTSTRUCT ps;
            if (BeginPaint(hwnd, &ps)) EndPaint(hwnd, &ps);
            return call.Return<LRESULT>(0);
        }
        case WM_NCPAINT: PaintNonClient(hwnd); return call.Return<LRESULT>(0);
        case WM_NCACTIVATE:
            w->frameActive = wParam != 0;
            PaintNonClient(hwnd);
            return call.Return<LRESULT>(TRUE);
        case WM_ACTIVATE:
            if (LOWORD(wParam) != WA_INACTIVE && !HIWORD(lParam)) SetFocus(hwnd);
            return call.Return<LRESULT>(0);
        case WM_MOUSEACTIVATE:
            if ((w->style & WS_CHILD) && w->parent != S().desktop) {
                LRESULT r = SendMessage(w->parent, WM_MOUSEACTIVATE, wParam, lParam);
                if (r) return call.Return(r);
            }
            return call.Return(kMouseActivate);
        case WM_SETCURSOR: {
            if ((w->style & WS_CHILD) && w->parent != S().desktop)
                if (SendMessage(w->parent, WM_SETCURSOR, wParam, lParam)) return call.Return<LRESULT>(TRUE);
            int hit = static_cast<int16_t>(LOWORD(lParam));
            UINT mouse = HIWORD(lParam);
            if (hit == kHitError) {
                if (mouse == WM_LBUTTONDOWN || mouse == WM_RBUTTONDOWN || mouse == WM_MBUTTONDOWN) MessageBeep(0);
                return call.Return<LRESULT>(FALSE);
            }
            SetCursorFor(*w, hit);
            return call.Return<LRESULT>(hit == kHitClient ? TRUE : FALSE);
        }
        case WM_NCHITTEST: {
            POINT p{static_cast<int16_t>(LOWORD(lParam)), static_cast<int16_t>(HIWORD(lParam))};
            return call.Return<LRESULT>(HitTest(*w, p));
        }
        case WM_SETTEXT: {
            const char* text = reinterpret_cast<const char*>(lParam);
            w->text = text ? text : "";
            if (HasCaption(w->style)) PaintNonClient(hwnd);
            return call.Return<LRESULT>(TRUE);
        }
        case WM_GETTEXT: return call.Return<LRESULT>(CopyText(w->text, reinterpret_cast<char*>(lParam), wParam));
        case WM_GETTEXTLENGTH: return call.Return<LRESULT>(static_cast<LRESULT>(w->text.size()));
        case WM_SYSKEYDOWN:
            // Alt+F4 closes the top-level window through its system menu's
            // Close item, unless that item is greyed.
            if (wParam == VK_F4 && (lParam & (1 << 29))) {
                HWND top = TopLevelOf(hwnd);
                if (top && SystemMenuItemEnabled(top, SC_CLOSE)) SendMessage(top, WM_SYSCOMMAND, SC_CLOSE, 0);
            }
            return call.Return<LRESULT>(0);
        case WM_NCLBUTTONDOWN:
            if (wParam == kHitCaption) SendMessage(hwnd, WM_SYSCOMMAND, SC_MOVE | kHitCaption, lParam);
            if (wParam == kHitSysMenu) SendMessage(hwnd, WM_SYSCOMMAND, SC_MOUSEMENU | kHitSysMenu, lParam);
            return call.Return<LRESULT>(0);
        case WM_SYSCHAR:
            // Alt+Space: the system menu of the top-level window.
            if (wParam == ' ')
                if (HWND top = TopLevelOf(hwnd); top && (WindowOf(top)->style & WS_SYSMENU))
                    SendMessage(top, WM_SYSCOMMAND, SC_KEYMENU, ' ');
            return call.Return<LRESULT>(0);
        case WM_SYSCOMMAND:
            switch (wParam & 0xFFF0) {
                case SC_CLOSE: SendMessage(hwnd, WM_CLOSE, 0, 0); break;
                case SC_MOVE: TrackMove(hwnd, (wParam & 0x000F) == kHitCaption); break;
                case SC_MOUSEMENU:
                case SC_KEYMENU:
                    if ((wParam & 0xFFF0) == SC_MOUSEMENU || lParam == ' ')
                        if (UINT chosen = TrackSystemMenu(hwnd, (wParam & 0xFFF0) == SC_KEYMENU))
                            SendMessage(hwnd, WM_SYSCOMMAND, chosen, 0);
                    break;
                case SC_NEXTWINDOW:
                case SC_PREVWINDOW: {
                    bool previous = (wParam & 0xFFF0) == SC_PREVWINDOW;
                    HWND top = TopLevelOf(hwnd);
                    if (HWND next = NextTopLevel(top, previous)) {
                        SetActiveWindow(next);
                        if (!previous)
                            SetWindowPos(top, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
                    }
                    break;
                }
                default: break;  // no task list, no sizing, no saver start
            }
            return call.Return<LRESULT>(0);
        case WM_CTLCOLOR: {
            HDC hdc = static_cast<HDC>(wParam);
            SetBkColor(hdc, SysColour(COLOR_WINDOW));
            SetTextColor(hdc, SysColour(COLOR_WINDOWTEXT));
            return call.Return<LRESULT>(GetStockObject(WHITE_BRUSH));
        }
        case WM_QUERYENDSESSION:
        case WM_QUERYOPEN: return call.Return<LRESULT>(TRUE);
        default: return call.Return<LRESULT>(0);
    }
}
