// depth_test.cpp - low display depths: colours mapped to the palette, device
// capabilities, bitmap formats, and raster operations on palette indices.
#include "gdi_fixture.h"

namespace gditest {
namespace {

// Draws and queries on screens of 1, 4, 8 and 24 bits per pixel and checks which colours and
// formats come back. The table-driven test sends one asked colour through SetPixel,
// GetNearestColor and FillRect, which must agree on the colour shown; the others cover palette
// sizes, device capabilities, bitmap layouts, XOR drawing and blits. MakeScreen replaces the host
// with one of the wanted depth, so the loops over depths release their DCs and bitmaps before the
// next round.
struct MapCase {
    int depth;
    COLORREF asked, shown;
};

class DepthMapTest : public GdiTest, public ::testing::WithParamInterface<MapCase> {};

TEST_P(DepthMapTest, ColoursBecomeTheNearestPaletteEntry) {
    const MapCase& c = GetParam();
    HDC dc = MakeScreen(2, 2, c.depth);
    // SetPixel returns the colour it could show, not the one asked for.
    EXPECT_EQ(SetPixel(dc, 0, 0, c.asked), c.shown);
    EXPECT_EQ(GetPixel(dc, 0, 0), c.shown);
    EXPECT_EQ(GetNearestColor(dc, c.asked), c.shown);
    // Fills map the same way.
    HBRUSH brush = CreateSolidBrush(c.asked);
    // Covers just pixel (1, 1), which SetPixel has not touched.
    RECT r{1, 1, 2, 2};
    FillRect(dc, &r, brush);
    EXPECT_EQ(GetPixel(dc, 1, 1), c.shown);
    DeleteObject(brush);
}

// The expected entry is the one with the least difference: at depth 4, (200, 200, 190) is 8, 8 and
// 2 away from light grey. At depth 1 red is one channel away from black and two from white, and
// yellow the other way round. At depth 8 (50, 100, 150) moves by 1, 2 and 3.
INSTANTIATE_TEST_SUITE_P(
    Palettes, DepthMapTest,
    ::testing::Values(MapCase{4, RGB(250, 10, 10), RGB(255, 0, 0)}, MapCase{4, RGB(100, 100, 100), RGB(128, 128, 128)},
                      MapCase{4, RGB(200, 200, 190), RGB(192, 192, 192)}, MapCase{4, RGB(0, 0, 150), RGB(0, 0, 128)},
                      MapCase{4, RGB(40, 30, 20), RGB(0, 0, 0)}, MapCase{1, RGB(200, 200, 200), RGB(255, 255, 255)},
                      MapCase{1, RGB(90, 90, 90), RGB(0, 0, 0)}, MapCase{1, RGB(255, 0, 0), RGB(0, 0, 0)},
                      MapCase{1, RGB(255, 255, 0), RGB(255, 255, 255)}, MapCase{8, RGB(255, 0, 0), RGB(255, 0, 0)},
                      MapCase{8, RGB(50, 100, 150), RGB(51, 102, 153)},
                      MapCase{24, RGB(50, 100, 150), RGB(50, 100, 150)}));

TEST_F(GdiTest, PalettesHaveTheirSizes) {
    EXPECT_EQ(platform::gdi::PaletteForDepth(1).size(), 2u);
    EXPECT_EQ(platform::gdi::PaletteForDepth(4).size(), 16u);
    EXPECT_EQ(platform::gdi::PaletteForDepth(8).size(), 256u);
    EXPECT_TRUE(platform::gdi::PaletteForDepth(24).empty());
}

TEST_F(GdiTest, DeviceCapsPerDepth) {
    struct Case {
        int depth, bits, planes, colours;
    };
    // Bits times planes gives the depth, so 16 colours are 4 planes of 1 bit. At depth 8 the count
    // is 20 although the palette has 256 entries, and at depth 24, which has no palette, it is -1.
    const Case cases[] = {{1, 1, 1, 2}, {4, 1, 4, 16}, {8, 8, 1, 20}, {24, 24, 1, -1}};
    for (const Case& c : cases) {
        HDC dc = MakeScreen(640, 480, c.depth);
        EXPECT_EQ(GetDeviceCaps(dc, BITSPIXEL), c.bits) << c.depth;
        EXPECT_EQ(GetDeviceCaps(dc, PLANES), c.planes) << c.depth;
        EXPECT_EQ(GetDeviceCaps(dc, NUMCOLORS), c.colours) << c.depth;
        EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 640);
        EXPECT_EQ(GetDeviceCaps(dc, VERTRES), 480);
        EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 96);
        // A memory DC reports its monochrome bitmap.
        HDC mem = CreateCompatibleDC(dc);
        EXPECT_EQ(GetDeviceCaps(mem, BITSPIXEL), 1);
        EXPECT_EQ(GetDeviceCaps(mem, PLANES), 1);
        DeleteDC(mem);
        platform::gdi::DeleteWindowDC(dc);
    }
}

TEST_F(GdiTest, CompatibleBitmapFormats) {
    struct Case {
        // widthBytes counts one row of a single plane: 20 pixels of 1 bit are padded to 32 bits,
        // which is 4 bytes, while 20 pixels of 8 bits need no padding.
        int depth, planes, bits, widthBytes;
    };
    // 20 pixels wide: rows padded to 16 bits per plane.
    const Case cases[] = {{1, 1, 1, 4}, {4, 4, 1, 4}, {8, 1, 8, 20}, {24, 1, 24, 60}};
    for (const Case& c : cases) {
        HDC dc = MakeScreen(8, 8, c.depth);
        HBITMAP colour = CreateCompatibleBitmap(dc, 20, 3);
        BITMAP bm{};
        ASSERT_EQ(GetObject(colour, sizeof bm, &bm), static_cast<int>(sizeof bm));
        EXPECT_EQ(bm.bmWidth, 20);
        EXPECT_EQ(bm.bmHeight, 3);
        EXPECT_EQ(bm.bmPlanes, c.planes) << c.depth;
        EXPECT_EQ(bm.bmBitsPixel, c.bits) << c.depth;
        EXPECT_EQ(bm.bmWidthBytes, c.widthBytes) << c.depth;
        // From a fresh memory DC the bitmap is monochrome, whatever the
        // display.
        HDC mem = CreateCompatibleDC(dc);
        HBITMAP mono = CreateCompatibleBitmap(mem, 20, 3);
        GetObject(mono, sizeof bm, &bm);
        EXPECT_EQ(bm.bmBitsPixel, 1);
        EXPECT_EQ(bm.bmPlanes, 1);
        DeleteObject(mono);
        DeleteObject(colour);
        DeleteDC(mem);
        platform::gdi::DeleteWindowDC(dc);
    }
}

TEST_F(GdiTest, MonochromeBitmapsHoldBlackAndWhiteOnly) {
    HDC screen = MakeScreen(4, 4);
    HDC mem = CreateCompatibleDC(screen);
    HBITMAP mono = CreateCompatibleBitmap(mem, 2, 1);
    HGDIOBJ old = SelectObject(mem, mono);
    // The display has 24 bits, so it is the bitmap that limits the colours: red falls to black and
    // light grey to white.
    EXPECT_EQ(SetPixel(mem, 0, 0, RGB(255, 0, 0)), kBlack);
    EXPECT_EQ(SetPixel(mem, 1, 0, RGB(192, 192, 192)), kWhite);
    SelectObject(mem, old);
    DeleteObject(mono);
    DeleteDC(mem);
}

TEST_F(GdiTest, XorTwiceRestoresOnSixteenColours) {
    HDC dc = MakeScreen(8, 1, 4);
    const COLORREF colours[] = {RGB(192, 192, 192), RGB(128, 0, 0), RGB(0, 255, 255), RGB(0, 0, 0)};
    for (int i = 0; i < 4; ++i) SetPixel(dc, i, 0, colours[i]);
    std::vector<uint32_t> before = platform::gdi::Screen().pixels;
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
    SelectObject(dc, pen);
    // At this depth the operation works on palette indices. XOR of the channels themselves would
    // turn 192 into 63, which is nearer to black than to the dark grey expected below.
    SetROP2(dc, R2_XORPEN);
    MoveTo(dc, 0, 0);
    // LineTo leaves out its end point, so ending at x 8 covers x 0..7.
    LineTo(dc, 8, 0);
    // Light grey XOR white is dark grey on a 16-colour display.
    EXPECT_EQ(GetPixel(dc, 0, 0), RGB(128, 128, 128));
    // LineTo left the current position at x 8, so it goes back to draw the same line again.
    MoveTo(dc, 0, 0);
    LineTo(dc, 8, 0);
    EXPECT_EQ(platform::gdi::Screen().pixels, before);
    SelectObject(dc, GetStockObject(BLACK_PEN));
    DeleteObject(pen);
}

TEST_F(GdiTest, BlitsMapColoursToTheScreenDepth) {
    HDC dc = MakeScreen(4, 4, 4);
    // A 24-bit bitmap blitted to a 16-colour screen shows palette colours.
    HBITMAP bitmap = CreateBitmap(1, 1, 1, 24, nullptr);
    HDC mem = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(mem, bitmap);
    // The 24-bit bitmap has room for this exact colour, so the mapping to pure red falls to the
    // blit.
    SetPixel(mem, 0, 0, RGB(250, 5, 5));
    BitBlt(dc, 0, 0, 1, 1, mem, 0, 0, SRCCOPY);
    EXPECT_EQ(GetPixel(dc, 0, 0), RGB(255, 0, 0));
    SelectObject(mem, old);
    DeleteObject(bitmap);
    DeleteDC(mem);
}

}  // namespace
}  // namespace gditest
