// recording_host.cpp - the recording wrapper around a host.
#include "runner/recording_host.h"

#include <algorithm>

#include "gdi/surface.h"
#include "gdi/rect_math.h"
#include "host/common/beep.h"
#include "runner/run_state.h"
#include "user/host_windows.h"

namespace platform::runner {
bool RecordingHost::OpenRecorders(const HostOptions& options, std::string* error) {
    if (!options.record.empty()) {
        lastFrame_ = Inner().Now();
        markedBefore_ = gdi::Screen().MarkedPixels();
        screen_ = ScreenRecorder::OpenGif(options.record, gdi::Screen(), lastFrame_, error);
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
    // The last frame of a long drawing may be stamped past the clock.
    uint32_t end = screen_ && ClockLater(lastFrame_, now) ? lastFrame_ : now;
    if (screen_ && !screen_->Close(end)) {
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

void RecordingHost::TakeFrame(gdi::Surface& screen, uint32_t at) {
    if (RectEmpty(changed_)) return;
    if (ClockLater(lastFrame_, at)) at = lastFrame_;
    screen_->Frame(screen, changed_, at);
    lastFrame_ = at;
    changed_ = RECT{};
}

void RecordingHost::Drawn(gdi::Surface& screen, const RECT& changed) {
    changedSinceKept_ = true;
    if (screen_) {
        changed_ = RectBounds(changed_, changed);
        uint32_t now = Inner().Now();
        if (!drawing_) {
            drawing_ = true;
            framedWhileDrawing_ = false;
            drawingStart_ = now;
            pixelsDrawn_ = 0;
        }
        // What the screen recorded (a line counts its pixels, not its box).
        pixelsDrawn_ += screen.MarkedPixels() - markedBefore_;
        markedBefore_ = screen.MarkedPixels();
        // Where the drawing has got to: the clock, or on a virtual clock the
        // modelled time of the pixels written so far.
        const uint32_t at = Modelled() ? ModelledAt() : now;
        uint32_t from = ClockLater(lastFrame_, drawingStart_) ? lastFrame_ : drawingStart_;
        if (at - from >= kLongDrawingFrameMs && !ClockLater(from, at)) {
            TakeFrame(screen, at);
            framedWhileDrawing_ = true;
        }
    }
    Inner().Drawn(screen, changed);
}

bool RecordingHost::Modelled() {
    // What the program draws once its run was ended (closing its windows)
    // is recorded at the clock time, so that the clip lasts as the run did.
    return VirtualClock() && EndReason() == RunEnd::None;
}

uint32_t RecordingHost::DrawingEnd() {
    // A long drawing on a virtual clock ends at its modelled time, so that
    // its last frame does not fall into the hundredth of the frame before
    // (which would take it in); a short one at the clock time, as always.
    uint32_t now = Inner().Now();
    if (!drawing_ || !framedWhileDrawing_ || !Modelled()) return now;
    const uint32_t end = ModelledAt();
    return ClockLater(end, now) ? end : now;
}

void RecordingHost::Present(gdi::Surface& screen) {
    changedSinceKept_ = true;
    if (screen_) TakeFrame(screen, DrawingEnd());
    drawing_ = false;
    Inner().Present(screen);
}

Host::Woke RecordingHost::Sleep(std::optional<uint32_t> until) {
    // What a host showed while the program drew (its dirty list is then
    // empty, so no Present came) is recorded before the clock moves on.
    if (screen_) TakeFrame(gdi::Screen(), DrawingEnd());
    drawing_ = false;
    const Woke woke = Inner().Sleep(until);
    // The input is in the queue, not yet handled: the screen is still what
    // the user saw. Copied only when it changed since the last copy, and
    // only while the program shows a window: the release of the key that
    // ended a saver may come after its window is gone.
    if (keepAtInput_ && woke == Woke::Input && changedSinceKept_ && ProgramWindowShown()) {
        const gdi::Surface& screen = gdi::Screen();
        if (!atInput_) atInput_ = std::make_unique<gdi::Surface>();
        atInput_->Resize(screen.width, screen.height, screen.depth);
        std::copy(screen.pixels.begin(), screen.pixels.end(), atInput_->pixels.begin());
        changedSinceKept_ = false;
    }
    return woke;
}

void RecordingHost::Beep(UINT type) {
    if (audio_) {
        const std::vector<uint8_t>& sound = BeepSound();
        audio_->Play(sound.data(), sound.size(), Inner().Now());
    }
    Inner().Beep(type);
}

bool RecordingHost::PlayWave(const uint8_t* data, size_t size, bool async) {
    // The sound is recorded whatever the inner host then returns.
    if (audio_) audio_->Play(data, size, Inner().Now());
    return Inner().PlayWave(data, size, async);
}

void RecordingHost::StopWave() {
    if (audio_) audio_->Stop(Inner().Now());
    Inner().StopWave();
}

}  // namespace platform::runner
