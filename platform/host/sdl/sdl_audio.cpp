// sdl_audio.cpp - sound through an SDL audio device (see sdl_audio.h).
#include "host/sdl/sdl_audio.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "mmsystem/wave.h"

namespace platform::sdlhost {
namespace {

// SDL tries its audio drivers in turn; on a machine without a sound card
// its ALSA driver has alsa-lib print eight "ALSA lib ..." lines to the
// standard error before it gives up. Without a card (no ALSA in the
// kernel, or none listed) only a sound server is worth asking (PulseAudio's
// protocol, which PipeWire serves too), and it fails quietly; a driver the
// user names is tried as named.
bool NoSoundCard() {
    std::ifstream cards("/proc/asound/cards");
    std::string line;
    if (!std::getline(cards, line)) return true;
    return line.find("no soundcards") != std::string::npos;
}

}  // namespace

bool SdlAudio::Play(const uint8_t* data, size_t size, bool async) {
    mmsystem::WaveImage image;
    // The image is checked before the device is opened, and the queue is cleared only after
    // conversion, so a failure up to that point leaves the current sound playing.
    if (!mmsystem::ParseWave(data, size, &image)) return false;
    if (!Open()) return false;
    SDL_AudioCVT cvt;
    SDL_AudioFormat from = image.format.bits == 8 ? AUDIO_U8 : AUDIO_S16LSB;
    if (SDL_BuildAudioCVT(&cvt, from, static_cast<Uint8>(image.format.channels), image.format.rate, spec_.format,
                          spec_.channels, spec_.freq) < 0)
        return false;
    cvt.len = static_cast<int>(image.sampleBytes);
    // SDL converts in place, so the buffer must hold the largest intermediate size, len *
    // len_mult, and not just the source samples.
    std::vector<Uint8> buffer(static_cast<size_t>(cvt.len) * std::max(cvt.len_mult, 1));
    std::memcpy(buffer.data(), image.samples, image.sampleBytes);
    cvt.buf = buffer.data();
    if (cvt.needed && SDL_ConvertAudio(&cvt) < 0) return false;
    int bytes = cvt.needed ? cvt.len_cvt : cvt.len;
    SDL_ClearQueuedAudio(device_);
    if (SDL_QueueAudio(device_, buffer.data(), static_cast<Uint32>(bytes)) < 0) return false;
    // SDL opens devices paused; without this the queued sound would never start.
    SDL_PauseAudioDevice(device_, 0);
    if (!async) {
        // Sleep for the sound's length, then for what the device still holds.
        SDL_Delay(image.DurationMs());
        // At most 100 waits of 10 ms, so a device that doesn't drain holds the caller about a
        // second longer.
        for (int i = 0; i < 100 && SDL_GetQueuedAudioSize(device_) > 0; ++i) SDL_Delay(10);
    }
    return true;
}

void SdlAudio::Stop() {
    if (device_) SDL_ClearQueuedAudio(device_);
}

void SdlAudio::Close() {
    if (device_) SDL_CloseAudioDevice(device_);
    // Makes a second call harmless: SdlHost's destructor closes the audio before SDL_Quit, and
    // ~SdlAudio calls Close again afterwards.
    device_ = 0;
}

bool SdlAudio::Open() {
    if (device_) return true;
    if (failed_) return false;
    failed_ = true;
    const char* driver = SDL_GetHint(SDL_HINT_AUDIODRIVER);
    if ((!driver || !*driver) && NoSoundCard())
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "pulseaudio", SDL_HINT_OVERRIDE);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) < 0) return false;
    SDL_AudioSpec want{};
    want.freq = 44100;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 1024;
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &spec_, SDL_AUDIO_ALLOW_ANY_CHANGE);
    if (!device_) return false;
    failed_ = false;
    return true;
}

}  // namespace platform::sdlhost
