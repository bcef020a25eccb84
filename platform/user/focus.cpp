// focus.cpp - which window takes input: activation of top-level windows,
// the keyboard focus, enabling and the mouse capture.
//
// Activation follows the classic order of messages: the window losing it
// gets WM_NCACTIVATE and WM_ACTIVATE first (and may refuse while it stays
// up), then the new one WM_ACTIVATEAPP when the program was not active,
// WM_NCACTIVATE and WM_ACTIVATE. A window that is hidden, disabled or
// destroyed gives up the focus and the capture within it.
#include "user/user_state.h"

namespace platform::user {

void ReleaseCaptureIn(HWND hwnd) {
    State& s = S();
    if (s.capture && (s.capture == hwnd || IsDescendant(hwnd, s.capture))) s.capture = 0;
}

bool FocusWithin(HWND hwnd) {
    State& s = S();
    return s.focus && (s.focus == hwnd || IsDescendant(hwnd, s.focus));
}

bool Activate(HWND hwnd, int how) {
    State& s = S();
    if (hwnd == s.active) return true;
    HWND old = s.active;
    if (Window* ow = WindowOf(old)) {
        LRESULT ok = Send(old, WM_NCACTIVATE, FALSE, 0);
        ow = WindowOf(old);
        // A window may refuse to lose the activation while it stays up; a
        // window going away or hidden cannot.
        if (!ok && ow && !ow->destroying && (ow->style & WS_VISIBLE)) return false;
        if (ow) Send(old, WM_ACTIVATE, WA_INACTIVE, MAKELPARAM(hwnd, 0));
    }
    Window* w = WindowOf(hwnd);
    if (!w || w->destroying) {
        s.active = 0;
        if (s.appActive && WindowOf(old) && !WindowOf(old)->destroying) Send(old, WM_ACTIVATEAPP, FALSE, 0);
        s.appActive = false;
        if (s.focus) ChangeFocus(0);
        return hwnd == 0;
    }
    s.active = hwnd;
    BringToTopInternal(*w);
    if (!s.appActive) {
        s.appActive = true;
        Send(hwnd, WM_ACTIVATEAPP, TRUE, 0);
    }
    if (!WindowOf(hwnd)) return false;
    Send(hwnd, WM_NCACTIVATE, TRUE, 0);
    if (!WindowOf(hwnd)) return false;
    Send(hwnd, WM_ACTIVATE, static_cast<WPARAM>(how), MAKELPARAM(old, 0));
    // A focus left in another top-level window does not stay there.
    if (s.focus && TopLevelOf(s.focus) != s.active) ChangeFocus(0);
    return true;
}

void ActivateNext(HWND leaving) {
    State& s = S();
    auto usable = [&](HWND h) {
        Window* w = WindowOf(h);
        return w && h != leaving && IsTopLevel(*w) && !w->destroying && (w->style & WS_VISIBLE) &&
               !(w->style & WS_DISABLED);
    };
    HWND next = 0;
    if (Window* lw = WindowOf(leaving); lw && usable(lw->owner)) next = lw->owner;
    if (!next)
        if (Window* desk = WindowOf(s.desktop))
            for (HWND h : desk->children)
                if (usable(h)) {
                    next = h;
                    break;
                }
    Activate(next, WA_ACTIVE);
}

HWND ChangeFocus(HWND hwnd) {
    State& s = S();
    HWND old = s.focus;
    if (old == hwnd) return old;
    s.focus = hwnd;
    if (WindowOf(old)) Send(old, WM_KILLFOCUS, hwnd, 0);
    if (hwnd && s.focus == hwnd && WindowOf(hwnd)) Send(hwnd, WM_SETFOCUS, old, 0);
    return old;
}

}  // namespace platform::user

using namespace platform;
using namespace platform::user;

BOOL EnableWindow(HWND hwnd, BOOL enable) {
    ApiCall call("EnableWindow");
    call.Handle(hwnd).Arg(enable);
    Window* w = WindowOf(hwnd);
    if (!w || hwnd == S().desktop) return call.Return(FALSE);
    BOOL wasDisabled = (w->style & WS_DISABLED) ? TRUE : FALSE;
    if (enable && wasDisabled) {
        w->style &= ~WS_DISABLED;
        Send(hwnd, WM_ENABLE, TRUE, 0);
    } else if (!enable && !wasDisabled) {
        w->style |= WS_DISABLED;
        // A disabled window takes no input: it loses the focus and capture.
        if (FocusWithin(hwnd)) ChangeFocus(0);
        ReleaseCaptureIn(hwnd);
        if (WindowOf(hwnd)) Send(hwnd, WM_ENABLE, FALSE, 0);
    }
    return call.Return(wasDisabled);
}

HWND SetFocus(HWND hwnd) {
    ApiCall call("SetFocus");
    call.Handle(hwnd);
    State& s = S();
    HWND before = s.focus;
    if (!hwnd) {
        ChangeFocus(0);
        return call.ReturnHandle(before);
    }
    Window* w = WindowOf(hwnd);
    if (!w || hwnd == s.desktop || w->destroying || !IsEnabledTree(hwnd)) return call.ReturnHandle(0);
    HWND top = TopLevelOf(hwnd);
    if (top != s.active) {
        if (!Activate(top, WA_ACTIVE)) return call.ReturnHandle(0);
        if (!WindowOf(hwnd)) return call.ReturnHandle(0);
    }
    ChangeFocus(hwnd);
    return call.ReturnHandle(before);
}

HWND GetFocus(void) {
    ApiCall call("GetFocus");
    return call.ReturnHandle(S().focus);
}

HWND GetActiveWindow(void) {
    ApiCall call("GetActiveWindow");
    return call.ReturnHandle(S().active);
}

HWND SetActiveWindow(HWND hwnd) {
    ApiCall call("SetActiveWindow");
    call.Handle(hwnd);
    State& s = S();
    HWND before = s.active;
    Window* w = WindowOf(hwnd);
    if (!w || hwnd == s.desktop) return call.ReturnHandle(0);
    HWND top = TopLevelOf(hwnd);
    Window* tw = WindowOf(top);
    if (!tw || !(tw->style & WS_VISIBLE) || (tw->style & WS_DISABLED)) return call.ReturnHandle(0);
    if (!Activate(top, WA_ACTIVE)) return call.ReturnHandle(0);
    SyncPaintAll();
    return call.ReturnHandle(before);
}

HWND SetCapture(HWND hwnd) {
    ApiCall call("SetCapture");
    call.Handle(hwnd);
    State& s = S();
    HWND before = s.capture;
    Window* w = WindowOf(hwnd);
    if (w && hwnd != s.desktop) s.capture = hwnd;
    return call.ReturnHandle(before);
}

void ReleaseCapture(void) {
    ApiCall call("ReleaseCapture");
    S().capture = 0;
    call.ReturnVoid();
}

HWND GetCapture(void) {
    ApiCall call("GetCapture");
    return call.ReturnHandle(S().capture);
}
