// startup.cpp - USER's run from start to end: Startup makes the desktop
// window (the screen as the host painted it, behind every window) and has
// the dialog manager register the system classes; Shutdown destroys every
// window still there and frees what the program left behind.
#include "gdi/gdi_internal.h"
#include "user/user_internal.h"
#include "user/user_state.h"

namespace platform::user {

// Weak, so that USER links and runs before the dialog manager is there.
void RegisterControlClasses() __attribute__((weak));

namespace {

RECT ScreenRect() { return RECT{0, 0, gdi::Screen().width, gdi::Screen().height}; }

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

}  // namespace

void Startup() {
    State& s = S();
    if (s.started) Shutdown();
    s = State();
    gdi::Surface& screen = gdi::Screen();
    s.desktopPixels.Pack(screen);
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

void Shutdown() {
    State& s = S();
    if (!s.started) return;
    // Windows go top-level by top-level; each takes its children along.
    for (int guard = 0; guard < 4096; ++guard) {
        Window* desk = WindowOf(s.desktop);
        if (!desk || desk->children.empty()) break;
        HWND h = desk->children.front();
        if (!DestroyWindow(h)) {
            // A window that cannot be destroyed normally is taken out.
            desk->children.erase(desk->children.begin());
            FreeHandle(h);
        }
    }
    DestroyAllTimers();
    UnhookAll();
    for (auto& dc : s.dcs) gdi::DeleteWindowDC(dc.hdc);
    s.dcs.clear();
    FreeHandle(s.desktop);
    s = State();
}

}  // namespace platform::user
