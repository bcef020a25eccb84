// position.cpp - where windows are: the frame and client rectangles a
// style gives, hit testing, z-order, showing and hiding, moving and sizing.
//
// Siblings are kept in z-order, top first. Among top-level windows the
// topmost ones (WS_EX_TOPMOST) stay above the others, and owned windows
// above their owner. Every change of place repaints what it uncovered.
#include "user/user_internal.h"
#include "user/user_state.h"

namespace platform::user {

namespace {

Window* ParentOf(const Window& w) { return LookupAs<Window>(w.parent, Kind::Window); }

void LinkAtBottom(Window& w) {
    std::vector<HWND>* list = SiblingsOf(w);
    if (!list) return;
    list->erase(std::remove(list->begin(), list->end(), w.self), list->end());
    size_t at = list->size();
    if (IsTopLevel(w) && (w.exStyle & WS_EX_TOPMOST))
        while (at > 0 && !Topmost((*list)[at - 1])) --at;
    list->insert(list->begin() + static_cast<long>(at), w.self);
}

// Owned windows stay above their owner: after the owner moved to the top,
// its owned windows (and theirs) are put back above it.
void RaiseOwned(HWND owner) {
    Window* desk = WindowOf(S().desktop);
    if (!desk) return;
    std::vector<HWND> owned;
    for (HWND h : desk->children)
        if (Window* w = WindowOf(h); w && w->owner == owner) owned.push_back(h);
    for (auto it = owned.rbegin(); it != owned.rend(); ++it) {
        Window* o = WindowOf(*it);
        Window* ow = WindowOf(owner);
        if (!o || !ow) continue;
        if ((ow->exStyle & WS_EX_TOPMOST) && !(o->exStyle & WS_EX_TOPMOST)) continue;
        auto& list = desk->children;
        list.erase(std::remove(list.begin(), list.end(), o->self), list.end());
        auto pos = std::find(list.begin(), list.end(), owner);
        list.insert(pos, o->self);
        RaiseOwned(o->self);
    }
}

// Re-layers a window and repaints what the change uncovered.
template <class Change>
void Restack(Window& w, Change change) {
    bool visible = IsReallyVisible(w);
    gdi::Region before = visible ? VisibleRegion(w, false) : gdi::Region();
    change();
    if (!visible) return;
    gdi::Region after = VisibleRegion(w, false);
    gdi::Region gained = after.Subtract(before);
    gdi::Region lost = before.Subtract(after);
    if (!gained.Empty()) {
        RECT c = w.client;
        if (!gained.Subtract(gdi::Region(c)).Empty()) w.ncPaintPending = true;
        gdi::Region part = gained.Intersect(c);
        part.Offset(-c.left, -c.top);
        InvalidateClient(w, part, true);
    }
    RefreshDCs();
    if (!lost.Empty()) Expose(lost);
}

bool HasDialogFrame(DWORD style, DWORD exStyle) {
    return (exStyle & WS_EX_DLGMODALFRAME) || (style & WS_CAPTION) == WS_DLGFRAME;
}

}  // namespace

std::vector<HWND>* SiblingsOf(const Window& w) {
    Window* p = ParentOf(w);
    return p ? &p->children : nullptr;
}

void Unlink(Window& w) {
    if (auto* list = SiblingsOf(w)) list->erase(std::remove(list->begin(), list->end(), w.self), list->end());
}

bool Topmost(HWND h) {
    Window* w = WindowOf(h);
    return w && (w->exStyle & WS_EX_TOPMOST);
}

// Puts a top-level window at the top of its band (topmost windows above
// the others), or a child at the top of its siblings.
void LinkAtTop(Window& w) {
    std::vector<HWND>* list = SiblingsOf(w);
    if (!list) return;
    list->erase(std::remove(list->begin(), list->end(), w.self), list->end());
    size_t at = 0;
    if (IsTopLevel(w) && !(w.exStyle & WS_EX_TOPMOST))
        while (at < list->size() && Topmost((*list)[at])) ++at;
    list->insert(list->begin() + static_cast<long>(at), w.self);
}

void OffsetTree(Window& w, int dx, int dy) {
    OffsetRect(&w.window, dx, dy);
    OffsetRect(&w.client, dx, dy);
    for (HWND c : w.children)
        if (Window* cw = WindowOf(c)) OffsetTree(*cw, dx, dy);
}

void BringToTopInternal(Window& w) {
    Restack(w, [&] {
        LinkAtTop(w);
        if (IsTopLevel(w)) RaiseOwned(w.self);
    });
}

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
        if (w.cls && (w.cls->style & CS_SAVEBITS) && IsTopLevel(w)) SaveBitsUnder(w);
        InvalidateSavedBits(w.window, h);
        w.style |= WS_VISIBLE;
        if (IsReallyVisible(w)) InvalidateWhole(w);
        RefreshDCs();
        if (activate) Activate(h, WA_ACTIVE);
        if (WindowOf(h)) SyncPaint(h);
    } else {
        bool reallyVisible = IsReallyVisible(w);
        gdi::Region old = reallyVisible ? VisibleRegion(w, false) : gdi::Region();
        w.style &= ~WS_VISIBLE;
        ReleaseCaptureIn(h);
        if (IsTopLevel(w) && s.active == h) ActivateNext(h);
        if (WindowOf(h) && FocusWithin(h)) ChangeFocus(0);
        RefreshDCs();
        if (WindowOf(h) && !old.Empty() && !RestoreBitsUnder(w, old)) Expose(old);
        InvalidateSavedBits(w.window, h);
        SyncPaintAll();
    }
}

int FrameSize(DWORD style, DWORD exStyle) {
    if (HasDialogFrame(style, exStyle)) return GetSystemMetrics(SM_CXDLGFRAME);
    if (style & WS_THICKFRAME) return GetSystemMetrics(SM_CXFRAME);
    if (style & WS_BORDER) return GetSystemMetrics(SM_CXBORDER);
    return 0;
}

bool HasCaption(DWORD style) { return (style & WS_CAPTION) == WS_CAPTION; }

RECT ClientFromWindow(const RECT& window, DWORD style, DWORD exStyle) {
    int f = (style & WS_CHILD) && !(style & (WS_BORDER | WS_DLGFRAME | WS_THICKFRAME)) && !exStyle
                ? 0
                : FrameSize(style, exStyle);
    RECT c{window.left + f, window.top + f, window.right - f, window.bottom - f};
    if (HasCaption(style)) c.top += CaptionHeight();
    if (c.right < c.left) c.right = c.left;
    if (c.bottom < c.top) c.bottom = c.top;
    return c;
}

int HitTest(const Window& w, POINT p) {
    if (!RectContains(w.window, p)) return kHitNowhere;
    if (RectContains(w.client, p)) return kHitClient;
    if (HasCaption(w.style)) {
        int f = FrameSize(w.style, w.exStyle);
        RECT caption{w.window.left + f, w.window.top + f, w.window.right - f, w.client.top};
        if (RectContains(caption, p)) {
            int box = CaptionHeight() - 1;
            if ((w.style & WS_SYSMENU) && p.x < caption.left + box) return kHitSysMenu;
            return kHitCaption;
        }
    }
    return kHitBorder;
}

}  // namespace platform::user

using namespace platform;
using namespace platform::user;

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
    Window* p = WindowOf(w->parent);
    int ox = (p && w->parent != s.desktop) ? p->client.left : 0;
    int oy = (p && w->parent != s.desktop) ? p->client.top : 0;
    RECT target = w->window;
    if (!(flags & SWP_NOMOVE)) OffsetRect(&target, ox + x - target.left, oy + y - target.top);
    if (!(flags & SWP_NOSIZE)) {
        target.right = target.left + std::max(0, width);
        target.bottom = target.top + std::max(0, height);
    }
    bool moved = target.left != w->window.left || target.top != w->window.top;
    bool sized = (target.right - target.left) != (w->window.right - w->window.left) ||
                 (target.bottom - target.top) != (w->window.bottom - w->window.top);
    if (moved || sized) {
        bool visible = IsReallyVisible(*w);
        gdi::Region old = visible ? VisibleRegion(*w, false) : gdi::Region();
        InvalidateSavedBits(w->window, hwnd);
        InvalidateSavedBits(target, hwnd);
        w->savedValid = false;
        OffsetTree(*w, target.left - w->window.left, target.top - w->window.top);
        w->window = target;
        w->client = ClientFromWindow(target, w->style, w->exStyle);
        if (visible && !(flags & SWP_NOREDRAW)) {
            InvalidateWhole(*w);
            RefreshDCs();
            Expose(old.Subtract(gdi::Region(target)));
        } else {
            RefreshDCs();
        }
        if (moved) Send(hwnd, WM_MOVE, 0, MAKELPARAM(w->client.left - ox, w->client.top - oy));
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
            Restack(*w, [&] { LinkAtBottom(*w); });
        } else if (Window* aw = WindowOf(after); aw && aw->parent == w->parent && after != hwnd) {
            Restack(*w, [&] {
                auto* list = SiblingsOf(*w);
                list->erase(std::remove(list->begin(), list->end(), hwnd), list->end());
                auto pos = std::find(list->begin(), list->end(), after);
                list->insert(pos == list->end() ? pos : pos + 1, hwnd);
            });
        }
    }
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
    UINT flags = SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW);
    return call.Return(SetWindowPos(hwnd, 0, x, y, width, height, flags));
}

BOOL ShowWindow(HWND hwnd, int command) {
    ApiCall call("ShowWindow");
    call.Handle(hwnd).Arg(command);
    Window* w = WindowOf(hwnd);
    if (!w || hwnd == S().desktop) return call.Return(FALSE);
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
