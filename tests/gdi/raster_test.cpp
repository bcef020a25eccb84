// raster_test.cpp - pixel-exact tests of lines, shapes, pens and the binary
// raster operations on tiny screens.
#include <algorithm>
#include <cmath>
#include <random>

#include "gdi_fixture.h"

namespace gditest {
namespace {

using Rows = std::vector<std::string>;

struct LineCase {
    const char* name;
    POINT from, to;
    Rows expected;
};

class LineTest : public GdiTest, public ::testing::WithParamInterface<LineCase> {};

TEST_P(LineTest, DrawsEveryPixelButTheEndPoint) {
    const LineCase& c = GetParam();
    HDC dc = MakeScreen(static_cast<int>(c.expected[0].size()), static_cast<int>(c.expected.size()));
    MoveTo(dc, c.from.x, c.from.y);
    EXPECT_TRUE(LineTo(dc, c.to.x, c.to.y));
    EXPECT_EQ(ScreenPicture(), c.expected);
    // The current position is the end point.
    EXPECT_EQ(GetCurrentPosition(dc), static_cast<DWORD>(MAKELONG(c.to.x, c.to.y)));
}

INSTANTIATE_TEST_SUITE_P(Lines, LineTest,
                         ::testing::Values(LineCase{"horizontal", {1, 1}, {5, 1}, {"......", ".####.", "......"}},
                                           LineCase{"leftwards", {5, 1}, {1, 1}, {"......", "..####", "......"}},
                                           LineCase{"vertical", {2, 0}, {2, 3}, {"..#.", "..#.", "..#.", "...."}},
                                           LineCase{"diagonal", {0, 0}, {3, 3}, {"#...", ".#..", "..#.", "...."}},
                                           LineCase{"shallow", {0, 0}, {6, 2}, {"##.....", "..###..", ".....#."}},
                                           LineCase{"point", {1, 1}, {1, 1}, {"...", "...", "..."}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GdiTest, RectangleHasPenOutlineAndBrushInside) {
    HDC dc = MakeScreen(6, 5);
    HBRUSH red = CreateSolidBrush(kRed);
    SelectObject(dc, red);
    EXPECT_TRUE(Rectangle(dc, 0, 0, 5, 4));
    // The pen on the outermost pixels, right and bottom exclusive.
    EXPECT_EQ(ScreenPicture(), (Rows{"#####.", "#rrr#.", "#rrr#.", "#####.", "......"}));
    SelectObject(dc, GetStockObject(WHITE_BRUSH));
    DeleteObject(red);
}

TEST_F(GdiTest, RectangleWithNullPenIsOneSmaller) {
    HDC dc = MakeScreen(6, 5);
    HBRUSH red = CreateSolidBrush(kRed);
    SelectObject(dc, red);
    SelectObject(dc, GetStockObject(NULL_PEN));
    Rectangle(dc, 0, 0, 5, 4);
    // Only the brush, one pixel short on the right and bottom.
    EXPECT_EQ(ScreenPicture(), (Rows{"rrrr..", "rrrr..", "rrrr..", "......", "......"}));
    SelectObject(dc, GetStockObject(WHITE_BRUSH));
    DeleteObject(red);
}

TEST_F(GdiTest, HollowRectangleAndInsideFramePen) {
    HDC dc = MakeScreen(6, 6);
    SelectObject(dc, GetStockObject(NULL_BRUSH));
    SelectObject(dc, GetStockObject(WHITE_PEN));
    SelectObject(dc, GetStockObject(BLACK_PEN));
    Rectangle(dc, 1, 1, 5, 5);
    // A hollow brush leaves the inside untouched.
    EXPECT_EQ(ScreenPicture(), (Rows{"......", ".####.", ".#..#.", ".#..#.", ".####.", "......"}));
    HPEN frame = CreatePen(PS_INSIDEFRAME, 2, kBlack);
    HBRUSH red = CreateSolidBrush(kRed);
    SelectObject(dc, frame);
    SelectObject(dc, red);
    Rectangle(dc, 0, 0, 6, 6);
    // A two-pixel pen kept inside the box.
    EXPECT_EQ(ScreenPicture(), (Rows{"######", "######", "##rr##", "##rr##", "######", "######"}));
    SelectObject(dc, GetStockObject(BLACK_PEN));
    SelectObject(dc, GetStockObject(WHITE_BRUSH));
    DeleteObject(frame);
    DeleteObject(red);
}

TEST_F(GdiTest, EllipseOutlineAndFill) {
    HDC dc = MakeScreen(5, 5);
    HBRUSH red = CreateSolidBrush(kRed);
    SelectObject(dc, red);
    Ellipse(dc, 0, 0, 5, 5);
    // A circle of diameter 5: pen ring around a 3x3 brush interior.
    EXPECT_EQ(ScreenPicture(), (Rows{".###.", "#rrr#", "#rrr#", "#rrr#", ".###."}));
    SelectObject(dc, GetStockObject(WHITE_BRUSH));
    DeleteObject(red);
}

TEST_F(GdiTest, EllipseCoversItsEllipticRegion) {
    HDC dc = MakeScreen(12, 10);
    HBRUSH red = CreateSolidBrush(kRed);
    SelectObject(dc, red);
    Ellipse(dc, 1, 1, 11, 8);
    HRGN withPen = CreateEllipticRgn(1, 1, 11, 8);
    // With a pen the ellipse covers exactly its elliptic region ...
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 12; ++x)
            EXPECT_EQ(Pixel(x, y) != 0xFFFFFFu, PtInRegion(withPen, x, y) != 0) << x << "," << y;
    RECT all{0, 0, 12, 10};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    // ... and with a null pen the region of the box one pixel smaller.
    SelectObject(dc, GetStockObject(NULL_PEN));
    Ellipse(dc, 1, 1, 11, 8);
    HRGN smaller = CreateEllipticRgn(1, 1, 10, 7);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 12; ++x)
            EXPECT_EQ(Pixel(x, y) == 0xFF0000u, PtInRegion(smaller, x, y) != 0) << x << "," << y;
    SelectObject(dc, GetStockObject(WHITE_BRUSH));
    DeleteObject(red);
    DeleteObject(withPen);
    DeleteObject(smaller);
}

TEST_F(GdiTest, DottedLineGapsFollowTheBackgroundMode) {
    HDC dc = MakeScreen(13, 1);
    HPEN dotted = CreatePen(PS_DOT, 1, kRed);
    SelectObject(dc, dotted);
    SetBkColor(dc, kBlue);
    // OPAQUE: 3 on, 3 off painted in the background colour.
    MoveTo(dc, 0, 0);
    LineTo(dc, 12, 0);
    EXPECT_EQ(ScreenPicture(), (Rows{"rrrbbbrrrbbb."}));
    RECT all{0, 0, 13, 1};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    // TRANSPARENT: the gaps keep what was there.
    SetBkMode(dc, TRANSPARENT);
    MoveTo(dc, 0, 0);
    LineTo(dc, 12, 0);
    EXPECT_EQ(ScreenPicture(), (Rows{"rrr...rrr...."}));
    SelectObject(dc, GetStockObject(BLACK_PEN));
    DeleteObject(dotted);
}

TEST_F(GdiTest, DashPatternLengths) {
    struct Case {
        int style;
        const char* expected;
    };
    const Case cases[] = {
        {PS_DASH, "rrrrrrrrrrrrrrrrrr......rrrrrr"},
        {PS_DASHDOT, "rrrrrrrrr...rrr...rrrrrrrrr..."},
        {PS_DASHDOTDOT, "rrrrrrrrr...rrr...rrr...rrrrrr"},
        {PS_SOLID, "rrrrrrrrrrrrrrrrrrrrrrrrrrrrrr"},
    };
    for (const Case& c : cases) {
        HDC dc = MakeScreen(30, 1);
        SetBkMode(dc, TRANSPARENT);
        HPEN pen = CreatePen(c.style, 1, kRed);
        SelectObject(dc, pen);
        MoveTo(dc, 0, 0);
        LineTo(dc, 30, 0);
        EXPECT_EQ(ScreenPicture()[0], c.expected) << c.style;
        SelectObject(dc, GetStockObject(BLACK_PEN));
        DeleteObject(pen);
        platform::gdi::DeleteWindowDC(dc);
    }
}

TEST_F(GdiTest, StyledPenWiderThanOneDrawsSolid) {
    HDC dc = MakeScreen(12, 4);
    HPEN wide = CreatePen(PS_DOT, 2, kRed);
    SelectObject(dc, wide);
    MoveTo(dc, 1, 1);
    LineTo(dc, 10, 1);
    // No gaps along the line: a solid two-pixel stroke.
    for (int x = 1; x <= 10; ++x) EXPECT_EQ(Pixel(x, 1), 0xFF0000u) << x;
    for (int x = 0; x < 12; ++x) EXPECT_EQ(Pixel(x, 3), 0xFFFFFFu) << x;
    SelectObject(dc, GetStockObject(BLACK_PEN));
    DeleteObject(wide);
}

struct WideCase {
    const char* name;
    int width;
    POINT from, to;
    Rows expected;
};

class WideLineTest : public GdiTest, public ::testing::WithParamInterface<WideCase> {};

TEST_P(WideLineTest, IsAsWideAsThePenWithRoundEnds) {
    const WideCase& c = GetParam();
    HDC dc = MakeScreen(static_cast<int>(c.expected[0].size()), static_cast<int>(c.expected.size()));
    HPEN pen = CreatePen(PS_SOLID, c.width, kBlack);
    SelectObject(dc, pen);
    MoveTo(dc, c.from.x, c.from.y);
    EXPECT_TRUE(LineTo(dc, c.to.x, c.to.y));
    EXPECT_EQ(ScreenPicture(), c.expected);
    SelectObject(dc, GetStockObject(BLACK_PEN));
    DeleteObject(pen);
}

INSTANTIATE_TEST_SUITE_P(
    Wide, WideLineTest,
    ::testing::Values(
        // An even width lies on the end points' top-left corners: rows 0 and 1.
        WideCase{"TwoAcross", 2, {1, 1}, {6, 1}, {"#######.", "#######.", "........", "........"}},
        // An odd width is centred on the end points' pixels.
        WideCase{"ThreeAcross", 3, {1, 2}, {6, 2}, {".........", "########.", "########.", "########.", "........."}},
        WideCase{"FourDown",
                 4,
                 {3, 1},
                 {3, 6},
                 {".####...", ".####...", ".####...", ".####...", ".####...", ".####...", ".####...", "..##....",
                  "........"}},
        WideCase{"ThreeDiagonal",
                 3,
                 {1, 1},
                 {6, 6},
                 {"###......", "####.....", "#####....", ".#####...", "..#####..", "...#####.", "....####.",
                  ".....###.", "........."}},
        // A line without length is the round end alone: a disc.
        WideCase{"FivePoint",
                 5,
                 {4, 4},
                 {4, 4},
                 {".........", ".........", "...###...", "..#####..", "..#####..", "..#####..", "...###...",
                  ".........", "........."}}),
    [](const auto& info) { return std::string(info.param.name); });

// The distance from the point (px, py) to the segment from (ax, ay) to (bx, by).
double DistanceToSegment(double px, double py, double ax, double ay, double bx, double by) {
    const double dx = bx - ax, dy = by - ay;
    const double l2 = dx * dx + dy * dy;
    double t = l2 > 0 ? ((px - ax) * dx + (py - ay) * dy) / l2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(px - (ax + t * dx), py - (ay + t * dy));
}

TEST_F(GdiTest, WideLinesCoverExactlyThePixelsWithinHalfTheirWidth) {
    struct Case {
        int width;
        POINT from, to;
    };
    const Case cases[] = {{50, {40, 150}, {260, 150}}, {50, {150, 30}, {150, 270}}, {50, {40, 40}, {260, 230}},
                          {51, {250, 60}, {60, 200}},  {100, {90, 80}, {210, 220}}, {7, {10, 280}, {290, 270}},
                          {50, {150, 150}, {150, 150}}};
    for (const Case& c : cases) {
        HDC dc = MakeScreen(300, 300);
        HPEN pen = CreatePen(PS_SOLID, c.width, kRed);
        SelectObject(dc, pen);
        MoveTo(dc, c.from.x, c.from.y);
        LineTo(dc, c.to.x, c.to.y);
        // The pen's axis: through the end points' pixel centres for an odd
        // width, their top-left corners for an even one.
        const double offset = c.width % 2 ? 0.5 : 0.0;
        int painted = 0;
        for (int y = 0; y < 300; ++y)
            for (int x = 0; x < 300; ++x) {
                const double d = DistanceToSegment(x + 0.5, y + 0.5, c.from.x + offset, c.from.y + offset,
                                                   c.to.x + offset, c.to.y + offset);
                if (std::abs(d - c.width / 2.0) < 1e-6) continue;  // on the boundary either way
                const bool inside = d < c.width / 2.0;
                painted += inside;
                ASSERT_EQ(Pixel(x, y) == 0xFF0000u, inside) << "width " << c.width << " at " << x << "," << y;
            }
        EXPECT_GT(painted, 0);
        SelectObject(dc, GetStockObject(BLACK_PEN));
        DeleteObject(pen);
        platform::gdi::DeleteWindowDC(dc);
    }
}

TEST_F(GdiTest, AWidthOfFiftyIsFiftyPixelsAcrossAndSolid) {
    HDC dc = MakeScreen(120, 120);
    // A styled pen this wide draws solid.
    HPEN pen = CreatePen(PS_DASHDOT, 50, kRed);
    SelectObject(dc, pen);
    SetBkMode(dc, TRANSPARENT);
    MoveTo(dc, 30, 60);
    LineTo(dc, 90, 60);
    // Fifty rows across the horizontal line, every one of them painted ...
    for (int y = 0; y < 120; ++y) EXPECT_EQ(Pixel(45, y) == 0xFF0000u, y >= 35 && y < 85) << y;
    RECT all{0, 0, 120, 120};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    // ... and fifty columns across the vertical one.
    MoveTo(dc, 60, 30);
    LineTo(dc, 60, 90);
    for (int x = 0; x < 120; ++x) EXPECT_EQ(Pixel(x, 45) == 0xFF0000u, x >= 35 && x < 85) << x;
    SelectObject(dc, GetStockObject(BLACK_PEN));
    DeleteObject(pen);
}

TEST_F(GdiTest, StyledLineRedrawnInBlackLeavesItsGapsAlone) {
    HDC dc = MakeScreen(12, 12);
    HBRUSH blue = CreateSolidBrush(kBlue);
    RECT all{0, 0, 12, 12};
    FillRect(dc, &all, blue);
    HPEN red = CreatePen(PS_DASHDOT, 0, kRed);
    HPEN black = CreatePen(PS_DASHDOT, 0, kBlack);
    SetBkMode(dc, TRANSPARENT);
    SelectObject(dc, red);
    MoveTo(dc, 0, 0);
    LineTo(dc, 11, 11);
    // Dash 9, gap 3 along the diagonal; the gap keeps the blue under it.
    for (int i = 0; i < 11; ++i) EXPECT_EQ(Pixel(i, i), i < 9 ? 0xFF0000u : 0x0000FFu) << i;
    // The same line in black, from the same start: each new line starts its
    // pattern afresh, so exactly the red pixels turn black.
    SelectObject(dc, black);
    MoveTo(dc, 0, 0);
    LineTo(dc, 11, 11);
    for (int i = 0; i < 11; ++i) EXPECT_EQ(Pixel(i, i), i < 9 ? 0x000000u : 0x0000FFu) << i;
    // In OPAQUE mode the gaps take the background colour.
    SetBkMode(dc, OPAQUE);
    SetBkColor(dc, kGreen);
    MoveTo(dc, 0, 11);
    LineTo(dc, 11, 0);
    for (int i = 0; i < 11; ++i) EXPECT_EQ(Pixel(i, 11 - i), i < 9 ? 0x000000u : 0x00FF00u) << i;
    SelectObject(dc, GetStockObject(BLACK_PEN));
    DeleteObject(red);
    DeleteObject(black);
    DeleteObject(blue);
}

TEST_F(GdiTest, AllSixteenRop2Modes) {
    // Pen F0 over destination CC in every channel.
    const uint8_t expected[16] = {0x00, 0x03, 0x0C, 0x0F, 0x30, 0x33, 0x3C, 0x3F,
                                  0xC0, 0xC3, 0xCC, 0xCF, 0xF0, 0xF3, 0xFC, 0xFF};
    HDC dc = MakeScreen(2, 1);
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(0xF0, 0xF0, 0xF0));
    SelectObject(dc, pen);
    for (int mode = R2_BLACK; mode <= R2_WHITE; ++mode) {
        platform::gdi::Screen().Row(0)[0] = 0xCCCCCCu;
        SetROP2(dc, mode);
        MoveTo(dc, 0, 0);
        LineTo(dc, 1, 0);
        uint32_t e = expected[mode - 1];
        EXPECT_EQ(Pixel(0, 0), (e << 16) | (e << 8) | e) << "mode " << mode;
    }
    SelectObject(dc, GetStockObject(BLACK_PEN));
    DeleteObject(pen);
}

TEST_F(GdiTest, XorShapeTouchesEveryPixelOnce) {
    HDC dc = MakeScreen(8, 8);
    SetROP2(dc, R2_NOT);
    SelectObject(dc, GetStockObject(BLACK_BRUSH));
    // Inverting twice restores: no pixel of outline or fill is done twice.
    Ellipse(dc, 0, 0, 8, 8);
    Rectangle(dc, 1, 1, 7, 7);
    Ellipse(dc, 0, 0, 8, 8);
    Rectangle(dc, 1, 1, 7, 7);
    for (const std::string& row : ScreenPicture()) EXPECT_EQ(row, "........");
}

TEST_F(GdiTest, FrameInvertAndFocusRectangles) {
    HDC dc = MakeScreen(5, 4);
    RECT r{0, 0, 5, 4};
    FrameRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    // A one-pixel frame in the brush.
    EXPECT_EQ(ScreenPicture(), (Rows{"#####", "#...#", "#...#", "#####"}));
    RECT inner{1, 1, 4, 3};
    InvertRect(dc, &inner);
    EXPECT_EQ(ScreenPicture(), (Rows{"#####", "#####", "#####", "#####"}));
    InvertRect(dc, &inner);
    // The focus frame inverts every other pixel and a second call undoes it.
    std::vector<uint32_t> before = platform::gdi::Screen().pixels;
    DrawFocusRect(dc, &r);
    EXPECT_EQ(ScreenPicture(), (Rows{".#.#.", "#...#", ".....", "#.#.#"}));
    DrawFocusRect(dc, &r);
    EXPECT_EQ(platform::gdi::Screen().pixels, before);
}

TEST_F(GdiTest, RoundRectCorners) {
    HDC dc = MakeScreen(8, 6);
    SelectObject(dc, GetStockObject(BLACK_BRUSH));
    SelectObject(dc, GetStockObject(NULL_PEN));
    RoundRect(dc, 0, 0, 9, 7, 5, 5);
    // With a null pen: the 8x6 box with corners cut by 4x4 ellipses.
    EXPECT_EQ(ScreenPicture(), (Rows{".######.", "########", "########", "########", "########", ".######."}));
}

TEST_F(GdiTest, PolygonFillModes) {
    const double pi = std::acos(-1.0);
    POINT star[5];
    for (int i = 0; i < 5; ++i) {
        double a = -pi / 2 + i * 4 * pi / 5;
        star[i] = {static_cast<int>(std::lround(10 + 9 * std::cos(a))),
                   static_cast<int>(std::lround(10 + 9 * std::sin(a)))};
    }
    HDC dc = MakeScreen(21, 21);
    HBRUSH red = CreateSolidBrush(kRed);
    SelectObject(dc, red);
    SelectObject(dc, GetStockObject(NULL_PEN));
    // ALTERNATE leaves the pentagram's centre empty, WINDING fills it.
    Polygon(dc, star, 5);
    EXPECT_EQ(Pixel(10, 10), 0xFFFFFFu);
    EXPECT_EQ(Pixel(10, 3), 0xFF0000u);
    EXPECT_EQ(SetPolyFillMode(dc, WINDING), ALTERNATE);
    Polygon(dc, star, 5);
    EXPECT_EQ(Pixel(10, 10), 0xFF0000u);
    SelectObject(dc, GetStockObject(WHITE_BRUSH));
    DeleteObject(red);
}

TEST_F(GdiTest, PolylineLeavesTheCurrentPosition) {
    HDC dc = MakeScreen(4, 4);
    MoveTo(dc, 3, 3);
    POINT points[] = {{0, 0}, {3, 0}, {3, 3}};
    EXPECT_TRUE(Polyline(dc, points, 3));
    // Both segments without their end points (the second starts where the
    // first stopped short); the position stays (3,3).
    EXPECT_EQ(ScreenPicture(), (Rows{"####", "...#", "...#", "...."}));
    EXPECT_EQ(GetCurrentPosition(dc), static_cast<DWORD>(MAKELONG(3, 3)));
    EXPECT_EQ(MoveTo(dc, 1, 2), static_cast<DWORD>(MAKELONG(3, 3)));
}

TEST_F(GdiTest, SetPixelAndGetPixelHonourTheClip) {
    HDC dc = MakeScreen(5, 5);
    IntersectClipRect(dc, 2, 2, 4, 4);
    EXPECT_EQ(SetPixel(dc, 1, 1, kRed), CLR_INVALID);
    EXPECT_EQ(SetPixel(dc, 2, 2, kRed), kRed);
    EXPECT_EQ(GetPixel(dc, 2, 2), kRed);
    EXPECT_EQ(GetPixel(dc, 1, 1), CLR_INVALID);
    EXPECT_EQ(GetPixel(dc, 50, 50), CLR_INVALID);
    EXPECT_EQ(Pixel(1, 1), 0xFFFFFFu);
}

TEST_F(GdiTest, WindowDCDrawsAtItsOriginInsideItsVisibleRegion) {
    MakeScreen(6, 4);
    // A window at (2,1) of which only x < 4 is visible.
    HDC dc = platform::gdi::CreateWindowDC(0, {2, 1}, platform::gdi::Region(RECT{2, 1, 4, 4}));
    RECT r{0, 0, 4, 2};
    FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    EXPECT_EQ(ScreenPicture(), (Rows{"......", "..##..", "..##..", "......"}));
    RECT box;
    EXPECT_EQ(GetClipBox(dc, &box), SIMPLEREGION);
    EXPECT_EQ(box.left, 0);
    EXPECT_EQ(box.right, 2);
    EXPECT_TRUE(platform::gdi::DeleteWindowDC(dc));
}

TEST_F(GdiTest, DrawingMarksTheScreenDirty) {
    HDC dc = MakeScreen(20, 10);
    MoveTo(dc, 2, 3);
    LineTo(dc, 8, 5);
    // Up to the last pixel drawn: the end point is not.
    RECT d = platform::gdi::Screen().DirtyBounds();
    EXPECT_EQ(d.left, 2);
    EXPECT_EQ(d.top, 3);
    EXPECT_EQ(d.right, 8);
    EXPECT_EQ(d.bottom, 6);
    // Drawing that is wholly clipped marks nothing.
    platform::gdi::Screen().ClearDirty();
    MoveTo(dc, 30, 30);
    LineTo(dc, 40, 40);
    EXPECT_TRUE(platform::gdi::Screen().Dirty().empty());
}

TEST_F(GdiTest, ALineMarksOnlyThePixelsItChanged) {
    HDC dc = MakeScreen(20, 10);
    MoveTo(dc, 2, 3);
    LineTo(dc, 12, 3);
    // Drawn again as it is, the line changes nothing to present.
    platform::gdi::Screen().ClearDirty();
    MoveTo(dc, 2, 3);
    LineTo(dc, 12, 3);
    EXPECT_TRUE(platform::gdi::Screen().Dirty().empty());
    // Longer, it changes only its new pixels.
    MoveTo(dc, 2, 3);
    LineTo(dc, 15, 3);
    const auto& dirty = platform::gdi::Screen().Dirty();
    ASSERT_EQ(dirty.size(), 1u);
    EXPECT_EQ(dirty[0].left, 12);
    EXPECT_EQ(dirty[0].right, 15);
}

// A line is marked by its runs, not by its bounding box: the area recorded
// is its pixel count (a styled pen's gaps inside its pieces aside), and
// every pixel that changed lies in a marked rectangle.
struct MarkedLine {
    const char* name;
    POINT from, to;
    int style;
    double most;  // the most area recorded per pixel changed
};

class MarkedLineTest : public GdiTest, public ::testing::WithParamInterface<MarkedLine> {};

TEST_P(MarkedLineTest, TheAreaRecordedIsAboutItsPixels) {
    const MarkedLine& c = GetParam();
    HDC dc = MakeScreen(800, 600);
    HPEN pen = CreatePen(c.style, 1, RGB(0, 0, 0));
    SelectObject(dc, pen);
    // A window in the way for some: the clip is two rectangles.
    ExcludeClipRect(dc, 300, 200, 400, 260);
    platform::gdi::Surface& s = platform::gdi::Screen();
    const std::vector<uint32_t> before = s.pixels;
    MoveTo(dc, c.from.x, c.from.y);
    LineTo(dc, c.to.x, c.to.y);
    int64_t marked = 0;
    std::vector<uint8_t> covered(before.size(), 0);
    for (const RECT& r : s.Dirty()) {
        marked += int64_t{r.right - r.left} * (r.bottom - r.top);
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) covered[static_cast<size_t>(y) * s.width + x] = 1;
    }
    int64_t changed = 0;
    for (int y = 0; y < s.height; ++y)
        for (int x = 0; x < s.width; ++x) {
            if (s.Row(y)[x] == before[static_cast<size_t>(y) * s.width + x]) continue;
            ++changed;
            ASSERT_TRUE(covered[static_cast<size_t>(y) * s.width + x]) << x << "," << y;
        }
    EXPECT_GT(changed, 100);
    EXPECT_LE(static_cast<double>(marked), c.most * static_cast<double>(changed)) << marked << " for " << changed;
    // Drawn again as it stands, it changes nothing to present.
    s.ClearDirty();
    MoveTo(dc, c.from.x, c.from.y);
    LineTo(dc, c.to.x, c.to.y);
    EXPECT_TRUE(s.Dirty().empty());
    DeleteObject(SelectObject(dc, GetStockObject(BLACK_PEN)));
}

INSTANTIATE_TEST_SUITE_P(Lines, MarkedLineTest,
                         ::testing::Values(MarkedLine{"diagonal", {0, 0}, {799, 599}, PS_SOLID, 1.0},
                                           MarkedLine{"diagonal_back", {799, 0}, {0, 599}, PS_SOLID, 1.0},
                                           MarkedLine{"at_45_degrees", {10, 5}, {590, 585}, PS_SOLID, 1.0},
                                           MarkedLine{"shallow", {790, 300}, {3, 380}, PS_SOLID, 1.0},
                                           MarkedLine{"steep", {420, 590}, {380, 2}, PS_SOLID, 1.0},
                                           MarkedLine{"past_the_edges", {-300, -100}, {1200, 900}, PS_SOLID, 1.0},
                                           MarkedLine{"dashed", {0, 0}, {799, 599}, PS_DASH, 1.5},
                                           MarkedLine{"dotted_steep", {420, 590}, {380, 2}, PS_DOT, 2.1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GdiTest, FillScreenRectPaintsScreenCoordinates) {
    MakeScreen(4, 2);
    platform::gdi::FillScreenRect(RECT{2, -5, 9, 1}, kRed);
    // Clipped to the screen, and marked changed.
    EXPECT_EQ(ScreenPicture(), (Rows{"..rr", "...."}));
    RECT d = platform::gdi::Screen().DirtyBounds();
    EXPECT_EQ(d.left, 2);
    EXPECT_EQ(d.right, 4);
    EXPECT_EQ(d.bottom, 1);
}

// Rectangles are taken into the one before only where the two make exactly
// a rectangle; anything else stays apart, however near.
TEST_F(GdiTest, DirtyRectanglesMergeOnlyIntoExactRectangles) {
    platform::gdi::Surface s;
    s.Resize(100, 100, 24);
    s.trackDirty = true;
    struct Step {
        RECT marked;
        std::vector<RECT> after;
    };
    const Step steps[] = {
        {{0, 0, 10, 10}, {{0, 0, 10, 10}}},
        {{2, 2, 5, 5}, {{0, 0, 10, 10}}},                                       // inside
        {{10, 0, 20, 10}, {{0, 0, 20, 10}}},                                    // beside, along a whole edge
        {{0, 10, 20, 12}, {{0, 0, 20, 12}}},                                    // below, along a whole edge
        {{21, 0, 30, 12}, {{0, 0, 20, 12}, {21, 0, 30, 12}}},                   // a column apart
        {{-5, -5, 200, 2}, {{0, 0, 20, 12}, {21, 0, 30, 12}, {0, 0, 100, 2}}},  // clipped
    };
    for (const Step& step : steps) {
        s.MarkDirty(step.marked);
        ASSERT_EQ(s.Dirty().size(), step.after.size());
        for (size_t i = 0; i < step.after.size(); ++i) {
            const RECT& d = s.Dirty()[i];
            const RECT& e = step.after[i];
            EXPECT_TRUE(d.left == e.left && d.top == e.top && d.right == e.right && d.bottom == e.bottom) << i;
        }
    }
}

// A list that reaches its most is gathered into tiles that still hold every
// pixel it held, well under the most.
TEST_F(GdiTest, AFullDirtyListIsGatheredIntoTiles) {
    platform::gdi::Surface s;
    s.Resize(1000, 700, 24);
    s.trackDirty = true;
    std::mt19937 random(3);
    std::vector<RECT> marked;
    for (size_t i = 0; i < platform::gdi::kMostDirtyRects + 100; ++i) {
        const int x = static_cast<int>(random() % 1000), y = static_cast<int>(random() % 700);
        marked.push_back(RECT{x, y, x + 1 + static_cast<int>(random() % 3), y + 1});
        s.MarkDirty(marked.back());
    }
    const std::vector<RECT>& dirty = s.Dirty();
    EXPECT_LT(dirty.size(), platform::gdi::kMostDirtyRects);
    std::vector<uint8_t> covered(1000 * 700, 0);
    for (const RECT& r : dirty)
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) covered[static_cast<size_t>(y) * 1000 + x] = 1;
    for (const RECT& r : marked)
        for (int y = r.top; y < std::min(r.bottom, 700); ++y)
            for (int x = r.left; x < std::min(r.right, 1000); ++x)
                ASSERT_TRUE(covered[static_cast<size_t>(y) * 1000 + x]) << x << "," << y;
}

// Lines drawn without a present beyond the list's room are gathered into
// tiles with the rest: every pixel that changed stays covered.
TEST_F(GdiTest, ManyLinesWithoutAPresentAreGatheredIntoTiles) {
    HDC dc = MakeScreen(300, 200);
    platform::gdi::Surface& s = platform::gdi::Screen();
    const std::vector<uint32_t> before = s.pixels;
    std::mt19937 random(8);
    HPEN pens[2] = {CreatePen(PS_SOLID, 1, RGB(0, 0, 0)), CreatePen(PS_SOLID, 1, RGB(255, 0, 0))};
    for (size_t i = 0; i < platform::gdi::kMostDirtyRects + 500; ++i) {
        SelectObject(dc, pens[i % 2]);
        MoveTo(dc, static_cast<int>(random() % 300), static_cast<int>(random() % 200));
        LineTo(dc, static_cast<int>(random() % 300), static_cast<int>(random() % 200));
    }
    const std::vector<RECT>& dirty = s.Dirty();
    EXPECT_LT(dirty.size(), platform::gdi::kMostDirtyRects);
    std::vector<uint8_t> covered(before.size(), 0);
    for (const RECT& r : dirty)
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) covered[static_cast<size_t>(y) * 300 + x] = 1;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 300; ++x) {
            if (s.Row(y)[x] == before[static_cast<size_t>(y) * 300 + x]) continue;
            ASSERT_TRUE(covered[static_cast<size_t>(y) * 300 + x]) << x << "," << y;
        }
    SelectObject(dc, GetStockObject(BLACK_PEN));
    DeleteObject(pens[0]);
    DeleteObject(pens[1]);
}

// Coarsening for a host that pays per rectangle: neighbours within the
// slack merge, distant ones stay apart, and every pixel stays covered.
TEST_F(GdiTest, CoarsenRectsMergesOnlyWithinTheSlack) {
    struct Case {
        std::vector<RECT> in;
        int64_t slack;
        size_t out;
    };
    const Case cases[] = {
        // A diagonal of single pixels: each merge wastes more, until the
        // slack is spent.
        {{{0, 0, 1, 1}, {1, 1, 2, 2}, {2, 2, 3, 3}, {3, 3, 4, 4}}, 2, 2},
        {{{0, 0, 1, 1}, {1, 1, 2, 2}, {2, 2, 3, 3}, {3, 3, 4, 4}}, 12, 1},
        {{{0, 0, 1, 1}, {1, 1, 2, 2}, {2, 2, 3, 3}, {3, 3, 4, 4}}, 0, 4},
        // Far apart: never.
        {{{0, 0, 10, 10}, {500, 500, 510, 510}}, 1000, 2},
        // A chain that a merge joins: the merged box takes the next too.
        {{{0, 0, 10, 10}, {20, 0, 30, 10}, {10, 0, 20, 10}}, 0, 1},
    };
    for (const Case& c : cases) {
        const std::vector<RECT> out = platform::gdi::CoarsenRects(c.in, c.slack);
        EXPECT_EQ(out.size(), c.out) << c.slack;
        for (const RECT& r : c.in) {
            bool held = false;
            for (const RECT& o : out)
                held |= r.left >= o.left && r.right <= o.right && r.top >= o.top && r.bottom <= o.bottom;
            EXPECT_TRUE(held);
        }
    }
}

}  // namespace
}  // namespace gditest
