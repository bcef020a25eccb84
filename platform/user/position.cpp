// position.cpp - where windows are and whether they show: showing and
// hiding, moving and sizing (SetWindowPos and the calls built on it), the
// move to another parent, and the rectangles the API reports.
//
// Every change of place repaints what it uncovered; a window that hides
// gives up the activation, the focus and the capture within it. The order
// among siblings is zorder.cpp's, the frame a style gives metrics.cpp's.
#include "user/user_internal.h"
#include "user/user_state.h"

namespace platform::user {

namespace {

// Moves a window and all its descendants by dx, dy (screen coordinates).
void OffsetTree(Window& w, int dx, int dy) {
    // Both rectangles are kept in screen coordinates, so the client area has to shift by the same
    // amount as the frame around it.
    OffsetRect(&w.window, dx, dy);
    OffsetRect(&w.client, dx, dy);
    // Children store absolute positions too, so moving only the parent would leave them behind. A
    // handle that no longer resolves is skipped.
    for (HWND c : w.children)
        if (Window* cw = WindowOf(c)) OffsetTree(*cw, dx, dy);
}

}  // namespace

// Carries out any SW_ command: SW_HIDE hides and every other command shows. When the WS_VISIBLE
// bit already agrees, no WM_SHOWWINDOW is sent and nothing repaints, but a showing command may
// still activate. The messages sent here run window procedures, so the handle is looked up again
// after them.
void ShowInternal(Window& w, int command) {
    State& s = S();
    HWND h = w.self;
    bool show = command != SW_HIDE;
    bool activate = show && IsTopLevel(w) && command != SW_SHOWNA && command != SW_SHOWNOACTIVATE &&
                    command != SW_SHOWMINNOACTIVE && !(w.style & WS_DISABLED);
    bool visible = (w.style & WS_VISIBLE) != 0;
    if (show == visible) {
        if (activate) Activate(h, WA_ACTIVE);
        return;
    }
    Send(h, WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
    Window* wp = WindowOf(h);
    if (!wp) return;
    if (show) {
        // The pixels beneath must be saved before the window becomes visible and paints over them.
        if (w.cls && (w.cls->style & CS_SAVEBITS) && IsTopLevel(w)) SaveBitsUnder(w);
        InvalidateSavedBits(w.window, h);
        w.style |= WS_VISIBLE;
        if (IsReallyVisible(w)) InvalidateWhole(w);
        RefreshDCs();
        if (activate) Activate(h, WA_ACTIVE);
        if (WindowOf(h)) SyncPaint(h);
    } else {
        // The shown area has to be taken while WS_VISIBLE is still set; it is what the hiding
        // uncovers further down.
        bool reallyVisible = IsReallyVisible(w);
        gdi::Region old = reallyVisible ? ShownArea(w) : gdi::Region();
        w.style &= ~WS_VISIBLE;
        // The style bit is already off, so handlers that run while capture, activation and focus
        // are given up see the window as hidden.
        ReleaseCaptureIn(h);
        if (IsTopLevel(w) && s.active == h) ActivateNext(h);
        if (WindowOf(h) && FocusWithin(h)) ChangeFocus(0);
        RefreshDCs();
        // If the saved pixels can be put back, the windows beneath need no repaint; otherwise the
        // old area is exposed to them.
        if (WindowOf(h) && !old.Empty() && !RestoreBitsUnder(w, old)) Expose(old);
        InvalidateSavedBits(w.window, h);
        SyncPaintAll();
    }
}

}  // namespace platform::user

using namespace platform;
using namespace platform::user;

// The result starts at 0,0, so only the size matters: a client area from 110,60 to 310,160 gives
// 0,0,200,100. A bad handle gives an empty rectangle.
void GetClientRect(HWND hwnd, RECT* rect) {
    ApiCall call("GetClientRect");
    call.Handle(hwnd);
    Window* w = WindowOf(hwnd);
    if (!rect) return call.ReturnVoid();
    if (!w)
        *rect = RECT{0, 0, 0, 0};
    else
        *rect = RECT{0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top};
    call.Finish(trace::Rect(rect));
}

void GetWindowRect(HWND hwnd, RECT* rect) {
    ApiCall call("GetWindowRect");
    call.Handle(hwnd);
    Window* w = WindowOf(hwnd);
    if (!rect) return call.ReturnVoid();
    *rect = w ? w->window : RECT{0, 0, 0, 0};
    call.Finish(trace::Rect(rect));
}

// The client rectangle's corner is already a screen position, so one addition is enough at any
// nesting depth: with the corner at 110,60 the point 5,5 becomes 115,65. A bad handle leaves the
// point as it was.
void ClientToScreen(HWND hwnd, POINT* point) {
    ApiCall call("ClientToScreen");
    call.Handle(hwnd);
    Window* w = WindowOf(hwnd);
    if (!w || !point) return call.ReturnVoid();
    point->x += w->client.left;
    point->y += w->client.top;
    call.Finish(trace::Point(*point));
}

void ScreenToClient(HWND hwnd, POINT* point) {
    ApiCall call("ScreenToClient");
    call.Handle(hwnd);
    Window* w = WindowOf(hwnd);
    if (!w || !point) return call.ReturnVoid();
    point->x -= w->client.left;
    point->y -= w->client.top;
    call.Finish(trace::Point(*point));
}

BOOL SetWindowPos(HWND hwnd, HWND after, int x, int y, int width, int height, UINT flags) {
    ApiCall call("SetWindowPos");
    call.Handle(hwnd).Handle(after).Arg(x).Arg(y).Arg(width).Arg(height).Arg(flags);
    State& s = S();
    Window* w = WindowOf(hwnd);
    if (!w || hwnd == s.desktop) return call.Return(FALSE);
    // Callers give x and y relative to the parent's client area, while windows store screen
    // coordinates. With a parent origin of 100,50, x = 10 and y = 20 put the window at 110,70.
    const POINT origin = ClientOrigin(w->parent);
    const int ox = origin.x, oy = origin.y;
    RECT target = w->window;
    if (!(flags & SWP_NOMOVE)) OffsetRect(&target, ox + x - target.left, oy + y - target.top);
    // The size is applied after the move and keeps the top left corner; a negative width or height
    // counts as 0.
    if (!(flags & SWP_NOSIZE)) {
        target.right = target.left + std::max(0, width);
        target.bottom = target.top + std::max(0, height);
    }
    // The results are compared, not the flags, so a call that asks for the present place and size
    // sends no WM_MOVE or WM_SIZE.
    bool moved = target.left != w->window.left || target.top != w->window.top;
    bool sized = (target.right - target.left) != (w->window.right - w->window.left) ||
                 (target.bottom - target.top) != (w->window.bottom - w->window.top);
    if (moved || sized) {
        bool visible = IsReallyVisible(*w);
        gdi::Region old = visible ? ShownArea(*w) : gdi::Region();
        InvalidateSavedBits(w->window, hwnd);
        InvalidateSavedBits(target, hwnd);
        w->savedValid = false;
        // The shift follows the top left corner, so children keep their distance to it and a pure
        // resize moves none of them. The window's own rectangles are then set from the target,
        // because its size may differ as well.
        OffsetTree(*w, target.left - w->window.left, target.top - w->window.top);
        w->window = target;
        w->client = ClientFromWindow(target, w->style, w->exStyle);
        if (visible && !(flags & SWP_NOREDRAW)) {
            InvalidateWhole(*w);
            RefreshDCs();
            // Only what the new rectangle no longer covers is exposed: a window from 0 to 100 that
            // moves right by 30 uncovers the strip from 0 to 30.
            Expose(old.Subtract(gdi::Region(target)));
        } else {
            RefreshDCs();
        }
        if (moved) Send(hwnd, WM_MOVE, 0, MAKELPARAM(w->client.left - ox, w->client.top - oy));
        // The WM_MOVE handler may have destroyed the window, so the handle is checked before
        // WM_SIZE and again before the z-order is touched.
        if (sized && WindowOf(hwnd))
            Send(hwnd, WM_SIZE, SIZE_RESTORED,
                 MAKELPARAM(w->client.right - w->client.left, w->client.bottom - w->client.top));
        if (!WindowOf(hwnd)) return call.Return(TRUE);
    }
    if (!(flags & SWP_NOZORDER)) {
        if (after == HWND_TOPMOST || after == HWND_NOTOPMOST) {
            if (IsTopLevel(*w)) {
                if (after == HWND_TOPMOST)
                    w->exStyle |= WS_EX_TOPMOST;
                else
                    w->exStyle &= ~WS_EX_TOPMOST;
            }
            BringToTopInternal(*w);
        } else if (after == HWND_TOP) {
            BringToTopInternal(*w);
        } else if (after == HWND_BOTTOM) {
            SendToBottomInternal(*w);
        } else if (Window* aw = WindowOf(after); aw && aw->parent == w->parent && after != hwnd) {
            // A handle that is not a sibling is ignored and the call still succeeds.
            PlaceBelowInternal(*w, after);
        }
    }
    // Showing wins when both flags are given. With neither, a visible, enabled top-level window is
    // activated unless SWP_NOACTIVATE is set.
    if (flags & SWP_SHOWWINDOW)
        ShowInternal(*w, (flags & SWP_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
    else if (flags & SWP_HIDEWINDOW)
        ShowInternal(*w, SW_HIDE);
    else if (!(flags & SWP_NOACTIVATE) && IsTopLevel(*w) && IsReallyVisible(*w) && !(w->style & WS_DISABLED))
        Activate(hwnd, WA_ACTIVE);
    SyncPaintAll();
    return call.Return(TRUE);
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint) {
    ApiCall call("MoveWindow");
    call.Handle(hwnd).Arg(x).Arg(y).Arg(width).Arg(height).Arg(repaint);
    if (!WindowOf(hwnd)) return call.Return(FALSE);
    // SWP_NOZORDER makes the 0 passed as the second argument meaningless, so the order among
    // siblings stays.
    UINT flags = SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW);
    return call.Return(SetWindowPos(hwnd, 0, x, y, width, height, flags));
}

BOOL ShowWindow(HWND hwnd, int command) {
    ApiCall call("ShowWindow");
    call.Handle(hwnd).Arg(command);
    Window* w = WindowOf(hwnd);
    if (!w || hwnd == S().desktop) return call.Return(FALSE);
    // The return value is the earlier state, so it is read before ShowInternal changes the bit.
    BOOL was = (w->style & WS_VISIBLE) ? TRUE : FALSE;
    ShowInternal(*w, command);
    return call.Return(was);
}

BOOL BringWindowToTop(HWND hwnd) {
    ApiCall call("BringWindowToTop");
    call.Handle(hwnd);
    Window* w = WindowOf(hwnd);
    if (!w || hwnd == S().desktop) return call.Return(FALSE);
    if (IsTopLevel(*w) && IsReallyVisible(*w) && !(w->style & WS_DISABLED))
        Activate(hwnd, WA_ACTIVE);
    else
        BringToTopInternal(*w);
    SyncPaintAll();
    return call.Return(TRUE);
}

HWND SetParent(HWND child, HWND parent) {
    ApiCall call("SetParent");
    call.Handle(child).Handle(parent);
    State& s = S();
    Window* w = WindowOf(child);
    HWND target = parent ? parent : s.desktop;
    Window* np = WindowOf(target);
    // Putting a window under itself or under its own descendant would turn the tree into a loop.
    if (!w || !np || child == s.desktop || child == target || IsDescendant(child, target)) return call.ReturnHandle(0);
    // A top-level window reports 0 as its old parent, the same value a refused call returns.
    HWND old = (w->parent == s.desktop) ? 0 : w->parent;
    bool visible = IsReallyVisible(*w);
    gdi::Region before = visible ? ShownArea(*w) : gdi::Region();
    // The window keeps its place relative to the parent's client area. Going from an origin of
    // 100,50 to one of 300,80 shifts the whole subtree by 200,30.
    const POINT from = ClientOrigin(w->parent), to = ClientOrigin(target);
    // Unlinking comes first, while w->parent still names the list that holds the window.
    Unlink(*w);
    w->parent = target;
    OffsetTree(*w, to.x - from.x, to.y - from.y);
    if (target == s.desktop)
        LinkAtTop(*w);
    else
        np->children.insert(np->children.begin(), child);
    RefreshDCs();
    if (visible) Expose(before);
    if (IsReallyVisible(*w)) InvalidateWhole(*w);
    SyncPaintAll();
    return call.ReturnHandle(old);
}
