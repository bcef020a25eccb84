// headless_host.cpp - the headless host (see headless_host.h).
#include "host/headless/headless_host.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <cstring>

#include "gdi/surface.h"
#include "runner/options.h"
#include "runner/png.h"
#include "runner/run_state.h"
#include "runner/script.h"
#include "host/headless/desktop.h"
#include "kernel/api.h"

namespace platform::headless {
namespace {

volatile std::sig_atomic_t g_signalled = 0;

void OnSignal(int) { g_signalled = 1; }

// How many more times Wait may be asked after it said the run is over
// before the host decides the program is not going to stop.
constexpr int kWaitsAfterEnd = 100000;

// True when clock time a is later than b (the clock wraps).
bool Later(uint32_t a, uint32_t b) { return static_cast<int32_t>(a - b) > 0; }

class HeadlessHost : public Host {
public:
    explicit HeadlessHost(const HostOptions& options)
        : width_(options.width),
          height_(options.height),
          depth_(options.depth),
          start_(options.clock.value_or(runner::kDefaultHeadlessClock)),
          now_(start_),
          limit_(options.runFor.value_or(runner::kDefaultRunLimit)),
          script_(runner::TakeRunScript()) {
        if (script_) script_->Begin(start_);
        struct sigaction action {};
        action.sa_handler = OnSignal;
        sigemptyset(&action.sa_mask);
        sigaction(SIGTERM, &action, &oldTerm_);
        sigaction(SIGINT, &action, &oldInt_);
    }
    ~HeadlessHost() override {
        sigaction(SIGTERM, &oldTerm_, nullptr);
        sigaction(SIGINT, &oldInt_, nullptr);
    }

    bool LoadDesktop(const std::string& path, std::string* error) {
        hasPicture_ = ReadPng(path, &picture_, error);
        return hasPicture_;
    }

    const char* Name() const override { return "headless"; }
    int ScreenWidth() const override { return width_; }
    int ScreenHeight() const override { return height_; }
    int ScreenDepth() const override { return depth_; }
    uint32_t Now() override { return now_; }

    bool Wait(std::optional<uint32_t> deadline) override {
        if (g_signalled) runner::EndRun(runner::RunEnd::Signal);
        if (runner::EndReason() != runner::RunEnd::None) {
            if (++waitsAfterEnd_ > kWaitsAfterEnd) {
                std::fprintf(stderr, "the program did not end after the run was over; stopping it\n");
                std::fflush(nullptr);
                std::_Exit(runner::EndReason() == runner::RunEnd::ScriptError ? runner::kStatusScriptError
                                                                              : runner::kStatusTimeLimit);
            }
            return false;
        }
        for (;;) {
            std::optional<uint32_t> wake;
            if (script_) {
                runner::Script::Step step = script_->Run(now_);
                using Kind = runner::Script::Step::Kind;
                switch (step.kind) {
                    case Kind::Input: return true;
                    case Kind::End: runner::EndRun(runner::RunEnd::ScriptEnd); return false;
                    case Kind::Error: runner::EndRun(runner::RunEnd::ScriptError, step.message); return false;
                    case Kind::Sleep: wake = step.wakeAt; break;
                    case Kind::Finished: script_.reset(); break;
                }
            }
            // The earlier of the program's deadline and the script's.
            bool scriptFirst = wake && (!deadline || Later(*deadline, *wake));
            std::optional<uint32_t> target = scriptFirst ? wake : deadline;
            uint32_t when = target ? (Later(*target, now_) ? *target : now_) : 0;
            // A program that polls (PeekMessage with nothing waiting) asks
            // for the present moment: each poll costs it a millisecond, so
            // that a polling loop still reaches the time limit.
            if (target && !scriptFirst && when == now_) ++when;
            if (!target || (when - start_) > limit_) {
                // Nothing more happens within the time limit.
                now_ = start_ + limit_;
                runner::EndRun(runner::RunEnd::TimeLimit, "the run gave up after " + std::to_string(limit_) +
                                                              " ms of clock time (--for=" + std::to_string(limit_) +
                                                              ")");
                return false;
            }
            now_ = when;
            if (!scriptFirst) return true;
        }
    }

    // Nothing is shown: the recorder (around every host) has taken what
    // changed already.
    void Present(gdi::Surface& screen) override { screen.ClearDirty(); }

    void PaintDesktop(gdi::Surface& screen) override {
        if (hasPicture_)
            PaintDesktopPicture(screen, picture_);
        else
            PaintBuiltInDesktop(screen);
    }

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
    uint32_t start_;
    uint32_t now_;
    uint32_t limit_;
    std::unique_ptr<runner::Script> script_;
    gdi::Surface picture_;
    bool hasPicture_ = false;
    int waitsAfterEnd_ = 0;
    struct sigaction oldTerm_ {
    }, oldInt_{};
};

std::unique_ptr<Host> Factory(const HostOptions& options, std::string* error) {
    return MakeHeadlessHost(options, error);
}

const bool kRegistered = (RegisterHostFactory("headless", Factory), true);

uint32_t Read32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

}  // namespace

std::unique_ptr<Host> MakeHeadlessHost(const HostOptions& options, std::string* error) {
    (void)kRegistered;
    auto host = std::make_unique<HeadlessHost>(options);
    if (!options.desktop.empty() && !host->LoadDesktop(options.desktop, error)) {
        if (error) *error = "--desktop: " + *error;
        return nullptr;
    }
    return host;
}

uint32_t WaveDurationMs(const uint8_t* data, size_t size) {
    if (!data || size < 12 || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0) return 0;
    uint32_t byteRate = 0, dataSize = 0;
    size_t pos = 12;
    while (pos + 8 <= size) {
        uint32_t chunk = Read32(data + pos + 4);
        if (std::memcmp(data + pos, "fmt ", 4) == 0 && chunk >= 16 && pos + 8 + 16 <= size)
            byteRate = Read32(data + pos + 8 + 8);
        if (std::memcmp(data + pos, "data", 4) == 0) dataSize = std::min<uint64_t>(chunk, size - pos - 8);
        uint64_t next = pos + 8 + static_cast<uint64_t>(chunk) + (chunk & 1);
        if (next > size) break;
        pos = static_cast<size_t>(next);
    }
    if (byteRate == 0) return 0;
    return static_cast<uint32_t>(static_cast<uint64_t>(dataSize) * 1000 / byteRate);
}

}  // namespace platform::headless
