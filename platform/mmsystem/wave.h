// wave.h - checking and reading RIFF WAVE images, shared by sndPlaySound,
// the hosts that play sound and the audio recorder.
//
// A WAVE image comes from a program (a resource it locked, or a file it
// named), so nothing in it is trusted: every chunk is checked against the
// image's size before it is read, and only plain PCM that every host can
// play (8 or 16 bits, one or two channels) is accepted.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform::mmsystem {

struct WaveFormat {
    int channels = 1;  // 1 or 2
    int rate = 22050;  // samples per second
    int bits = 8;      // 8 (unsigned) or 16 (signed little-endian)
    int BlockBytes() const { return channels * bits / 8; }
    bool operator==(const WaveFormat&) const = default;
};

struct WaveImage {
    WaveFormat format;
    const uint8_t* samples = nullptr;  // inside the image
    size_t sampleBytes = 0;            // whole blocks only
    size_t imageSize = 0;              // 8 + the RIFF size
    size_t Frames() const { return sampleBytes / format.BlockBytes(); }
    // Milliseconds the sound lasts, rounded up.
    uint32_t DurationMs() const;
};

// The size a RIFF image claims for itself (8 + its RIFF size), read from
// its first 8 bytes; 0 when they are not "RIFF". The caller must own at
// least 8 bytes at `data`.
size_t ClaimedSize(const uint8_t* data);

// Checks the image of `size` bytes at `data` and fills *image. False with a
// short reason in *why (when given) for anything malformed or truncated:
// no bytes outside [data, data + size) are ever read.
bool ParseWave(const uint8_t* data, size_t size, WaveImage* image, std::string* why = nullptr);

// The image's samples as interleaved signed 16-bit values in `to`'s format
// (nearest-sample rate conversion; mono is duplicated, stereo averaged).
std::vector<int16_t> ConvertSamples(const WaveImage& image, const WaveFormat& to);

// A complete RIFF WAVE file image holding `samples` (for tests and tools).
std::vector<uint8_t> MakeWave(const WaveFormat& format, const std::vector<uint8_t>& samples);

}  // namespace platform::mmsystem
