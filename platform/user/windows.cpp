// windows.cpp - windows themselves: their creation and destruction, and
// what a window is (IsWindow, IsWindowVisible, IsWindowEnabled, IsChild).
//
// The rest of the window manager stands beside it, one file to a part (the
// README names them all): window_tree.cpp (USER's state and the look-ups
// into the tree, below everything else), position.cpp (showing, moving,
// sizing), zorder.cpp, focus.cpp (activation, focus, enabling, capture)
// and paint.cpp, which this file calls, never the other way round.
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
#include "gdi/gdi_internal.h"
#include "user/user_internal.h"
#include "user/user_state.h"

namespace platform::user {

namespace {

bool IsUseDefault(int v) { return v == CW_USEDEFAULT || v == -32768; }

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
    POINT origin = ClientOrigin(parentHandle);
    w->window = RECT{origin.x + x, origin.y + y, origin.x + x + cx, origin.y + y + cy};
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
    if (child) {
        parentWindow->children.push_back(h);
    } else {
        LinkAtTop(*w);
        ++s.topLevelMade;
    }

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
    origin = ClientOrigin(w->parent);
    Send(h, WM_MOVE, 0, MAKELPARAM(w->client.left - origin.x, w->client.top - origin.y));
    if ((w = WindowOf(h)) == nullptr) return 0;
    if (child && !(exStyle & WS_EX_NOPARENTNOTIFY))
        Send(parentHandle, WM_PARENTNOTIFY, WM_CREATE, MAKELPARAM(h, w->id));
    if ((w = WindowOf(h)) == nullptr) return 0;
    if (style & WS_VISIBLE) ShowInternal(*w, SW_SHOW);
    return WindowOf(h) ? h : 0;
}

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

int TopLevelWindowsMade() { return S().topLevelMade; }

}  // namespace platform::user

using namespace platform;
using namespace platform::user;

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
    gdi::Region old = reallyVisible ? ShownArea(*w) : gdi::Region();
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
    return call.Return(IsDescendant(parent, hwnd) ? TRUE : FALSE);
}
