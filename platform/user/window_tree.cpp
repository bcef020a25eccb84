// window_tree.cpp - USER's state and the look-ups into the window tree that
// every part of the window manager makes: the window a handle names, its
// top-level window, whether it and its ancestors are visible or enabled,
// whose descendant it is, and the walks over the visible tree.
//
// Nothing here sends a message, paints or changes a window, and nothing
// here calls another file of USER: the parts above (windows, focus,
// painting, the queue ...) call down to it, never back.
#include "user/user_internal.h"
#include "user/user_state.h"

namespace platform::user {

State& S() {
    static State state;
    return state;
}

Window* WindowOf(HWND hwnd) { return LookupAs<Window>(hwnd, Kind::Window); }

bool IsTopLevel(const Window& w) { return w.parent == S().desktop && w.self != S().desktop; }

HWND TopLevelOf(HWND hwnd) {
    Window* w = WindowOf(hwnd);
    while (w && !IsTopLevel(*w)) {
        Window* p = WindowOf(w->parent);
        if (!p) break;
        w = p;
    }
    return w ? w->self : 0;
}

bool IsReallyVisible(const Window& w) {
    const Window* cur = &w;
    while (cur) {
        if (!(cur->style & WS_VISIBLE)) return false;
        if (cur->self == S().desktop) return true;
        cur = WindowOf(cur->parent);
    }
    return true;
}

bool IsEnabledTree(HWND hwnd) {
    for (Window* w = WindowOf(hwnd); w && w->self != S().desktop; w = WindowOf(w->parent))
        if (w->style & WS_DISABLED) return false;
    return true;
}

bool IsDescendant(HWND ancestor, HWND hwnd) {
    if (!WindowOf(ancestor)) return false;
    for (Window* w = WindowOf(hwnd); w && (w->style & WS_CHILD); w = WindowOf(w->parent))
        if (w->parent == ancestor) return true;
    return false;
}

HWND ParentWord(const Window& w) {
    if (w.style & WS_CHILD) return w.parent == S().desktop ? 0 : w.parent;
    return w.owner;
}

POINT ClientOrigin(HWND parent) {
    Window* p = WindowOf(parent);
    if (!p || parent == S().desktop) return POINT{0, 0};
    return POINT{p->client.left, p->client.top};
}

std::vector<HWND>* SiblingsOf(const Window& w) {
    Window* p = WindowOf(w.parent);
    return p ? &p->children : nullptr;
}

int ShownClientWidth(HWND hwnd) {
    const Window* w = WindowOf(hwnd);
    if (!w) return 0;
    int right = w->client.right;
    if (const Window* p = WindowOf(w->parent); p && (w->style & WS_CHILD)) right = std::min(right, p->client.right);
    return std::max(0, static_cast<int>(right - w->client.left));
}

std::vector<HWND> TopLevelWindows() {
    Window* desk = WindowOf(S().desktop);
    return desk ? desk->children : std::vector<HWND>();
}

void ForEachWindow(const std::function<void(Window&)>& visit) {
    std::function<void(HWND)> walk = [&](HWND h) {
        Window* w = WindowOf(h);
        if (!w || !(w->style & WS_VISIBLE)) return;
        visit(*w);
        std::vector<HWND> children = w->children;
        for (HWND c : children) walk(c);
    };
    Window* desk = WindowOf(S().desktop);
    if (!desk) return;
    std::vector<HWND> tops = desk->children;
    for (HWND t : tops) walk(t);
}

namespace {

HWND FindBelow(HWND h, const std::function<bool(const Window&)>& match) {
    const Window* w = WindowOf(h);
    if (!w || !(w->style & WS_VISIBLE)) return 0;
    if (match(*w)) return h;
    for (HWND c : w->children)
        if (HWND found = FindBelow(c, match)) return found;
    return 0;
}

}  // namespace

HWND FindVisibleWindow(const std::function<bool(const Window&)>& match) {
    const Window* desk = WindowOf(S().desktop);
    if (!desk) return 0;
    for (HWND t : desk->children)
        if (HWND found = FindBelow(t, match)) return found;
    return 0;
}

}  // namespace platform::user
