// host.cpp - the current host, the plain wait of a host outside a run, the
// host table's look-up and the test host.
#include "host/host.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "gdi/surface.h"

namespace platform {
namespace {

std::unique_ptr<Host>& HostSlot() {
    static std::unique_ptr<Host> host;
    return host;
}

}  // namespace

Host* CurrentHost() { return HostSlot().get(); }

void SetHost(std::unique_ptr<Host> host) {
    gdi::SetScreenChangeHook(nullptr);
    HostSlot() = std::move(host);
    Host* h = HostSlot().get();
    if (!h) return;
    gdi::InitScreen(h->ScreenWidth(), h->ScreenHeight(), h->ScreenDepth());
    h->PaintDesktop(gdi::Screen());
    // What the desktop painted is not a change the program made.
    gdi::Screen().ClearDirty();
    gdi::SetScreenChangeHook([](gdi::Surface& screen, const RECT& changed) {
        if (Host* current = CurrentHost()) current->Drawn(screen, changed);
    });
}

bool Host::Wait(std::optional<uint32_t> deadline) {
    for (;;) {
        switch (Sleep(deadline)) {
            case Woke::Input: return true;
            case Woke::Closed: return false;
            case Woke::Time:
                if (deadline && !ClockLater(*deadline, Now())) return true;
                break;
        }
    }
}

std::optional<uint32_t> RefreshOverrideMs() {
    const char* text = std::getenv("KELVO_REFRESH_MS");
    if (!text || *text < '0' || *text > '9') return std::nullopt;
    char* end = nullptr;
    const unsigned long ms = std::strtoul(text, &end, 10);
    if (*end) return std::nullopt;
    return static_cast<uint32_t>(std::min(ms, 1000ul));
}

HostFactory FindHostFactory(const char* name) {
    for (const HostRow& row : HostTable())
        if (std::strcmp(row.name, name) == 0) return row.make;
    return nullptr;
}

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
