// spans_test.cpp - the row-wise paths of rectangles, outlines, opaque fills
// and one-pixel lines: tiny pictures where those paths have edges (clip
// boundaries, clip regions of several rectangles, one-pixel and empty
// rectangles, whole rows), and every pixel of many random shapes checked
// against a plain drawing one pixel at a time, under several clips, raster
// operations and depths.
#include <algorithm>
#include <cstdlib>
#include <random>

#include "gdi/gdi_objects.h"
#include "gdi_fixture.h"

namespace gditest {
namespace {

using Rows = std::vector<std::string>;
namespace gdi = platform::gdi;

// A region of rectangles in screen coordinates (the caller deletes it).
HRGN RegionOf(std::initializer_list<RECT> rects) {
    HRGN all = CreateRectRgn(0, 0, 0, 0);
    for (const RECT& r : rects) {
        HRGN part = CreateRectRgnIndirect(&r);
        CombineRgn(all, all, part, RGN_OR);
        DeleteObject(part);
    }
    return all;
}

void SelectClip(HDC dc, std::initializer_list<RECT> rects) {
    HRGN clip = RegionOf(rects);
    SelectClipRgn(dc, clip);
    DeleteObject(clip);
}

TEST_F(GdiTest, OutlineStopsAtTheClipEdges) {
    HDC dc = MakeScreen(8, 6);
    IntersectClipRect(dc, 2, 1, 7, 6);
    SelectObject(dc, GetStockObject(NULL_BRUSH));
    Rectangle(dc, 0, 0, 6, 5);
    // Only the right side and the bottom reach into the clip.
    EXPECT_EQ(ScreenPicture(), (Rows{"........", ".....#..", ".....#..", ".....#..", "..####..", "........"}));
}

TEST_F(GdiTest, ShapesAndLinesInAClipOfSeveralRectangles) {
    HDC dc = MakeScreen(8, 6);
    // A left column and two blocks on the right, in three bands.
    SelectClip(dc, {{0, 0, 3, 6}, {5, 0, 8, 2}, {5, 4, 8, 6}});
    HBRUSH red = CreateSolidBrush(kRed);
    SelectObject(dc, red);
    Rectangle(dc, 0, 0, 8, 6);
    EXPECT_EQ(ScreenPicture(), (Rows{"###..###", "#rr..rr#", "#rr.....", "#rr.....", "#rr..rr#", "###..###"}));
    SelectObject(dc, GetStockObject(WHITE_BRUSH));
    DeleteObject(red);

    RECT all{0, 0, 8, 6};
    SelectClipRgn(dc, 0);
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    SelectClip(dc, {{0, 0, 3, 6}, {5, 0, 8, 2}, {5, 4, 8, 6}});
    // A row across all of it and a column down the right blocks.
    MoveTo(dc, -1, 2);
    LineTo(dc, 9, 2);
    MoveTo(dc, 6, -1);
    LineTo(dc, 6, 7);
    EXPECT_EQ(ScreenPicture(), (Rows{"......#.", "......#.", "###.....", "........", "......#.", "......#."}));

    // An opaque text box fills exactly the clip's part of it.
    SetBkColor(dc, kBlue);
    ExtTextOut(dc, 0, 0, ETO_OPAQUE, &all, nullptr, 0, nullptr);
    EXPECT_EQ(ScreenPicture(), (Rows{"bbb..bbb", "bbb..bbb", "bbb.....", "bbb.....", "bbb..bbb", "bbb..bbb"}));
}

TEST_F(GdiTest, WholeRowsFillAsOneRun) {
    HDC dc = MakeScreen(5, 5);
    SetBkColor(dc, kBlue);
    RECT rows{-2, 1, 9, 3};
    ExtTextOut(dc, 0, 0, ETO_OPAQUE, &rows, nullptr, 0, nullptr);
    // Rows as wide as the surface, and nothing before or after them.
    EXPECT_EQ(ScreenPicture(), (Rows{".....", "bbbbb", "bbbbb", ".....", "....."}));
    IntersectClipRect(dc, 0, 0, 5, 4);
    RECT tall{0, 2, 5, 9};
    ExtTextOut(dc, 0, 0, ETO_OPAQUE, &tall, nullptr, 0, nullptr);
    EXPECT_EQ(ScreenPicture(), (Rows{".....", "bbbbb", "bbbbb", "bbbbb", "....."}));
}

struct ThinCase {
    const char* name;
    RECT box;
    bool nullPen;
    Rows expected;
};

class ThinRectangleTest : public GdiTest, public ::testing::WithParamInterface<ThinCase> {};

TEST_P(ThinRectangleTest, DrawsExactlyItsPixels) {
    const ThinCase& c = GetParam();
    HDC dc = MakeScreen(5, 4);
    HBRUSH red = CreateSolidBrush(kRed);
    SelectObject(dc, red);
    if (c.nullPen) SelectObject(dc, GetStockObject(NULL_PEN));
    EXPECT_TRUE(Rectangle(dc, c.box.left, c.box.top, c.box.right, c.box.bottom));
    EXPECT_EQ(ScreenPicture(), c.expected);
    SelectObject(dc, GetStockObject(WHITE_BRUSH));
    DeleteObject(red);
}

INSTANTIATE_TEST_SUITE_P(
    Rectangles, ThinRectangleTest,
    ::testing::Values(ThinCase{"one_pixel_wide", {1, 0, 2, 4}, false, {".#...", ".#...", ".#...", ".#..."}},
                      ThinCase{"one_pixel_high", {0, 2, 5, 3}, false, {".....", ".....", "#####", "....."}},
                      ThinCase{"one_pixel", {2, 1, 3, 2}, false, {".....", "..#..", ".....", "....."}},
                      // Two wide leaves no inside for the brush.
                      ThinCase{"two_wide", {1, 0, 3, 4}, false, {".##..", ".##..", ".##..", ".##.."}},
                      ThinCase{"three_wide", {1, 0, 4, 4}, false, {".###.", ".#r#.", ".#r#.", ".###."}},
                      ThinCase{"no_width", {2, 0, 2, 4}, false, {".....", ".....", ".....", "....."}},
                      ThinCase{"no_height", {0, 1, 5, 1}, false, {".....", ".....", ".....", "....."}},
                      ThinCase{"reversed_corners", {4, 3, 1, 0}, false, {".###.", ".#r#.", ".###.", "....."}},
                      ThinCase{"past_every_edge", {-1, -1, 6, 5}, false, {"rrrrr", "rrrrr", "rrrrr", "rrrrr"}},
                      // A null pen: the brush one pixel short on the right and bottom.
                      ThinCase{"null_pen_two", {1, 1, 3, 3}, true, {".....", ".r...", ".....", "....."}},
                      ThinCase{"null_pen_one_wide", {1, 1, 2, 4}, true, {".....", ".....", ".....", "....."}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GdiTest, OutlineOutsideTheClipMarksNothing) {
    HDC dc = MakeScreen(10, 10);
    // The clip lies inside the outline's hole: no pixel, nothing to present.
    IntersectClipRect(dc, 3, 3, 6, 6);
    SelectObject(dc, GetStockObject(NULL_BRUSH));
    Rectangle(dc, 1, 1, 9, 9);
    EXPECT_TRUE(gdi::Screen().Dirty().empty());
    // A column marks its own box.
    MoveTo(dc, 4, 0);
    LineTo(dc, 4, 8);
    RECT d = gdi::Screen().DirtyBounds();
    EXPECT_EQ(d.left, 4);
    EXPECT_EQ(d.top, 3);
    EXPECT_EQ(d.right, 5);
    EXPECT_EQ(d.bottom, 6);
}

// ---- Every pixel against a plain drawing ------------------------------------

constexpr int kWidth = 11, kHeight = 9;

struct Mode {
    int depth;
    int rop;
};

// The copy, fill and combining operations on each depth.
const Mode kModes[] = {{24, R2_COPYPEN}, {24, R2_XORPEN}, {24, R2_NOT},    {24, R2_MERGEPENNOT},
                       {8, R2_XORPEN},   {8, R2_WHITE},   {4, R2_COPYPEN}, {4, R2_MASKPEN},
                       {1, R2_NOT},      {1, R2_BLACK},   {24, R2_NOP}};

const COLORREF kColours[] = {RGB(255, 255, 255), RGB(0, 0, 0),     RGB(255, 0, 0),    RGB(0, 128, 0),
                             RGB(0, 0, 255),     RGB(128, 128, 0), RGB(192, 192, 192)};

// The clips: none, one rectangle, and a region of several bands.
std::vector<std::vector<RECT>> Clips() {
    return {{{0, 0, kWidth, kHeight}},
            {{2, 1, 9, 7}},
            {{0, 0, 4, 3}, {6, 0, 11, 3}, {2, 3, 9, 6}, {0, 6, 3, 9}, {5, 7, 11, 9}}};
}

// The drawing rules one pixel at a time: the pixel a raster operation
// leaves when it combines a colour with what a pixel holds.
uint32_t Combine(int depth, int rop, COLORREF colour, uint32_t dst) {
    const gdi::Domain domain(depth);
    const uint32_t pixel = gdi::MapColour(depth, colour);
    switch (rop) {
        case R2_COPYPEN: return pixel;
        case R2_NOP: return dst;
        case R2_BLACK: return domain.PixelOf(0);
        case R2_WHITE: return domain.PixelOf(domain.mask);
        default: break;
    }
    return domain.PixelOf(gdi::ApplyRop2(rop, domain.ValueOf(pixel), domain.ValueOf(dst), domain.mask));
}

class ReferenceTest : public GdiTest {
protected:
    // A screen of many colours under `clip`, and its copy for the plain
    // drawing.
    HDC Start(const Mode& mode, const std::vector<RECT>& clip) {
        HDC dc = MakeScreen(kWidth, kHeight, mode.depth);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                gdi::Screen().Row(y)[x] = gdi::MapColour(mode.depth, kColours[(x * 3 + y * 5) % 7]);
        HRGN region = CreateRectRgn(0, 0, 0, 0);
        for (const RECT& r : clip) {
            HRGN part = CreateRectRgnIndirect(&r);
            CombineRgn(region, region, part, RGN_OR);
            DeleteObject(part);
        }
        SelectClipRgn(dc, region);
        DeleteObject(region);
        SetROP2(dc, mode.rop);
        mode_ = mode;
        clip_ = clip;
        expected_ = gdi::Screen().pixels;
        return dc;
    }
    void Reset() {
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                gdi::Screen().Row(y)[x] = gdi::MapColour(mode_.depth, kColours[(x * 3 + y * 5) % 7]);
        expected_ = gdi::Screen().pixels;
    }
    // Draws one pixel of the plain drawing with `rop` (the DC's unless told).
    void Expect(int x, int y, COLORREF colour, int rop = -1) {
        if (x < 0 || y < 0 || x >= kWidth || y >= kHeight) return;
        bool inside = false;
        for (const RECT& r : clip_) inside |= x >= r.left && x < r.right && y >= r.top && y < r.bottom;
        if (!inside) return;
        uint32_t& p = expected_[static_cast<size_t>(y) * kWidth + x];
        p = Combine(mode_.depth, rop < 0 ? mode_.rop : rop, colour, p);
    }
    // The classic line walk, without its end point.
    void ExpectLine(POINT a, POINT b, COLORREF colour) {
        int dx = std::abs(b.x - a.x), dy = std::abs(b.y - a.y);
        int sx = a.x < b.x ? 1 : -1, sy = a.y < b.y ? 1 : -1;
        int err = (dx > dy ? dx : -dy) / 2;
        int x = a.x, y = a.y;
        for (int i = 0; i < std::max(dx, dy); ++i) {
            Expect(x, y, colour);
            int e = err;
            if (e > -dx) {
                err -= dy;
                x += sx;
            }
            if (e < dy) {
                err += dx;
                y += sy;
            }
        }
    }
    std::string Context(const char* what, int i) const {
        return std::string(what) + " " + std::to_string(i) + " at depth " + std::to_string(mode_.depth) + ", rop " +
               std::to_string(mode_.rop) + ", " + std::to_string(clip_.size()) + " clip rectangles";
    }

    Mode mode_{};
    std::vector<RECT> clip_;
    std::vector<uint32_t> expected_;
};

TEST_F(ReferenceTest, LinesMatchThePlainWalk) {
    std::mt19937 random(7);
    auto coordinate = [&](int size) { return static_cast<int>(random() % (size + 8)) - 4; };
    for (const Mode& mode : kModes) {
        for (const std::vector<RECT>& clip : Clips()) {
            HDC dc = Start(mode, clip);
            HPEN pen = CreatePen(PS_SOLID, 0, kRed);
            SelectObject(dc, pen);
            for (int i = 0; i < 200; ++i) {
                Reset();
                POINT a{coordinate(kWidth), coordinate(kHeight)}, b{coordinate(kWidth), coordinate(kHeight)};
                // Every fifth line runs along an axis.
                if (i % 5 == 1) b.y = a.y;
                if (i % 5 == 2) b.x = a.x;
                MoveTo(dc, a.x, a.y);
                LineTo(dc, b.x, b.y);
                ExpectLine(a, b, kRed);
                ASSERT_EQ(gdi::Screen().pixels, expected_)
                    << Context("line", i) << " from " << a.x << "," << a.y << " to " << b.x << "," << b.y;
            }
            SelectObject(dc, GetStockObject(BLACK_PEN));
            DeleteObject(pen);
        }
    }
}

TEST_F(ReferenceTest, RectanglesAndFillsMatchThePlainRules) {
    std::mt19937 random(11);
    auto coordinate = [&](int size) { return static_cast<int>(random() % (size + 6)) - 3; };
    for (const Mode& mode : kModes) {
        for (const std::vector<RECT>& clip : Clips()) {
            HDC dc = Start(mode, clip);
            HBRUSH brush = CreateSolidBrush(kBlue);
            HPEN pen = CreatePen(PS_SOLID, 1, kRed);
            SetBkColor(dc, kGreen);
            for (int i = 0; i < 200; ++i) {
                Reset();
                int l = coordinate(kWidth), t = coordinate(kHeight), r = coordinate(kWidth), b = coordinate(kHeight);
                const bool nullPen = i % 4 == 3, nullBrush = i % 3 == 2;
                SelectObject(dc, nullPen ? GetStockObject(NULL_PEN) : pen);
                SelectObject(dc, nullBrush ? GetStockObject(NULL_BRUSH) : brush);
                ASSERT_TRUE(Rectangle(dc, l, t, r, b));
                // Then an opaque text box, which always copies.
                RECT box{r, b, l, t};
                ExtTextOut(dc, 0, 0, ETO_OPAQUE, &box, nullptr, 0, nullptr);
                if (l > r) std::swap(l, r);
                if (t > b) std::swap(t, b);
                for (int y = t; y < b; ++y) {
                    for (int x = l; x < r; ++x) {
                        const bool edge = x == l || x == r - 1 || y == t || y == b - 1;
                        if (!nullPen && edge) Expect(x, y, kRed);
                        if (!nullBrush && (nullPen ? x < r - 1 && y < b - 1 : !edge)) Expect(x, y, kBlue);
                    }
                }
                for (int y = t; y < b; ++y)
                    for (int x = l; x < r; ++x) Expect(x, y, kGreen, R2_COPYPEN);
                ASSERT_EQ(gdi::Screen().pixels, expected_)
                    << Context("rectangle", i) << " " << l << "," << t << "," << r << "," << b;
            }
            SelectObject(dc, GetStockObject(BLACK_PEN));
            SelectObject(dc, GetStockObject(WHITE_BRUSH));
            DeleteObject(pen);
            DeleteObject(brush);
        }
    }
}

TEST_F(ReferenceTest, FramesMatchThePlainRules) {
    std::mt19937 random(13);
    auto coordinate = [&](int size) { return static_cast<int>(random() % (size + 6)) - 3; };
    const Mode copy{4, R2_COPYPEN};
    for (const std::vector<RECT>& clip : Clips()) {
        HDC dc = Start(copy, clip);
        HBRUSH brush = CreateSolidBrush(kRed);
        for (int i = 0; i < 200; ++i) {
            Reset();
            RECT r{coordinate(kWidth), coordinate(kHeight), coordinate(kWidth), coordinate(kHeight)};
            FrameRect(dc, &r, brush);
            // FrameRect takes the rectangle as it is: a reversed one is empty.
            for (int y = r.top; y < r.bottom; ++y)
                for (int x = r.left; x < r.right; ++x)
                    if (x == r.left || x == r.right - 1 || y == r.top || y == r.bottom - 1) Expect(x, y, kRed);
            ASSERT_EQ(gdi::Screen().pixels, expected_) << Context("frame", i);
        }
        DeleteObject(brush);
    }
}

}  // namespace
}  // namespace gditest
