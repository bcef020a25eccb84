// test_host.cpp - the test host (see test_host.h).
#include "host/headless/test_host.h"

#include <algorithm>

#include "gdi/surface.h"
#include "user/host_windows.h"

namespace platform {

TestHost::TestHost(HostConfig config, uint32_t limit)
    : config_(config), start_(config.clockStart.value_or(0)), limit_(limit), now_(start_) {}

Host::Woke TestHost::Sleep(std::optional<uint32_t> until) {
    // Deliver the earliest queued input if it is due no later than `until`;
    // otherwise jump to `until`, or past the limit when nothing is due.
    auto next = std::min_element(pending_.begin(), pending_.end(),
                                 [](const Pending& a, const Pending& b) { return a.at < b.at; });
    if (next != pending_.end() && (!until || !ClockLater(next->at, *until))) {
        if (ClockLater(next->at, now_)) now_ = next->at;
        InputEvent event = next->event;
        pending_.erase(next);
        PushInput(event);
        return Woke::Input;
    }
    if (!until)
        now_ = start_ + limit_ + 1;
    else if (ClockLater(*until, now_))
        now_ = *until;
    return Woke::Time;
}

bool TestHost::Wait(std::optional<uint32_t> deadline) {
    Sleep(deadline);
    return now_ - start_ <= limit_;
}

void TestHost::Present(gdi::Surface& screen) {
    ++presents_;
    screen.ClearDirty();
}

void TestHost::PaintDesktop(gdi::Surface& screen) { std::fill(screen.pixels.begin(), screen.pixels.end(), 0x008080u); }

void TestHost::Queue(uint32_t at, const InputEvent& event) { pending_.push_back({at, event}); }

}  // namespace platform
