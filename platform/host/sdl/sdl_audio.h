// sdl_audio.h - the SDL host's sound: one SDL audio device, opened on the
// first sound.
//
// A checked WAVE image is converted to the device's format with
// SDL_AudioCVT and queued; a new sound clears the queue first, so it cuts
// off the one playing. No device means no sound and false, quietly, and the
// device is not asked for again.
#pragma once

#include <SDL.h>

#include <cstddef>
#include <cstdint>

namespace platform::sdlhost {

class SdlAudio {
public:
    SdlAudio() = default;
    ~SdlAudio() { Close(); }
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    // Plays the image; with `async` false, returns when it has played
    // (input waits meanwhile, as the classic call made it wait).
    bool Play(const uint8_t* data, size_t size, bool async);
    void Stop();
    void Close();

private:
    bool Open();

    SDL_AudioDeviceID device_ = 0;
    SDL_AudioSpec spec_{};
    bool failed_ = false;
};

}  // namespace platform::sdlhost
