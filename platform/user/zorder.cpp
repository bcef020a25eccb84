// zorder.cpp - the order windows lie in: siblings are kept top first;
// among top-level windows the topmost ones (WS_EX_TOPMOST) stay above the
// others, and owned windows above their owner.
//
// Every change of order repaints what it uncovered: the window gets what
// came into view as its update area, and what it no longer covers is
// exposed for the windows beneath.
#include "user/user_internal.h"
#include "user/user_state.h"

namespace platform::user {

namespace {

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
    gdi::Region before = visible ? ShownArea(w) : gdi::Region();
    change();
    if (!visible) return;
    gdi::Region after = ShownArea(w);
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

}  // namespace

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

void BringToTopInternal(Window& w) {
    Restack(w, [&] {
        LinkAtTop(w);
        if (IsTopLevel(w)) RaiseOwned(w.self);
    });
}

void SendToBottomInternal(Window& w) {
    Restack(w, [&] { LinkAtBottom(w); });
}

void PlaceBelowInternal(Window& w, HWND above) {
    Restack(w, [&] {
        auto* list = SiblingsOf(w);
        list->erase(std::remove(list->begin(), list->end(), w.self), list->end());
        auto pos = std::find(list->begin(), list->end(), above);
        list->insert(pos == list->end() ? pos : pos + 1, w.self);
    });
}

}  // namespace platform::user
