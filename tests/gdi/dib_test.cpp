// dib_test.cpp - bitmaps from .bmp data and icons from .ico data, in every
// supported format, and the refusal of truncated or inconsistent data.
#include <algorithm>
#include <cstring>

#include "gdi_fixture.h"

namespace gditest {
namespace {

// Builds .bmp and .ico data byte by byte, decodes it and compares the pixels with the picture it
// was made from. MakeDib writes header, colour table and rows, and MakeBmpFile puts the file
// header in front; both store numbers through Put16 and Put32 at fixed offsets in a buffer that
// must already be large enough. The refusal tests start from such good data and cut it short or
// change one field, so that a zero handle can be put down to that change. Decoded bitmaps are read
// back through a memory DC.
void Put16(std::vector<uint8_t>& v, size_t at, uint16_t x) {
    v[at] = x & 0xFF;
    v[at + 1] = x >> 8;
}
// Stores the low byte first, as these file formats do: 40 becomes 28 00 00 00 in hex.
void Put32(std::vector<uint8_t>& v, size_t at, uint32_t x) {
    for (int i = 0; i < 4; ++i) v[at + i] = (x >> (8 * i)) & 0xFF;
}

// A 3x2 picture: top row red, blue, white; bottom row black, red, blue.
const uint32_t kPicture[2][3] = {{0xFF0000u, 0x0000FFu, 0xFFFFFFu}, {0x000000u, 0xFF0000u, 0x0000FFu}};

// The DIB (header, colour table, bits) of kPicture at a bit count.
std::vector<uint8_t> MakeDib(int bits, bool topDown, int heightFactor = 1) {
    const int w = 3, h = 2;
    const std::vector<uint32_t> table = {0x000000u, 0xFF0000u, 0x0000FFu, 0xFFFFFFu};
    // At 4 and 8 bits the table holds just the four colours the picture uses, fewer than the
    // format allows, so the header must give the count.
    int colours = bits <= 8 ? (bits == 1 ? 2 : 4) : 0;
    // Rows are padded to 4 bytes: at 24 bits, 3 pixels take 72 bits, (72 + 31) / 32 is 3, and the
    // stride is 12 bytes.
    size_t stride = ((w * bits + 31) / 32) * 4;
    std::vector<uint8_t> v(40 + colours * 4 + stride * h, 0);
    Put32(v, 0, 40);
    Put32(v, 4, w);
    // A negative height marks rows stored from the top down.
    Put32(v, 8, static_cast<uint32_t>((topDown ? -h : h) * heightFactor));
    Put16(v, 12, 1);
    Put16(v, 14, static_cast<uint16_t>(bits));
    Put32(v, 32, static_cast<uint32_t>(bits == 1 ? 2 : colours));
    for (int i = 0; i < colours; ++i) {
        uint32_t c = bits == 1 ? (i ? 0xFFFFFFu : 0u) : table[i];
        // Table entries are blue, green, red and a zero byte, so red, 0xFF0000, is stored as 00 00
        // FF 00.
        v[40 + i * 4] = c & 0xFF;
        v[40 + i * 4 + 1] = (c >> 8) & 0xFF;
        v[40 + i * 4 + 2] = (c >> 16) & 0xFF;
    }
    uint8_t* pixels = v.data() + 40 + colours * 4;
    for (int y = 0; y < h; ++y) {
        // In the usual bottom-up order the top row, y 0, is stored last, as row 1.
        int stored = topDown ? y : h - 1 - y;
        uint8_t* row = pixels + stored * stride;
        for (int x = 0; x < w; ++x) {
            uint32_t p = kPicture[y][x];
            // One bit can tell just white from the rest, so red and blue are stored as black.
            if (bits == 1) p = (p == 0xFFFFFFu) ? 1 : 0;
            unsigned index = 0;
            for (unsigned i = 0; i < table.size(); ++i)
                if (table[i] == p) index = i;
            // The leftmost pixel takes the highest bits, and parts are ORed into bytes that start
            // at zero. At 4 bits the top row has indices 1, 2, 3 and becomes 0x12 0x30; at 1 bit
            // it becomes 0x20.
            if (bits == 1)
                row[x / 8] |= static_cast<uint8_t>(p << (7 - x % 8));
            else if (bits == 4)
                row[x / 2] |= static_cast<uint8_t>(x % 2 ? index : index << 4);
            else if (bits == 8)
                row[x] = static_cast<uint8_t>(index);
            else {
                row[x * 3] = p & 0xFF;
                row[x * 3 + 1] = (p >> 8) & 0xFF;
                row[x * 3 + 2] = (p >> 16) & 0xFF;
            }
        }
    }
    return v;
}

std::vector<uint8_t> MakeBmpFile(int bits, bool topDown) {
    std::vector<uint8_t> dib = MakeDib(bits, topDown);
    std::vector<uint8_t> file(14, 0);
    file[0] = 'B';
    file[1] = 'M';
    Put32(file, 2, static_cast<uint32_t>(14 + dib.size()));
    int colours = bits <= 8 ? (bits == 1 ? 2 : 4) : 0;
    // Where the pixels start, after both headers and the table: 14 + 40 + 16 = 70 for a 4-bit or
    // 8-bit file.
    Put32(file, 10, static_cast<uint32_t>(14 + 40 + colours * 4));
    file.insert(file.end(), dib.begin(), dib.end());
    return file;
}

// The pixels of a bitmap, read through a memory DC.
std::vector<uint32_t> ReadBitmap(HDC screen, HBITMAP bitmap, int w, int h) {
    HDC mem = CreateCompatibleDC(screen);
    HGDIOBJ old = SelectObject(mem, bitmap);
    std::vector<uint32_t> out;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) out.push_back(platform::gdi::PixelFromColour(GetPixel(mem, x, y)));
    // Frees the bitmap from the DC without deleting it; it stays the caller's.
    SelectObject(mem, old);
    DeleteDC(mem);
    return out;
}

struct DibCase {
    int bits;
    bool topDown;
};

class DibTest : public GdiTest, public ::testing::WithParamInterface<DibCase> {};

TEST_P(DibTest, DecodesEveryFormatAndOrder) {
    const DibCase& c = GetParam();
    HDC screen = MakeScreen(4, 4);
    std::vector<uint8_t> file = MakeBmpFile(c.bits, c.topDown);
    HBITMAP bitmap = platform::gdi::BitmapFromDib(file.data(), file.size());
    ASSERT_NE(bitmap, 0);
    std::vector<uint32_t> got = ReadBitmap(screen, bitmap, 3, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) {
            uint32_t want = kPicture[y][x];
            // Matches MakeDib, which kept just white apart from black at 1 bit.
            if (c.bits == 1) want = want == 0xFFFFFFu ? 0xFFFFFFu : 0u;
            EXPECT_EQ(got[static_cast<size_t>(y * 3 + x)], want) << x << "," << y;
        }
    DeleteObject(bitmap);
}

TEST_P(DibTest, RefusesEveryTruncation) {
    const DibCase& c = GetParam();
    MakeScreen(4, 4);
    std::vector<uint8_t> file = MakeBmpFile(c.bits, c.topDown);
    // Each prefix is copied into a buffer of exactly its size, so reading
    // past its end would be caught.
    for (size_t n = 0; n < file.size(); ++n) {
        std::vector<uint8_t> cut(file.begin(), file.begin() + static_cast<long>(n));
        EXPECT_EQ(platform::gdi::BitmapFromDib(cut.data(), cut.size()), 0) << n;
    }
    // The one live object is the screen's DC, so no refused file has left a bitmap behind.
    EXPECT_EQ(platform::LiveCount(), 1);
}

INSTANTIATE_TEST_SUITE_P(Formats, DibTest,
                         ::testing::Values(DibCase{1, false}, DibCase{4, false}, DibCase{8, false}, DibCase{24, false},
                                           DibCase{1, true}, DibCase{24, true}));

TEST_F(GdiTest, RefusesInconsistentHeaders) {
    MakeScreen(4, 4);
    struct Case {
        const char* what;
        size_t at;
        uint32_t value;
        // The field's size in bytes. Planes and bit count are 2 bytes each and adjacent, so a
        // 4-byte write to the first would also change the second.
        int width;
    };
    // Offsets count from the start of the file, so header fields have 14 added; the plain 10 is
    // the file header's own offset to the pixels. 300 colours are more than the 256 that 8 bits
    // can index.
    const Case cases[] = {{"compressed", 14 + 16, 1, 4},         {"zero width", 14 + 4, 0, 4},
                          {"huge width", 14 + 4, 0x7FFFFFFF, 4}, {"two planes", 14 + 12, 2, 2},
                          {"16 bits", 14 + 14, 16, 2},           {"too many colours", 14 + 32, 300, 4},
                          {"bits past the end", 10, 0xFFFF, 4},  {"header past the end", 14, 0x10000, 4}};
    for (const Case& c : cases) {
        std::vector<uint8_t> file = MakeBmpFile(8, false);
        if (c.width == 2)
            Put16(file, c.at, static_cast<uint16_t>(c.value));
        else
            Put32(file, c.at, c.value);
        EXPECT_EQ(platform::gdi::BitmapFromDib(file.data(), file.size()), 0) << c.what;
    }
    EXPECT_EQ(platform::gdi::BitmapFromDib(nullptr, 100), 0);
}

TEST_F(GdiTest, SetDIBitsAndGetDIBitsRoundTrip) {
    HDC screen = MakeScreen(4, 4);
    std::vector<uint8_t> dib = MakeDib(24, false);
    auto* info = reinterpret_cast<BITMAPINFO*>(dib.data());
    HBITMAP bitmap = CreateDIBitmap(screen, &info->bmiHeader, CBM_INIT, dib.data() + 40, info, DIB_RGB_COLORS);
    ASSERT_NE(bitmap, 0);
    // The filler shows up if GetDIBits leaves a byte unwritten. Padding is compared too: each row
    // has 9 bytes of pixels and 3 that must come back as zero.
    std::vector<uint8_t> back(dib.size(), 0xEE);
    // GetDIBits reads the wanted format from this header, so it must be filled in before the call.
    std::memcpy(back.data(), dib.data(), 40);
    EXPECT_EQ(
        GetDIBits(screen, bitmap, 0, 2, back.data() + 40, reinterpret_cast<BITMAPINFO*>(back.data()), DIB_RGB_COLORS),
        2);
    EXPECT_TRUE(std::equal(back.begin() + 40, back.end(), dib.begin() + 40));
    DeleteObject(bitmap);
}

// An .ico of one 2x2 4-bit image: colours red, blue / white, black and a
// mask that keeps the screen under the top-right and bottom-right pixels.
std::vector<uint8_t> MakeIco() {
    std::vector<uint8_t> ico(6 + 16, 0);
    Put16(ico, 2, 1);
    Put16(ico, 4, 1);
    ico[6] = 2;
    ico[7] = 2;
    // Header, 16 table entries, two colour rows and two mask rows, each row padded to 4 bytes: 40
    // + 64 + 8 + 8 = 120 bytes.
    std::vector<uint8_t> image(40 + 16 * 4 + 4 * 2 + 4 * 2, 0);
    Put32(image, 0, 40);
    Put32(image, 4, 2);
    // An icon's header counts the colour rows and the mask rows together, so 2 pixels of height
    // are stored as 4.
    Put32(image, 8, 4);
    Put16(image, 12, 1);
    Put16(image, 14, 4);
    const uint32_t table[4] = {0x000000u, 0xFF0000u, 0x0000FFu, 0xFFFFFFu};
    for (int i = 0; i < 4; ++i) {
        image[40 + i * 4] = table[i] & 0xFF;
        image[40 + i * 4 + 1] = (table[i] >> 8) & 0xFF;
        image[40 + i * 4 + 2] = (table[i] >> 16) & 0xFF;
    }
    size_t bits = 40 + 64;
    image[bits + 0] = 0x30;  // bottom row: white, black
    image[bits + 4] = 0x12;  // top row: red, blue
    size_t mask = bits + 8;
    image[mask + 0] = 0x40;  // bottom row: keep the right pixel
    image[mask + 4] = 0x40;  // top row: keep the right pixel
    Put32(ico, 6 + 8, static_cast<uint32_t>(image.size()));
    // Taken before the image is appended, while the size is still 22, which is where the image
    // will begin.
    Put32(ico, 6 + 12, static_cast<uint32_t>(ico.size()));
    ico.insert(ico.end(), image.begin(), image.end());
    return ico;
}

TEST_F(GdiTest, IconsDrawThroughTheirMask) {
    HDC screen = MakeScreen(3, 2);
    RECT all{0, 0, 3, 2};
    HBRUSH green = CreateSolidBrush(kGreen);
    FillRect(screen, &all, green);
    DeleteObject(green);
    std::vector<uint8_t> ico = MakeIco();
    HICON icon = platform::gdi::IconFromData(ico.data(), ico.size());
    ASSERT_NE(icon, 0);
    EXPECT_EQ(platform::gdi::IconSize(icon).cx, 2);
    EXPECT_EQ(platform::gdi::IconSize(icon).cy, 2);
    EXPECT_TRUE(DrawIcon(screen, 1, 0, icon));
    // Masked pixels under black colour keep the green screen; the one under
    // blue is inverted by it (green XOR blue is cyan).
    EXPECT_EQ(ScreenPicture(), (std::vector<std::string>{"gr?", "g.g"}));
    // The '?' above says just that the colour has no letter, so the exact cyan is checked here.
    EXPECT_EQ(Pixel(2, 0), 0x00FFFFu);
    // Icons are shared resources: not the program's objects.
    EXPECT_EQ(platform::LiveCount(), 1);
    EXPECT_FALSE(DrawIcon(screen, 0, 0, 0x7777));
}

TEST_F(GdiTest, IconRefusesEveryTruncation) {
    MakeScreen(2, 2);
    std::vector<uint8_t> ico = MakeIco();
    for (size_t n = 0; n < ico.size(); ++n) {
        std::vector<uint8_t> cut(ico.begin(), ico.begin() + static_cast<long>(n));
        EXPECT_EQ(platform::gdi::IconFromData(cut.data(), cut.size()), 0) << n;
    }
    std::vector<uint8_t> wrongType = ico;
    Put16(wrongType, 2, 7);
    EXPECT_EQ(platform::gdi::IconFromData(wrongType.data(), wrongType.size()), 0);
    std::vector<uint8_t> farOffset = ico;
    // The image is 120 bytes long, and 0xFFFFFFF0 + 120 in 32 bits wraps to 104, which would seem
    // to lie inside the 142-byte file. The offset must be refused all the same.
    Put32(farOffset, 6 + 12, 0xFFFFFFF0u);
    EXPECT_EQ(platform::gdi::IconFromData(farOffset.data(), farOffset.size()), 0);
}

}  // namespace
}  // namespace gditest
