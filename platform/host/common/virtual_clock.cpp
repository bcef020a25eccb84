// virtual_clock.cpp - a sound's length on a virtual clock (virtual_clock.h).
#include "host/common/virtual_clock.h"

#include <algorithm>
#include <cstring>

namespace platform {
namespace {

// Walks the chunks of a WAVE image in memory and divides the size of its sample data by its byte
// rate, both read as little-endian numbers.
uint32_t Read32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

}  // namespace

uint32_t WaveDurationMs(const uint8_t* data, size_t size) {
    if (!data || size < 12 || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0) return 0;
    uint32_t byteRate = 0, dataSize = 0;
    size_t pos = 12;
    while (pos + 8 <= size) {
        uint32_t chunk = Read32(data + pos + 4);
        if (std::memcmp(data + pos, "fmt ", 4) == 0 && chunk >= 16 && pos + 8 + 16 <= size)
            byteRate = Read32(data + pos + 8 + 8);
        // A size reaching past the image is cut to the bytes there.
        if (std::memcmp(data + pos, "data", 4) == 0) dataSize = std::min<uint64_t>(chunk, size - pos - 8);
        // An odd chunk is padded to even length: size 5 at offset 12 puts the next at 26.
        uint64_t next = pos + 8 + static_cast<uint64_t>(chunk) + (chunk & 1);
        if (next > size) break;
        pos = static_cast<size_t>(next);
    }
    if (byteRate == 0) return 0;
    // 22050 bytes at 44100 a second give 500; the 64-bit product cannot overflow.
    return static_cast<uint32_t>(static_cast<uint64_t>(dataSize) * 1000 / byteRate);
}

}  // namespace platform
