// timers.cpp - timers on the host's clock: SetTimer and KillTimer, which
// timer is due, and when the next one will be.
//
// A timer is never queued: the queue asks for a due timer when nothing
// else waits and makes its WM_TIMER then, so a timer that is overdue by
// many intervals gives one WM_TIMER, and the next is an interval after
// the one delivered. The clock wraps: "due" compares the distance, not
// the values. A timer goes with its window.
#include "user/user_internal.h"
#include "user/user_state.h"

namespace platform::user {

namespace {

bool Due(const Timer& t, uint32_t now) { return static_cast<int32_t>(now - t.due) >= 0; }

}  // namespace

Timer* DueTimer(uint32_t now, const std::function<bool(HWND)>& wanted) {
    Timer* best = nullptr;
    for (Timer& t : S().timers)
        if (Due(t, now) && wanted(t.hwnd) && (!best || static_cast<int32_t>(t.due - best->due) < 0)) best = &t;
    return best;
}

std::optional<uint32_t> NextTimerDue(const std::function<bool(HWND)>& wanted) {
    uint32_t now = Now();
    std::optional<int32_t> best;
    for (const Timer& t : S().timers)
        if (wanted(t.hwnd)) best = std::min(best.value_or(INT32_MAX), static_cast<int32_t>(t.due - now));
    if (!best) return std::nullopt;
    return now + static_cast<uint32_t>(std::max(*best, 0));
}

void DestroyTimersOf(HWND hwnd) {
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

void DestroyAllTimers() {
    auto& timers = S().timers;
    for (size_t i = 0; i < timers.size(); ++i) AddLive("timer", -1);
    timers.clear();
}

}  // namespace platform::user

using namespace platform;
using namespace platform::user;

UINT SetTimer(HWND hwnd, UINT id, UINT elapse, TIMERPROC proc) {
    ApiCall call("SetTimer");
    call.Handle(hwnd).Arg(id).Arg(elapse).Raw(proc ? "proc" : "NULL");
    if (call.Fail()) return call.Return(0u);
    State& s = S();
    if (hwnd && (!WindowOf(hwnd) || hwnd == s.desktop)) return call.Return(0u);
    // A zero interval would make the timer due forever and the loop never
    // sleep; the shortest is one millisecond.
    UINT interval = std::max<UINT>(1, elapse & 0xFFFF);
    uint32_t now = Now();
    if (hwnd) {
        for (Timer& t : s.timers)
            if (t.hwnd == hwnd && t.id == id) {
                t.elapse = interval;
                t.proc = proc;
                t.due = now + interval;
                return call.Return(id ? id : 1u);
            }
    } else {
        auto used = [&](UINT candidate) {
            for (const Timer& t : s.timers)
                if (t.hwnd == 0 && t.id == candidate) return true;
            return false;
        };
        do {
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
    for (auto it = timers.begin(); it != timers.end(); ++it)
        if (it->hwnd == hwnd && it->id == id) {
            timers.erase(it);
            AddLive("timer", -1);
            return call.Return(TRUE);
        }
    return call.Return(FALSE);
}
