// host.cpp - the current host, the host registry and the test host.
#include "host/host.h"

#include <algorithm>
#include <map>
#include <string>

#include "gdi/surface.h"

namespace platform {
namespace {

std::unique_ptr<Host>& HostSlot() {
    static std::unique_ptr<Host> host;
    return host;
}

std::map<std::string, HostFactory>& Factories() {
    static std::map<std::string, HostFactory> factories;
    return factories;
}

}  // namespace

Host* CurrentHost() { return HostSlot().get(); }

void SetHost(std::unique_ptr<Host> host) {
    HostSlot() = std::move(host);
    Host* h = HostSlot().get();
    if (!h) return;
    gdi::InitScreen(h->ScreenWidth(), h->ScreenHeight(), h->ScreenDepth());
    h->PaintDesktop(gdi::Screen());
    // What the desktop painted is not a change the program made.
    gdi::Screen().ClearDirty();
}

void RegisterHostFactory(const char* name, HostFactory factory) { Factories()[name] = factory; }

HostFactory FindHostFactory(const char* name) {
    auto it = Factories().find(name);
    return it == Factories().end() ? nullptr : it->second;
}

TestHost::TestHost(HostConfig config, uint32_t limit)
    : config_(config), start_(config.clockStart.value_or(0)), limit_(limit), now_(start_) {}

bool TestHost::Wait(std::optional<uint32_t> deadline) {
    // Deliver the earliest queued input if it is due no later than the
    // deadline; otherwise jump to the deadline.
    auto next = std::min_element(pending_.begin(), pending_.end(),
                                 [](const Pending& a, const Pending& b) { return a.at < b.at; });
    // Clock values wrap at 2^32, so they are compared by their difference.
    auto later = [](uint32_t a, uint32_t b) { return static_cast<int32_t>(a - b) > 0; };
    if (next != pending_.end() && (!deadline || !later(next->at, *deadline))) {
        if (later(next->at, now_)) now_ = next->at;
        InputEvent event = next->event;
        pending_.erase(next);
        PushInput(event);
    } else if (deadline) {
        if (later(*deadline, now_)) now_ = *deadline;
    } else {
        now_ = start_ + limit_ + 1;
    }
    return now_ - start_ <= limit_;
}

void TestHost::Present(gdi::Surface& screen) {
    ++presents_;
    screen.ClearDirty();
}

void TestHost::PaintDesktop(gdi::Surface& screen) { std::fill(screen.pixels.begin(), screen.pixels.end(), 0x008080u); }

void TestHost::Queue(uint32_t at, const InputEvent& event) { pending_.push_back({at, event}); }

}  // namespace platform
