// windows.cpp - window classes, the atom table, windows and their tree,
// z-order, geometry, window data, activation, focus and enabling.
//
// The order of the messages a window gets follows the classic platform:
// CreateWindowEx sends WM_NCCREATE, WM_CREATE, WM_SIZE and WM_MOVE (and
// WM_PARENTNOTIFY to a child's parent) before it returns; a window made
// with WS_VISIBLE is then shown as ShowWindow shows it: WM_SHOWWINDOW, the
// activation of a top-level window (WM_ACTIVATEAPP the first time,
// WM_NCACTIVATE, WM_ACTIVATE, whose default sets the focus: WM_SETFOCUS),
// and the synchronous part of the first paint, WM_NCPAINT and
// WM_ERASEBKGND. WM_PAINT follows from the message loop once nothing else
// waits. Ours sends neither WM_GETMINMAXINFO, WM_NCCALCSIZE nor
// WM_WINDOWPOSCHANGING/CHANGED: the non-client layout is fixed by the style.
#include <cstring>

#include "gdi/gdi_internal.h"
#include "kernel/kernel_internal.h"
#include "user/user_internal.h"
#include "user/user_state.h"

namespace platform::user {

// Weak, so that USER links and runs before the dialog manager is there.
void RegisterControlClasses() __attribute__((weak));

State& S() {
    static State state;
    return state;
}

namespace {

bool SameName(const std::string& a, const char* b) {
    size_t n = std::strlen(b);
    if (a.size() != n) return false;
    for (size_t i = 0; i < n; ++i)
        if (kernel::AnsiLowerChar(a[i]) != kernel::AnsiLowerChar(b[i])) return false;
    return true;
}

RECT ScreenRect() { return RECT{0, 0, gdi::Screen().width, gdi::Screen().height}; }

Window* ParentOf(const Window& w) { return LookupAs<Window>(w.parent, Kind::Window); }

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

void LinkAtBottom(Window& w) {
    std::vector<HWND>* list = SiblingsOf(w);
    if (!list) return;
    list->erase(std::remove(list->begin(), list->end(), w.self), list->end());
    size_t at = list->size();
    if (IsTopLevel(w) && (w.exStyle & WS_EX_TOPMOST))
        while (at > 0 && !Topmost((*list)[at - 1])) --at;
    list->insert(list->begin() + static_cast<long>(at), w.self);
}

void OffsetTree(Window& w, int dx, int dy) {
    OffsetRect(&w.window, dx, dy);
    OffsetRect(&w.client, dx, dy);
    for (HWND c : w.children)
        if (Window* cw = WindowOf(c)) OffsetTree(*cw, dx, dy);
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

void BringToTopInternal(Window& w) {
    Restack(w, [&] {
        LinkAtTop(w);
        if (IsTopLevel(w)) RaiseOwned(w.self);
    });
}

WindowClass* FindClass(LPCSTR name, HINSTANCE instance) {
    State& s = S();
    if (!name) return nullptr;
    if (IS_INTRESOURCE(name)) {
        ATOM atom = static_cast<ATOM>(reinterpret_cast<uintptr_t>(name));
        for (auto& c : s.classes)
            if (c->atom == atom) return c.get();
        return nullptr;
    }
    WindowClass* global = nullptr;
    for (auto& c : s.classes) {
        if (!SameName(c->name, name)) continue;
        if (c->instance == instance) return c.get();
        if (c->instance == 0 || (c->style & CS_GLOBALCLASS) || !global) global = c.get();
    }
    return global;
}

ATOM AddAtom(const char* name) {
    State& s = S();
    for (size_t i = 0; i < s.atoms.size(); ++i)
        if (SameName(s.atoms[i], name)) return static_cast<ATOM>(0xC000 + i);
    if (s.atoms.size() >= 0x3FFF) return 0;
    s.atoms.emplace_back(name);
    return static_cast<ATOM>(0xC000 + s.atoms.size() - 1);
}

LRESULT DesktopProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_ERASEBKGND) {
        RepaintDesktop(gdi::Region(ScreenRect()));
        return 1;
    }
    if (message == WM_CLOSE) return 0;
    return DefWindowProc(hwnd, message, wParam, lParam);
}

WindowClass& DesktopClass() {
    static WindowClass cls;
    cls.name = "#32769";
    cls.proc = &DesktopProc;
    return cls;
}

bool IsUseDefault(int v) { return v == CW_USEDEFAULT || v == -32768; }

void ShowInternal(Window& w, int command);

HWND CreateInternal(DWORD exStyle, LPCSTR className, LPCSTR title, DWORD style, int x, int y, int cx, int cy,
                    HWND parent, HMENU menu, HINSTANCE instance, void* param) {
    State& s = S();
    if (!s.started) return 0;
    WindowClass* cls = FindClass(className, instance);
    if (!cls) return 0;
    bool child = (style & WS_CHILD) != 0;
    HWND parentHandle = s.desktop;
    HWND owner = 0;
    if (child) {
        if (!parent || !WindowOf(parent)) return 0;
        parentHandle = parent;
    } else if (parent) {
        if (!WindowOf(parent)) return 0;
        if (parent != s.desktop) owner = TopLevelOf(parent);
    }
    Window* parentWindow = WindowOf(parentHandle);
    if (!(style & (WS_POPUP | WS_CHILD))) style |= WS_CAPTION | WS_CLIPSIBLINGS;
    if (owner && Topmost(owner)) exStyle |= WS_EX_TOPMOST;
    bool overlapped = !(style & (WS_POPUP | WS_CHILD));
    int sw = gdi::Screen().width, sh = gdi::Screen().height;
    if (IsUseDefault(x)) {
        if (overlapped) {
            static int cascade = 0;
            x = y = 16 * (cascade++ % 8);
        } else {
            x = y = 0;
        }
    }
    if (IsUseDefault(cx)) {
        cx = overlapped ? sw * 3 / 4 : 0;
        cy = overlapped ? sh * 3 / 4 : 0;
    }
    if (cx < 0) cx = 0;
    if (cy < 0) cy = 0;

    auto object = std::make_unique<Window>();
    Window* w = object.get();
    w->cls = cls;
    w->proc = cls->proc;
    w->style = style & ~WS_VISIBLE;
    w->exStyle = exStyle;
    int ox = parentHandle == s.desktop ? 0 : parentWindow->client.left;
    int oy = parentHandle == s.desktop ? 0 : parentWindow->client.top;
    w->window = RECT{ox + x, oy + y, ox + x + cx, oy + y + cy};
    w->client = ClientFromWindow(w->window, w->style, w->exStyle);
    w->parent = parentHandle;
    w->owner = owner;
    w->text = title ? title : "";
    w->id = child ? static_cast<WORD>(menu) : 0;
    w->instance = instance;
    w->extra.assign(static_cast<size_t>(cls->windowExtra), 0);
    HWND h = NewHandle(Kind::Window, std::move(object), Counted::Yes);
    if (!h) return 0;
    w->self = h;
    ++cls->windows;
    if (child)
        parentWindow->children.push_back(h);
    else
        LinkAtTop(*w);

    CREATESTRUCT cs{param,
                    instance,
                    menu,
                    parent,
                    cy,
                    cx,
                    y,
                    x,
                    static_cast<LONG>(style),
                    title,
                    IS_INTRESOURCE(className) ? cls->name.c_str() : className,
                    exStyle};
    if (!Send(h, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs))) {
        if (WindowOf(h)) {
            WindowOf(h)->destroying = true;
            Send(h, WM_NCDESTROY, 0, 0);
            DestroyWindow(h);
        }
        return 0;
    }
    if (!WindowOf(h)) return 0;
    if (Send(h, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        if (WindowOf(h)) DestroyWindow(h);
        return 0;
    }
    w = WindowOf(h);
    if (!w || w->destroying) return 0;
    w->created = true;
    Send(h, WM_SIZE, SIZE_RESTORED, MAKELPARAM(w->client.right - w->client.left, w->client.bottom - w->client.top));
    if ((w = WindowOf(h)) == nullptr) return 0;
    Window* p = WindowOf(w->parent);
    int px = (p && w->parent != s.desktop) ? p->client.left : 0;
    int py = (p && w->parent != s.desktop) ? p->client.top : 0;
    Send(h, WM_MOVE, 0, MAKELPARAM(w->client.left - px, w->client.top - py));
    if ((w = WindowOf(h)) == nullptr) return 0;
    if (child && !(exStyle & WS_EX_NOPARENTNOTIFY))
        Send(parentHandle, WM_PARENTNOTIFY, WM_CREATE, MAKELPARAM(h, w->id));
    if ((w = WindowOf(h)) == nullptr) return 0;
    if (style & WS_VISIBLE) ShowInternal(*w, SW_SHOW);
    return WindowOf(h) ? h : 0;
}

void ReleaseCaptureIn(HWND hwnd) {
    State& s = S();
    if (s.capture && (s.capture == hwnd || IsChild(hwnd, s.capture))) s.capture = 0;
}

bool FocusWithin(HWND hwnd) {
    State& s = S();
    return s.focus && (s.focus == hwnd || IsChild(hwnd, s.focus));
}

void SyncPaintAll() {
    std::vector<HWND> all;
    ForEachWindow([&](Window& w) {
        if (w.ncPaintPending || w.erasePending) all.push_back(w.self);
    });
    for (HWND h : all) SyncPaint(h);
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

void DestroyTree(HWND h);

void FinishDestroy(HWND h) {
    State& s = S();
    Window* w = WindowOf(h);
    if (!w) return;
    DestroyTimersOf(h);
    PurgeMessagesOf(h);
    ForgetDCsOf(h);
    FreeSystemMenu(*w);
    Unlink(*w);
    if (Window* desk = WindowOf(s.desktop))
        for (HWND o : desk->children)
            if (Window* ow = WindowOf(o); ow && ow->owner == h) ow->owner = 0;
    if (s.capture == h) s.capture = 0;
    if (s.focus == h) s.focus = 0;
    if (s.active == h) s.active = 0;
    if (w->cls) --w->cls->windows;
    FreeHandle(h);
}

void DestroyTree(HWND h) {
    Window* w = WindowOf(h);
    if (!w) return;
    w->destroying = true;
    // A parent hears of a child's end unless it is going itself.
    Window* parent = WindowOf(w->parent);
    if (!(w->exStyle & WS_EX_NOPARENTNOTIFY) && (w->style & WS_CHILD) && parent && w->parent != S().desktop &&
        !parent->destroying)
        Send(w->parent, WM_PARENTNOTIFY, WM_DESTROY, MAKELPARAM(h, w->id));
    Send(h, WM_DESTROY, 0, 0);
    if ((w = WindowOf(h)) == nullptr) return;
    std::vector<HWND> children = w->children;
    for (HWND c : children) {
        Window* cw = WindowOf(c);
        if (!cw || cw->destroying) continue;
        DestroyTree(c);
    }
    Send(h, WM_NCDESTROY, 0, 0);
    FinishDestroy(h);
}

}  // namespace

// ---- Helpers shared inside USER -------------------------------------------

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

bool HasDialogFrame(DWORD style, DWORD exStyle) {
    return (exStyle & WS_EX_DLGMODALFRAME) || (style & WS_CAPTION) == WS_DLGFRAME;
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

LRESULT Send(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* w = WindowOf(hwnd);
    if (!w || !w->proc) return 0;
    WNDPROC proc = w->proc;
    TraceMessage(hwnd, message, wParam, lParam);
    CallbackScope scope;
    return proc(hwnd, message, wParam, lParam);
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

int HitTest(const Window& w, POINT p) {
    if (!Inside(w.window, p)) return kHitNowhere;
    if (Inside(w.client, p)) return kHitClient;
    if (HasCaption(w.style)) {
        int f = FrameSize(w.style, w.exStyle);
        RECT caption{w.window.left + f, w.window.top + f, w.window.right - f, w.client.top};
        if (Inside(caption, p)) {
            int box = CaptionHeight() - 1;
            if ((w.style & WS_SYSMENU) && p.x < caption.left + box) return kHitSysMenu;
            return kHitCaption;
        }
    }
    return kHitBorder;
}

HWND InputWindowAt(POINT p) {
    Window* desk = WindowOf(S().desktop);
    if (!desk) return 0;
    for (HWND t : desk->children) {
        Window* w = WindowOf(t);
        if (!w || !(w->style & WS_VISIBLE) || !Inside(w->window, p)) continue;
        // Descend into enabled, visible children under the point; a
        // disabled window keeps its input (to refuse it) for itself.
        while (!(w->style & WS_DISABLED)) {
            Window* found = nullptr;
            if (Inside(w->client, p))
                for (HWND c : w->children) {
                    Window* cw = WindowOf(c);
                    if (!cw || !(cw->style & WS_VISIBLE) || (cw->style & WS_DISABLED) || !Inside(cw->window, p))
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

void Startup() {
    State& s = S();
    if (s.started) Shutdown();
    s = State();
    gdi::Surface& screen = gdi::Screen();
    s.desktopPixels = screen.pixels;
    s.desktopWidth = screen.width;
    s.desktopHeight = screen.height;
    auto desk = std::make_unique<Window>();
    Window* d = desk.get();
    d->cls = &DesktopClass();
    d->proc = &DesktopProc;
    d->style = WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN;
    d->window = d->client = ScreenRect();
    s.desktop = NewHandle(Kind::Window, std::move(desk), Counted::No);
    SetTraceName(s.desktop, "desktop");
    d->self = s.desktop;
    d->created = true;
    s.cursorPos = POINT{screen.width / 2, screen.height / 2};
    s.started = true;
    // GDI's FillRgn reads COLOR_x + 1 through this hook, installed from
    // above so that GDI calls nothing in USER.
    gdi::SetSystemColourLookup(&SysColour);
    // The dialog manager registers the system classes; a platform built
    // without it (USER's own tests) simply has none.
    if (&RegisterControlClasses) RegisterControlClasses();
}

// ---- Classes ----------------------------------------------------------------

}  // namespace platform::user

using namespace platform;
using namespace platform::user;

ATOM RegisterClass(const WNDCLASS* wc) {
    ApiCall call("RegisterClass");
    call.Text(wc ? wc->lpszClassName : nullptr);
    if (call.Fail()) return call.Return<ATOM>(0);
    State& s = S();
    if (!wc || !wc->lpfnWndProc || !wc->lpszClassName || IS_INTRESOURCE(wc->lpszClassName) || !wc->lpszClassName[0] ||
        wc->cbClsExtra < 0 || wc->cbClsExtra > 4096 || wc->cbWndExtra < 0 || wc->cbWndExtra > 4096)
        return call.Return<ATOM>(0);
    for (auto& c : s.classes)
        if (SameName(c->name, wc->lpszClassName) && (c->instance == wc->hInstance || c->instance == 0))
            return call.Return<ATOM>(0);
    ATOM atom = AddAtom(wc->lpszClassName);
    if (!atom) return call.Return<ATOM>(0);
    auto cls = std::make_unique<WindowClass>();
    cls->atom = atom;
    cls->name = wc->lpszClassName;
    cls->style = wc->style;
    cls->proc = wc->lpfnWndProc;
    cls->classExtra = wc->cbClsExtra;
    cls->windowExtra = wc->cbWndExtra;
    cls->instance = wc->hInstance;
    cls->icon = wc->hIcon;
    cls->cursor = wc->hCursor;
    cls->brushWord = wc->hbrBackground;
    // COLOR_x + 1 stands for a system colour, as the classic call allows,
    // unless the value names a live brush.
    if (wc->hbrBackground >= 1 && wc->hbrBackground <= COLOR_BTNHIGHLIGHT + 1 &&
        KindOf(wc->hbrBackground) != Kind::Brush)
        cls->brushColour = wc->hbrBackground - 1;
    else
        cls->brush = wc->hbrBackground;
    cls->extra.assign(static_cast<size_t>(wc->cbClsExtra), 0);
    s.classes.push_back(std::move(cls));
    return call.Return(atom);
}

BOOL UnregisterClass(LPCSTR className, HINSTANCE instance) {
    ApiCall call("UnregisterClass");
    call.Resource(className).Handle(instance);
    if (call.Fail()) return call.Return(FALSE);
    State& s = S();
    for (auto it = s.classes.begin(); it != s.classes.end(); ++it) {
        WindowClass& c = **it;
        bool match = IS_INTRESOURCE(className) ? c.atom == static_cast<ATOM>(reinterpret_cast<uintptr_t>(className))
                                               : (className && SameName(c.name, className));
        if (!match || c.instance != instance) continue;
        // A class with windows still alive stays, as on the classic platform.
        if (c.windows > 0) return call.Return(FALSE);
        s.classes.erase(it);
        return call.Return(TRUE);
    }
    return call.Return(FALSE);
}

BOOL GetClassInfo(HINSTANCE instance, LPCSTR className, WNDCLASS* wc) {
    ApiCall call("GetClassInfo");
    call.Handle(instance).Resource(className);
    WindowClass* c = FindClass(className, instance);
    if (!c || !wc) return call.Return(FALSE);
    wc->style = c->style;
    wc->lpfnWndProc = c->proc;
    wc->cbClsExtra = c->classExtra;
    wc->cbWndExtra = c->windowExtra;
    wc->hInstance = c->instance;
    wc->hIcon = c->icon;
    wc->hCursor = c->cursor;
    wc->hbrBackground = c->brushWord;
    wc->lpszMenuName = nullptr;
    wc->lpszClassName = c->name.c_str();
    return call.Return(TRUE);
}

LONG GetClassLong(HWND hwnd, int index) {
    ApiCall call("GetClassLong");
    call.Handle(hwnd).Arg(index);
    Window* w = WindowOf(hwnd);
    if (!w || !w->cls) return call.Return<LONG>(0);
    WindowClass& c = *w->cls;
    if (index >= 0) {
        if (static_cast<size_t>(index) + 4 > c.extra.size()) return call.Return<LONG>(0);
        LONG v;
        std::memcpy(&v, c.extra.data() + index, 4);
        return call.Return(v);
    }
    return call.Return(static_cast<LONG>(GetClassWord(hwnd, index)));
}

WORD GetClassWord(HWND hwnd, int index) {
    ApiCall call("GetClassWord");
    call.Handle(hwnd).Arg(index);
    Window* w = WindowOf(hwnd);
    if (!w || !w->cls) return call.Return<WORD>(0);
    WindowClass& c = *w->cls;
    if (index >= 0) {
        if (static_cast<size_t>(index) + 2 > c.extra.size()) return call.Return<WORD>(0);
        WORD v;
        std::memcpy(&v, c.extra.data() + index, 2);
        return call.Return(v);
    }
    switch (index) {
        case GCW_HBRBACKGROUND: return call.Return(c.brushWord);
        case GCW_HCURSOR: return call.Return<WORD>(c.cursor);
        case GCW_HICON: return call.Return<WORD>(c.icon);
        case GCW_STYLE: return call.Return<WORD>(static_cast<WORD>(c.style));
        case -16: return call.Return<WORD>(c.instance);                        // GCW_HMODULE
        case -18: return call.Return<WORD>(static_cast<WORD>(c.windowExtra));  // GCW_CBWNDEXTRA
        case -20: return call.Return<WORD>(static_cast<WORD>(c.classExtra));   // GCW_CBCLSEXTRA
        default: return call.Return<WORD>(0);
    }
}

int GetClassName(HWND hwnd, LPSTR buffer, int size) {
    ApiCall call("GetClassName");
    call.Handle(hwnd).Arg(size);
    Window* w = WindowOf(hwnd);
    if (!w || !w->cls || !buffer || size <= 0) return call.Return(0);
    int n = std::min<int>(static_cast<int>(w->cls->name.size()), size - 1);
    std::memcpy(buffer, w->cls->name.data(), static_cast<size_t>(n));
    buffer[n] = 0;
    return call.Return(n);
}

// ---- Creation and destruction -------------------------------------------------

HWND CreateWindow(LPCSTR className, LPCSTR title, DWORD style, int x, int y, int width, int height, HWND parent,
                  HMENU menu, HINSTANCE instance, void* param) {
    ApiCall call("CreateWindow");
    call.Resource(className).Text(title).Arg(style).Arg(x).Arg(y).Arg(width).Arg(height).Handle(parent);
    call.Arg(menu).Handle(instance).Raw(param ? "ptr" : "NULL");
    if (call.Fail()) return call.ReturnHandle(0);
    return call.ReturnHandle(
        CreateInternal(0, className, title, style, x, y, width, height, parent, menu, instance, param));
}

HWND CreateWindowEx(DWORD exStyle, LPCSTR className, LPCSTR title, DWORD style, int x, int y, int width, int height,
                    HWND parent, HMENU menu, HINSTANCE instance, void* param) {
    ApiCall call("CreateWindowEx");
    call.Arg(exStyle).Resource(className).Text(title).Arg(style).Arg(x).Arg(y).Arg(width).Arg(height);
    call.Handle(parent).Arg(menu).Handle(instance).Raw(param ? "ptr" : "NULL");
    if (call.Fail()) return call.ReturnHandle(0);
    return call.ReturnHandle(
        CreateInternal(exStyle, className, title, style, x, y, width, height, parent, menu, instance, param));
}

BOOL DestroyWindow(HWND hwnd) {
    ApiCall call("DestroyWindow");
    call.Handle(hwnd);
    State& s = S();
    Window* w = WindowOf(hwnd);
    if (!w || hwnd == s.desktop) return call.Return(FALSE);
    if (w->destroying) return call.Return(TRUE);
    // Hidden first, as the classic platform does, so that the activation
    // and the focus move on and what the window covered is repainted.
    bool reallyVisible = IsReallyVisible(*w);
    gdi::Region old = reallyVisible ? VisibleRegion(*w, false) : gdi::Region();
    w->destroying = true;
    w->style &= ~WS_VISIBLE;
    ReleaseCaptureIn(hwnd);
    if (IsTopLevel(*w) && s.active == hwnd) ActivateNext(hwnd);
    if (FocusWithin(hwnd)) ChangeFocus(0);
    // Owned windows go first: nothing outlives its owner.
    if (IsTopLevel(*w))
        if (Window* desk = WindowOf(s.desktop)) {
            std::vector<HWND> owned;
            for (HWND o : desk->children)
                if (Window* ow = WindowOf(o); ow && ow->owner == hwnd && !ow->destroying) owned.push_back(o);
            for (HWND o : owned) DestroyWindow(o);
        }
    if ((w = WindowOf(hwnd)) == nullptr) return call.Return(TRUE);
    RefreshDCs();
    if (!old.Empty() && !RestoreBitsUnder(*w, old)) Expose(old);
    InvalidateSavedBits(w->window, hwnd);
    DestroyTree(hwnd);
    SyncPaintAll();
    return call.Return(TRUE);
}

BOOL IsWindow(HWND hwnd) {
    ApiCall call("IsWindow");
    call.Handle(hwnd);
    return call.Return(WindowOf(hwnd) ? TRUE : FALSE);
}

BOOL IsWindowVisible(HWND hwnd) {
    ApiCall call("IsWindowVisible");
    call.Handle(hwnd);
    Window* w = WindowOf(hwnd);
    return call.Return(w && IsReallyVisible(*w) ? TRUE : FALSE);
}

BOOL IsWindowEnabled(HWND hwnd) {
    ApiCall call("IsWindowEnabled");
    call.Handle(hwnd);
    Window* w = WindowOf(hwnd);
    return call.Return(w && !(w->style & WS_DISABLED) ? TRUE : FALSE);
}

BOOL IsChild(HWND parent, HWND hwnd) {
    ApiCall call("IsChild");
    call.Handle(parent).Handle(hwnd);
    Window* w = WindowOf(hwnd);
    if (!WindowOf(parent)) return call.Return(FALSE);
    while (w && (w->style & WS_CHILD)) {
        if (w->parent == parent) return call.Return(TRUE);
        w = WindowOf(w->parent);
    }
    return call.Return(FALSE);
}

// ---- Geometry -------------------------------------------------------------------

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

// ---- Text and window data -----------------------------------------------------

void SetWindowText(HWND hwnd, LPCSTR text) {
    ApiCall call("SetWindowText");
    call.Handle(hwnd).Text(text);
    if (!WindowOf(hwnd)) return call.ReturnVoid();
    Send(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : ""));
    call.ReturnVoid();
}

int GetWindowText(HWND hwnd, LPSTR buffer, int size) {
    ApiCall call("GetWindowText");
    call.Handle(hwnd).Arg(size);
    if (!WindowOf(hwnd) || !buffer || size <= 0) return call.Return(0);
    buffer[0] = 0;
    int n = static_cast<int>(
        Send(hwnd, WM_GETTEXT, static_cast<WPARAM>(std::min(size, 0xFFFF)), reinterpret_cast<LPARAM>(buffer)));
    return call.Return(n);
}

int GetWindowTextLength(HWND hwnd) {
    ApiCall call("GetWindowTextLength");
    call.Handle(hwnd);
    if (!WindowOf(hwnd)) return call.Return(0);
    return call.Return(static_cast<int>(Send(hwnd, WM_GETTEXTLENGTH, 0, 0)));
}

namespace {

HWND ParentWord(const Window& w) {
    if (w.style & WS_CHILD) return w.parent == S().desktop ? 0 : w.parent;
    return w.owner;
}

}  // namespace

LONG GetWindowLong(HWND hwnd, int index) {
    ApiCall call("GetWindowLong");
    call.Handle(hwnd).Arg(index);
    Window* w = WindowOf(hwnd);
    if (!w) return call.Return<LONG>(0);
    if (index >= 0) {
        if (static_cast<size_t>(index) + 4 > w->extra.size()) return call.Return<LONG>(0);
        LONG v;
        std::memcpy(&v, w->extra.data() + index, 4);
        return call.Return(v);
    }
    switch (index) {
        case GWL_STYLE: return call.Return(static_cast<LONG>(w->style));
        case GWL_EXSTYLE: return call.Return(static_cast<LONG>(w->exStyle));
        case GWW_ID: return call.Return<LONG>(w->id);
        case GWW_HWNDPARENT: return call.Return<LONG>(ParentWord(*w));
        case GWW_HINSTANCE: return call.Return<LONG>(w->instance);
        default: return call.Return<LONG>(0);  // GWL_WNDPROC: see GetWindowProc
    }
}

LONG SetWindowLong(HWND hwnd, int index, LONG value) {
    ApiCall call("SetWindowLong");
    call.Handle(hwnd).Arg(index).Arg(value);
    Window* w = WindowOf(hwnd);
    if (!w || hwnd == S().desktop) return call.Return<LONG>(0);
    if (index >= 0) {
        if (static_cast<size_t>(index) + 4 > w->extra.size()) return call.Return<LONG>(0);
        LONG old;
        std::memcpy(&old, w->extra.data() + index, 4);
        std::memcpy(w->extra.data() + index, &value, 4);
        return call.Return(old);
    }
    LONG old = 0;
    switch (index) {
        case GWL_STYLE:
            old = static_cast<LONG>(w->style);
            // Visibility changes only through ShowWindow.
            w->style = (static_cast<DWORD>(value) & ~WS_VISIBLE) | (w->style & WS_VISIBLE);
            break;
        case GWL_EXSTYLE:
            old = static_cast<LONG>(w->exStyle);
            w->exStyle = static_cast<DWORD>(value);
            break;
        case GWW_ID:
            old = w->id;
            w->id = static_cast<WORD>(value);
            break;
        default: return call.Return<LONG>(0);
    }
    return call.Return(old);
}

WORD GetWindowWord(HWND hwnd, int index) {
    ApiCall call("GetWindowWord");
    call.Handle(hwnd).Arg(index);
    Window* w = WindowOf(hwnd);
    if (!w) return call.Return<WORD>(0);
    if (index >= 0) {
        if (static_cast<size_t>(index) + 2 > w->extra.size()) return call.Return<WORD>(0);
        WORD v;
        std::memcpy(&v, w->extra.data() + index, 2);
        return call.Return(v);
    }
    switch (index) {
        case GWW_HWNDPARENT: return call.Return<WORD>(ParentWord(*w));
        case GWW_HINSTANCE: return call.Return<WORD>(w->instance);
        case GWW_ID: return call.Return<WORD>(w->id);
        default: return call.Return<WORD>(0);
    }
}

WORD SetWindowWord(HWND hwnd, int index, WORD value) {
    ApiCall call("SetWindowWord");
    call.Handle(hwnd).Arg(index).Arg(value);
    Window* w = WindowOf(hwnd);
    if (!w || hwnd == S().desktop) return call.Return<WORD>(0);
    if (index >= 0) {
        if (static_cast<size_t>(index) + 2 > w->extra.size()) return call.Return<WORD>(0);
        WORD old;
        std::memcpy(&old, w->extra.data() + index, 2);
        std::memcpy(w->extra.data() + index, &value, 2);
        return call.Return(old);
    }
    WORD old = 0;
    switch (index) {
        case GWW_ID:
            old = w->id;
            w->id = value;
            break;
        case GWW_HINSTANCE:
            old = w->instance;
            w->instance = value;
            break;
        case GWW_HWNDPARENT:
            // Changes the owner of a top-level window; a child keeps its parent
            // (SetParent moves children).
            old = ParentWord(*w);
            if (!(w->style & WS_CHILD) && (value == 0 || (WindowOf(value) && value != hwnd)))
                w->owner = value ? TopLevelOf(value) : 0;
            break;
        default: return call.Return<WORD>(0);
    }
    return call.Return(old);
}

WNDPROC GetWindowProc(HWND hwnd) {
    ApiCall call("GetWindowProc");
    call.Handle(hwnd);
    Window* w = WindowOf(hwnd);
    call.Finish(w && w->proc ? "proc" : "NULL");
    return w ? w->proc : nullptr;
}

WNDPROC SetWindowProc(HWND hwnd, WNDPROC proc) {
    ApiCall call("SetWindowProc");
    call.Handle(hwnd).Raw(proc ? "proc" : "NULL");
    Window* w = WindowOf(hwnd);
    if (!w || !proc || hwnd == S().desktop) {
        call.Finish("NULL");
        return nullptr;
    }
    WNDPROC old = w->proc;
    w->proc = proc;
    call.Finish("proc");
    return old;
}

// ---- The tree -------------------------------------------------------------------

HWND GetParent(HWND hwnd) {
    ApiCall call("GetParent");
    call.Handle(hwnd);
    Window* w = WindowOf(hwnd);
    return call.ReturnHandle(w ? ParentWord(*w) : 0);
}

HWND SetParent(HWND child, HWND parent) {
    ApiCall call("SetParent");
    call.Handle(child).Handle(parent);
    State& s = S();
    Window* w = WindowOf(child);
    HWND target = parent ? parent : s.desktop;
    Window* np = WindowOf(target);
    if (!w || !np || child == s.desktop || child == target || IsChild(child, target)) return call.ReturnHandle(0);
    Window* op = WindowOf(w->parent);
    HWND old = (w->parent == s.desktop) ? 0 : w->parent;
    bool visible = IsReallyVisible(*w);
    gdi::Region before = visible ? VisibleRegion(*w, false) : gdi::Region();
    int ox = (op && w->parent != s.desktop) ? op->client.left : 0,
        oy = (op && w->parent != s.desktop) ? op->client.top : 0;
    int nx = (target != s.desktop) ? np->client.left : 0, ny = (target != s.desktop) ? np->client.top : 0;
    Unlink(*w);
    w->parent = target;
    OffsetTree(*w, nx - ox, ny - oy);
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
    if (!Inside(w->window, p)) return call.ReturnHandle(0);
    for (HWND c : w->children)
        if (Window* cw = WindowOf(c); cw && Inside(cw->window, p)) return call.ReturnHandle(c);
    return call.ReturnHandle(parent);
}

int GetDlgCtrlID(HWND hwnd) {
    ApiCall call("GetDlgCtrlID");
    call.Handle(hwnd);
    Window* w = WindowOf(hwnd);
    return call.Return(w && (w->style & WS_CHILD) ? static_cast<int>(w->id) : 0);
}

// ---- Enabling, focus, activation, capture ---------------------------------------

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

// ---- What the rest of the platform asks ---------------------------------------

namespace platform::user {

std::string ClassNameOf(HWND hwnd) {
    Window* w = WindowOf(hwnd);
    return w && w->cls ? w->cls->name : std::string();
}

std::vector<HWND> TopLevelWindows() {
    Window* desk = WindowOf(S().desktop);
    return desk ? desk->children : std::vector<HWND>();
}

std::string AtomName(UINT atom) {
    State& s = S();
    if (atom < 0xC000 || atom - 0xC000 >= s.atoms.size()) return std::string();
    return s.atoms[atom - 0xC000];
}

UINT RegisterAtom(const char* name) { return AddAtom(name); }

}  // namespace platform::user
