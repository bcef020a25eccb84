// region_test.cpp - regions: the set operations and their canonical form,
// the shapes, and the HRGN calls with their results.
#include "gdi_fixture.h"

namespace gditest {
namespace {

using platform::gdi::Region;

// A region as a picture over w x h: '#' inside.
std::vector<std::string> Draw(const Region& r, int w, int h) {
    // Contains is asked pixel by pixel, so the picture shows the set itself and not how it is
    // split into rectangles. Parts at negative coordinates or past w and h do not appear.
    std::vector<std::string> rows;
    for (int y = 0; y < h; ++y) {
        std::string row;
        for (int x = 0; x < w; ++x) row += r.Contains(x, y) ? '#' : '.';
        rows.push_back(row);
    }
    return rows;
}

TEST(RegionTest, SetOperations) {
    Region a(RECT{0, 0, 4, 4}), b(RECT{2, 2, 6, 6});
    // Union, intersection, difference and symmetric difference of two
    // overlapping squares.
    EXPECT_EQ(Draw(a.Union(b), 6, 6),
              (std::vector<std::string>{"####..", "####..", "######", "######", "..####", "..####"}));
    EXPECT_EQ(Draw(a.Intersect(b), 6, 6),
              (std::vector<std::string>{"......", "......", "..##..", "..##..", "......", "......"}));
    EXPECT_EQ(Draw(a.Subtract(b), 6, 6),
              (std::vector<std::string>{"####..", "####..", "##....", "##....", "......", "......"}));
    EXPECT_EQ(Draw(a.Xor(b), 6, 6),
              (std::vector<std::string>{"####..", "####..", "##..##", "##..##", "..####", "..####"}));
    // The shared 2x2 block is one rectangle, the union has a stepped outline that no single
    // rectangle can describe, and squares that never meet leave nothing.
    EXPECT_EQ(a.Intersect(b).Complexity(), SIMPLEREGION);
    EXPECT_EQ(a.Union(b).Complexity(), COMPLEXREGION);
    EXPECT_EQ(a.Intersect(Region(RECT{10, 10, 12, 12})).Complexity(), NULLREGION);
}

TEST(RegionTest, EqualSetsHaveEqualLists) {
    // Two halves make the whole, in one rectangle.
    Region halves = Region(RECT{0, 0, 2, 4}).Union(Region(RECT{2, 0, 4, 4}));
    // The halves touch at x = 2 without overlapping, so a union that merely appended rectangles
    // would give 2 here.
    EXPECT_EQ(halves.Rects().size(), 1u);
    EXPECT_TRUE(halves == Region(RECT{0, 0, 4, 4}));
    // Now the seam lies at y = 2, so equal rows above and below it have to be joined as well.
    Region stacked = Region(RECT{0, 0, 4, 2}).Union(Region(RECT{0, 2, 4, 4}));
    EXPECT_TRUE(stacked == halves);
    // Cutting a hole and filling it again restores the list.
    Region holed = halves.Subtract(Region(RECT{1, 1, 3, 3}));
    EXPECT_EQ(holed.Complexity(), COMPLEXREGION);
    EXPECT_TRUE(holed.Union(Region(RECT{1, 1, 3, 3})) == halves);
    // Left equals right, so the height of 6 does not count: a rectangle without width holds no
    // pixel.
    EXPECT_TRUE(Region(RECT{3, 3, 3, 9}).Empty());
}

TEST(RegionTest, BoundsOffsetAndIntersects) {
    Region r = Region(RECT{0, 0, 2, 2}).Union(Region(RECT{5, 3, 7, 4}));
    // Offset changes r in place, where Union returned a new region. The bounds {0, 0, 7, 4} become
    // {10, 20, 17, 24}.
    r.Offset(10, 20);
    RECT b = r.Bounds();
    EXPECT_EQ(b.left, 10);
    EXPECT_EQ(b.top, 20);
    EXPECT_EQ(b.right, 17);
    EXPECT_EQ(b.bottom, 24);
    // The parts are now {10, 20, 12, 22} and {15, 23, 17, 24}. The first probe meets the second
    // part at (16, 23). The second probe lies inside the bounds but in the gap between the parts,
    // so a test against the bounds alone would wrongly say yes.
    EXPECT_TRUE(r.Intersects(RECT{16, 23, 30, 30}));
    EXPECT_FALSE(r.Intersects(RECT{12, 20, 15, 23}));
}

TEST(RegionTest, EllipseAndPolygonShapes) {
    EXPECT_EQ(Draw(Region::Ellipse({0, 0, 5, 5}), 5, 5),
              (std::vector<std::string>{".###.", "#####", "#####", "#####", ".###."}));
    EXPECT_TRUE(Region::Ellipse({0, 0, 0, 5}).Empty());
    // The slanted side is x + y = 4. Pixel (2, 0) has its centre at (2.5, 0.5), sum 3, and is
    // inside; the centre of (3, 0) sums to exactly 4, lies on the side and is left out.
    POINT triangle[] = {{0, 0}, {4, 0}, {0, 4}};
    // Pixel centres inside the triangle.
    EXPECT_EQ(Draw(Region::Polygon(triangle, 3, ALTERNATE), 4, 4),
              (std::vector<std::string>{"###.", "##..", "#...", "...."}));
    // Two points enclose no area, so the result is an empty region.
    EXPECT_TRUE(Region::Polygon(triangle, 2, ALTERNATE).Empty());
}

TEST_F(GdiTest, CombineRgnModesAndResults) {
    struct Case {
        int mode, result;
    };
    const Case cases[] = {{RGN_AND, SIMPLEREGION},
                          {RGN_OR, COMPLEXREGION},
                          {RGN_XOR, COMPLEXREGION},
                          {RGN_DIFF, COMPLEXREGION},
                          {RGN_COPY, SIMPLEREGION}};
    // CombineRgn writes into a region that already exists, so d is created empty first and then
    // overwritten by each mode in turn.
    HRGN a = CreateRectRgn(0, 0, 4, 4), b = CreateRectRgn(2, 2, 6, 6), d = CreateRectRgn(0, 0, 0, 0);
    for (const Case& c : cases) EXPECT_EQ(CombineRgn(d, a, b, c.mode), c.result) << c.mode;
    HRGN far = CreateRectRgn(10, 10, 11, 11);
    EXPECT_EQ(CombineRgn(d, a, far, RGN_AND), NULLREGION);
    // Neither an unknown handle nor an unknown mode may pass as an empty result: ERROR is distinct
    // from NULLREGION.
    EXPECT_EQ(CombineRgn(d, a, 0x7777, RGN_OR), ERROR);
    EXPECT_EQ(CombineRgn(d, a, b, 9), ERROR);
    // RGN_COPY needs no second region.
    EXPECT_EQ(CombineRgn(d, b, 0, RGN_COPY), SIMPLEREGION);
    EXPECT_TRUE(EqualRgn(d, b));
    RECT box;
    // d is a copy of b, so {2, 2, 6, 6} moves to {0, 0, 4, 4}.
    EXPECT_EQ(OffsetRgn(d, -2, -2), SIMPLEREGION);
    EXPECT_EQ(GetRgnBox(d, &box), SIMPLEREGION);
    EXPECT_EQ(box.left, 0);
    EXPECT_EQ(box.bottom, 4);
    EXPECT_EQ(OffsetRgn(0x7777, 1, 1), ERROR);
    for (HRGN r : {a, b, d, far}) EXPECT_TRUE(DeleteObject(r));
    // This test makes no screen, so a count above zero would mean that a region call left an
    // object behind.
    EXPECT_EQ(platform::LiveCount(), 0);
}

TEST_F(GdiTest, ClipRectanglesCombine) {
    HDC dc = MakeScreen(10, 10);
    // Each call narrows the clip left by the one before: first a 6x6 square, then the same square
    // with a 2x2 hole.
    EXPECT_EQ(IntersectClipRect(dc, 2, 2, 8, 8), SIMPLEREGION);
    EXPECT_EQ(ExcludeClipRect(dc, 4, 4, 6, 6), COMPLEXREGION);
    RECT all{0, 0, 10, 10};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    // A frame: inside the intersected rectangle, outside the excluded one.
    EXPECT_EQ(Pixel(1, 1), 0xFFFFFFu);
    EXPECT_EQ(Pixel(2, 2), 0u);
    EXPECT_EQ(Pixel(5, 5), 0xFFFFFFu);
    RECT box;
    EXPECT_EQ(GetClipBox(dc, &box), COMPLEXREGION);
    EXPECT_EQ(box.left, 2);
    EXPECT_EQ(box.right, 8);
    // The point is inside the clip box but in the hole, so the box alone cannot answer for
    // visibility.
    EXPECT_FALSE(PtVisible(dc, 5, 5));
    EXPECT_TRUE(PtVisible(dc, 3, 3));
    // Selecting no region lifts the clipping.
    SelectClipRgn(dc, 0);
    EXPECT_EQ(GetClipBox(dc, &box), SIMPLEREGION);
    EXPECT_EQ(box.right, 10);
}

TEST_F(GdiTest, OffsetRgnMovesTheObjectNotTheSelectedClip) {
    HDC dc = MakeScreen(10, 1);
    HRGN r = CreateRectRgn(0, 0, 2, 1);
    SelectClipRgn(dc, r);
    // The region object is now {5, 0, 7, 1}, while the DC still clips to the copy taken when it
    // was selected.
    OffsetRgn(r, 5, 0);
    RECT all{0, 0, 10, 1};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    EXPECT_EQ(ScreenPicture()[0], "##........");
    // Selecting again moves the clip.
    SelectClipRgn(dc, r);
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    // The first two pixels remain from the earlier fill; the second fill added columns 5 and 6.
    EXPECT_EQ(ScreenPicture()[0], "##...##...");
    DeleteObject(r);
}

}  // namespace
}  // namespace gditest
