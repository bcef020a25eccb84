// x11_pixels.cpp - the screen's pixels in an X visual's format (see
// x11_pixels.h).
#include "host/common/x11_pixels.h"

#include <bit>

namespace platform {
namespace {

// The pixel bits of an 8-bit channel value under `mask`: the value's top
// bits for a narrower channel, repeated into the low bits for a wider one.
uint32_t ChannelBits(uint32_t value, unsigned long mask) {
    if (!mask) return 0;
    int shift = std::countr_zero(mask);
    int bits = std::popcount(mask);
    uint32_t v;
    if (bits <= 8)
        v = value >> (8 - bits);
    else
        v = (value << (bits - 8)) | (value >> (16 - bits));
    return (v << shift) & static_cast<uint32_t>(mask);
}

}  // namespace

X11PixelFormat::X11PixelFormat(unsigned long redMask, unsigned long greenMask, unsigned long blueMask) {
    for (uint32_t v = 0; v < 256; ++v) {
        red_[v] = ChannelBits(v, redMask);
        green_[v] = ChannelBits(v, greenMask);
        blue_[v] = ChannelBits(v, blueMask);
    }
}

}  // namespace platform
