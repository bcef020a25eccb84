// test_host.h - the least a host does, for tests and benchmarks that set a
// host up by themselves: a virtual clock that jumps to each deadline, no
// input but what a test queues, no display.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "host/host.h"

namespace platform {

// Wait returns false once the clock passes `limit`, so a test can never
// hang. Tests queue input with Queue; it reaches USER as a host's input does
// (PushInput).
class TestHost : public Host {
public:
    explicit TestHost(HostConfig config = {}, uint32_t limit = 60000);
    const char* Name() const override { return "test"; }
    int ScreenWidth() const override { return config_.width; }
    int ScreenHeight() const override { return config_.height; }
    int ScreenDepth() const override { return config_.depth; }
    uint32_t Now() override { return now_; }
    bool VirtualClock() const override { return true; }
    Woke Sleep(std::optional<uint32_t> until) override;
    bool Wait(std::optional<uint32_t> deadline) override;
    void Present(gdi::Surface& screen) override;
    void PaintDesktop(gdi::Surface& screen) override;

    // Input to deliver when the clock reaches `at`.
    void Queue(uint32_t at, const InputEvent& event);
    void Advance(uint32_t ms) { now_ += ms; }
    int Presents() const { return presents_; }

private:
    struct Pending {
        uint32_t at;
        InputEvent event;
    };
    HostConfig config_;
    uint32_t start_;
    uint32_t limit_;
    uint32_t now_;
    int presents_ = 0;
    std::vector<Pending> pending_;
};

}  // namespace platform
