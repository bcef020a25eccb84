// messages.cpp - the message queue: posting, sending, retrieving and
// dispatching messages, and the modal loops' depth.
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
// Ours differs on purpose in one place: DispatchMessage calls a WM_TIMER's
// lParam only when it is the procedure of a live timer, so a forged
// message cannot make it jump anywhere.
#include "gdi/gdi_internal.h"
#include "user/user_internal.h"
#include "user/user_state.h"

namespace platform::user {

namespace {

constexpr size_t kMaxPosted = 4096;

bool InRange(UINT message, UINT first, UINT last) {
    if (first == 0 && last == 0) return true;
    return message >= first && message <= last;
}

// Whether a retrieval for `filter` (0 for any window) takes a message for
// `target`: the window itself or one of its children.
bool ForWindow(HWND target, HWND filter) { return !filter || target == filter || IsDescendant(filter, target); }

bool Matches(const MSG& m, HWND filter, UINT first, UINT last) {
    return ForWindow(m.hwnd, filter) && InRange(m.message, first, last);
}

// When the next timer a retrieval with these filters could return is due.
std::optional<uint32_t> NextDeadline(HWND filter, UINT first, UINT last) {
    if (!InRange(WM_TIMER, first, last)) return std::nullopt;
    return NextTimerDue([&](HWND h) { return ForWindow(h, filter); });
}

void Present() {
    Host* host = CurrentHost();
    gdi::Surface& screen = gdi::Screen();
    if (host && screen.Changed()) host->Present(screen);
}

// One look at the queue. Returns true with *out filled when a message is
// there (removed when `remove`).
bool Look(MSG* out, HWND filter, UINT first, UINT last, bool remove) {
    State& s = S();
    for (auto it = s.posted.begin(); it != s.posted.end(); ++it)
        if (Matches(*it, filter, first, last)) {
            *out = *it;
            if (remove) s.posted.erase(it);
            return true;
        }
    if (s.quitPending) {
        *out = MSG{0, WM_QUIT, static_cast<WPARAM>(s.quitCode), 0, Now(), s.cursorPos};
        if (remove && !s.hostEnded) s.quitPending = false;
        return true;
    }
    while (!s.input.empty()) {
        PendingInput& p = s.input.front();
        if (!p.prepared && !PrepareInput(p)) {
            s.input.pop_front();
            continue;
        }
        if (!WindowOf(p.msg.hwnd)) {
            s.input.pop_front();
            continue;
        }
        if (!Matches(p.msg, filter, first, last)) break;
        *out = p.msg;
        if (remove) s.input.pop_front();
        return true;
    }
    if (InRange(WM_PAINT, first, last)) {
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
        Timer* best = DueTimer(now, [&](HWND h) { return ForWindow(h, filter); });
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
    if (s.hostEnded || !host) {
        s.hostEnded = true;
        s.quitPending = true;
        return false;
    }
    Present();
    if (!host->Wait(NextDeadline(filter, first, last))) {
        s.hostEnded = true;
        s.quitPending = true;
        s.quitCode = 0;
        return false;
    }
    return true;
}

}  // namespace

void PurgeMessagesOf(HWND hwnd) {
    State& s = S();
    s.posted.erase(std::remove_if(s.posted.begin(), s.posted.end(), [&](const MSG& m) { return m.hwnd == hwnd; }),
                   s.posted.end());
    s.input.erase(std::remove_if(s.input.begin(), s.input.end(),
                                 [&](const PendingInput& p) { return p.prepared && p.msg.hwnd == hwnd; }),
                  s.input.end());
}

ModalNext NextModalMessage(MSG* msg, int filterCode) {
    if (!GetMessage(msg, 0, 0, 0)) return ModalNext::Quit;
    return CallMsgFilter(msg, filterCode) ? ModalNext::Filtered : ModalNext::Message;
}

int ModalDepth() { return static_cast<int>(S().modal.size()); }
void EnterModal(int filterCode) { S().modal.push_back(filterCode); }
void LeaveModal() {
    if (!S().modal.empty()) S().modal.pop_back();
}

}  // namespace platform::user

using namespace platform;
using namespace platform::user;

BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    ApiCall call("PostMessage");
    TraceMessageArgs(call, hwnd, message, wParam, lParam);
    if (call.Fail()) return call.Return(FALSE);
    State& s = S();
    std::vector<HWND> targets;
    if (hwnd == 0xFFFF)
        targets = TopLevelWindows();
    else if (hwnd == 0 || WindowOf(hwnd))
        targets.push_back(hwnd);
    else
        return call.Return(FALSE);
    for (HWND h : targets) {
        if (s.posted.size() >= kMaxPosted) return call.Return(FALSE);
        s.posted.push_back(MSG{h, message, wParam, lParam, Now(), s.cursorPos});
    }
    return call.Return(TRUE);
}

LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    ApiCall call("SendMessage");
    TraceMessageArgs(call, hwnd, message, wParam, lParam);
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
    if (!proc) return call.Return<LRESULT>(0);
    return call.Return(CallProc(proc, hwnd, message, wParam, lParam));
}

BOOL GetMessage(MSG* msg, HWND hwnd, UINT first, UINT last) {
    ApiCall call("GetMessage");
    call.Handle(hwnd).Arg(first).Arg(last);
    if (!msg) return call.Return(FALSE);
    for (;;) {
        if (Look(msg, hwnd, first, last, true)) break;
        Sleep(hwnd, first, last);
    }
    NoteRetrieved(*msg);
    if (call.Tracing()) call.Raw(MessageName(msg->message));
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
    if (!Look(&m, 0, 0, 0, false)) Sleep(0, 0, 0);
    return call.Return(TRUE);
}

BOOL TranslateMessage(const MSG* msg) {
    ApiCall call("TranslateMessage");
    if (!msg || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)) return call.Return(FALSE);
    State& s = S();
    bool shift = (s.keys[VK_SHIFT] & 0x80) != 0;
    bool caps = (s.keys[VK_CAPITAL] & 0x01) != 0;
    bool control = (s.keys[VK_CONTROL] & 0x80) != 0;
    int c = CharacterOf(msg->wParam & 0xFF, shift, caps, control);
    if (!c) return call.Return(FALSE);
    UINT message = msg->message == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR;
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
                TIMERPROC proc = t.proc;
                TraceMessage(msg->hwnd, msg->message, msg->wParam, msg->lParam);
                CallbackScope scope;
                proc(msg->hwnd, WM_TIMER, msg->wParam, Now());
                return call.Return<LRESULT>(0);
            }
    }
    Window* w = WindowOf(msg->hwnd);
    if (!w || !w->proc) return call.Return<LRESULT>(0);
    bool paint = msg->message == WM_PAINT;
    if (paint) w->paintedThisDispatch = false;
    LRESULT result = CallProc(w->proc, msg->hwnd, msg->message, msg->wParam, msg->lParam);
    // A WM_PAINT that painted nothing would come straight back and starve
    // the timers: what it left is taken as painted.
    if (paint)
        if (Window* pw = WindowOf(msg->hwnd); pw && !pw->paintedThisDispatch) {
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
