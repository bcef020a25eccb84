// fuzz_wave.cpp - WAVE images of any bytes: refused with a reason, or read
// without a byte outside the image, and their samples converted to the
// formats the hosts play.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "mmsystem/wave.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using platform::mmsystem::WaveFormat;
    // A copy of exactly the input's size, so that a read past it is caught.
    std::vector<uint8_t> image(data, data + size);
    if (size >= 8) platform::mmsystem::ClaimedSize(image.data());
    platform::mmsystem::WaveImage wave;
    std::string why;
    if (!platform::mmsystem::ParseWave(image.data(), image.size(), &wave, &why)) return 0;
    wave.DurationMs();
    for (const WaveFormat& to : {WaveFormat{2, 44100, 16}, WaveFormat{1, 22050, 8}, WaveFormat{1, 8000, 16}})
        platform::mmsystem::ConvertSamples(wave, to);
    return 0;
}
