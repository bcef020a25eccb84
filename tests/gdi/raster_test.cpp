// raster_test.cpp - pixel-exact tests of lines, shapes, pens and the binary
// raster operations on tiny screens.
#include <algorithm>
#include <cmath>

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
    EXPECT_TRUE(platform::gdi::Screen().dirty.empty());
}

TEST_F(GdiTest, ALineMarksOnlyThePixelsItChanged) {
    HDC dc = MakeScreen(20, 10);
    MoveTo(dc, 2, 3);
    LineTo(dc, 12, 3);
    // Drawn again as it is, the line changes nothing to present.
    platform::gdi::Screen().ClearDirty();
    MoveTo(dc, 2, 3);
    LineTo(dc, 12, 3);
    EXPECT_TRUE(platform::gdi::Screen().dirty.empty());
    // Longer, it changes only its new pixels.
    MoveTo(dc, 2, 3);
    LineTo(dc, 15, 3);
    const auto& dirty = platform::gdi::Screen().dirty;
    ASSERT_EQ(dirty.size(), 1u);
    EXPECT_EQ(dirty[0].left, 12);
    EXPECT_EQ(dirty[0].right, 15);
}

// A long slanted line is marked in pieces along it, not as its bounding box,
// and every pixel that changed lies in a marked rectangle.
TEST_F(GdiTest, ASlantedLineMarksPiecesAlongItself) {
    HDC dc = MakeScreen(800, 600);
    const std::vector<uint32_t> before = platform::gdi::Screen().pixels;
    MoveTo(dc, 0, 0);
    LineTo(dc, 799, 599);
    MoveTo(dc, 799, 0);
    LineTo(dc, 0, 599);
    const platform::gdi::Surface& s = platform::gdi::Screen();
    int64_t marked = 0;
    for (const RECT& r : s.dirty) marked += int64_t{r.right - r.left} * (r.bottom - r.top);
    // Each line's box is the whole screen.
    EXPECT_LT(marked, 800 * 600 / 5);
    for (int y = 0; y < s.height; ++y)
        for (int x = 0; x < s.width; ++x) {
            if (s.Row(y)[x] == before[static_cast<size_t>(y) * s.width + x]) continue;
            bool covered = false;
            for (const RECT& r : s.dirty) covered |= x >= r.left && x < r.right && y >= r.top && y < r.bottom;
            ASSERT_TRUE(covered) << x << "," << y;
        }
}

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

TEST_F(GdiTest, DirtyRectanglesMerge) {
    platform::gdi::Surface s;
    s.Resize(100, 100, 24);
    s.trackDirty = true;
    s.MarkDirty({0, 0, 10, 10});
    s.MarkDirty({50, 50, 60, 60});
    EXPECT_EQ(s.dirty.size(), 2u);
    // Touching the first merges with it; a bridge merges all three.
    s.MarkDirty({10, 0, 20, 10});
    EXPECT_EQ(s.dirty.size(), 2u);
    s.MarkDirty({15, 5, 55, 55});
    ASSERT_EQ(s.dirty.size(), 1u);
    EXPECT_EQ(s.dirty[0].right, 60);
    s.MarkDirty({-5, -5, 200, 2});
    EXPECT_EQ(s.DirtyBounds().right, 100);
}

// A full list takes a new rectangle into the one that grows least, and
// never collapses into the bounds of all.
TEST_F(GdiTest, AFullDirtyListMergesWhereItCostsLeast) {
    platform::gdi::Surface s;
    s.Resize(static_cast<int>(platform::gdi::kMaxDirtyRects) * 100, 100, 24);
    s.trackDirty = true;
    // Columns 4 wide and 100 apart: merging two would cost far more than
    // presenting both.
    for (int i = 0; i < static_cast<int>(platform::gdi::kMaxDirtyRects); ++i)
        s.MarkDirty({i * 100, 0, i * 100 + 4, 100});
    ASSERT_EQ(s.dirty.size(), platform::gdi::kMaxDirtyRects);
    // Nearest to the column at 1400, so it joins that one.
    s.MarkDirty({1430, 0, 1434, 100});
    ASSERT_EQ(s.dirty.size(), platform::gdi::kMaxDirtyRects);
    int64_t marked = 0;
    for (const RECT& r : s.dirty) marked += int64_t{r.right - r.left} * (r.bottom - r.top);
    EXPECT_EQ(marked, int64_t{platform::gdi::kMaxDirtyRects - 1} * 400 + 34 * 100);
}

}  // namespace
}  // namespace gditest
