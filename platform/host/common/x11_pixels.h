// x11_pixels.h - the screen's pixels (0x00RRGGBB) in an X visual's format,
// for the hosts on X11: what an upload converts each pixel to, and the
// colour a fill of one is drawn in.
#pragma once

#include <array>
#include <cstdint>

namespace platform {

class X11PixelFormat {
public:
    X11PixelFormat() = default;
    // A TrueColor visual's channel masks.
    X11PixelFormat(unsigned long redMask, unsigned long greenMask, unsigned long blueMask);

    // The visual's pixel value of the screen's pixel `rgb`.
    uint32_t Of(uint32_t rgb) const { return red_[(rgb >> 16) & 0xFF] | green_[(rgb >> 8) & 0xFF] | blue_[rgb & 0xFF]; }
    // Whether the visual's pixels are the screen's own (at 32 bits a pixel
    // they are then copied as they are).
    bool Same() const { return red_[0xFF] == 0xFF0000u && green_[0xFF] == 0xFF00u && blue_[0xFF] == 0xFFu; }

private:
    // Each 8-bit channel value as the visual's pixel bits.
    std::array<uint32_t, 256> red_{}, green_{}, blue_{};
};

}  // namespace platform
