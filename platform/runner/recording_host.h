// recording_host.h - --record and --audio-out for every host.
//
// The runner wraps whichever host it opened in this one: it passes every
// call through and, on the way, gives the screen recorder a frame at each
// present (the changed rectangle at the clock time) and the audio recorder
// each sound played. So a host never records by itself, and every host
// records the same way.
#pragma once

#include <memory>
#include <string>

#include "host/host.h"
#include "host/record/recorder.h"

namespace platform::runner {

class RecordingHost : public Host {
public:
    explicit RecordingHost(std::unique_ptr<Host> inner) : inner_(std::move(inner)) {}

    // Opens the recorders the switches ask for; call once the screen
    // exists (after SetHost), so the first frame is the desktop.
    bool OpenRecorders(const HostOptions& options, std::string* error);
    // Finishes the files. False with *error when one could not be written.
    bool CloseRecorders(std::string* error);

    Host& Inner() { return *inner_; }

    const char* Name() const override { return inner_->Name(); }
    int ScreenWidth() const override { return inner_->ScreenWidth(); }
    int ScreenHeight() const override { return inner_->ScreenHeight(); }
    int ScreenDepth() const override { return inner_->ScreenDepth(); }
    uint32_t Now() override { return inner_->Now(); }
    bool Wait(std::optional<uint32_t> deadline) override { return inner_->Wait(deadline); }
    void Present(gdi::Surface& screen) override;
    void PaintDesktop(gdi::Surface& screen) override { inner_->PaintDesktop(screen); }
    void WarpPointer(int x, int y) override { inner_->WarpPointer(x, y); }
    void ShowPointer(bool visible) override { inner_->ShowPointer(visible); }
    void Beep(UINT type) override { inner_->Beep(type); }
    bool PlayWave(const uint8_t* data, size_t size, bool async) override;
    void StopWave() override;
    void Finish(int exitCode) override { inner_->Finish(exitCode); }

private:
    std::unique_ptr<Host> inner_;
    std::unique_ptr<ScreenRecorder> screen_;
    std::unique_ptr<AudioRecorder> audio_;
};

}  // namespace platform::runner
