// present_timing.h - when a display host sends the screen: the one rule
// every host that shows the screen on a display follows.
//
// - A present comes at most once a refresh: one asked for too soon after
//   the last is pending, and what it would have sent waits in the screen's
//   dirty list.
// - A pending present is sent when it is due (a refresh after the last):
//   the host never sleeps past that time, and sends it when it wakes.
// - A long run of drawing (the program draws without coming back to its
//   message loop: a transition's steps inside one call) is shown from
//   within the drawing, once the run has lasted a refresh and a refresh has
//   passed since the last present; before the first present, at once. The
//   short drawing of an ordinary tick is so presented once, at its end.
//
// The rule holds no clock of its own: each call is told the time, on the
// host's own millisecond clock (wrapping at 2^32), so that it can be tested
// on a clock of the test's. It knows nothing of a display library.
#pragma once

#include <cstdint>
#include <optional>

namespace platform {

// How often a display host presents at most, when the environment fixes it
// (KELVO_REFRESH_MS=N, 0 to 1000; 0 presents at every change): for tests
// and measurements that must not depend on the display's rate or on how
// fast this machine draws. Nothing when it is not set or not a number.
std::optional<uint32_t> RefreshOverrideMs();

class PresentTiming {
public:
    // At most one present each `refreshMs` (0: at every change).
    explicit PresentTiming(uint32_t refreshMs) : refreshMs_(refreshMs) {}
    uint32_t RefreshMs() const { return refreshMs_; }

    // The host is asked to present at `now`: true when it sends now; false
    // when that is too soon after the last present (it is then pending).
    bool PresentNow(uint32_t now);
    // The program drew at `now` without coming back to its message loop:
    // whether the host sends what the screen holds now, from within the
    // drawing (a run of drawing begins at its first change and ends at
    // EndDrawing).
    bool PresentWhileDrawing(uint32_t now);
    // The run of drawing is over (the host was asked to present, or to
    // sleep).
    void EndDrawing() { drawingSince_.reset(); }

    // Something waits to be sent: a present that came too soon, or all of
    // the screen again after an expose (Hold).
    bool Pending() const { return pending_; }
    void Hold() { pending_ = true; }
    // Whether what is pending is due at `now`: the host sends it.
    bool PendingDue(uint32_t now) const;
    // How long the host may sleep at `now`, in ms: until `until` (none: as
    // long as it likes), but never past the pending present's due time, and
    // never more than `longest`.
    int SleepMs(uint32_t now, std::optional<uint32_t> until, int longest) const;

    // The host sent the screen at `now`: nothing is pending.
    void Sent(uint32_t now);
    bool Presented() const { return last_.has_value(); }

private:
    bool RefreshPassed(uint32_t now) const { return !last_ || now - *last_ >= refreshMs_; }

    uint32_t refreshMs_;
    bool pending_ = false;
    std::optional<uint32_t> last_;          // when the last present was sent
    std::optional<uint32_t> drawingSince_;  // when the run of drawing began
};

}  // namespace platform
