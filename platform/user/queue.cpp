// queue.cpp - the message queue, timers, host input, the pointer and the
// hooks.
//
// Retrieval follows the classic order: posted messages first, then the quit
// request, then input, then WM_PAINT for a window with something to paint,
// then WM_TIMER for a timer that is due. WM_PAINT and WM_TIMER are made on
// demand, never queued: many invalidations give one WM_PAINT, and a timer
// that is overdue by many intervals gives one WM_TIMER. When nothing waits
// the screen is presented and the loop sleeps in the host's Wait until the
// next timer is due or input arrives; when the host ends the run, every loop
// receives WM_QUIT from then on, so nested loops unwind too.
//
// Ours differs on purpose in two places: SetCursorPos moves the pointer but
// queues no WM_MOUSEMOVE (the next real move reports the new position), and
// DispatchMessage calls a WM_TIMER's lParam only when it is the procedure of
// a live timer, so a forged message cannot make it jump anywhere.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "gdi/gdi_internal.h"
#include "user/user_internal.h"
#include "user/user_state.h"

namespace platform::user {

namespace {

// Bounds the posted queue, so a handler that keeps posting cannot grow it forever. PostMessage
// then fails, and TranslateMessage drops the character.
constexpr size_t kMaxPosted = 4096;

// The host's clock, or 0 without a host. It is 32 bits wide and wraps, so times are compared by
// their difference and never directly.
uint32_t Now() { return CurrentHost() ? CurrentHost()->Now() : 0; }

// The signed difference stays right when the clock wraps: with due at 0xFFFFFFF0 and now at 0x10
// it is 32, so the timer is due. This holds while the two lie less than 2^31 apart.
bool Due(const Timer& t, uint32_t now) { return static_cast<int32_t>(now - t.due) >= 0; }

// Two zeros mean no filter; otherwise both ends are included.
bool InRange(UINT message, UINT first, UINT last) {
    if (first == 0 && last == 0) return true;
    return message >= first && message <= last;
}

// A filter accepts the window itself and its descendants. The walk up stops at the first window
// without WS_CHILD, so a popup does not match through its parent. A message with hwnd 0 passes
// only when there is no filter.
bool ForWindow(HWND target, HWND filter) {
    if (!filter) return true;
    if (target == filter) return true;
    for (Window* w = WindowOf(target); w && (w->style & WS_CHILD); w = WindowOf(w->parent))
        if (w->parent == filter) return true;
    return false;
}

bool Matches(const MSG& m, HWND filter, UINT first, UINT last) {
    return ForWindow(m.hwnd, filter) && InRange(m.message, first, last);
}

// The size is raised to at least 1 because std::clamp needs its upper bound not to lie below the
// lower one. On a screen 640 wide, x = 700 becomes 639.
POINT ClampToScreen(int x, int y) {
    int w = std::max(1, gdi::Screen().width), h = std::max(1, gdi::Screen().height);
    return POINT{std::clamp(x, 0, w - 1), std::clamp(y, 0, h - 1)};
}

// Reads the key state as of the input being retrieved, not asyncKeys, so the flags fit the moment
// of the message even when later input is already waiting.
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

// Bit 0x80 means down and bit 0x01 is the toggle. From 0x00 a press gives 0x81, a repeat leaves
// it, the release gives 0x01, and the next press and release give 0x80 and 0x00.
void SetKey(uint8_t* keys, int vk, bool down) {
    vk &= 0xFF;
    if (down && !(keys[vk] & 0x80)) keys[vk] ^= 0x01;  // the toggle flips on each press
    keys[vk] = static_cast<uint8_t>(down ? (keys[vk] | 0x80) : (keys[vk] & ~0x80));
}

// Button 1 is the right one, 2 the middle one, and any other number counts as left; ButtonMessage
// has to use the same mapping.
int ButtonKey(int button) { return button == 1 ? VK_RBUTTON : button == 2 ? VK_MBUTTON : VK_LBUTTON; }

UINT ButtonMessage(const InputEvent& e) {
    bool down = e.type == InputEvent::Type::ButtonDown;
    switch (e.button) {
        case 1: return down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
        case 2: return down ? WM_MBUTTONDOWN : WM_MBUTTONUP;
        default: return down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
    }
}

// Gives a piece of input its message: the target window, the message and
// its parameters. Mouse input first asks the window under the pointer for
// its cursor and, on a click in an inactive window, whether to activate.
// False drops the input (nobody to receive it, refused or eaten).
bool Prepare(PendingInput& p) {
    State& s = S();
    const InputEvent& e = p.event;
    MSG& m = p.msg;
    m.time = p.time;
    m.pt = p.pt;
    // Set before anything can fail, so an item that was only peeked at is not prepared again. A
    // second pass would repeat the cursor and activation messages and update the key state twice.
    p.prepared = true;
    switch (e.type) {
        case InputEvent::Type::KeyDown:
        case InputEvent::Type::KeyUp: {
            bool down = e.type == InputEvent::Type::KeyDown;
            int vk = e.virtualKey & 0xFF;
            // Read before SetKey overwrites it; it tells a repeat from a first press in bit 30
            // below.
            bool wasDown = (s.keys[vk] & 0x80) != 0;
            // The key state changes even when no window is there to receive the key, so it does
            // not fall out of step with the keyboard.
            SetKey(s.keys, vk, down);
            HWND target = s.focus ? s.focus : s.active;
            if (!target) return false;
            bool sys = e.alt || vk == VK_MENU || vk == VK_F10;
            m.hwnd = target;
            m.message = down ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
            m.wParam = static_cast<WPARAM>(vk);
            // The low part is a repeat count of 1; bit 29 is Alt, bit 30 the earlier state and bit
            // 31 the release. Without Alt, a first press gives 0x00000001, a repeat 0x40000001 and
            // a release 0xC0000001.
            DWORD l = 1;
            if (e.alt) l |= 1u << 29;
            if (wasDown || !down) l |= 1u << 30;
            if (!down) l |= 1u << 31;
            m.lParam = static_cast<LPARAM>(l);
            return true;
        }
        case InputEvent::Type::Char: {
            HWND target = s.focus ? s.focus : s.active;
            if (!target) return false;
            m.hwnd = target;
            m.message = WM_CHAR;
            m.wParam = static_cast<WPARAM>(e.character & 0xFF);
            m.lParam = 1;
            return true;
        }
        case InputEvent::Type::MouseMove:
        case InputEvent::Type::ButtonDown:
        case InputEvent::Type::ButtonUp: {
            POINT pt = p.pt;
            bool button = e.type != InputEvent::Type::MouseMove;
            bool down = e.type == InputEvent::Type::ButtonDown;
            // Updated before MouseKeys is called below, so a button-down message includes its own
            // button and a button-up message does not.
            if (button) SetKey(s.keys, ButtonKey(e.button), down);
            // A capture takes mouse input wherever the pointer is, and its hits count as client
            // hits so that no non-client messages result.
            HWND target = s.capture ? s.capture : InputWindowAt(pt);
            Window* w = WindowOf(target);
            if (!w) return false;
            int hit = s.capture ? kHitClient : HitTest(*w, pt);
            UINT message = button ? ButtonMessage(e) : WM_MOUSEMOVE;
            if (!IsEnabledTree(target)) {
                // A window disabled (by a modal dialog, say) refuses the input;
                // its default WM_SETCURSOR beeps at a click.
                Send(target, WM_SETCURSOR, target, MAKELPARAM(kHitError, message));
                return false;
            }
            if (down && w->cls && (w->cls->style & CS_DBLCLKS) && hit == kHitClient) {
                // A second press counts as a double click with the same button in the same window,
                // at most 500 later and at most 2 pixels away on each axis. Presses at 1000 and
                // 1400 make one; presses at 1000 and 1600 are two single clicks.
                auto& last = s.lastClick;
                if (last.message == message && last.hwnd == target && p.time - last.time <= 500 &&
                    std::abs(last.pt.x - pt.x) <= 2 && std::abs(last.pt.y - pt.y) <= 2) {
                    // The distance from down to double click is the same for all three buttons, so
                    // the left button's serves them all: 0x0204 becomes 0x0206 for the right one.
                    message = message + (WM_LBUTTONDBLCLK - WM_LBUTTONDOWN);
                    // Forgetting the click makes a third quick press start a new pair instead of a
                    // second double click.
                    last = State::Click{};
                } else {
                    last = State::Click{message, target, p.time, pt};
                }
            }
            if (down) {
                HWND top = TopLevelOf(target);
                if (top && top != s.active) {
                    // The window is asked before the click is delivered. Its answer decides two
                    // things separately: whether the top-level window is activated, and whether
                    // the click is eaten.
                    LRESULT how = Send(target, WM_MOUSEACTIVATE, top, MAKELPARAM(hit, message));
                    if (how != kMouseNoActivate && how != kMouseNoActivateAndEat) Activate(top, WA_CLICKACTIVE);
                    if (how == kMouseActivateAndEat || how == kMouseNoActivateAndEat) return false;
                    // Handlers that ran for the question or the activation may have destroyed the
                    // target.
                    if (!WindowOf(target)) return false;
                }
            }
            // Under capture the cursor is left alone. The pointer w is fetched again afterwards,
            // since this handler can destroy the window too.
            if (!s.capture) Send(target, WM_SETCURSOR, target, MAKELPARAM(hit, message));
            if (!(w = WindowOf(target))) return false;
            m.hwnd = target;
            if (hit == kHitClient) {
                m.message = message;
                m.wParam = MouseKeys();
                m.lParam = MAKELPARAM(pt.x - w->client.left, pt.y - w->client.top);
            } else {
                // Non-client messages lie in the same order from another base, so one shift
                // converts them: 0x0201 - 0x0200 + 0x00A0 is 0x00A1, WM_NCLBUTTONDOWN. They carry
                // the hit code and screen coordinates instead of key flags and client coordinates.
                m.message = message - WM_MOUSEMOVE + WM_NCMOUSEMOVE;
                m.wParam = static_cast<WPARAM>(hit);
                m.lParam = MAKELPARAM(pt.x, pt.y);
            }
            return true;
        }
        // PushInput turns this event into the quit flag and never queues it, so the case only
        // completes the switch.
        case InputEvent::Type::Quit: return false;
    }
    return false;
}

// When the next timer a retrieval with these filters could return is due.
std::optional<uint32_t> NextDeadline(HWND filter, UINT first, UINT last) {
    State& s = S();
    // A retrieval that filters out WM_TIMER must not wake for timers; with no deadline only the
    // host can end the wait.
    if (!InRange(WM_TIMER, first, last)) return std::nullopt;
    uint32_t now = Now();
    // Distances from now are compared as signed numbers, so an overdue timer is negative and the
    // clock may wrap. With timers at +30 and -5 the smallest is -5, which is raised to 0 and
    // returned as now.
    std::optional<int32_t> best;
    for (const Timer& t : s.timers)
        if (ForWindow(t.hwnd, filter)) best = std::min(best.value_or(INT32_MAX), static_cast<int32_t>(t.due - now));
    if (!best) return std::nullopt;
    return now + static_cast<uint32_t>(std::max(*best, 0));
}

void Present() {
    Host* host = CurrentHost();
    gdi::Surface& screen = gdi::Screen();
    // An unchanged screen is not handed over again, so calling this before every wait costs
    // little.
    if (host && screen.Changed()) host->Present(screen);
}

// One look at the queue. Returns true with *out filled when a message is
// there (removed when `remove`).
bool Look(MSG* out, HWND filter, UINT first, UINT last, bool remove) {
    State& s = S();
    // The oldest match wins; messages the filter rejects keep their place for a later retrieval.
    for (auto it = s.posted.begin(); it != s.posted.end(); ++it)
        if (Matches(*it, filter, first, last)) {
            *out = *it;
            if (remove) s.posted.erase(it);
            return true;
        }
    // The quit request ignores the filter, so a loop that waits for one window or message range
    // still ends.
    if (s.quitPending) {
        *out = MSG{0, WM_QUIT, static_cast<WPARAM>(s.quitCode), 0, Now(), s.cursorPos};
        // After the host has ended the flag stays set, which is how each nested loop gets its own
        // WM_QUIT.
        if (remove && !s.hostEnded) s.quitPending = false;
        return true;
    }
    while (!s.input.empty()) {
        PendingInput& p = s.input.front();
        // Input gets its target only now, at retrieval, so focus, capture and window positions are
        // those left by the messages handled before it. Refused input is dropped and the next item
        // is tried.
        if (!p.prepared && !Prepare(p)) {
            s.input.pop_front();
            continue;
        }
        // Input that was prepared by an earlier look may have lost its window since then.
        if (!WindowOf(p.msg.hwnd)) {
            s.input.pop_front();
            continue;
        }
        // Input that does not match stays at the front and holds back what lies behind it, which
        // keeps keys and clicks in order. The search then goes on to painting and timers.
        if (!Matches(p.msg, filter, first, last)) break;
        *out = p.msg;
        if (remove) s.input.pop_front();
        return true;
    }
    if (InRange(WM_PAINT, first, last)) {
        // Nothing is removed for WM_PAINT, even when the caller asks for it. The window is found
        // again until its update region is empty and no frame paint is pending.
        const HWND found = FindVisibleWindow([&](const Window& w) {
            return w.self != s.desktop && (!w.update.Empty() || w.ncPaintPending) && ForWindow(w.self, filter);
        });
        if (found) {
            *out = MSG{found, WM_PAINT, 0, 0, Now(), s.cursorPos};
            return true;
        }
    }
    if (InRange(WM_TIMER, first, last)) {
        uint32_t now = Now();
        // Among the due timers the one that has waited longest goes first, so a short interval
        // cannot crowd out a longer one.
        Timer* best = nullptr;
        for (Timer& t : s.timers)
            if (Due(t, now) && ForWindow(t.hwnd, filter) && (!best || static_cast<int32_t>(t.due - best->due) < 0))
                best = &t;
        if (best) {
            *out = MSG{best->hwnd, WM_TIMER,   static_cast<WPARAM>(best->id), reinterpret_cast<LPARAM>(best->proc),
                       now,        s.cursorPos};
            // One WM_TIMER however late: the next one is an interval away.
            if (remove) best->due = now + best->elapse;
            return true;
        }
    }
    return false;
}

// Keeps what GetMessageTime and GetMessagePos report. PeekMessage notes a message even when it
// leaves it in the queue.
void NoteRetrieved(const MSG& m) {
    State& s = S();
    s.lastMessageTime = static_cast<LONG>(m.time);
    s.lastMessagePos = static_cast<DWORD>(MAKELONG(m.pt.x, m.pt.y));
}

// Sleeps until something may have arrived. False once the host has ended
// the run (a quit request is then pending for good).
bool Sleep(HWND filter, UINT first, UINT last) {
    State& s = S();
    Host* host = CurrentHost();
    // Without a host nothing could ever wake the loop, so that is treated as the end of the run.
    if (s.hostEnded || !host) {
        s.hostEnded = true;
        s.quitPending = true;
        return false;
    }
    // The screen goes out before the wait, or drawing done by the last message would stay unseen
    // until the next event.
    Present();
    if (!host->Wait(NextDeadline(filter, first, last))) {
        s.hostEnded = true;
        s.quitPending = true;
        s.quitCode = 0;
        return false;
    }
    return true;
}

// (Read as 64 bits: on a 32-bit build, such as the browser's, no value is.)
bool PointerValue(LPARAM v) {
    // Whatever fits 32 bits, signed or unsigned, counts as a plain number: -1 is written as a
    // number, 0x100000000 is taken for a pointer.
    const long long w = v;
    return w != 0 && (w > 0xFFFFFFFFll || w < -0x80000000ll);
}

const char* KnownName(UINT message) {
    switch (message) {
        case WM_NULL: return "WM_NULL";
        case WM_CREATE: return "WM_CREATE";
        case WM_DESTROY: return "WM_DESTROY";
        case WM_MOVE: return "WM_MOVE";
        case WM_SIZE: return "WM_SIZE";
        case WM_ACTIVATE: return "WM_ACTIVATE";
        case WM_SETFOCUS: return "WM_SETFOCUS";
        case WM_KILLFOCUS: return "WM_KILLFOCUS";
        case WM_ENABLE: return "WM_ENABLE";
        case WM_SETREDRAW: return "WM_SETREDRAW";
        case WM_SETTEXT: return "WM_SETTEXT";
        case WM_GETTEXT: return "WM_GETTEXT";
        case WM_GETTEXTLENGTH: return "WM_GETTEXTLENGTH";
        case WM_PAINT: return "WM_PAINT";
        case WM_CLOSE: return "WM_CLOSE";
        case WM_QUERYENDSESSION: return "WM_QUERYENDSESSION";
        case WM_QUIT: return "WM_QUIT";
        case WM_QUERYOPEN: return "WM_QUERYOPEN";
        case WM_ERASEBKGND: return "WM_ERASEBKGND";
        case WM_SYSCOLORCHANGE: return "WM_SYSCOLORCHANGE";
        case WM_ENDSESSION: return "WM_ENDSESSION";
        case WM_SHOWWINDOW: return "WM_SHOWWINDOW";
        case WM_CTLCOLOR: return "WM_CTLCOLOR";
        case WM_WININICHANGE: return "WM_WININICHANGE";
        case WM_ACTIVATEAPP: return "WM_ACTIVATEAPP";
        case WM_SETCURSOR: return "WM_SETCURSOR";
        case WM_MOUSEACTIVATE: return "WM_MOUSEACTIVATE";
        case WM_GETMINMAXINFO: return "WM_GETMINMAXINFO";
        case WM_NEXTDLGCTL: return "WM_NEXTDLGCTL";
        case WM_DRAWITEM: return "WM_DRAWITEM";
        case WM_SETFONT: return "WM_SETFONT";
        case WM_GETFONT: return "WM_GETFONT";
        case WM_WINDOWPOSCHANGING: return "WM_WINDOWPOSCHANGING";
        case WM_WINDOWPOSCHANGED: return "WM_WINDOWPOSCHANGED";
        case WM_NCCREATE: return "WM_NCCREATE";
        case WM_NCDESTROY: return "WM_NCDESTROY";
        case WM_NCCALCSIZE: return "WM_NCCALCSIZE";
        case WM_NCHITTEST: return "WM_NCHITTEST";
        case WM_NCPAINT: return "WM_NCPAINT";
        case WM_NCACTIVATE: return "WM_NCACTIVATE";
        case WM_GETDLGCODE: return "WM_GETDLGCODE";
        case WM_NCMOUSEMOVE: return "WM_NCMOUSEMOVE";
        case WM_NCLBUTTONDOWN: return "WM_NCLBUTTONDOWN";
        case WM_NCLBUTTONUP: return "WM_NCLBUTTONUP";
        case 0x00A3: return "WM_NCLBUTTONDBLCLK";
        case 0x00A4: return "WM_NCRBUTTONDOWN";
        case 0x00A5: return "WM_NCRBUTTONUP";
        case 0x00A6: return "WM_NCRBUTTONDBLCLK";
        case 0x00A7: return "WM_NCMBUTTONDOWN";
        case 0x00A8: return "WM_NCMBUTTONUP";
        case 0x00A9: return "WM_NCMBUTTONDBLCLK";
        case WM_KEYDOWN: return "WM_KEYDOWN";
        case WM_KEYUP: return "WM_KEYUP";
        case WM_CHAR: return "WM_CHAR";
        case WM_DEADCHAR: return "WM_DEADCHAR";
        case WM_SYSKEYDOWN: return "WM_SYSKEYDOWN";
        case WM_SYSKEYUP: return "WM_SYSKEYUP";
        case WM_SYSCHAR: return "WM_SYSCHAR";
        case WM_SYSDEADCHAR: return "WM_SYSDEADCHAR";
        case WM_INITDIALOG: return "WM_INITDIALOG";
        case WM_COMMAND: return "WM_COMMAND";
        case WM_SYSCOMMAND: return "WM_SYSCOMMAND";
        case WM_TIMER: return "WM_TIMER";
        case WM_HSCROLL: return "WM_HSCROLL";
        case WM_VSCROLL: return "WM_VSCROLL";
        case WM_INITMENU: return "WM_INITMENU";
        case WM_INITMENUPOPUP: return "WM_INITMENUPOPUP";
        case WM_MENUSELECT: return "WM_MENUSELECT";
        case WM_ENTERIDLE: return "WM_ENTERIDLE";
        case WM_MOUSEMOVE: return "WM_MOUSEMOVE";
        case WM_LBUTTONDOWN: return "WM_LBUTTONDOWN";
        case WM_LBUTTONUP: return "WM_LBUTTONUP";
        case WM_LBUTTONDBLCLK: return "WM_LBUTTONDBLCLK";
        case WM_RBUTTONDOWN: return "WM_RBUTTONDOWN";
        case WM_RBUTTONUP: return "WM_RBUTTONUP";
        case WM_RBUTTONDBLCLK: return "WM_RBUTTONDBLCLK";
        case WM_MBUTTONDOWN: return "WM_MBUTTONDOWN";
        case WM_MBUTTONUP: return "WM_MBUTTONUP";
        case WM_MBUTTONDBLCLK: return "WM_MBUTTONDBLCLK";
        case WM_PARENTNOTIFY: return "WM_PARENTNOTIFY";
        case WM_CUT: return "WM_CUT";
        case WM_COPY: return "WM_COPY";
        case WM_PASTE: return "WM_PASTE";
        case WM_CLEAR: return "WM_CLEAR";
        default: return nullptr;
    }
}

}  // namespace

// Tries the fixed names first, then registered names from 0xC000 up, then an offset from WM_USER,
// and last the bare number: 0x0405 gives "WM_USER+5" and 0x8001 gives "WM_#32769".
std::string MessageName(UINT message) {
    if (const char* known = KnownName(message)) return known;
    if (message >= 0xC000) {
        std::string name = AtomName(message);
        if (!name.empty()) return trace::Text(name.c_str());
    }
    if (message >= WM_USER && message < 0x8000) return "WM_USER+" + std::to_string(message - WM_USER);
    return "WM_#" + std::to_string(message);
}

std::string ParamText(UINT message, LPARAM lParam) {
    // Pointers differ from run to run; they are written as "ptr" so that
    // traces of the same run compare equal.
    if (message == WM_SETTEXT && lParam) return trace::Text(reinterpret_cast<const char*>(lParam));
    // The listed messages carry a pointer by definition, so they are named here for builds where
    // the value alone cannot show it. WM_GETTEXT is among them because its buffer holds nothing
    // useful yet.
    if (PointerValue(lParam) ||
        (lParam && (message == WM_CREATE || message == WM_NCCREATE || message == WM_GETTEXT ||
                    message == WM_NCCALCSIZE || message == WM_GETMINMAXINFO || message == WM_DRAWITEM)))
        return "ptr";
    return std::to_string(lParam);
}

// The class is checked as well as the style, because the low style bits mean something different
// in each window class.
bool CarriesPasswordKey(HWND hwnd, UINT message) {
    if (message < WM_KEYFIRST || message > WM_KEYLAST) return false;
    Window* w = WindowOf(hwnd);
    return w && (w->style & ES_PASSWORD) && ClassNameOf(hwnd) == "EDIT";
}

// Keys typed into a password field would spell the password out, on every
// line that shows a message: the dispatch, the call that sent or posted it,
// and DefWindowProc.
void TraceMessageArgs(ApiCall& call, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // Leaves early so that no names are looked up and no text is built when tracing is off.
    if (!call.Tracing()) return;
    call.Handle(hwnd).Raw(MessageName(message));
    if (CarriesPasswordKey(hwnd, message))
        call.Hidden();
    else
        call.Arg(wParam);
    call.Raw(ParamText(message, lParam));
}

void TraceMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!trace::MessagesEnabled()) return;
    std::string first = CarriesPasswordKey(hwnd, message) ? trace::Hidden() : std::to_string(wParam);
    trace::WriteLine("> " + TraceName(hwnd) + " " + MessageName(message) + "(" + first + ", " +
                     ParamText(message, lParam) + ")");
}

void ApplyCursor() {
    State& s = S();
    // The pointer shows while the count is not negative, unless the program has chosen the null
    // cursor. Before the first SetCursor a null cursor does not hide it.
    if (Host* host = CurrentHost()) host->ShowPointer((!s.cursorSet || s.cursor != 0) && s.showCount >= 0);
}

void DestroyTimersOf(HWND hwnd) {
    // The live count drops with each timer removed; erase returns the next position, so the
    // iterator moves on only when nothing was erased.
    auto& timers = S().timers;
    for (auto it = timers.begin(); it != timers.end();) {
        if (it->hwnd == hwnd) {
            it = timers.erase(it);
            AddLive("timer", -1);
        } else {
            ++it;
        }
    }
}

void PurgeMessagesOf(HWND hwnd) {
    State& s = S();
    s.posted.erase(std::remove_if(s.posted.begin(), s.posted.end(), [&](const MSG& m) { return m.hwnd == hwnd; }),
                   s.posted.end());
    // Only prepared input belongs to a window. The rest has no target yet and will find one among
    // the windows that remain.
    s.input.erase(std::remove_if(s.input.begin(), s.input.end(),
                                 [&](const PendingInput& p) { return p.prepared && p.msg.hwnd == hwnd; }),
                  s.input.end());
}

int ModalDepth() { return static_cast<int>(S().modal.size()); }
void EnterModal(int filterCode) { S().modal.push_back(filterCode); }
// Leaving with nothing entered is ignored, so the depth cannot go below zero.
void LeaveModal() {
    if (!S().modal.empty()) S().modal.pop_back();
}

void Shutdown() {
    State& s = S();
    if (!s.started) return;
    // Windows go top-level by top-level; each takes its children along.
    for (int guard = 0; guard < 4096; ++guard) {
        // The desktop and its first child are looked up on each pass, since destroying a window
        // runs handlers that may change the list. The guard ends the loop even if those handlers
        // keep creating windows.
        Window* desk = WindowOf(s.desktop);
        if (!desk || desk->children.empty()) break;
        HWND h = desk->children.front();
        if (!DestroyWindow(h)) {
            // A window that cannot be destroyed normally is taken out.
            desk->children.erase(desk->children.begin());
            FreeHandle(h);
        }
    }
    for (size_t i = 0; i < s.timers.size(); ++i) AddLive("timer", -1);
    s.timers.clear();
    for (auto* chain : {&s.msgFilters, &s.sysMsgFilters, &s.otherHooks})
        for (HHOOK h : *chain) FreeHandle(h);
    for (auto& dc : s.dcs) gdi::DeleteWindowDC(dc.hdc);
    s.dcs.clear();
    FreeHandle(s.desktop);
    // The reset comes last because the steps above still take their handles and lists from this
    // state.
    s = State();
}

}  // namespace platform::user

using namespace platform;
using namespace platform::user;

void platform::PushInput(const InputEvent& event) {
    State& s = S();
    if (!s.started) return;
    InputEvent e = event;
    // A quit request becomes a flag and not a queue entry, so posted messages still come before it
    // and input already waiting comes after it.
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
        // The pointer position and asyncKeys change at once, while the key state in s.keys waits
        // until the event is retrieved. GetAsyncKeyState and GetKeyState differ by exactly this
        // delay.
        s.cursorPos = p;
        if (e.type != InputEvent::Type::MouseMove)
            SetKey(s.asyncKeys, ButtonKey(e.button), e.type == InputEvent::Type::ButtonDown);
        // Moves that nobody has looked at yet merge, as on the classic
        // platform: the window hears of the latest position.
        if (e.type == InputEvent::Type::MouseMove && !s.input.empty() && !s.input.back().prepared &&
            s.input.back().event.type == InputEvent::Type::MouseMove) {
            // Only the last entry is merged into, so a move never passes a click or a key; one
            // that has been prepared already is left as it is.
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
    // Keyboard input has no position of its own and takes the pointer's at this moment.
    p.pt = mouse ? POINT{e.x, e.y} : s.cursorPos;
    s.input.push_back(p);
}

// ---- Posting and sending --------------------------------------------------------

BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    ApiCall call("PostMessage");
    TraceMessageArgs(call, hwnd, message, wParam, lParam);
    if (call.Fail()) return call.Return(FALSE);
    State& s = S();
    std::vector<HWND> targets;
    // 0xFFFF is the broadcast handle: each top-level window gets its own copy. A handle of 0 is
    // accepted too and posts a message that belongs to no window.
    if (hwnd == 0xFFFF)
        targets = TopLevelWindows();
    else if (hwnd == 0 || WindowOf(hwnd))
        targets.push_back(hwnd);
    else
        return call.Return(FALSE);
    for (HWND h : targets) {
        // A broadcast can fill the queue halfway; the copies already posted stay although the call
        // reports FALSE.
        if (s.posted.size() >= kMaxPosted) return call.Return(FALSE);
        s.posted.push_back(MSG{h, message, wParam, lParam, Now(), s.cursorPos});
    }
    return call.Return(TRUE);
}

LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    ApiCall call("SendMessage");
    TraceMessageArgs(call, hwnd, message, wParam, lParam);
    // The answers to a broadcast are dropped, so the result is 0 whatever the windows return.
    if (hwnd == 0xFFFF) {
        for (HWND h : TopLevelWindows()) Send(h, message, wParam, lParam);
        return call.Return<LRESULT>(0);
    }
    if (!WindowOf(hwnd)) return call.Return<LRESULT>(0);
    return call.Return(Send(hwnd, message, wParam, lParam));
}

LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    ApiCall call("CallWindowProc");
    call.Raw(proc ? "proc" : "NULL");
    TraceMessageArgs(call, hwnd, message, wParam, lParam);
    // The procedure is called directly and hwnd is not checked, so it has to cope with any handle
    // the caller passes.
    if (!proc) return call.Return<LRESULT>(0);
    TraceMessage(hwnd, message, wParam, lParam);
    CallbackScope scope;
    return call.Return(proc(hwnd, message, wParam, lParam));
}

BOOL GetMessage(MSG* msg, HWND hwnd, UINT first, UINT last) {
    ApiCall call("GetMessage");
    call.Handle(hwnd).Arg(first).Arg(last);
    if (!msg) return call.Return(FALSE);
    for (;;) {
        if (Look(msg, hwnd, first, last, true)) break;
        // The result can be ignored: when the run has ended, the quit flag is set and the next
        // look returns WM_QUIT, which ends this loop.
        Sleep(hwnd, first, last);
    }
    NoteRetrieved(*msg);
    if (call.Tracing()) call.Raw(MessageName(msg->message));
    // FALSE ends the usual message loop. A null msg returns it as well.
    return call.Return(msg->message == WM_QUIT ? FALSE : TRUE);
}

BOOL PeekMessage(MSG* msg, HWND hwnd, UINT first, UINT last, UINT remove) {
    ApiCall call("PeekMessage");
    call.Handle(hwnd).Arg(first).Arg(last).Arg(remove);
    if (!msg) return call.Return(FALSE);
    bool removing = (remove & PM_REMOVE) != 0;
    if (!Look(msg, hwnd, first, last, removing)) {
        // Nothing waits: give the host one chance to deliver input that is
        // already due, without sleeping.
        State& s = S();
        if (!s.hostEnded && CurrentHost()) {
            Present();
            // A deadline of now lets the host hand over what is ready without blocking. If the run
            // has ended, the second look below finds the quit request.
            if (!CurrentHost()->Wait(Now())) {
                s.hostEnded = true;
                s.quitPending = true;
            }
        }
        if (!Look(msg, hwnd, first, last, removing)) return call.Return(FALSE);
    }
    NoteRetrieved(*msg);
    return call.Return(TRUE);
}

BOOL WaitMessage(void) {
    ApiCall call("WaitMessage");
    MSG m;
    // One wait is enough: the call may return with nothing to retrieve, since it does not look
    // again after waking.
    if (!Look(&m, 0, 0, 0, false)) Sleep(0, 0, 0);
    return call.Return(TRUE);
}

namespace {

// The character a key makes on a US keyboard, or 0.
int CharacterOf(int vk, bool shift, bool caps, bool control) {
    if (vk >= 'A' && vk <= 'Z') {
        // Control wins over Shift and Caps Lock: Ctrl+A gives 1 and Ctrl+Z gives 26. For keys
        // other than letters it makes no character at all.
        if (control) return vk - 'A' + 1;
        // Shift and Caps Lock cancel each other, so with both on a letter comes out small. Caps
        // Lock does not affect the digits and signs below.
        bool upper = shift != caps;
        return upper ? vk : vk - 'A' + 'a';
    }
    if (control) return 0;
    // The string is indexed by the digit, so it starts with the sign on 0: Shift+2 picks index 2,
    // '@'.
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

}  // namespace

BOOL TranslateMessage(const MSG* msg) {
    ApiCall call("TranslateMessage");
    if (!msg || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)) return call.Return(FALSE);
    State& s = S();
    // These are the keys as of the last retrieved input. Shift still counts here even if its
    // release is already waiting in the input queue.
    bool shift = (s.keys[VK_SHIFT] & 0x80) != 0;
    bool caps = (s.keys[VK_CAPITAL] & 0x01) != 0;
    bool control = (s.keys[VK_CONTROL] & 0x80) != 0;
    int c = CharacterOf(msg->wParam & 0xFF, shift, caps, control);
    if (!c) return call.Return(FALSE);
    UINT message = msg->message == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR;
    // Posted messages come before input, so the character is retrieved before the next key. It
    // takes over the key's lParam, time and position. The key message itself is unchanged and
    // still has to be dispatched.
    if (s.posted.size() < kMaxPosted)
        s.posted.push_back(MSG{msg->hwnd, message, static_cast<WPARAM>(c), msg->lParam, msg->time, msg->pt});
    return call.Return(TRUE);
}

LRESULT DispatchMessage(const MSG* msg) {
    ApiCall call("DispatchMessage");
    if (!msg) return call.Return<LRESULT>(0);
    TraceMessageArgs(call, msg->hwnd, msg->message, msg->wParam, msg->lParam);
    State& s = S();
    if (msg->message == WM_TIMER && msg->lParam) {
        for (const Timer& t : s.timers)
            if (t.hwnd == msg->hwnd && t.id == msg->wParam && reinterpret_cast<LPARAM>(t.proc) == msg->lParam) {
                // Copied first because the callback may kill its own timer or set new ones, either
                // of which can invalidate t. Returning right after the call keeps the loop from
                // going on over a changed list.
                TIMERPROC proc = t.proc;
                TraceMessage(msg->hwnd, msg->message, msg->wParam, msg->lParam);
                CallbackScope scope;
                proc(msg->hwnd, WM_TIMER, msg->wParam, Now());
                return call.Return<LRESULT>(0);
            }
    }
    Window* w = WindowOf(msg->hwnd);
    if (!w || !w->proc) return call.Return<LRESULT>(0);
    // The message keeps going to this procedure even if the window replaces it or is destroyed
    // during the call.
    WNDPROC proc = w->proc;
    bool paint = msg->message == WM_PAINT;
    // Cleared before the call so that it speaks only for this dispatch when it is checked
    // afterwards.
    if (paint) w->paintedThisDispatch = false;
    TraceMessage(msg->hwnd, msg->message, msg->wParam, msg->lParam);
    LRESULT result;
    {
        CallbackScope scope;
        result = proc(msg->hwnd, msg->message, msg->wParam, msg->lParam);
    }
    // A WM_PAINT that painted nothing would come straight back and starve
    // the timers: what it left is taken as painted.
    if (paint)
        if (Window* pw = WindowOf(msg->hwnd); pw && !pw->paintedThisDispatch) {
            // A frame that still waits is painted here instead of being dropped; the flag goes
            // down first so that the window is no longer reported for it.
            if (pw->ncPaintPending) {
                pw->ncPaintPending = false;
                PaintNonClient(msg->hwnd);
            }
            pw->update = gdi::Region();
            pw->erasePending = false;
        }
    return call.Return(result);
}

void PostQuitMessage(int exitCode) {
    ApiCall call("PostQuitMessage");
    call.Arg(exitCode);
    State& s = S();
    // Only a flag is set, so messages posted earlier or later are still delivered before WM_QUIT.
    // A second call just replaces the exit code.
    s.quitPending = true;
    s.quitCode = exitCode;
    call.ReturnVoid();
}

DWORD GetMessagePos(void) {
    ApiCall call("GetMessagePos");
    return call.Return(S().lastMessagePos);
}

LONG GetMessageTime(void) {
    ApiCall call("GetMessageTime");
    return call.Return(S().lastMessageTime);
}

// ---- Timers -----------------------------------------------------------------------

UINT SetTimer(HWND hwnd, UINT id, UINT elapse, TIMERPROC proc) {
    ApiCall call("SetTimer");
    call.Handle(hwnd).Arg(id).Arg(elapse).Raw(proc ? "proc" : "NULL");
    if (call.Fail()) return call.Return(0u);
    State& s = S();
    // A timer needs an existing window other than the desktop, or none at all.
    if (hwnd && (!WindowOf(hwnd) || hwnd == s.desktop)) return call.Return(0u);
    // A zero interval would make the timer due forever and the loop never
    // sleep; the shortest is one millisecond.
    UINT interval = std::max<UINT>(1, elapse & 0xFFFF);
    // Only the low 16 bits of the interval count: 70000 becomes 4464, and 65536 becomes 0 and is
    // then raised to 1.
    uint32_t now = Now();
    if (hwnd) {
        // The same window and id restart the existing timer with the new interval and procedure,
        // so the live count stays as it is.
        for (Timer& t : s.timers)
            if (t.hwnd == hwnd && t.id == id) {
                t.elapse = interval;
                t.proc = proc;
                t.due = now + interval;
                // An id of 0 is returned as 1 because 0 would read as failure; the timer itself
                // keeps 0, and its WM_TIMER carries 0.
                return call.Return(id ? id : 1u);
            }
    } else {
        auto used = [&](UINT candidate) {
            for (const Timer& t : s.timers)
                if (t.hwnd == 0 && t.id == candidate) return true;
            return false;
        };
        do {
            // Without a window the caller's id is ignored and a fresh one is drawn. After the
            // counter wraps, 0 and the ids still in use are skipped.
            id = s.nextTimerId++;
            if (s.nextTimerId == 0) s.nextTimerId = 1;
        } while (id == 0 || used(id));
    }
    s.timers.push_back(Timer{hwnd, id, interval, proc, now + interval});
    AddLive("timer", +1);
    return call.Return(id ? id : 1u);
}

BOOL KillTimer(HWND hwnd, UINT id) {
    ApiCall call("KillTimer");
    call.Handle(hwnd).Arg(id);
    auto& timers = S().timers;
    // Window and id must both match. As WM_TIMER is never queued, no message of the killed timer
    // is left waiting.
    for (auto it = timers.begin(); it != timers.end(); ++it)
        if (it->hwnd == hwnd && it->id == id) {
            timers.erase(it);
            AddLive("timer", -1);
            return call.Return(TRUE);
        }
    return call.Return(FALSE);
}

// ---- The pointer and the keyboard state ------------------------------------------

void GetCursorPos(POINT* point) {
    ApiCall call("GetCursorPos");
    if (!point) return call.ReturnVoid();
    *point = S().cursorPos;
    call.Finish(trace::Point(*point));
}

void SetCursorPos(int x, int y) {
    ApiCall call("SetCursorPos");
    call.Arg(x).Arg(y);
    // The host gets the clamped position too, so both sides agree on where the pointer is.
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
    // A handle of another kind changes nothing and returns the current cursor. 0 is valid and
    // hides the pointer through ApplyCursor.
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
    // The calls are counted, not switched: after two hides it takes two shows to bring the pointer
    // back.
    s.showCount += show ? 1 : -1;
    ApplyCursor();
    return call.Return(s.showCount);
}

int GetKeyState(int virtualKey) {
    ApiCall call("GetKeyState");
    call.Arg(virtualKey);
    uint8_t k = S().keys[virtualKey & 0xFF];
    // The cast to 16 bits makes a pressed key negative: down gives -128, down with the toggle on
    // -127, and up with the toggle on 1.
    int v = static_cast<int16_t>(((k & 0x80) ? 0xFF80 : 0) | (k & 0x01));
    return call.Return(v);
}

int GetAsyncKeyState(int virtualKey) {
    ApiCall call("GetAsyncKeyState");
    call.Arg(virtualKey);
    // Follows input as it arrives, even when no loop has retrieved it. A pressed key gives -32768,
    // and the toggle bit is not reported.
    uint8_t k = S().asyncKeys[virtualKey & 0xFF];
    int v = static_cast<int16_t>((k & 0x80) ? 0x8000 : 0);
    return call.Return(v);
}

// ---- Hooks ---------------------------------------------------------------------------

namespace {

// The two message filters have chains of their own; all other kinds share one list, so whoever
// searches it must compare the kind as well.
std::vector<HHOOK>& ChainOf(int kind) {
    State& s = S();
    if (kind == WH_MSGFILTER) return s.msgFilters;
    if (kind == WH_SYSMSGFILTER) return s.sysMsgFilters;
    return s.otherHooks;
}

HHOOK NewestOf(int kind, const std::vector<HHOOK>& chain) {
    // New hooks go in at the front, so the first one of the right kind is the newest.
    for (HHOOK h : chain)
        if (Hook* hk = LookupAs<Hook>(h, Kind::Hook); hk && hk->kind == kind) return h;
    return 0;
}

LRESULT CallHook(HHOOK h, int code, WPARAM wParam, LPARAM lParam) {
    Hook* hk = LookupAs<Hook>(h, Kind::Hook);
    if (!hk || !hk->proc) return 0;
    // The procedure is copied out because it may unhook itself, which frees the hook while it is
    // still running.
    HOOKPROC proc = hk->proc;
    CallbackScope scope;
    return proc(code, wParam, lParam);
}

}  // namespace

HHOOK SetWindowsHook(int kind, HOOKPROC proc) {
    ApiCall call("SetWindowsHook");
    call.Arg(kind).Raw(proc ? "proc" : "NULL");
    if (call.Fail() || !proc || kind < WH_MSGFILTER || kind > WH_MOUSE) return call.ReturnHandle(0);
    std::vector<HHOOK>& chain = ChainOf(kind);
    // Taken before the new hook goes in, or it would find itself. The caller keeps this handle to
    // pass on through DefHookProc; 0 means that none was installed before.
    HHOOK previous = NewestOf(kind, chain);
    auto hook = std::make_unique<Hook>();
    hook->kind = kind;
    hook->proc = proc;
    HHOOK h = NewHandle(Kind::Hook, std::move(hook), Counted::Yes);
    if (!h) return call.ReturnHandle(0);
    chain.insert(chain.begin(), h);
    return call.ReturnHandle(previous);
}

BOOL UnhookWindowsHook(int kind, HOOKPROC proc) {
    ApiCall call("UnhookWindowsHook");
    call.Arg(kind).Raw(proc ? "proc" : "NULL");
    std::vector<HHOOK>& chain = ChainOf(kind);
    for (auto it = chain.begin(); it != chain.end(); ++it) {
        Hook* hk = LookupAs<Hook>(*it, Kind::Hook);
        if (hk && hk->kind == kind && hk->proc == proc) {
            // The handle is copied before erase makes the iterator invalid. If the same procedure
            // is installed twice, the newest entry goes first.
            HHOOK h = *it;
            chain.erase(it);
            FreeHandle(h);
            return call.Return(TRUE);
        }
    }
    return call.Return(FALSE);
}

LRESULT DefHookProc(int code, WPARAM wParam, LPARAM lParam, HHOOK* next) {
    ApiCall call("DefHookProc");
    call.Arg(code).Arg(wParam).Handle(next ? *next : 0);
    // The next hook is the one the caller kept when it was installed; a
    // value that no longer names an installed hook ends the chain.
    if (!next || !*next) return call.Return<LRESULT>(0);
    return call.Return(CallHook(*next, code, wParam, lParam));
}

BOOL CallMsgFilter(MSG* msg, int code) {
    ApiCall call("CallMsgFilter");
    call.Arg(code);
    if (!msg) return call.Return(FALSE);
    State& s = S();
    // The system filter is asked before the other one, and a nonzero answer stops there. Only the
    // newest hook of each chain is called; older ones are reached when it passes the message on
    // itself.
    if (HHOOK h = NewestOf(WH_SYSMSGFILTER, s.sysMsgFilters))
        if (CallHook(h, code, 0, reinterpret_cast<LPARAM>(msg))) return call.Return(TRUE);
    if (HHOOK h = NewestOf(WH_MSGFILTER, s.msgFilters))
        if (CallHook(h, code, 0, reinterpret_cast<LPARAM>(msg))) return call.Return(TRUE);
    return call.Return(FALSE);
}

UINT RegisterWindowMessage(LPCSTR name) {
    ApiCall call("RegisterWindowMessage");
    call.Text(name);
    if (call.Fail() || !name || !name[0]) return call.Return(0u);
    // The atom of the name serves as the message number, which is why MessageName can turn it back
    // into text.
    return call.Return(RegisterAtom(name));
}

void MessageBeep(UINT type) {
    ApiCall call("MessageBeep");
    call.Arg(type);
    if (Host* host = CurrentHost()) host->Beep(type);
    call.ReturnVoid();
}
