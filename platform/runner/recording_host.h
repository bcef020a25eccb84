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

#include "host/record/recorder.h"
#include "runner/host_wrapper.h"

namespace platform::runner {

class RecordingHost : public HostWrapper {
public:
    using HostWrapper::HostWrapper;

    // Opens the recorders the switches ask for; call once the screen
    // exists (after SetHost), so the first frame is the desktop.
    bool OpenRecorders(const HostOptions& options, std::string* error);
    // Finishes the files. False with *error when one could not be written.
    bool CloseRecorders(std::string* error);

    void Present(gdi::Surface& screen) override;
    bool PlayWave(const uint8_t* data, size_t size, bool async) override;
    void StopWave() override;

private:
    std::unique_ptr<ScreenRecorder> screen_;
    std::unique_ptr<AudioRecorder> audio_;
};

}  // namespace platform::runner
