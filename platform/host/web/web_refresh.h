// web_refresh.h - when the web host presents: the present-timing rule of
// the display hosts, kept in this one piece (so that it can give way to a
// rule the hosts share).
//
//   - A present asked for too soon after the last one (less than a refresh)
//     is kept pending, and sent when it is due.
//   - A sleep never lasts past the time a pending present is due.
//   - A long run of drawing inside one call (DrawingRun) is shown from
//     within it once it has lasted a refresh and a refresh has passed since
//     the last present; before the first present, at once.
//
// Times are milliseconds of the browser's clock (performance.now()), not
// the program's clock, which is virtual under --headless.
#pragma once

#include <cstdint>
#include <optional>

#include "host/host.h"

namespace platform::webhost {

class RefreshRule {
public:
    explicit RefreshRule(uint32_t refreshMs) : refreshMs_(refreshMs) {}
    void SetRefreshMs(uint32_t ms) { refreshMs_ = ms; }
    uint32_t RefreshMs() const { return refreshMs_; }

    // A present is asked for at `now`: true when it is to be sent now;
    // otherwise it is kept pending until it is due.
    bool Ask(uint32_t now) {
        if (DueNow(now)) return true;
        pending_ = true;
        return false;
    }
    // A kept present whose refresh has come.
    bool Due(uint32_t now) const { return pending_ && DueNow(now); }
    bool Pending() const { return pending_; }
    // Milliseconds until a kept present is due; none when none is kept.
    std::optional<uint32_t> UntilDue(uint32_t now) const {
        if (!pending_) return std::nullopt;
        if (!last_ || DueNow(now)) return 0u;
        return *last_ + refreshMs_ - now;
    }
    // Whether the program's drawing, still going on at `now`, is to be
    // shown from within it.
    bool PresentWhileDrawing(uint32_t now) {
        const bool lasted = drawing_.Lasted(now, refreshMs_);
        return DueNow(now) && (!last_ || lasted);
    }
    // The program came back to its message loop (a present or a sleep).
    void DrawingEnded() { drawing_.End(); }
    // What was pending has been sent at `now`.
    void Sent(uint32_t now) {
        pending_ = false;
        last_ = now;
    }

private:
    bool DueNow(uint32_t now) const { return !last_ || now - *last_ >= refreshMs_; }

    uint32_t refreshMs_;
    std::optional<uint32_t> last_;
    bool pending_ = false;
    DrawingRun drawing_;
};

}  // namespace platform::webhost
