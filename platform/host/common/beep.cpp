// beep.cpp - the sound of MessageBeep: a short tone of the platform's own.
//
// Made once, as a WAVE image, so that a host plays it (and a recorder
// takes it) as it plays any other sound: 150 ms of 880 Hz with its octave
// above, mono 16-bit at 22050 Hz, falling away from the first few
// milliseconds so that it neither clicks in nor clicks out.
#include <cmath>
#include <cstdint>
#include <vector>

#include "host/common/beep.h"

namespace platform {
namespace {

void Put(std::vector<uint8_t>* out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out->push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// A RIFF WAVE image of mono 16-bit PCM samples.
std::vector<uint8_t> WaveImage(uint32_t rate, const std::vector<int16_t>& samples) {
    const auto bytes = static_cast<uint32_t>(samples.size() * 2);
    std::vector<uint8_t> image;
    image.reserve(44 + bytes);
    for (char c : {'R', 'I', 'F', 'F'}) image.push_back(static_cast<uint8_t>(c));
    Put(&image, 36 + bytes, 4);
    for (char c : {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '}) image.push_back(static_cast<uint8_t>(c));
    Put(&image, 16, 4);
    Put(&image, 1, 2);         // PCM
    Put(&image, 1, 2);         // mono
    Put(&image, rate, 4);      // frames per second
    Put(&image, rate * 2, 4);  // bytes per second
    Put(&image, 2, 2);         // bytes per frame
    Put(&image, 16, 2);        // bits per sample
    for (char c : {'d', 'a', 't', 'a'}) image.push_back(static_cast<uint8_t>(c));
    Put(&image, bytes, 4);
    for (int16_t v : samples) Put(&image, static_cast<uint16_t>(v), 2);
    return image;
}

}  // namespace

const std::vector<uint8_t>& BeepSound() {
    static const std::vector<uint8_t> image = [] {
        constexpr int kRate = 22050, kMs = 150, kAttackMs = 4;
        constexpr double kPitch = 880.0, kPi = 3.14159265358979323846;
        constexpr int frames = kRate * kMs / 1000, attack = kRate * kAttackMs / 1000;
        std::vector<int16_t> samples;
        samples.reserve(frames);
        for (int i = 0; i < frames; ++i) {
            const double t = static_cast<double>(i) / kRate;
            const double rise = i < attack ? static_cast<double>(i) / attack : 1.0;
            const double fall = 1.0 - static_cast<double>(i) / frames;
            const double wave = 0.8 * std::sin(2 * kPi * kPitch * t) + 0.2 * std::sin(4 * kPi * kPitch * t);
            samples.push_back(static_cast<int16_t>(std::lround(12000.0 * rise * fall * fall * wave)));
        }
        return WaveImage(kRate, samples);
    }();
    return image;
}

}  // namespace platform
