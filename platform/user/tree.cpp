// tree.cpp - the window tree as the API reads it: parents and owners, the
// relations GetWindow walks, and the windows under a point.
//
// A child's parent is a window; a top-level window's parent is the
// desktop, and what the classic calls give as its parent is its owner.
// The look-ups themselves are window_tree.cpp's; SetParent, which moves a
// window, is position.cpp's.
#include "user/user_internal.h"
#include "user/user_state.h"

namespace platform::user {

HWND InputWindowAt(POINT p) {
    Window* desk = WindowOf(S().desktop);
    if (!desk) return 0;
    for (HWND t : desk->children) {
        Window* w = WindowOf(t);
        if (!w || !(w->style & WS_VISIBLE) || !RectContains(w->window, p)) continue;
        // Descend into enabled, visible children under the point; a
        // disabled window keeps its input (to refuse it) for itself.
        while (!(w->style & WS_DISABLED)) {
            Window* found = nullptr;
            if (RectContains(w->client, p))
                for (HWND c : w->children) {
                    Window* cw = WindowOf(c);
                    if (!cw || !(cw->style & WS_VISIBLE) || (cw->style & WS_DISABLED) || !RectContains(cw->window, p))
                        continue;
                    // A child that answers HTTRANSPARENT (a group box) lets
                    // the point through to the siblings beneath it.
                    if (Send(c, WM_NCHITTEST, 0, MAKELPARAM(p.x, p.y)) == -1) continue;
                    if (!WindowOf(c)) continue;
                    found = cw;
                    break;
                }
            if (!found) break;
            w = found;
        }
        return w->self;
    }
    return 0;
}

}  // namespace platform::user

using namespace platform;
using namespace platform::user;

HWND GetParent(HWND hwnd) {
    ApiCall call("GetParent");
    call.Handle(hwnd);
    Window* w = WindowOf(hwnd);
    return call.ReturnHandle(w ? ParentWord(*w) : 0);
}

HWND GetWindow(HWND hwnd, UINT relation) {
    ApiCall call("GetWindow");
    call.Handle(hwnd).Arg(relation);
    Window* w = WindowOf(hwnd);
    if (!w) return call.ReturnHandle(0);
    if (relation == GW_CHILD) return call.ReturnHandle(w->children.empty() ? 0 : w->children.front());
    if (relation == GW_OWNER) return call.ReturnHandle(w->owner);
    std::vector<HWND>* list = SiblingsOf(*w);
    if (!list || list->empty()) return call.ReturnHandle(0);
    auto it = std::find(list->begin(), list->end(), hwnd);
    switch (relation) {
        case GW_HWNDFIRST: return call.ReturnHandle(list->front());
        case GW_HWNDLAST: return call.ReturnHandle(list->back());
        // The list runs top to bottom, so next means beneath: in A, B, C, B's next is C, and C's
        // is 0.
        case GW_HWNDNEXT: return call.ReturnHandle(it == list->end() || it + 1 == list->end() ? 0 : *(it + 1));
        case GW_HWNDPREV: return call.ReturnHandle(it == list->end() || it == list->begin() ? 0 : *(it - 1));
        default: return call.ReturnHandle(0);
    }
}

HWND GetTopWindow(HWND hwnd) {
    ApiCall call("GetTopWindow");
    call.Handle(hwnd);
    Window* w = WindowOf(hwnd ? hwnd : S().desktop);
    return call.ReturnHandle(w && !w->children.empty() ? w->children.front() : 0);
}

HWND GetDesktopWindow(void) {
    ApiCall call("GetDesktopWindow");
    return call.ReturnHandle(S().desktop);
}

HWND WindowFromPoint(POINT point) {
    ApiCall call("WindowFromPoint");
    call.Point(point);
    HWND h = InputWindowAt(point);
    return call.ReturnHandle(h ? h : S().desktop);
}

HWND ChildWindowFromPoint(HWND parent, POINT point) {
    ApiCall call("ChildWindowFromPoint");
    call.Handle(parent).Point(point);
    Window* w = WindowOf(parent);
    if (!w) return call.ReturnHandle(0);
    POINT p{point.x + w->client.left, point.y + w->client.top};
    if (!RectContains(w->window, p)) return call.ReturnHandle(0);
    for (HWND c : w->children)
        if (Window* cw = WindowOf(c); cw && RectContains(cw->window, p)) return call.ReturnHandle(c);
    return call.ReturnHandle(parent);
}

int GetDlgCtrlID(HWND hwnd) {
    ApiCall call("GetDlgCtrlID");
    call.Handle(hwnd);
    Window* w = WindowOf(hwnd);
    return call.Return(w && (w->style & WS_CHILD) ? static_cast<int>(w->id) : 0);
}
