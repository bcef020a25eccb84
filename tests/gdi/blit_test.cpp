// blit_test.cpp - BitBlt, StretchBlt, PatBlt and ScrollDC: raster
// operations, depth conversion, clipping and overlapping moves.
#include <functional>
#include <initializer_list>
#include <random>
#include <utility>

#include "gdi_fixture.h"

namespace gditest {
namespace {

using Rows = std::vector<std::string>;
using platform::gdi::Screen;

// Draws a tiny picture straight into the screen surface, makes a GDI call and compares the pixels
// afterwards with letters or computed values. Paint sets the picture without going through GDI,
// and ScreenPicture reads it back in the same letters; MemoryPicture supplies one-colour sources.
// Both need MakeScreen first, because it installs the host whose surface they use. Surface pixels
// are 0xRRGGBB, so RGB(0x5A, 0xC3, 0x0F) appears there as 0x5AC30F.
void Paint(const Rows& rows) {
    auto& s = Screen();
    // The loops take their limits from the screen, so rows must have at least that many strings
    // and characters; a smaller picture would be read out of range.
    for (int y = 0; y < s.height; ++y)
        for (int x = 0; x < s.width; ++x) {
            char c = rows[y][x];
            s.Row(y)[x] = c == '#'   ? 0u
                          : c == 'r' ? 0xFF0000u
                          : c == 'g' ? 0x00FF00u
                          : c == 'b' ? 0x0000FFu
                                     : 0xFFFFFFu;
        }
}

// A memory DC holding a w x h bitmap of the screen's format filled with
// one colour.
struct MemoryPicture {
    HDC dc = 0;
    HBITMAP bitmap = 0;
    HGDIOBJ old = 0;
    MemoryPicture(HDC screen, int w, int h, COLORREF colour) {
        dc = CreateCompatibleDC(screen);
        // Made to match the screen and not dc: a fresh memory DC holds a monochrome bitmap, so a
        // bitmap compatible with it would lose the colour.
        bitmap = CreateCompatibleBitmap(screen, w, h);
        old = SelectObject(dc, bitmap);
        HBRUSH brush = CreateSolidBrush(colour);
        RECT r{0, 0, w, h};
        FillRect(dc, &r, brush);
        DeleteObject(brush);
    }
    ~MemoryPicture() {
        // The bitmap must leave the DC before it is deleted, as GDI objects may not be deleted
        // while selected.
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
};

TEST_F(GdiTest, SrcCopyAndSrcPaint) {
    HDC screen = MakeScreen(4, 2);
    MemoryPicture blue(screen, 2, 2, kBlue);
    Paint({"rr..", "rr.."});
    EXPECT_TRUE(BitBlt(screen, 2, 0, 2, 2, blue.dc, 0, 0, SRCCOPY));
    EXPECT_EQ(ScreenPicture(), (Rows{"rrbb", "rrbb"}));
    // OR: red | blue is magenta.
    EXPECT_TRUE(BitBlt(screen, 0, 0, 2, 1, blue.dc, 0, 0, SRCPAINT));
    // 0xFF0000 | 0x0000FF. A picture would show just '?' for magenta, so the number itself is
    // compared.
    EXPECT_EQ(Pixel(0, 0), 0xFF00FFu);
    EXPECT_EQ(Pixel(0, 1), 0xFF0000u);
}

TEST_F(GdiTest, MonochromeToColourUsesTextAndBackgroundColours) {
    HDC screen = MakeScreen(4, 1);
    // The top bit is the leftmost pixel, and the second byte pads the row to 16 bits.
    const uint8_t bits[2] = {0xA0, 0x00};  // 1 0 1 0
    HBITMAP mono = CreateBitmap(4, 1, 1, 1, bits);
    HDC mem = CreateCompatibleDC(screen);
    HGDIOBJ old = SelectObject(mem, mono);
    SetTextColor(screen, kRed);
    SetBkColor(screen, kBlue);
    BitBlt(screen, 0, 0, 4, 1, mem, 0, 0, SRCCOPY);
    // 1 bits take the background colour, 0 bits the text colour.
    EXPECT_EQ(ScreenPicture(), (Rows{"brbr"}));
    SelectObject(mem, old);
    DeleteObject(mono);
    DeleteDC(mem);
}

TEST_F(GdiTest, ColourToMonochromeMatchesTheSourceBackground) {
    HDC screen = MakeScreen(4, 1);
    Paint({"rbr."});
    HDC mem = CreateCompatibleDC(screen);
    // Compatible with a memory DC means monochrome.
    HBITMAP mono = CreateCompatibleBitmap(mem, 4, 1);
    HGDIOBJ old = SelectObject(mem, mono);
    // Going to monochrome, the colour to match is set on the source DC, not on the destination. In
    // "rbr." the reds at x 0 and 2 turn white; blue turns black, and so does white, since neither
    // equals red.
    SetBkColor(screen, kRed);
    BitBlt(mem, 0, 0, 4, 1, screen, 0, 0, SRCCOPY);
    // Pixels equal to the source's background colour become white.
    std::string row;
    for (int x = 0; x < 4; ++x) row += Letter(platform::gdi::PixelFromColour(GetPixel(mem, x, 0)));
    EXPECT_EQ(row, ".#.#");
    SelectObject(mem, old);
    DeleteObject(mono);
    DeleteDC(mem);
}

TEST_F(GdiTest, BlitClippedToAnEllipticRegion) {
    HDC screen = MakeScreen(9, 7);
    MemoryPicture red(screen, 9, 7, kRed);
    // The box spans x 1..7, so columns 0 and 8 lie wholly outside and must stay white.
    HRGN disc = CreateEllipticRgn(1, 0, 8, 7);
    EXPECT_EQ(SelectClipRgn(screen, disc), COMPLEXREGION);
    // The clip is a copy: deleting the region changes nothing.
    EXPECT_TRUE(DeleteObject(disc));
    BitBlt(screen, 0, 0, 9, 7, red.dc, 0, 0, SRCCOPY);
    HRGN check = CreateEllipticRgn(1, 0, 8, 7);
    // Comparing two truth values checks both sides: a pixel inside must be red and one outside
    // must not.
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 9; ++x) EXPECT_EQ(Pixel(x, y) == 0xFF0000u, PtInRegion(check, x, y) != 0) << x << "," << y;
    DeleteObject(check);
    EXPECT_EQ(SelectClipRgn(screen, 0), SIMPLEREGION);
}

TEST_F(GdiTest, FillOperations) {
    struct Case {
        DWORD rop;
        uint32_t expected;
    };
    // Destination 0x336699, brush red.
    const Case cases[] = {{BLACKNESS, 0x000000u},
                          {WHITENESS, 0xFFFFFFu},
                          {PATCOPY, 0xFF0000u},
                          {DSTINVERT, 0xCC9966u},
                          {PATINVERT, 0xCC6699u}};
    HDC screen = MakeScreen(1, 1);
    HBRUSH red = CreateSolidBrush(kRed);
    SelectObject(screen, red);
    for (const Case& c : cases) {
        // Each operation starts from the same pixel, since the one before has overwritten it.
        // PATINVERT then gives 0x336699 ^ 0xFF0000 = 0xCC6699.
        Screen().Row(0)[0] = 0x336699u;
        EXPECT_TRUE(PatBlt(screen, 0, 0, 1, 1, c.rop));
        EXPECT_EQ(Pixel(0, 0), c.expected) << std::hex << c.rop;
    }
    // PatBlt takes no source.
    EXPECT_FALSE(PatBlt(screen, 0, 0, 1, 1, SRCCOPY));
    SelectObject(screen, GetStockObject(WHITE_BRUSH));
    DeleteObject(red);
}

TEST_F(GdiTest, TernaryOperationsWithSource) {
    struct Case {
        DWORD rop;
        uint32_t (*expected)(uint32_t p, uint32_t s, uint32_t d);
    };
    // SRCERASE, for instance, gives 0x5AC30F & ~0x3366CC = 0x488103.
    const Case cases[] = {
        {SRCCOPY, [](uint32_t, uint32_t s, uint32_t) { return s; }},
        {SRCPAINT, [](uint32_t, uint32_t s, uint32_t d) { return s | d; }},
        {SRCAND, [](uint32_t, uint32_t s, uint32_t d) { return s & d; }},
        {SRCINVERT, [](uint32_t, uint32_t s, uint32_t d) { return s ^ d; }},
        {SRCERASE, [](uint32_t, uint32_t s, uint32_t d) { return s & ~d; }},
        {NOTSRCCOPY, [](uint32_t, uint32_t s, uint32_t) { return ~s; }},
        {NOTSRCERASE, [](uint32_t, uint32_t s, uint32_t d) { return ~(s | d); }},
        {MERGECOPY, [](uint32_t p, uint32_t s, uint32_t) { return p & s; }},
        {MERGEPAINT, [](uint32_t, uint32_t s, uint32_t d) { return ~s | d; }},
        {PATPAINT, [](uint32_t p, uint32_t s, uint32_t d) { return p | ~s | d; }},
    };
    HDC screen = MakeScreen(1, 1);
    MemoryPicture source(screen, 1, 1, RGB(0x5A, 0xC3, 0x0F));
    HBRUSH brush = CreateSolidBrush(RGB(0x12, 0x34, 0xF0));
    SelectObject(screen, brush);
    for (const Case& c : cases) {
        const uint32_t d = 0x3366CCu;
        Screen().Row(0)[0] = d;
        BitBlt(screen, 0, 0, 1, 1, source.dc, 0, 0, c.rop);
        // Inverting sets the unused top byte too, so the expected value is cut to 24 bits.
        EXPECT_EQ(Pixel(0, 0), c.expected(0x1234F0u, 0x5AC30Fu, d) & 0xFFFFFFu) << std::hex << c.rop;
    }
    SelectObject(screen, GetStockObject(WHITE_BRUSH));
    DeleteObject(brush);
}

struct ScrollCase {
    const char* name;
    int dx, dy;
    // The whole picture afterwards, including the strip the bits moved away from, which keeps its
    // old pixels.
    Rows expected;
    RECT update;
};

class ScrollTest : public GdiTest, public ::testing::WithParamInterface<ScrollCase> {};

TEST_P(ScrollTest, MovesBitsAndLeavesTheUncoveredArea) {
    const ScrollCase& c = GetParam();
    HDC screen = MakeScreen(4, 4);
    Paint({"r...", ".g..", "..b.", "...#"});
    RECT all{0, 0, 4, 4}, update{};
    EXPECT_TRUE(platform::gdi::ScrollDCPixels(screen, c.dx, c.dy, &all, &all, 0, &update));
    EXPECT_EQ(ScreenPicture(), c.expected);
    EXPECT_EQ(update.left, c.update.left);
    EXPECT_EQ(update.top, c.update.top);
    EXPECT_EQ(update.right, c.update.right);
    EXPECT_EQ(update.bottom, c.update.bottom);
}

// With dx 1 the row "r..." becomes "rr..": x 1 receives the red, x 0 is not erased, and the update
// box runs from x 0 up to but not including 1.
INSTANTIATE_TEST_SUITE_P(Directions, ScrollTest,
                         ::testing::Values(ScrollCase{"right", 1, 0, {"rr..", "..g.", "...b", "...."}, {0, 0, 1, 4}},
                                           ScrollCase{"left", -1, 0, {"....", "g...", ".b..", "..##"}, {3, 0, 4, 4}},
                                           ScrollCase{"down", 0, 1, {"r...", "r...", ".g..", "..b."}, {0, 0, 4, 1}},
                                           ScrollCase{"up", 0, -1, {".g..", "..b.", "...#", "...#"}, {0, 3, 4, 4}}),
                         [](const auto& info) { return std::string(info.param.name); });

// Overlapping moves within one surface must equal a copy taken first.
TEST_F(GdiTest, OverlappingMovesInEveryDirection) {
    const int n = 16;
    HDC screen = MakeScreen(n, n);
    std::mt19937 random(7);
    std::vector<uint32_t> original(static_cast<size_t>(n * n));
    for (uint32_t& p : original) p = random() & 0xFFFFFFu;
    // Offsets up to 3 make the 12-pixel block overlap itself, and at -3 or 3 a blit also reaches
    // one pixel off the screen: 2 - 3 = -1 and 2 + 3 + 12 = 17.
    for (int dy = -3; dy <= 3; ++dy)
        for (int dx = -3; dx <= 3; ++dx) {
            for (bool scroll : {false, true}) {
                Screen().pixels = original;
                if (scroll) {
                    RECT area{2, 2, 14, 14};
                    platform::gdi::ScrollDCPixels(screen, dx, dy, &area, &area, 0, nullptr);
                } else {
                    BitBlt(screen, 2 + dx, 2 + dy, 12, 12, screen, 2, 2, SRCCOPY);
                }
                for (int y = 0; y < n; ++y)
                    for (int x = 0; x < n; ++x) {
                        // Works backwards from the destination: with dx 3 the pixel at x 8 must
                        // hold what was at x 5. Copying from left to right would already have
                        // overwritten x 5 with x 2.
                        int sx = x - dx, sy = y - dy;
                        // A blit writes wherever its target lands, while a scroll writes just
                        // inside its area: with dx 3 a blit fills x 5..15 and a scroll x 5..13.
                        bool moved = sx >= 2 && sx < 14 && sy >= 2 && sy < 14 &&
                                     (!scroll || (x >= 2 && x < 14 && y >= 2 && y < 14));
                        uint32_t want = moved ? original[static_cast<size_t>(sy * n + sx)]
                                              : original[static_cast<size_t>(y * n + x)];
                        ASSERT_EQ(Screen().Row(y)[x], want)
                            << (scroll ? "scroll " : "blit ") << dx << "," << dy << " at " << x << "," << y;
                    }
            }
        }
}

// Moves of the whole screen along one axis shift where its picture starts
// (and now and then copy it to the other end of its room) instead of
// copying it: runs of such moves each way, steps of up to half the screen
// and beyond (which copy), moves along both axes, through ScrollDC and
// BitBlt, with drawing between, must give what a plain copy would.
TEST_F(GdiTest, WholeScreenMovesEqualAPlainCopy) {
    const int w = 40, h = 30;
    HDC screen = MakeScreen(w, h);
    auto& s = Screen();
    std::mt19937 random(5);
    std::vector<uint32_t> model(static_cast<size_t>(w * h));
    for (uint32_t& p : model) p = random() & 0xFFFFFFu;
    s.pixels = model;
    auto move = [&](int dx, int dy, bool scroll) {
        if (scroll) {
            RECT all{0, 0, w, h};
            platform::gdi::ScrollDCPixels(screen, dx, dy, &all, &all, 0, nullptr);
        } else {
            BitBlt(screen, dx, dy, w, h, screen, 0, 0, SRCCOPY);
        }
        const std::vector<uint32_t> before = model;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (x - dx >= 0 && x - dx < w && y - dy >= 0 && y - dy < h)
                    model[static_cast<size_t>(y * w + x)] = before[static_cast<size_t>((y - dy) * w + x - dx)];
        for (int k = 0; k < 3; ++k) {
            const int x = static_cast<int>(random() % w), y = static_cast<int>(random() % h);
            const uint32_t p = random() & 0xFFFFFFu;
            s.Row(y)[x] = p;
            model[static_cast<size_t>(y * w + x)] = p;
        }
    };
    struct Run {
        int dx, dy, count;
    };
    for (const Run& run : {Run{0, 3, 40}, Run{0, -5, 40}, Run{7, 0, 40}, Run{-13, 0, 40}, Run{20, 0, 3}, Run{0, 15, 3},
                           Run{0, -16, 3}, Run{-21, 0, 3}, Run{2, 1, 3}, Run{0, 1, 1}}) {
        for (int i = 0; i < run.count; ++i) {
            move(run.dx, run.dy, i % 2 == 0);
            ASSERT_EQ(s.pixels, model) << "moving " << run.dx << "," << run.dy << ", step " << i;
        }
    }
    for (int i = 0; i < 300; ++i) {
        const int step = static_cast<int>(random() % 31) - 15;
        random() % 2 ? move(step, 0, random() % 2) : move(0, step, random() % 2);
        ASSERT_EQ(s.pixels, model) << "random move " << i;
    }
}

TEST_F(GdiTest, ScrollOfACoveredWindowMovesOnlyVisibleBits) {
    MakeScreen(6, 1);
    Paint({"rgb#.."});
    // The window covers x 0..5 but x 1 is hidden by another window.
    platform::gdi::Region visible =
        platform::gdi::Region(RECT{0, 0, 6, 1}).Subtract(platform::gdi::Region(RECT{1, 0, 2, 1}));
    HDC dc = platform::gdi::CreateWindowDC(0, {0, 0}, visible);
    HRGN update = CreateRectRgn(0, 0, 0, 0);
    // Here x 2 takes red from x 0, x 4 takes blue from x 2 and x 5 takes black from x 3.
    platform::gdi::ScrollDCPixels(dc, 2, 0, nullptr, nullptr, update, nullptr);
    // Hidden x 1 is not written; x 3 would get hidden x 1's bits, so it is
    // left as it was and reported for repainting with the uncovered x 0..1.
    EXPECT_EQ(ScreenPicture(), (Rows{"rgr#b#"}));
    EXPECT_TRUE(PtInRegion(update, 0, 0));
    EXPECT_TRUE(PtInRegion(update, 3, 0));
    EXPECT_FALSE(PtInRegion(update, 4, 0));
    DeleteObject(update);
    platform::gdi::DeleteWindowDC(dc);
}

TEST_F(GdiTest, StretchBltEnlargesAndMirrors) {
    HDC screen = MakeScreen(4, 2);
    Paint({"rb..", "...."});
    // Twice as wide from the top-left pair, then mirrored.
    StretchBlt(screen, 0, 1, 4, 1, screen, 0, 0, 2, 1, SRCCOPY);
    EXPECT_EQ(ScreenPicture()[1], "rrbb");
    // A width of -4 from x 4 covers x 3 down to 0, so source x 0, the red one, lands at x 3 and 2.
    StretchBlt(screen, 4, 1, -4, 1, screen, 0, 0, 2, 1, SRCCOPY);
    EXPECT_EQ(ScreenPicture()[1], "bbrr");
}

TEST_F(GdiTest, BlitFailsOnBadHandlesAndClipsToTheSource) {
    HDC screen = MakeScreen(4, 1);
    EXPECT_FALSE(BitBlt(screen, 0, 0, 1, 1, 0x7777, 0, 0, SRCCOPY));
    EXPECT_FALSE(BitBlt(0x7777, 0, 0, 1, 1, screen, 0, 0, SRCCOPY));
    // A source area partly outside its bitmap copies only what exists.
    MemoryPicture red(screen, 2, 1, kRed);
    // Source x runs from -1 to 2 but the bitmap has just x 0 and 1, so screen x 0 and 3 stay white
    // and the call still succeeds.
    EXPECT_TRUE(BitBlt(screen, 0, 0, 4, 1, red.dc, -1, 0, SRCCOPY));
    EXPECT_EQ(ScreenPicture(), (Rows{".rr."}));
}

// What a host that copies inside its display sees: applying the recorded
// moves in order to what it showed, then the dirty rectangles, gives the
// screen, for any mix of scrolls and drawing; without recordMoves every
// scroll is a dirty rectangle, as for every other host.
TEST_F(GdiTest, LargeScrollsAreMovesForAHostThatCopiesThemItself) {
    HDC screen = MakeScreen(64, 48);
    auto& s = Screen();
    std::vector<uint32_t> shown = s.pixels;
    auto present = [&] {
        for (const platform::gdi::Surface::Move& m : s.moves) {
            const std::vector<uint32_t> before = shown;
            for (int y = m.to.top; y < m.to.bottom; ++y)
                for (int x = m.to.left; x < m.to.right; ++x)
                    shown[static_cast<size_t>(y) * 64 + x] = before[static_cast<size_t>(y - m.dy) * 64 + x - m.dx];
        }
        for (const RECT& r : s.Dirty())
            for (int y = r.top; y < r.bottom; ++y)
                for (int x = r.left; x < r.right; ++x) shown[static_cast<size_t>(y) * 64 + x] = s.Row(y)[x];
        s.ClearDirty();
    };
    std::mt19937 random(7);
    // A host presenting while the program draws does so from the screen's
    // change hook, at any change: at random ones here.
    static std::function<void()>* hookPresent = nullptr;
    static std::mt19937 hookRandom(11);
    std::function<void()> presentFromHook = present;
    platform::gdi::SetScreenChangeHook([](platform::gdi::Surface&, const RECT&) {
        if (hookPresent && hookRandom() % 2) (*hookPresent)();
    });
    for (auto [record, fromHook] :
         std::initializer_list<std::pair<bool, bool>>{{false, false}, {true, false}, {true, true}}) {
        s.recordMoves = record;
        hookPresent = fromHook ? &presentFromHook : nullptr;
        for (int round = 0; round < 200; ++round) {
            // A few things drawn, a scroll (large or small), more drawn;
            // presented now and then, so that several moves wait at once.
            for (int k = 0; k < 3; ++k) {
                int x = static_cast<int>(random() % 60), y = static_cast<int>(random() % 44);
                platform::gdi::FillScreenRect(RECT{x, y, x + 4, y + 4}, RGB(random() % 256, random() % 256, 0));
            }
            int dx = static_cast<int>(random() % 9) - 4, dy = static_cast<int>(random() % 17) - 8;
            RECT area = random() % 4 ? RECT{0, 0, 64, 48} : RECT{0, 0, 20, 20};
            platform::gdi::ScrollDCPixels(screen, dx, dy, &area, &area, 0, nullptr);
            if (!record) {
                EXPECT_TRUE(s.moves.empty());
            }
            if (random() % 3 == 0) present();
        }
        present();
        hookPresent = nullptr;
        ASSERT_EQ(shown, s.pixels) << (record ? "with moves" : "without")
                                   << (fromHook ? ", presented while drawing" : "");
    }
    platform::gdi::SetScreenChangeHook(nullptr);
    // One scroll of the whole screen is one move, and only what was dirty
    // is marked again where it went (the strip that came in is the
    // program's to paint).
    s.ClearDirty();
    platform::gdi::FillScreenRect(RECT{10, 10, 20, 20}, kRed);
    RECT all{0, 0, 64, 48};
    platform::gdi::ScrollDCPixels(screen, 0, -8, &all, &all, 0, nullptr);
    ASSERT_EQ(s.moves.size(), 1u);
    EXPECT_EQ(s.moves[0].to.bottom, 40);
    EXPECT_EQ(s.moves[0].dy, -8);
    RECT d = s.DirtyBounds();
    EXPECT_EQ(d.top, 0);
    EXPECT_EQ(d.bottom, 40);
    int64_t dirt = 0;
    for (const RECT& r : s.Dirty()) dirt += int64_t{r.right - r.left} * (r.bottom - r.top);
    EXPECT_LE(dirt, 2 * 10 * 10 + 2048);
    // A full list of moves takes the next as a dirty rectangle.
    for (size_t k = 1; k < platform::gdi::kMaxMoves + 3; ++k)
        platform::gdi::ScrollDCPixels(screen, 0, -1, &all, &all, 0, nullptr);
    EXPECT_EQ(s.moves.size(), platform::gdi::kMaxMoves);
}

}  // namespace
}  // namespace gditest
