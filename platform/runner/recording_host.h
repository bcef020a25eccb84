// recording_host.h - --record and --audio-out for every host.
//
// The runner wraps whichever host it opened in this one: it passes every
// call through and, on the way, gives the screen recorder a frame at each
// present (the changed rectangle at the clock time) and the audio recorder
// each sound played. So a host never records by itself, and every host
// records the same way.
//
// A long run of drawing (a transition's steps inside one call, many
// drawing calls before the program waits again) gets frames of its own
// while it goes, one each kLongDrawingFrameMs of drawing, so the clip shows
// the steps and not only the end. On a real clock the drawing's duration
// is the clock's. On a virtual clock the drawing takes no clock time at
// all, so its duration is modelled: every pixel of the rectangles the
// screen records as changed costs 1 / kModelledPixelsPerMs ms (5 million
// pixels a second, a display of the savers' era). Those frames are stamped at the clock time
// the drawing began plus the modelled time; a later frame is stamped at the
// clock time, or just after the last stamp while the clock has not caught
// up with it. The clock the program sees does not move. Once the run was
// ended (the time limit, a script's end, a signal) drawing is recorded at
// the clock time again, so that the clip lasts as long as the run.
//
// For --snapshot it also keeps the screen as it stood when the user's
// input last came (a host's Sleep woke for it) while the program showed a
// window, before the program handled it: what the screen showed when the
// key that ends a saver was pressed.
#pragma once

#include <memory>
#include <string>

#include "runner/record/recorder.h"
#include "runner/host_wrapper.h"

namespace platform::runner {

// A frame of a long run of drawing each this many milliseconds (50 a
// second, the shortest delay GIF players keep).
constexpr uint32_t kLongDrawingFrameMs = 20;
// How fast drawing goes on a virtual clock, in screen pixels written per
// millisecond.
constexpr int64_t kModelledPixelsPerMs = 5000;

class RecordingHost : public HostWrapper {
public:
    using HostWrapper::HostWrapper;

    // Opens the recorders the switches ask for; call once the screen
    // exists (after SetHost), so the first frame is the desktop.
    bool OpenRecorders(const HostOptions& options, std::string* error);
    // Finishes the files. False with *error when one could not be written.
    bool CloseRecorders(std::string* error);
    // Keeps the screen at each wake for the user's input from now on.
    void KeepScreenAtInput() { keepAtInput_ = true; }
    // The screen as it stood when the user's input last came; null when
    // none came.
    const gdi::Surface* ScreenAtInput() const { return atInput_.get(); }

    void Present(gdi::Surface& screen) override;
    void Drawn(gdi::Surface& screen, const RECT& changed) override;
    Woke Sleep(std::optional<uint32_t> until) override;
    void Beep(UINT type) override;
    bool PlayWave(const uint8_t* data, size_t size, bool async) override;
    void StopWave() override;

private:
    // Records what changed since the last frame, at clock time `at` (or
    // just after the last frame's time when `at` is earlier).
    void TakeFrame(gdi::Surface& screen, uint32_t at);
    // The time the drawing since the last present ended at.
    uint32_t DrawingEnd();
    // Whether drawing takes modelled time (a virtual clock, the run going on).
    bool Modelled();
    // Where the drawing since drawingStart_ has got to in modelled time.
    uint32_t ModelledAt() const { return drawingStart_ + static_cast<uint32_t>(pixelsDrawn_ / kModelledPixelsPerMs); }

    std::unique_ptr<ScreenRecorder> screen_;
    std::unique_ptr<AudioRecorder> audio_;
    RECT changed_{};                   // the bounding box of what changed since the last frame
    bool drawing_ = false;             // the program drew since it last presented
    bool framedWhileDrawing_ = false;  // and a frame was taken while it did
    uint32_t drawingStart_ = 0;        // the clock time when it began
    int64_t pixelsDrawn_ = 0;          // the pixels it wrote since
    int64_t markedBefore_ = 0;         // the screen's MarkedPixels at the last change
    uint32_t lastFrame_ = 0;           // the time the last frame was stamped with
    bool keepAtInput_ = false;         // --snapshot: keep atInput_
    bool changedSinceKept_ = true;     // the screen was presented or drawn on since atInput_ was taken
    std::unique_ptr<gdi::Surface> atInput_;
};

}  // namespace platform::runner
