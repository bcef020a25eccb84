// recording_host.cpp - the recording wrapper around a host.
#include "runner/recording_host.h"

#include "gdi/surface.h"

namespace platform::runner {

bool RecordingHost::OpenRecorders(const HostOptions& options, std::string* error) {
    if (!options.record.empty()) {
        screen_ = ScreenRecorder::OpenGif(options.record, gdi::Screen(), Inner().Now(), error);
        if (!screen_) return false;
    }
    if (!options.audioOut.empty()) {
        // Started at the same clock time as the GIF, so the two line up.
        audio_ = AudioRecorder::OpenWav(options.audioOut, Inner().Now(), error);
        if (!audio_) return false;
    }
    return true;
}

bool RecordingHost::CloseRecorders(std::string* error) {
    bool ok = true;
    uint32_t now = Inner().Now();
    if (screen_ && !screen_->Close(now)) {
        ok = false;
        if (error) *error = "--record: the GIF could not be written completely";
    }
    if (audio_ && !audio_->Close(now)) {
        ok = false;
        if (error) *error = "--audio-out: the WAVE file could not be written completely";
    }
    screen_.reset();
    audio_.reset();
    return ok;
}

void RecordingHost::Present(gdi::Surface& screen) {
    if (screen_ && screen.Changed()) {
        RECT changed = screen.DirtyBounds();
        if (changed.right > changed.left && changed.bottom > changed.top)
            screen_->Frame(screen, changed, Inner().Now());
    }
    Inner().Present(screen);
}

bool RecordingHost::PlayWave(const uint8_t* data, size_t size, bool async) {
    if (audio_) audio_->Play(data, size, Inner().Now());
    return Inner().PlayWave(data, size, async);
}

void RecordingHost::StopWave() {
    if (audio_) audio_->Stop(Inner().Now());
    Inner().StopWave();
}

}  // namespace platform::runner
