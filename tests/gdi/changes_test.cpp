// changes_test.cpp - what the screen records as changed, checked against
// the pixels: a host that applies the recorded moves to what it showed and
// then copies exactly the recorded rectangles shows the screen, after any
// drawing, at every depth, with and without moves, presenting between calls
// or from within one (the change hook); and so does a host that fills the
// lines' runs in the colours recorded with them, in order, and copies only
// the rest (Surface::TakeRuns).
#include <functional>
#include <random>

#include "gdi_fixture.h"

namespace gditest {
namespace {

using platform::gdi::Screen;
using platform::gdi::Surface;

// What a host showed, kept as a host keeps it: the moves applied in order,
// then the changed rectangles copied from the screen.
struct Shown {
    std::vector<uint32_t> pixels;
    bool coloured = false;  // the lines' runs filled in their recorded colours
    int64_t sent = 0;       // the pixels the rectangles held

    void Present(Surface& s) {
        for (const Surface::Move& m : s.moves) {
            const std::vector<uint32_t> before = pixels;
            for (int y = m.to.top; y < m.to.bottom; ++y)
                for (int x = m.to.left; x < m.to.right; ++x)
                    pixels[static_cast<size_t>(y) * s.width + x] =
                        before[static_cast<size_t>(y - m.dy) * s.width + x - m.dx];
        }
        platform::gdi::ColouredRuns runs;
        const std::vector<RECT>& rest = coloured ? s.TakeRuns(&runs) : s.Dirty();
        for (size_t i = 0; i < runs.runs.size(); ++i) {
            const RECT& r = runs.runs[i];
            for (int y = r.top; y < r.bottom; ++y)
                std::fill(pixels.begin() + static_cast<ptrdiff_t>(y) * s.width + r.left,
                          pixels.begin() + static_cast<ptrdiff_t>(y) * s.width + r.right, runs.pixels[i]);
        }
        for (const RECT& r : rest) {
            sent += int64_t{r.right - r.left} * (r.bottom - r.top);
            for (int y = r.top; y < r.bottom; ++y)
                std::copy(s.Row(y) + r.left, s.Row(y) + r.right,
                          pixels.begin() + static_cast<ptrdiff_t>(y) * s.width + r.left);
        }
        s.ClearDirty();
    }
};

Shown* g_hookShown = nullptr;
std::mt19937 g_hookRandom(5);

struct Mode {
    const char* name;
    int depth;
    bool moves;     // the host copies scrolls itself
    bool fromHook;  // and presents at random changes within the drawing
    bool coloured;  // and fills the lines' runs in their colours
    bool compared;  // and has copies compared (Surface::compareCopies)
};

class ChangesTest : public GdiTest, public ::testing::WithParamInterface<Mode> {};

TEST_P(ChangesTest, PresentingTheRecordedChangesShowsTheScreen) {
    const Mode mode = GetParam();
    constexpr int kW = 160, kH = 120;
    HDC dc = MakeScreen(kW, kH, mode.depth);
    Surface& s = Screen();
    s.recordMoves = mode.moves;
    s.compareCopies = mode.compared;
    Shown shown{s.pixels, mode.coloured};
    g_hookShown = mode.fromHook ? &shown : nullptr;
    platform::gdi::SetScreenChangeHook([](Surface& screen, const RECT&) {
        if (g_hookShown && g_hookRandom() % 3 == 0) g_hookShown->Present(screen);
    });
    // A memory bitmap of stripes to blit from.
    HDC memory = CreateCompatibleDC(dc);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, 40, 30);
    HGDIOBJ oldBitmap = SelectObject(memory, bitmap);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) SetPixel(memory, x, y, RGB(x * 6, y * 8, (x ^ y) * 4));

    std::mt19937 random(mode.depth * 10 + mode.moves + 2 * mode.fromHook + 4 * mode.coloured + 8 * mode.compared);
    auto any = [&](int lo, int hi) { return lo + static_cast<int>(random() % static_cast<unsigned>(hi - lo + 1)); };
    auto colour = [&] { return RGB(any(0, 255), any(0, 255), any(0, 255)); };
    const int styles[] = {PS_SOLID, PS_SOLID, PS_DASH, PS_DOT, PS_DASHDOT};
    const int rops[] = {R2_COPYPEN, R2_COPYPEN, R2_XORPEN, R2_NOT, R2_MERGEPEN, R2_MASKNOTPEN};
    const DWORD blits[] = {SRCCOPY, SRCPAINT, SRCINVERT, SRCAND, NOTSRCCOPY};
    for (int round = 0; round < 400; ++round) {
        // Now and then a window in the way.
        SelectClipRgn(dc, 0);
        if (any(0, 3) == 0) ExcludeClipRect(dc, any(0, kW), any(0, kH), any(0, kW), any(0, kH));
        HPEN pen = CreatePen(styles[any(0, 4)], any(0, 5) == 0 ? any(2, 9) : 1, colour());
        HGDIOBJ oldPen = SelectObject(dc, pen);
        HBRUSH brush = CreateSolidBrush(colour());
        HGDIOBJ oldBrush = SelectObject(dc, any(0, 2) == 0 ? GetStockObject(NULL_BRUSH) : brush);
        SetROP2(dc, rops[any(0, 5)]);
        SetBkMode(dc, any(0, 1) ? OPAQUE : TRANSPARENT);
        SetBkColor(dc, colour());
        const int x = any(-20, kW + 20), y = any(-20, kH + 20);
        switch (any(0, 8)) {
            case 0:
            case 1: {
                MoveTo(dc, x, y);
                // Long slanted lines most of all, past the edges too.
                for (int k = any(1, 4); k > 0; --k) LineTo(dc, any(-40, kW + 40), any(-40, kH + 40));
                break;
            }
            case 2: Rectangle(dc, x, y, x + any(-30, 60), y + any(-30, 60)); break;
            case 3: Ellipse(dc, x, y, x + any(1, 60), y + any(1, 40)); break;
            case 4: {
                POINT points[6];
                const int count = any(3, 6);
                for (int k = 0; k < count; ++k) points[k] = {any(-10, kW + 10), any(-10, kH + 10)};
                if (any(0, 1))
                    Polygon(dc, points, count);
                else
                    Polyline(dc, points, count);
                break;
            }
            case 5: BitBlt(dc, x, y, any(1, 40), any(1, 30), memory, any(-5, 20), any(-5, 15), blits[any(0, 4)]); break;
            case 6: {
                // A scroll of all of it (a move) or of a part.
                RECT area = any(0, 2) ? RECT{0, 0, kW, kH} : RECT{x, y, x + any(5, 80), y + any(5, 60)};
                if (any(0, 1))
                    ScrollDC(dc, any(-6, 6), 0, &area, &area, 0, nullptr);
                else
                    ScrollDC(dc, 0, any(-20, 20), &area, &area, 0, nullptr);
                break;
            }
            case 7: BitBlt(dc, x, y, any(1, 50), any(1, 50), dc, any(0, kW), any(0, kH), SRCCOPY); break;
            default: SetPixel(dc, x, y, colour()); break;
        }
        SelectObject(dc, oldBrush);
        SelectObject(dc, oldPen);
        DeleteObject(brush);
        DeleteObject(pen);
        if (any(0, 3) == 0) {
            shown.Present(s);
            ASSERT_EQ(shown.pixels, std::vector<uint32_t>(s.pixels)) << "round " << round;
        }
    }
    shown.Present(s);
    EXPECT_EQ(shown.pixels, std::vector<uint32_t>(s.pixels));
    g_hookShown = nullptr;
    platform::gdi::SetScreenChangeHook(nullptr);
    SelectObject(memory, oldBitmap);
    DeleteObject(bitmap);
    DeleteDC(memory);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, ChangesTest,
    ::testing::Values(Mode{"true_colour", 24, false, false, false, false}, Mode{"moves", 24, true, false, false, false},
                      Mode{"moves_presented_while_drawing", 24, true, true, false, false},
                      Mode{"palette_presented_while_drawing", 8, false, true, false, false},
                      Mode{"mono_moves", 1, true, false, false, false},
                      Mode{"copies_compared", 24, false, false, false, true},
                      Mode{"lines_in_their_colours", 24, false, false, true, true},
                      Mode{"lines_in_their_colours_moves_while_drawing", 24, true, true, true, true},
                      Mode{"lines_in_their_colours_palette", 8, true, false, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace gditest
