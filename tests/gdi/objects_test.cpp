// objects_test.cpp - the object rules: handles checked by kind and age,
// selection and deletion, stock objects, live counts, the DC state stack,
// fault injection and the call trace.
#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>

#include "gdi_fixture.h"

namespace gditest {
namespace {

// Runs the same checks on a window DC and on a memory DC made from it. The default pen, brush and
// font are learnt by replacing them, since SelectObject returns the object it displaces.
TEST_F(GdiTest, NewDCHasTheClassicDefaults) {
    HDC screen = MakeScreen(4, 4);
    for (HDC dc : {screen, CreateCompatibleDC(screen)}) {
        EXPECT_EQ(GetBkColor(dc), kWhite);
        EXPECT_EQ(GetBkMode(dc), OPAQUE);
        EXPECT_EQ(GetTextColor(dc), kBlack);
        EXPECT_EQ(GetROP2(dc), R2_COPYPEN);
        EXPECT_EQ(GetPolyFillMode(dc), ALTERNATE);
        EXPECT_EQ(GetCurrentPosition(dc), 0u);
        HPEN pen = CreatePen(PS_SOLID, 1, kRed);
        EXPECT_EQ(SelectObject(dc, pen), GetStockObject(BLACK_PEN));
        // Getting the red pen back shows that the previous selection took effect. Putting the
        // stock pen in its place also frees the red one for DeleteObject below, which refuses a
        // selected object.
        EXPECT_EQ(SelectObject(dc, GetStockObject(BLACK_PEN)), pen);
        EXPECT_EQ(SelectObject(dc, GetStockObject(BLACK_BRUSH)), GetStockObject(WHITE_BRUSH));
        EXPECT_EQ(SelectObject(dc, GetStockObject(SYSTEM_FONT)), GetStockObject(SYSTEM_FONT));
        DeleteObject(pen);
    }
}

// The order of the selections matters here: the bitmap has to leave the first memory DC before the
// second may take it, and leave the second before it can be deleted.
TEST_F(GdiTest, MemoryDCStartsWithAOneByOneMonochromeBitmap) {
    HDC screen = MakeScreen(4, 4);
    HDC mem = CreateCompatibleDC(screen);
    HBITMAP mine = CreateCompatibleBitmap(screen, 3, 3);
    HGDIOBJ initial = SelectObject(mem, mine);
    BITMAP bm{};
    ASSERT_NE(initial, 0);
    GetObject(initial, sizeof bm, &bm);
    EXPECT_EQ(bm.bmWidth, 1);
    EXPECT_EQ(bm.bmHeight, 1);
    EXPECT_EQ(bm.bmBitsPixel, 1);
    // A bitmap selected into one DC cannot go into another, nor be deleted.
    HDC other = CreateCompatibleDC(screen);
    EXPECT_EQ(SelectObject(other, mine), 0);
    EXPECT_FALSE(DeleteObject(mine));
    EXPECT_EQ(SelectObject(mem, initial), mine);
    // The second DC hands back the same handle that the first one started with, so the one-by-one
    // bitmap is shared between memory DCs and is exempt from the one-DC rule that holds for
    // created bitmaps.
    EXPECT_EQ(SelectObject(other, mine), initial);
    SelectObject(other, initial);
    EXPECT_TRUE(DeleteObject(mine));
    DeleteDC(other);
    DeleteDC(mem);
    // Window DCs take no bitmap.
    EXPECT_EQ(SelectObject(screen, initial), 0);
}

// DeleteObject fails while a DC holds the object and leaves it usable. Once stock objects have
// taken their places, the same two calls succeed.
TEST_F(GdiTest, SelectedObjectsAreNotDeleted) {
    HDC screen = MakeScreen(4, 4);
    HPEN pen = CreatePen(PS_SOLID, 1, kRed);
    HBRUSH brush = CreateSolidBrush(kRed);
    SelectObject(screen, pen);
    SelectObject(screen, brush);
    EXPECT_FALSE(DeleteObject(pen));
    EXPECT_FALSE(DeleteObject(brush));
    // The pen still draws.
    MoveTo(screen, 0, 0);
    LineTo(screen, 2, 0);
    // Pixel gives 0xRRGGBB, so red reads as 0xFF0000, while a COLORREF such as kRed keeps red in
    // its low byte.
    EXPECT_EQ(Pixel(0, 0), 0xFF0000u);
    SelectObject(screen, GetStockObject(BLACK_PEN));
    SelectObject(screen, GetStockObject(WHITE_BRUSH));
    EXPECT_TRUE(DeleteObject(pen));
    EXPECT_TRUE(DeleteObject(brush));
}

TEST_F(GdiTest, StockObjectsSurviveDeletion) {
    MakeScreen(4, 4);
    HGDIOBJ black = GetStockObject(BLACK_BRUSH);
    // Deleting a stock object reports success but does nothing: the handle stays the same and
    // GetObject still fills in the brush below.
    EXPECT_TRUE(DeleteObject(black));
    EXPECT_EQ(GetStockObject(BLACK_BRUSH), black);
    LOGBRUSH lb{};
    EXPECT_EQ(GetObject(black, sizeof lb, &lb), static_cast<int>(sizeof lb));
    EXPECT_EQ(lb.lbColor, kBlack);
    // The stock numbering has a gap at 9, between NULL_PEN at 8 and OEM_FIXED_FONT at 10, and 99
    // lies past its end. Both give 0.
    EXPECT_EQ(GetStockObject(9), 0);
    EXPECT_EQ(GetStockObject(99), 0);
    // Stock objects are not the program's.
    EXPECT_EQ(platform::LiveCount(platform::Kind::Brush), 0);
}

TEST_F(GdiTest, BadStaleAndWrongKindHandlesFail) {
    HDC screen = MakeScreen(4, 4);
    HPEN stale = CreatePen(PS_SOLID, 1, kRed);
    ASSERT_TRUE(DeleteObject(stale));
    // Created after the pen was deleted, so that a live object exists which the stale handle must
    // not be taken for. It also serves as the wrong kind of handle in the table.
    HBRUSH brush = CreateSolidBrush(kRed);
    const HANDLE bad = 0x4321;
    // Each row turns its call's own failure value, be it 0, FALSE, ERROR or CLR_INVALID, into
    // true. The lambdas capture the handles by reference, so those must outlive the loop.
    struct Case {
        const char* what;
        std::function<bool()> fails;
    };
    const Case cases[] = {
        {"select stale", [&] { return SelectObject(screen, stale) == 0; }},
        {"select a DC", [&] { return SelectObject(screen, screen) == 0; }},
        {"select into a pen", [&] { return SelectObject(brush, brush) == 0; }},
        {"delete stale", [&] { return !DeleteObject(stale); }},
        {"delete a DC", [&] { return !DeleteObject(screen); }},
        {"delete bad", [&] { return !DeleteObject(bad); }},
        {"draw on a brush", [&] { return !LineTo(brush, 1, 1); }},
        {"draw on bad", [&] { return !Rectangle(bad, 0, 0, 2, 2); }},
        {"blit from a brush", [&] { return !BitBlt(screen, 0, 0, 1, 1, brush, 0, 0, SRCCOPY); }},
        {"pixel on 0", [&] { return SetPixel(0, 0, 0, kRed) == CLR_INVALID; }},
        {"object of stale", [&] { return GetObject(stale, 16, nullptr) == 0; }},
        {"clip with a brush", [&] { return SelectClipRgn(screen, brush) == ERROR; }},
        {"fill with a pen",
         [&] {
             RECT r{0, 0, 1, 1};
             return FillRect(screen, &r, stale) == 0;
         }},
        {"caps of bad", [&] { return GetDeviceCaps(bad, HORZRES) == 0; }},
        {"delete window DC", [&] { return !DeleteDC(screen); }},
        {"compatible DC of bad", [&] { return CreateCompatibleDC(bad) == 0; }},
        {"region of a brush", [&] { return OffsetRgn(brush, 1, 1) == ERROR; }},
    };
    for (const Case& c : cases) EXPECT_TRUE(c.fails()) << c.what;
    // Nothing was drawn by the failed calls.
    for (const std::string& row : ScreenPicture()) EXPECT_EQ(row, "....");
    DeleteObject(brush);
}

TEST_F(GdiTest, LiveCountsReturnToZero) {
    HDC screen = MakeScreen(8, 8);
    // Taken after the screen DC exists, so the difference counts just what this test creates.
    int before = platform::LiveCount();
    HDC mem = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 4, 4);
    HPEN pen = CreatePen(PS_DASH, 1, kBlue);
    HBRUSH brush = CreateSolidBrush(kGreen);
    HRGN region = CreateEllipticRgn(0, 0, 4, 4);
    LOGFONT lf{};
    HFONT font = CreateFontIndirect(&lf);
    HGDIOBJ oldBitmap = SelectObject(mem, bitmap);
    HGDIOBJ oldPen = SelectObject(mem, pen);
    HGDIOBJ oldBrush = SelectObject(mem, brush);
    HGDIOBJ oldFont = SelectObject(mem, font);
    // Six are the memory DC, bitmap, pen, brush, region and font. Selecting them adds nothing to
    // the count.
    EXPECT_EQ(platform::LiveCount() - before, 6);
    Ellipse(mem, 0, 0, 4, 4);
    // The original objects go back first, because the deletions below would fail on anything still
    // selected.
    SelectObject(mem, oldBitmap);
    SelectObject(mem, oldPen);
    SelectObject(mem, oldBrush);
    SelectObject(mem, oldFont);
    for (HGDIOBJ o : {static_cast<HGDIOBJ>(bitmap), pen, brush, region, font}) EXPECT_TRUE(DeleteObject(o));
    EXPECT_TRUE(DeleteDC(mem));
    EXPECT_EQ(platform::LiveCount(), before) << platform::LiveReport();
}

TEST_F(GdiTest, DeletingADCReleasesItsSelections) {
    HDC screen = MakeScreen(4, 4);
    HDC mem = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 2, 2);
    HPEN pen = CreatePen(PS_SOLID, 3, kRed);
    SelectObject(mem, bitmap);
    SelectObject(mem, pen);
    DeleteDC(mem);
    // With the DC gone its objects can be deleted and selected again.
    HDC again = CreateCompatibleDC(screen);
    // A result of 0 would mean that the bitmap still counted as selected in the deleted DC.
    EXPECT_NE(SelectObject(again, bitmap), 0);
    DeleteDC(again);
    EXPECT_TRUE(DeleteObject(bitmap));
    EXPECT_TRUE(DeleteObject(pen));
}

// SaveDC returns the new depth. Level 1 holds red without a clip, level 2 holds blue with a
// one-pixel clip, and the green background is never saved.
TEST_F(GdiTest, SaveDCAndRestoreDCKeepAStack) {
    HDC dc = MakeScreen(4, 4);
    SetBkColor(dc, kRed);
    EXPECT_EQ(SaveDC(dc), 1);
    SetBkColor(dc, kBlue);
    IntersectClipRect(dc, 0, 0, 1, 1);
    EXPECT_EQ(SaveDC(dc), 2);
    SetBkColor(dc, kGreen);
    // Dropping the clip here lets the box width of 1 after the restore prove that the clip is
    // saved along with the colours.
    SelectClipRgn(dc, 0);
    EXPECT_TRUE(RestoreDC(dc, -1));
    EXPECT_EQ(GetBkColor(dc), kBlue);
    RECT box;
    GetClipBox(dc, &box);
    EXPECT_EQ(box.right, 1);
    // A positive number names a level, where -1 means the latest one. Going back to level 1
    // empties the stack, so both further restores fail.
    EXPECT_TRUE(RestoreDC(dc, 1));
    EXPECT_EQ(GetBkColor(dc), kRed);
    GetClipBox(dc, &box);
    EXPECT_EQ(box.right, 4);
    EXPECT_FALSE(RestoreDC(dc, 1));
    EXPECT_FALSE(RestoreDC(dc, -1));
    // An object deleted while only a saved state held it is not restored.
    HPEN pen = CreatePen(PS_SOLID, 1, kRed);
    SelectObject(dc, pen);
    SaveDC(dc);
    SelectObject(dc, GetStockObject(WHITE_PEN));
    // A saved state does not count as a selection, so the deletion succeeds. The restore then
    // keeps the current white pen, which the last SelectObject returns.
    EXPECT_TRUE(DeleteObject(pen));
    EXPECT_TRUE(RestoreDC(dc, -1));
    EXPECT_EQ(SelectObject(dc, GetStockObject(BLACK_PEN)), GetStockObject(WHITE_PEN));
}

TEST_F(GdiTest, FaultInjectionMakesCreationCallsFail) {
    HDC screen = MakeScreen(4, 4);
    BITMAPINFOHEADER header{sizeof(BITMAPINFOHEADER), 2, 2, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    LOGFONT lf{};
    struct Case {
        const char* name;
        std::function<HANDLE()> make;
    };
    const Case cases[] = {
        {"CreatePen", [] { return CreatePen(PS_SOLID, 1, 0); }},
        {"CreateSolidBrush", [] { return CreateSolidBrush(0); }},
        {"CreateCompatibleDC", [&] { return CreateCompatibleDC(screen); }},
        {"CreateCompatibleBitmap", [&] { return CreateCompatibleBitmap(screen, 2, 2); }},
        {"CreateBitmap", [] { return CreateBitmap(2, 2, 1, 1, nullptr); }},
        {"CreateDIBitmap", [&] { return CreateDIBitmap(screen, &header, 0, nullptr, nullptr, 0); }},
        {"CreateRectRgn", [] { return CreateRectRgn(0, 0, 1, 1); }},
        {"CreateEllipticRgn", [] { return CreateEllipticRgn(0, 0, 4, 4); }},
        {"CreateFont", [] { return CreateFont(12, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, "Helv"); }},
        {"CreateFontIndirect", [&] { return CreateFontIndirect(&lf); }},
    };
    for (const Case& c : cases) {
        std::string error;
        // The suffix @2 makes the second call fail while the first and third work. Arming anew for
        // each row starts the count again.
        ASSERT_TRUE(platform::ArmFaults(std::string(c.name) + "@2", &error)) << error;
        HANDLE first = c.make();
        HANDLE second = c.make();
        HANDLE third = c.make();
        EXPECT_NE(first, 0) << c.name;
        EXPECT_EQ(second, 0) << c.name;
        EXPECT_NE(third, 0) << c.name;
        platform::ResetFaults();
        for (HANDLE h : {first, third}) {
            // DeleteObject refuses a DC, so the kind decides which call frees the handle.
            if (platform::KindOf(h) == platform::Kind::DC)
                DeleteDC(h);
            else
                DeleteObject(h);
        }
    }
    EXPECT_EQ(platform::LiveCount(), 1) << platform::LiveReport();  // the screen DC
    // Drawing calls that can fail fail on demand too, drawing nothing.
    std::string error;
    // Names without a number fail from their first call. BLACKNESS would have turned the pixel
    // black, so white below shows that nothing was drawn.
    ASSERT_TRUE(platform::ArmFaults("BitBlt,PatBlt,SaveDC", &error));
    EXPECT_FALSE(BitBlt(screen, 0, 0, 4, 4, 0, 0, 0, BLACKNESS));
    EXPECT_FALSE(PatBlt(screen, 0, 0, 4, 4, BLACKNESS));
    EXPECT_EQ(SaveDC(screen), 0);
    EXPECT_EQ(Pixel(0, 0), 0xFFFFFFu);
}

TEST_F(GdiTest, CallsAreTraced) {
    HDC screen = MakeScreen(4, 4);
    std::string path = ::testing::TempDir() + "gdi_trace.txt";
    ASSERT_TRUE(platform::trace::Open(path, false));
    HPEN pen = CreatePen(PS_DOT, 1, RGB(255, 0, 16));
    SelectObject(screen, pen);
    RECT r{0, 0, 2, 2};
    ExtTextOut(screen, 0, 0, ETO_OPAQUE, &r, nullptr, 0, nullptr);
    SetPixel(screen, 9, 9, kRed);
    // Closed before reading so that the whole text is in the file, and before the clean-up calls
    // so that they are not traced.
    platform::trace::Close();
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    // Object names are asked for instead of written out, so the expected text does not depend on
    // which handles were given out.
    const std::string penName = platform::TraceName(pen);
    const std::string stockName = platform::TraceName(GetStockObject(BLACK_PEN));
    // Styles and options appear as numbers, PS_DOT and ETO_OPAQUE both as 2, and colours as hex
    // with red first, so RGB(255, 0, 16) becomes #ff0010. The pixel at 9,9 is off the 4x4 screen,
    // and its CLR_INVALID is written as -1.
    EXPECT_EQ(text.str(), "CreatePen(2, 1, #ff0010) = " + penName + "\n" + "SelectObject(hdc1, " + penName +
                              ") = " + stockName + "\n" +
                              "ExtTextOut(hdc1, 0, 0, 2, {0,0,2,2}, NULL, 0) = 1\n"
                              "SetPixel(hdc1, 9, 9, #ff0000) = -1\n");
    std::remove(path.c_str());
    SelectObject(screen, GetStockObject(BLACK_PEN));
    DeleteObject(pen);
}

}  // namespace
}  // namespace gditest
