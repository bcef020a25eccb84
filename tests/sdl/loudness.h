// loudness.h - how loud a recording of 16-bit samples is, for the tests
// that check a sound was played (SDL's disk audio driver, --audio-out).
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace sdltest {

// The largest distance from silence of little-endian 16-bit signed samples.
inline int LoudestOfRaw16(const std::string& raw) {
    int loudest = 0;
    for (size_t i = 0; i + 1 < raw.size(); i += 2)
        loudest = std::max(loudest, std::abs(static_cast<int16_t>(static_cast<uint8_t>(raw[i]) |
                                                                  (static_cast<uint8_t>(raw[i + 1]) << 8))));
    return loudest;
}

}  // namespace sdltest
