// window_data.cpp - what a window carries: its text (through WM_SETTEXT and
// WM_GETTEXT, so that a window procedure can answer for it), its style,
// identifier and extra bytes (the window words and longs), and its
// procedure.
#include "user/user_state.h"

using namespace platform;
using namespace platform::user;

void SetWindowText(HWND hwnd, LPCSTR text) {
    ApiCall call("SetWindowText");
    call.Handle(hwnd).Text(text);
    if (!WindowOf(hwnd)) return call.ReturnVoid();
    // A null text is sent as an empty string, so the window procedure gets a readable pointer
    // either way.
    Send(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : ""));
    call.ReturnVoid();
}

int GetWindowText(HWND hwnd, LPSTR buffer, int size) {
    ApiCall call("GetWindowText");
    call.Handle(hwnd).Arg(size);
    if (!WindowOf(hwnd) || !buffer || size <= 0) return call.Return(0);
    // The buffer is emptied before the message goes out, so a procedure that writes nothing leaves
    // an empty string rather than old contents.
    buffer[0] = 0;
    // The size passed on is capped at 65535, so 70000 is sent as 65535. The count returned is
    // whatever the window procedure answers.
    int n = static_cast<int>(
        Send(hwnd, WM_GETTEXT, static_cast<WPARAM>(std::min(size, 0xFFFF)), reinterpret_cast<LPARAM>(buffer)));
    return call.Return(n);
}

int GetWindowTextLength(HWND hwnd) {
    ApiCall call("GetWindowTextLength");
    call.Handle(hwnd);
    if (!WindowOf(hwnd)) return call.Return(0);
    // The length comes from the window procedure, not from the stored text, so a window that
    // answers WM_GETTEXT itself should answer this message to match.
    return call.Return(static_cast<int>(Send(hwnd, WM_GETTEXTLENGTH, 0, 0)));
}

LONG GetWindowLong(HWND hwnd, int index) {
    ApiCall call("GetWindowLong");
    call.Handle(hwnd).Arg(index);
    Window* w = WindowOf(hwnd);
    if (!w) return call.Return<LONG>(0);
    // Zero and above are offsets into the window's extra bytes; negative indexes name the fixed
    // fields below.
    if (index >= 0) {
        LONG v = 0;
        ReadExtra(w->extra, index, &v);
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
    // The desktop can be read through GetWindowLong but not altered here. The 0 returned looks the
    // same as an old value of 0, so callers can't tell a refusal by the result alone.
    if (!w || hwnd == S().desktop) return call.Return<LONG>(0);
    if (index >= 0) {
        LONG old = 0;
        SwapExtra(w->extra, index, value, &old);
        return call.Return(old);
    }
    LONG old = 0;
    switch (index) {
        case GWL_STYLE:
            // Saved before the write, because the caller gets the previous style. Setting
            // WS_VISIBLE in value on a hidden window stores the other bits and leaves it hidden;
            // clearing it on a shown window leaves it shown.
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
            // Only the low 16 bits are kept: 0x12345 is stored as 0x2345.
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
        WORD v = 0;
        ReadExtra(w->extra, index, &v);
        return call.Return(v);
    }
    switch (index) {
        // For a WS_CHILD window this is its parent, or 0 if that is the desktop; for others it is
        // the owner, matching what SetWindowWord changes.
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
        WORD old = 0;
        SwapExtra(w->extra, index, value, &old);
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
            // Zero clears the owner; otherwise value must name a live window other than hwnd.
            // TopLevelOf climbs from it, so passing a button inside a dialog makes the dialog the
            // owner. If the test fails nothing changes, yet the old word is still returned.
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
    // The procedure is read from the window, not its class, so one installed by SetWindowProc is
    // what comes back.
    return w ? w->proc : nullptr;
}

WNDPROC SetWindowProc(HWND hwnd, WNDPROC proc) {
    ApiCall call("SetWindowProc");
    call.Handle(hwnd).Raw(proc ? "proc" : "NULL");
    Window* w = WindowOf(hwnd);
    // A null procedure is refused, so this call can't leave a window without one.
    if (!w || !proc || hwnd == S().desktop) {
        call.Finish("NULL");
        return nullptr;
    }
    // The old procedure is returned so that the new one can pass messages on to it. Only this
    // window changes; the class keeps its own proc for windows created later.
    WNDPROC old = w->proc;
    w->proc = proc;
    call.Finish("proc");
    return old;
}
