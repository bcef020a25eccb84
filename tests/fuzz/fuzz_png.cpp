// fuzz_png.cpp - desktop pictures (--desktop=) of any bytes, read from a
// file as the runner reads them: the part a screen shows, or an error,
// never a crash.
//
// A mutated picture almost always breaks a chunk's checksum, and libpng
// stops at the first broken one, long before the rows this project
// decodes. So the target puts every complete chunk's checksum right before
// the picture is read. The checksum the first chunk brings is then the
// fuzzer's to choose: it gives the screen size whose part is read, so that
// the cutting of a picture to the screen is searched as well.
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "gdi/surface.h"
#include "host/common/png.h"

namespace {

uint32_t Crc32(const uint8_t* data, size_t size) {
    static const std::vector<uint32_t> table = [] {
        std::vector<uint32_t> t(256);
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = 0; i < size; ++i) c = table[(c ^ data[i]) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

uint32_t BigEndian(const uint8_t* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

// Puts right the checksum of every complete chunk after the signature and
// returns the one the first chunk brought (0 when there is none).
uint32_t RepairChecksums(std::vector<uint8_t>& png) {
    constexpr size_t kSignature = 8;
    uint32_t first = 0;
    size_t at = kSignature;
    while (png.size() >= 12 && at <= png.size() - 12) {
        size_t length = BigEndian(&png[at]);
        if (length > png.size() - 12 - at) break;  // cut short: left as it is
        uint8_t* crc = &png[at + 8 + length];
        if (at == kSignature) first = BigEndian(crc);
        uint32_t right = Crc32(&png[at + 4], length + 4);
        for (int i = 0; i < 4; ++i) crc[i] = static_cast<uint8_t>(right >> (24 - 8 * i));
        at += 12 + length;
    }
    return first;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> png(data, data + size);
    uint32_t screen = RepairChecksums(png);
    int width = 1 + static_cast<int>((screen >> 16) % 8192), height = 1 + static_cast<int>((screen & 0xFFFF) % 8192);
    std::string path = fuzz::WriteFile("t.png", png.data(), png.size());
    platform::gdi::Surface surface;
    std::string error;
    bool read = platform::ReadPngPart(path, width, height, &surface, &error);
    if (!read && error.empty()) __builtin_trap();                                      // a refusal must say why
    if (read && (surface.width > width || surface.height > height)) __builtin_trap();  // no more than the screen
    return 0;
}

#ifdef FUZZ_SUITE
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

// In the replay build: the repair is what lets a search reach the rows.
TEST(FUZZ_SUITE, BrokenChecksumsArePutRightSoTheRowsAreDecoded) {
    std::ifstream in(std::filesystem::path(FUZZ_DIRECTORY) / "corpus/png/rgb", std::ios::binary);
    std::vector<uint8_t> seed((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(seed.size(), 33u);
    std::vector<uint8_t> broken = seed;
    for (size_t at : {29u, 30u, 31u, 32u}) broken[at] ^= 0x5A;  // the header chunk's checksum
    platform::gdi::Surface surface;
    std::string error;
    EXPECT_FALSE(platform::ReadPng(fuzz::WriteFile("broken.png", broken.data(), broken.size()), &surface, &error));
    RepairChecksums(broken);
    EXPECT_EQ(broken, seed);
    EXPECT_TRUE(platform::ReadPng(fuzz::WriteFile("repaired.png", broken.data(), broken.size()), &surface, &error))
        << error;
}
#endif
