// recorder.h - recording what the screen shows and what would be heard,
// for every host.
//
// --record=FILE.gif writes an animated GIF: one frame per change, delayed
// by the clock time since the frame before, storing only the changed
// rectangle, with an exact palette on 16- and 256-colour displays.
// --audio-out=FILE.wav writes the sounds played, at the clock times they
// were played.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include <windows.h>

namespace platform {
namespace gdi {
struct Surface;
}

class ScreenRecorder {
public:
    virtual ~ScreenRecorder() = default;
    // Opens the file and records the first frame (the whole screen).
    static std::unique_ptr<ScreenRecorder> OpenGif(const std::string& path, const gdi::Surface& screen, uint32_t nowMs,
                                                   std::string* error);
    // The screen changed inside `changed` at clock time nowMs.
    virtual void Frame(const gdi::Surface& screen, const RECT& changed, uint32_t nowMs) = 0;
    // Ends the recording (the last frame lasts until endMs) and closes the file.
    virtual bool Close(uint32_t endMs) = 0;
};

class AudioRecorder {
public:
    virtual ~AudioRecorder() = default;
    // The recording starts at the clock time of the first sound.
    static std::unique_ptr<AudioRecorder> OpenWav(const std::string& path, std::string* error);
    // The recording starts at startMs: silence until the first sound, so
    // that it lines up with a screen recording begun at the same time.
    static std::unique_ptr<AudioRecorder> OpenWav(const std::string& path, uint32_t startMs, std::string* error);
    // A checked RIFF WAVE image starts playing at clock time nowMs,
    // cutting off whatever played before.
    virtual void Play(const uint8_t* wave, size_t size, uint32_t nowMs) = 0;
    virtual void Stop(uint32_t nowMs) = 0;
    virtual bool Close(uint32_t endMs) = 0;
};

}  // namespace platform
