// beep.cpp - the sound of MessageBeep: a short tone of the platform's own.
//
// Made once, as a WAVE image, so that a host plays it (and a recorder
// takes it) as it plays any other sound: 150 ms of 880 Hz with its octave
// above, mono 16-bit at 22050 Hz, falling away from the first few
// milliseconds so that it neither clicks in nor clicks out.
#include <cmath>
#include <cstdint>
#include <vector>

#include "mmsystem/wave.h"
#include "user/user_internal.h"

namespace platform::user {

const std::vector<uint8_t>& BeepSound() {
    static const std::vector<uint8_t> image = [] {
        constexpr int kRate = 22050, kMs = 150, kAttackMs = 4;
        constexpr double kPitch = 880.0, kPi = 3.14159265358979323846;
        constexpr int frames = kRate * kMs / 1000, attack = kRate * kAttackMs / 1000;
        std::vector<uint8_t> samples;
        samples.reserve(frames * 2);
        for (int i = 0; i < frames; ++i) {
            const double t = static_cast<double>(i) / kRate;
            const double rise = i < attack ? static_cast<double>(i) / attack : 1.0;
            const double fall = 1.0 - static_cast<double>(i) / frames;
            const double wave = 0.8 * std::sin(2 * kPi * kPitch * t) + 0.2 * std::sin(4 * kPi * kPitch * t);
            const auto v = static_cast<int16_t>(std::lround(12000.0 * rise * fall * fall * wave));
            samples.push_back(static_cast<uint8_t>(v & 0xFF));
            samples.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
        }
        return mmsystem::MakeWave(mmsystem::WaveFormat{1, kRate, 16}, samples);
    }();
    return image;
}

}  // namespace platform::user
