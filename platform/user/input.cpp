// input.cpp - input from the host on its way to becoming messages, and
// the devices it comes from: the pointer, the cursor, the keyboard state
// and the beep.
//
// The host pushes input (PushInput) as it arrives; the queue turns the
// oldest piece into a message only when a retrieval reaches it, because
// that is when the window under the pointer is asked for its cursor
// (WM_SETCURSOR) and, on a click in an inactive window, whether to
// activate (WM_MOUSEACTIVATE). Moves that nobody has looked at yet merge.
// Keys go to the focus, or to the active window when nothing has the
// focus; the mouse to the capture, else to the window under the pointer.
// The host's window closed from outside asks the active window to close
// (WM_SYSCOMMAND, SC_CLOSE); its focus shows in the active caption.
//
// SetCursorPos moves the pointer but queues no WM_MOUSEMOVE, on purpose:
// the next real move reports the new position.
#include <cstdlib>

#include "gdi/gdi_internal.h"
#include "user/user_internal.h"
#include "user/user_state.h"

namespace platform::user {

namespace {

POINT ClampToScreen(int x, int y) {
    int w = std::max(1, gdi::Screen().width), h = std::max(1, gdi::Screen().height);
    return POINT{std::clamp(x, 0, w - 1), std::clamp(y, 0, h - 1)};
}

WPARAM MouseKeys() {
    const uint8_t* k = S().keys;
    WPARAM flags = 0;
    if (k[VK_LBUTTON] & 0x80) flags |= MK_LBUTTON;
    if (k[VK_RBUTTON] & 0x80) flags |= MK_RBUTTON;
    if (k[VK_MBUTTON] & 0x80) flags |= MK_MBUTTON;
    if (k[VK_SHIFT] & 0x80) flags |= MK_SHIFT;
    if (k[VK_CONTROL] & 0x80) flags |= MK_CONTROL;
    return flags;
}

void SetKey(uint8_t* keys, int vk, bool down) {
    vk &= 0xFF;
    if (down && !(keys[vk] & 0x80)) keys[vk] ^= 0x01;  // the toggle flips on each press
    keys[vk] = static_cast<uint8_t>(down ? (keys[vk] | 0x80) : (keys[vk] & ~0x80));
}

int ButtonKey(int button) { return button == 1 ? VK_RBUTTON : button == 2 ? VK_MBUTTON : VK_LBUTTON; }

UINT ButtonMessage(const InputEvent& e) {
    bool down = e.type == InputEvent::Type::ButtonDown;
    switch (e.button) {
        case 1: return down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
        case 2: return down ? WM_MBUTTONDOWN : WM_MBUTTONUP;
        default: return down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
    }
}

// Keys go to the focus, or to the active window when nothing has it.
bool PrepareKey(PendingInput& p) {
    State& s = S();
    const InputEvent& e = p.event;
    MSG& m = p.msg;
    bool down = e.type == InputEvent::Type::KeyDown;
    int vk = e.virtualKey & 0xFF;
    bool wasDown = (s.keys[vk] & 0x80) != 0;
    SetKey(s.keys, vk, down);
    HWND target = s.focus ? s.focus : s.active;
    if (!target) return false;
    bool sys = e.alt || vk == VK_MENU || vk == VK_F10;
    m.hwnd = target;
    m.message = down ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
    m.wParam = static_cast<WPARAM>(vk);
    DWORD l = 1;
    if (e.alt) l |= 1u << 29;
    if (wasDown || !down) l |= 1u << 30;
    if (!down) l |= 1u << 31;
    m.lParam = static_cast<LPARAM>(l);
    return true;
}

bool PrepareChar(PendingInput& p) {
    State& s = S();
    HWND target = s.focus ? s.focus : s.active;
    if (!target) return false;
    p.msg.hwnd = target;
    p.msg.message = WM_CHAR;
    p.msg.wParam = static_cast<WPARAM>(p.event.character & 0xFF);
    p.msg.lParam = 1;
    return true;
}

// A second press of the same button on the same spot soon after the first
// is a double click, for a class that asks for them (CS_DBLCLKS).
UINT DoubleClicked(const PendingInput& p, HWND target, UINT message) {
    auto& last = S().lastClick;
    const POINT pt = p.pt;
    if (last.message == message && last.hwnd == target && p.time - last.time <= 500 &&
        std::abs(last.pt.x - pt.x) <= 2 && std::abs(last.pt.y - pt.y) <= 2) {
        last = State::Click{};
        return message + (WM_LBUTTONDBLCLK - WM_LBUTTONDOWN);
    }
    last = State::Click{message, target, p.time, pt};
    return message;
}

// Whether a top-level window is owned by `owner`, directly or through
// other owned windows.
bool OwnedBy(const Window& w, HWND owner) {
    const Window* at = &w;
    for (int depth = 0; at && at->owner && depth < 64; ++depth) {
        if (at->owner == owner) return true;
        at = WindowOf(at->owner);
    }
    return false;
}

// The topmost shown, enabled window that a disabled top-level window owns
// is activated (it lies above its owner already): a press on the owner
// goes to the dialog that keeps it disabled.
void ActivateOwnedPopup(HWND owner) {
    for (HWND h : TopLevelWindows())
        if (Window* w = WindowOf(h);
            w && (w->style & WS_VISIBLE) && !(w->style & WS_DISABLED) && !w->destroying && OwnedBy(*w, owner)) {
            if (h != S().active) Activate(h, WA_CLICKACTIVE);
            return;
        }
}

// A click in an inactive top-level window asks it (WM_MOUSEACTIVATE)
// whether to activate and whether to keep the click. False when the click
// is eaten or its window went away.
bool ClickActivates(HWND target, int hit, UINT message) {
    HWND top = TopLevelOf(target);
    if (!top || top == S().active) return true;
    LRESULT how = Send(target, WM_MOUSEACTIVATE, top, MAKELPARAM(hit, message));
    if (how != kMouseNoActivate && how != kMouseNoActivateAndEat) Activate(top, WA_CLICKACTIVE);
    if (how == kMouseActivateAndEat || how == kMouseNoActivateAndEat) return false;
    return WindowOf(target) != nullptr;
}

// The mouse goes to the capture, else to the window under the pointer,
// which is asked for its cursor first; outside the client area the
// message is the non-client one, with the hit-test code.
bool PrepareMouse(PendingInput& p) {
    State& s = S();
    const InputEvent& e = p.event;
    MSG& m = p.msg;
    POINT pt = p.pt;
    bool button = e.type != InputEvent::Type::MouseMove;
    bool down = e.type == InputEvent::Type::ButtonDown;
    if (button) SetKey(s.keys, ButtonKey(e.button), down);
    HWND target = s.capture ? s.capture : InputWindowAt(pt);
    Window* w = WindowOf(target);
    if (!w) return false;
    int hit = s.capture ? kHitClient : HitTest(*w, pt);
    UINT message = button ? ButtonMessage(e) : WM_MOUSEMOVE;
    if (!IsEnabledTree(target)) {
        // A window disabled (by a modal dialog, say) refuses the input;
        // its default WM_SETCURSOR beeps at a click, and the click brings
        // forward the dialog it waits for.
        Send(target, WM_SETCURSOR, target, MAKELPARAM(kHitError, message));
        if (down) ActivateOwnedPopup(TopLevelOf(target));
        return false;
    }
    if (down && w->cls && (w->cls->style & CS_DBLCLKS) && hit == kHitClient)
        message = DoubleClicked(p, target, message);
    if (down && !ClickActivates(target, hit, message)) return false;
    if (!s.capture) Send(target, WM_SETCURSOR, target, MAKELPARAM(hit, message));
    if (!(w = WindowOf(target))) return false;
    m.hwnd = target;
    if (hit == kHitClient) {
        m.message = message;
        m.wParam = MouseKeys();
        m.lParam = MAKELPARAM(pt.x - w->client.left, pt.y - w->client.top);
    } else {
        m.message = message - WM_MOUSEMOVE + WM_NCMOUSEMOVE;
        m.wParam = static_cast<WPARAM>(hit);
        m.lParam = MAKELPARAM(pt.x, pt.y);
    }
    return true;
}

// The host's window closed from outside: the active window is asked to
// close through its system menu's Close, as Alt+F4 asks it, unless that
// item is greyed or the window is disabled.
bool PrepareClose(PendingInput& p) {
    const HWND active = S().active;
    Window* w = WindowOf(active);
    if (!w || (w->style & WS_DISABLED) || !SystemMenuItemEnabled(active, SC_CLOSE)) return false;
    p.msg.hwnd = active;
    p.msg.message = WM_SYSCOMMAND;
    p.msg.wParam = SC_CLOSE;
    p.msg.lParam = 0;
    return true;
}

// Only the window that has the display's focus shows an active caption:
// the active window's caption follows the host's window's focus. The
// activation itself stays (the program is not told it lost it).
void ShowHostFocus(bool focused) {
    const HWND active = S().active;
    if (Window* w = WindowOf(active); w && w->frameActive != focused) Send(active, WM_NCACTIVATE, focused, 0);
}

}  // namespace

// Gives a piece of input its message: the target window, the message and
// its parameters. Mouse input first asks the window under the pointer for
// its cursor and, on a click in an inactive window, whether to activate.
// False drops the input (nobody to receive it, refused or eaten).
bool PrepareInput(PendingInput& p) {
    p.msg.time = p.time;
    p.msg.pt = p.pt;
    p.prepared = true;
    switch (p.event.type) {
        case InputEvent::Type::KeyDown:
        case InputEvent::Type::KeyUp: return PrepareKey(p);
        case InputEvent::Type::Char: return PrepareChar(p);
        case InputEvent::Type::MouseMove:
        case InputEvent::Type::ButtonDown:
        case InputEvent::Type::ButtonUp: return PrepareMouse(p);
        case InputEvent::Type::Close: return PrepareClose(p);
        case InputEvent::Type::Focus: ShowHostFocus(p.event.focused); return false;
        case InputEvent::Type::Quit: return false;
    }
    return false;
}

// The character a key makes on a US keyboard, or 0.
int CharacterOf(int vk, bool shift, bool caps, bool control) {
    if (vk >= 'A' && vk <= 'Z') {
        if (control) return vk - 'A' + 1;
        bool upper = shift != caps;
        return upper ? vk : vk - 'A' + 'a';
    }
    if (control) return 0;
    if (vk >= '0' && vk <= '9') return shift ? ")!@#$%^&*("[vk - '0'] : vk;
    if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9) return '0' + (vk - VK_NUMPAD0);
    switch (vk) {
        case VK_SPACE: return ' ';
        case VK_RETURN: return 13;
        case VK_BACK: return 8;
        case VK_TAB: return 9;
        case VK_ESCAPE: return 27;
        case VK_MULTIPLY: return '*';
        case VK_ADD: return '+';
        case VK_SUBTRACT: return '-';
        case VK_DECIMAL: return '.';
        case VK_DIVIDE: return '/';
        case 0xBA: return shift ? ':' : ';';
        case 0xBB: return shift ? '+' : '=';
        case 0xBC: return shift ? '<' : ',';
        case 0xBD: return shift ? '_' : '-';
        case 0xBE: return shift ? '>' : '.';
        case 0xBF: return shift ? '?' : '/';
        case 0xC0: return shift ? '~' : '`';
        case 0xDB: return shift ? '{' : '[';
        case 0xDC: return shift ? '|' : '\\';
        case 0xDD: return shift ? '}' : ']';
        case 0xDE: return shift ? '"' : '\'';
        default: return 0;
    }
}

void ApplyCursor() {
    State& s = S();
    if (Host* host = CurrentHost()) host->ShowPointer((!s.cursorSet || s.cursor != 0) && s.showCount >= 0);
}

}  // namespace platform::user

using namespace platform;
using namespace platform::user;

void platform::PushInput(const InputEvent& event) {
    State& s = S();
    if (!s.started) return;
    InputEvent e = event;
    if (e.type == InputEvent::Type::Quit) {
        s.quitPending = true;
        s.quitCode = 0;
        return;
    }
    uint32_t now = Now();
    bool mouse = e.type == InputEvent::Type::MouseMove || e.type == InputEvent::Type::ButtonDown ||
                 e.type == InputEvent::Type::ButtonUp;
    if (mouse) {
        POINT p = ClampToScreen(e.x, e.y);
        e.x = p.x;
        e.y = p.y;
        s.cursorPos = p;
        if (e.type != InputEvent::Type::MouseMove)
            SetKey(s.asyncKeys, ButtonKey(e.button), e.type == InputEvent::Type::ButtonDown);
        // Moves that nobody has looked at yet merge, as on the classic
        // platform: the window hears of the latest position.
        if (e.type == InputEvent::Type::MouseMove && !s.input.empty() && !s.input.back().prepared &&
            s.input.back().event.type == InputEvent::Type::MouseMove) {
            s.input.back().event = e;
            s.input.back().time = now;
            s.input.back().pt = p;
            return;
        }
    } else if (e.type == InputEvent::Type::KeyDown || e.type == InputEvent::Type::KeyUp) {
        SetKey(s.asyncKeys, e.virtualKey, e.type == InputEvent::Type::KeyDown);
    }
    PendingInput p;
    p.event = e;
    p.time = now;
    p.pt = mouse ? POINT{e.x, e.y} : s.cursorPos;
    s.input.push_back(p);
}

// ---- The pointer, the cursor and the keyboard state -------------------------------

void GetCursorPos(POINT* point) {
    ApiCall call("GetCursorPos");
    if (!point) return call.ReturnVoid();
    *point = S().cursorPos;
    call.Finish(trace::Point(*point));
}

void SetCursorPos(int x, int y) {
    ApiCall call("SetCursorPos");
    call.Arg(x).Arg(y);
    POINT p = ClampToScreen(x, y);
    S().cursorPos = p;
    if (Host* host = CurrentHost()) host->WarpPointer(p.x, p.y);
    call.ReturnVoid();
}

HCURSOR SetCursor(HCURSOR cursor) {
    ApiCall call("SetCursor");
    call.Handle(cursor);
    State& s = S();
    HCURSOR before = s.cursor;
    if (cursor && KindOf(cursor) != Kind::Cursor) return call.ReturnHandle(before);
    s.cursor = cursor;
    s.cursorSet = true;
    ApplyCursor();
    return call.ReturnHandle(before);
}

int ShowCursor(BOOL show) {
    ApiCall call("ShowCursor");
    call.Arg(show);
    State& s = S();
    s.showCount += show ? 1 : -1;
    ApplyCursor();
    return call.Return(s.showCount);
}

int GetKeyState(int virtualKey) {
    ApiCall call("GetKeyState");
    call.Arg(virtualKey);
    uint8_t k = S().keys[virtualKey & 0xFF];
    int v = static_cast<int16_t>(((k & 0x80) ? 0xFF80 : 0) | (k & 0x01));
    return call.Return(v);
}

int GetAsyncKeyState(int virtualKey) {
    ApiCall call("GetAsyncKeyState");
    call.Arg(virtualKey);
    uint8_t k = S().asyncKeys[virtualKey & 0xFF];
    int v = static_cast<int16_t>((k & 0x80) ? 0x8000 : 0);
    return call.Return(v);
}

void MessageBeep(UINT type) {
    ApiCall call("MessageBeep");
    call.Arg(type);
    if (Host* host = CurrentHost()) host->Beep(type);
    call.ReturnVoid();
}
