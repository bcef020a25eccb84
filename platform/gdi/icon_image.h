// icon_image.h - the image an icon resource holds, decoded without making
// a GDI object (for a host that shows the program's icon itself).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform::gdi {

struct IconImage {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> colour;  // the XOR image, 0x00RRGGBB, top row first
    std::vector<uint8_t> mask;     // the AND mask: 1 keeps the screen pixel
};

// The image of .ico (or .cur) data nearest 32x32, as IconFromData chooses
// it. False for bytes that hold no such image; nothing past `size` is read.
bool DecodeIconImage(const void* data, size_t size, IconImage* out);

}  // namespace platform::gdi
