// headless_host.cpp - the headless host (see headless_host.h).
#include "host/headless/headless_host.h"

#include <algorithm>
#include <cstring>

#include "gdi/surface.h"
#include "host/common/desktop_picture.h"
#include "host/common/virtual_clock.h"
#include "kernel/api.h"

namespace platform::headless {
namespace {

class HeadlessHost : public Host {
public:
    explicit HeadlessHost(const HostOptions& options)
        : width_(options.width),
          height_(options.height),
          depth_(options.depth),
          now_(options.clock.value_or(kVirtualClockStart)) {}

    const char* Name() const override { return "headless"; }
    int ScreenWidth() const override { return width_; }
    int ScreenHeight() const override { return height_; }
    int ScreenDepth() const override { return depth_; }
    uint32_t Now() override { return now_; }
    bool VirtualClock() const override { return true; }

    // No input ever comes but the script's, which the run loop pushes: the
    // clock moves straight to the time asked for.
    Woke Sleep(std::optional<uint32_t> until) override {
        if (until && ClockLater(*until, now_)) now_ = *until;
        return Woke::Time;
    }

    // Nothing is shown: the recorder (around every host) has taken what
    // changed already.
    void Present(gdi::Surface& screen) override { screen.ClearDirty(); }

    // The built-in picture: there is no desktop of the user's to capture,
    // and a --desktop picture is painted over it by the runner.
    void PaintDesktop(gdi::Surface& screen) override { desktop::PaintBuiltInDesktop(screen); }

    void Beep(UINT type) override {
        if (trace::Enabled()) trace::WriteLine("# beep " + std::to_string(type));
    }

    bool PlayWave(const uint8_t* data, size_t size, bool async) override {
        uint32_t length = WaveDurationMs(data, size);
        if (trace::Enabled())
            trace::WriteLine("# sound " + std::to_string(size) + " bytes, " + std::to_string(length) + " ms, " +
                             (async ? "async" : "sync"));
        // A sound played synchronously takes its time on the clock too.
        if (!async) now_ += length;
        return true;
    }

    void StopWave() override {
        if (trace::Enabled()) trace::WriteLine("# sound stopped");
    }

private:
    int width_, height_, depth_;
    uint32_t now_;
};

}  // namespace

std::unique_ptr<Host> MakeHeadlessHost(const HostOptions& options, std::string* error) {
    // One screen, so one display: a --display beyond it is a bad switch.
    if (options.display != 0) {
        if (error) *error = "--display=" + std::to_string(options.display) + ": the headless host has one display (0)";
        return nullptr;
    }
    return std::make_unique<HeadlessHost>(options);
}

}  // namespace platform::headless
