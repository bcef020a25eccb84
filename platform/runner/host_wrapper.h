// host_wrapper.h - a host that passes every call on to the host inside it.
//
// The runner's wrappers (the run loop, recording) derive from it and
// override only the calls they add something to, so each keeps one
// concern and no host repeats it.
#pragma once

#include <memory>

#include "host/host.h"

namespace platform::runner {

class HostWrapper : public Host {
public:
    explicit HostWrapper(std::unique_ptr<Host> inner) : inner_(std::move(inner)) {}

    Host& Inner() { return *inner_; }

    const char* Name() const override { return inner_->Name(); }
    int ScreenWidth() const override { return inner_->ScreenWidth(); }
    int ScreenHeight() const override { return inner_->ScreenHeight(); }
    int ScreenDepth() const override { return inner_->ScreenDepth(); }
    uint32_t Now() override { return inner_->Now(); }
    bool VirtualClock() const override { return inner_->VirtualClock(); }
    Woke Sleep(std::optional<uint32_t> until) override { return inner_->Sleep(until); }
    bool Wait(std::optional<uint32_t> deadline) override { return inner_->Wait(deadline); }
    void Present(gdi::Surface& screen) override { inner_->Present(screen); }
    void Drawn(gdi::Surface& screen, const RECT& changed) override { inner_->Drawn(screen, changed); }
    void PaintDesktop(gdi::Surface& screen) override { inner_->PaintDesktop(screen); }
    bool OwnsInput() const override { return inner_->OwnsInput(); }
    std::string GivenWindow() const override { return inner_->GivenWindow(); }
    unsigned long DisplayWindowId() const override { return inner_->DisplayWindowId(); }
    void WarpPointer(int x, int y) override { inner_->WarpPointer(x, y); }
    void ShowPointer(bool visible) override { inner_->ShowPointer(visible); }
    void Beep(UINT type) override { inner_->Beep(type); }
    bool PlayWave(const uint8_t* data, size_t size, bool async) override { return inner_->PlayWave(data, size, async); }
    void StopWave() override { inner_->StopWave(); }
    void Finish(int exitCode) override { inner_->Finish(exitCode); }

private:
    std::unique_ptr<Host> inner_;
};

}  // namespace platform::runner
