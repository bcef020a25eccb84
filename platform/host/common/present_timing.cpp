// present_timing.cpp - when a display host presents (see present_timing.h).
#include "host/common/present_timing.h"

#include <algorithm>
#include <cstdlib>

namespace platform {

// Decides from the times it is handed whether a host sends now, later or from within drawing.
// PresentNow marks a refused present pending, and SleepMs and PendingDue bring the host back for
// it. Sent clears it and starts the next refresh.
std::optional<uint32_t> RefreshOverrideMs() {
    const char* text = std::getenv("KELVO_REFRESH_MS");
    // strtoul would accept blanks and a sign, so the first character must be a digit.
    if (!text || *text < '0' || *text > '9') return std::nullopt;
    char* end = nullptr;
    const unsigned long ms = std::strtoul(text, &end, 10);
    if (*end) return std::nullopt;
    return static_cast<uint32_t>(std::min(ms, 1000ul));
}

bool PresentTiming::PresentNow(uint32_t now) {
    if (RefreshPassed(now)) return true;
    pending_ = true;
    return false;
}

bool PresentTiming::PresentWhileDrawing(uint32_t now) {
    if (!drawingSince_) drawingSince_ = now;
    const bool lasted = now - *drawingSince_ >= refreshMs_;
    return !last_ || (lasted && RefreshPassed(now));
}

bool PresentTiming::PendingDue(uint32_t now) const { return pending_ && RefreshPassed(now); }

int PresentTiming::SleepMs(uint32_t now, std::optional<uint32_t> until, int longest) const {
    // Times are compared by their difference, as the clock wraps.
    int ms = until ? std::max<int32_t>(0, static_cast<int32_t>(*until - now)) : -1;
    if (pending_) {
        // With the last present at 4294967290 and a refresh of 16, the sum wraps to 10; at time 4
        // that leaves 6 ms.
        const int due = last_ ? std::max<int32_t>(0, static_cast<int32_t>(*last_ + refreshMs_ - now)) : 0;
        ms = ms < 0 ? due : std::min(ms, due);
    }
    return ms < 0 || ms > longest ? longest : ms;
}

void PresentTiming::Sent(uint32_t now) {
    pending_ = false;
    last_ = now;
}

}  // namespace platform
