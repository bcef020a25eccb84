// text_test.cpp - text output and DrawText against a tiny face of the
// test's own, so that every pixel of a run is known.
#include <cstring>
#include <string>

#include "gdi/fonts/fonts.h"
#include "gdi_fixture.h"

// The platform's face table is replaced in this program by one face:
// 'I' is a bar, 'T' a tee, '&' a dot, ' ' a blank; codes outside ' '..'Z'
// draw as 'I'.
namespace platform::gdi::fonts {
namespace {

const uint8_t kBar[] = {0x80, 0x80, 0x80};
const uint8_t kTee[] = {0xE0, 0x40, 0x40};

const Glyph* Glyphs() {
    static Glyph glyphs[256] = {};
    glyphs[static_cast<int>('I')] = {2, 1, 3, 0, 0, kBar};
    glyphs[static_cast<int>('T')] = {4, 3, 3, 0, 0, kTee};
    glyphs[static_cast<int>(' ')] = {2, 0, 0, 0, 0, nullptr};
    glyphs[static_cast<int>('&')] = {2, 1, 1, 0, 0, kBar};
    return glyphs;
}

std::string g_lastFace;
int g_lastHeight = -99, g_lastWeight = -99;

}  // namespace

int FaceCount() { return 1; }

const Face& FaceAt(int) {
    static const Face face{"Test 4", 4, 3, 1, 0, 3, 4, 400, ' ', 'Z', 'I', Glyphs()};
    return face;
}

const Face& Match(const char* faceName, int pixelHeight, int weight) {
    g_lastFace = faceName ? faceName : "";
    g_lastHeight = pixelHeight;
    g_lastWeight = weight;
    return FaceAt(0);
}

}  // namespace platform::gdi::fonts

namespace gditest {
namespace {

using Rows = std::vector<std::string>;

TEST_F(GdiTest, OpaqueRectangleWithoutTextIgnoresTheBackgroundMode) {
    HDC dc = MakeScreen(4, 3);
    SetBkMode(dc, TRANSPARENT);
    SetBkColor(dc, kBlue);
    RECT r{1, 1, 3, 3};
    EXPECT_TRUE(ExtTextOut(dc, 0, 0, ETO_OPAQUE, &r, nullptr, 0, nullptr));
    EXPECT_EQ(ScreenPicture(), (Rows{"....", ".bb.", ".bb."}));
}

TEST_F(GdiTest, TextCellsAreFilledOnlyWhenOpaque) {
    HDC dc = MakeScreen(7, 4);
    SetBkColor(dc, kBlue);
    // The bar, then the tee, in 2 + 4 pixels of a 4-pixel-high cell.
    EXPECT_TRUE(TextOut(dc, 0, 0, "IT", 2));
    EXPECT_EQ(ScreenPicture(), (Rows{"#b###b.", "#bb#bb.", "#bb#bb.", "bbbbbb."}));
    RECT all{0, 0, 7, 4};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    SetBkMode(dc, TRANSPARENT);
    TextOut(dc, 1, 0, "IT", 2);
    EXPECT_EQ(ScreenPicture(), (Rows{".#.###.", ".#..#..", ".#..#..", "......."}));
}

TEST_F(GdiTest, ClippedTextStaysInItsRectangle) {
    HDC dc = MakeScreen(7, 4);
    SetBkMode(dc, TRANSPARENT);
    RECT r{0, 0, 3, 4};
    ExtTextOut(dc, 0, 0, ETO_CLIPPED, &r, "IT", 2, nullptr);
    EXPECT_EQ(ScreenPicture(), (Rows{"#.#....", "#......", "#......", "......."}));
}

TEST_F(GdiTest, TextMeasurement) {
    HDC dc = MakeScreen(4, 4);
    EXPECT_EQ(GetTextExtent(dc, "IT I", 4), static_cast<DWORD>(MAKELONG(10, 4)));
    SIZE size;
    EXPECT_TRUE(GetTextExtentPoint(dc, "T", 1, &size));
    EXPECT_EQ(size.cx, 4);
    TEXTMETRIC tm;
    EXPECT_TRUE(GetTextMetrics(dc, &tm));
    EXPECT_EQ(tm.tmHeight, 4);
    EXPECT_EQ(tm.tmAscent, 3);
    EXPECT_EQ(tm.tmAveCharWidth, 3);
    // The default font is the bold system face.
    EXPECT_EQ(platform::gdi::fonts::g_lastFace, "System");
    EXPECT_EQ(platform::gdi::fonts::g_lastHeight, 0);
    EXPECT_EQ(platform::gdi::fonts::g_lastWeight, 700);
}

TEST_F(GdiTest, SharedFontsAreKeptAndNotCounted) {
    MakeScreen(4, 4);
    HFONT a = platform::gdi::FontFor("MS Sans Serif", 13, 400);
    EXPECT_NE(a, 0);
    EXPECT_EQ(platform::gdi::FontFor("MS Sans Serif", 13, 400), a);
    EXPECT_NE(platform::gdi::FontFor("MS Sans Serif", 13, 700), a);
    EXPECT_EQ(platform::LiveCount(), 1);  // only the screen DC
    // Deleting a shared font succeeds and deletes nothing.
    EXPECT_TRUE(DeleteObject(a));
    LOGFONT lf{};
    EXPECT_EQ(GetObject(a, sizeof lf, &lf), static_cast<int>(sizeof lf));
    EXPECT_EQ(lf.lfHeight, 13);
    // After a reset of the handle table the cache starts afresh.
    platform::ResetHandles();
    HFONT bold = platform::gdi::FontFor("MS Sans Serif", 13, 700);
    HFONT again = platform::gdi::FontFor("MS Sans Serif", 13, 400);
    ASSERT_NE(bold, again);
    GetObject(again, sizeof lf, &lf);
    EXPECT_EQ(lf.lfWeight, 400);
}

TEST_F(GdiTest, UpdateCPMovesTheCurrentPosition) {
    HDC dc = MakeScreen(10, 4);
    SetTextAlign(dc, TA_UPDATECP);
    MoveTo(dc, 1, 0);
    TextOut(dc, 99, 99, "IT", 2);
    EXPECT_EQ(GetCurrentPosition(dc), static_cast<DWORD>(MAKELONG(7, 0)));
    EXPECT_EQ(Pixel(1, 0), 0u);
}

TEST_F(GdiTest, DrawTextCalcRectAndWordBreak) {
    HDC dc = MakeScreen(8, 8);
    RECT r{0, 0, 100, 0};
    EXPECT_EQ(DrawText(dc, "IT\nI", -1, &r, DT_CALCRECT), 8);
    EXPECT_EQ(r.right, 6);
    EXPECT_EQ(r.bottom, 8);
    // Three words of 6 pixels in a 6-pixel box: one per line.
    RECT narrow{0, 0, 6, 0};
    EXPECT_EQ(DrawText(dc, "IT IT IT", -1, &narrow, DT_CALCRECT | DT_WORDBREAK), 12);
    // Nothing is drawn when only measuring.
    for (const std::string& row : ScreenPicture()) EXPECT_EQ(row, "........");
}

TEST_F(GdiTest, DrawTextCentresAndUnderlinesThePrefix) {
    HDC dc = MakeScreen(6, 6);
    SetBkMode(dc, TRANSPARENT);
    RECT r{0, 0, 6, 6};
    DrawText(dc, "&I", -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    // A bar at x 2 from y 1, underlined across its advance at the baseline.
    EXPECT_EQ(ScreenPicture(), (Rows{"......", "..#...", "..#...", "..#...", "......", "..##.."}));
    RECT all{0, 0, 6, 6};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    // "&&" is a literal ampersand (a dot), with no underline.
    DrawText(dc, "&&", -1, &r, DT_SINGLELINE);
    EXPECT_EQ(ScreenPicture(), (Rows{"#.....", "......", "......", "......", "......", "......"}));
}

}  // namespace
}  // namespace gditest
