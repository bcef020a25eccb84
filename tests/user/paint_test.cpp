// paint_test.cpp - what windows show on a tiny screen: the first erase with
// the class brush, the desktop coming back, a window DC clipped by a
// topmost window above it, BeginPaint clipped to the update area, saved
// screen bits, the classic frame and caption, and the fills that take a
// system colour for a brush.
#include "user_fixture.h"

#include "gdi/host_screen.h"
#include "gdi/surface.h"
#include "user/user_internal.h"

using namespace usertest;

namespace {

constexpr uint32_t kDesk = 0x008080;  // what the test host's desktop shows
constexpr uint32_t kRed = 0xFF0000, kBlue = 0x0000FF, kBlack = 0x000000, kWhite = 0xFFFFFF;

class PaintTest : public UserTest {
protected:
    PaintTest() : UserTest(16, 12) {}
    uint32_t Pixel(int x, int y) { return platform::gdi::Screen().Row(y)[x] & 0xFFFFFF; }
    // The pixels of one row as a string of letters: D desk, R red, B blue,
    // K black, W white, ? anything else.
    std::string Row(int y) {
        std::string s;
        for (int x = 0; x < platform::gdi::Screen().width; ++x) {
            uint32_t p = Pixel(x, y);
            s += p == kDesk ? 'D' : p == kRed ? 'R' : p == kBlue ? 'B' : p == kBlack ? 'K' : p == kWhite ? 'W' : '?';
        }
        return s;
    }
    HWND MakeWithBrush(const char* name, COLORREF colour, int x, int y, int w, int h, DWORD ex = 0, UINT style = 0) {
        WNDCLASS wc{};
        wc.style = style;
        wc.lpfnWndProc = RecordingProc;
        wc.hbrBackground = colour == CLR_INVALID ? 0 : CreateSolidBrush(colour);
        wc.lpszClassName = name;
        RegisterClass(&wc);
        brushes_.push_back(wc.hbrBackground);
        return CreateWindowEx(ex, name, "", WS_POPUP | WS_VISIBLE, x, y, w, h, 0, 0, 0, nullptr);
    }
    void TearDown() override { UserTest::TearDown(); }
    std::vector<HBRUSH> brushes_;
};

TEST_F(PaintTest, TheFirstEraseFillsWithTheClassBrushAndTheDesktopReturns) {
    HWND w = MakeWithBrush("Red", RGB(255, 0, 0), 2, 2, 6, 4);
    // Rows 2..5 show the window from x 2 to 7; the rest is the desktop.
    EXPECT_EQ(Row(1), "DDDDDDDDDDDDDDDD");
    EXPECT_EQ(Row(2), "DDRRRRRRDDDDDDDD");
    EXPECT_EQ(Row(5), "DDRRRRRRDDDDDDDD");
    EXPECT_EQ(Row(6), "DDDDDDDDDDDDDDDD");
    DestroyWindow(w);
    // The desktop is painted back where the window was.
    EXPECT_EQ(Row(2), "DDDDDDDDDDDDDDDD");
    for (HBRUSH b : brushes_) DeleteObject(b);
}

TEST_F(PaintTest, AWindowDCIsClippedByATopmostWindowAbove) {
    HWND back = MakeWithBrush("None", CLR_INVALID, 0, 0, 16, 12);
    HWND top = MakeWithBrush("Blue", RGB(0, 0, 255), 4, 4, 4, 4, WS_EX_TOPMOST);
    HDC dc = GetDC(back);
    ASSERT_NE(dc, 0);
    PatBlt(dc, 0, 0, 16, 12, BLACKNESS);
    // Black everywhere but under the topmost window, which stays blue.
    EXPECT_EQ(Row(3), "KKKKKKKKKKKKKKKK");
    EXPECT_EQ(Row(4), "KKKKBBBBKKKKKKKK");
    EXPECT_EQ(Row(7), "KKKKBBBBKKKKKKKK");
    // Moved away, the window no longer clips the kept DC there.
    MoveWindow(top, 10, 4, 4, 4, TRUE);
    PatBlt(dc, 0, 0, 16, 12, WHITENESS);
    EXPECT_EQ(Row(4), "WWWWWWWWWWBBBBWW");
    EXPECT_EQ(ReleaseDC(back, dc), 1);
    EXPECT_EQ(ReleaseDC(back, dc), 0);  // a second release finds nothing
    for (HBRUSH b : brushes_) DeleteObject(b);
}

TEST_F(PaintTest, BeginPaintDrawsOnlyInTheUpdateArea) {
    HWND w = MakeWithBrush("None", CLR_INVALID, 0, 0, 16, 12);
    Pump();
    HDC screen = GetDC(w);
    PatBlt(screen, 0, 0, 16, 12, BLACKNESS);
    ReleaseDC(w, screen);
    RECT r{1, 1, 3, 2};
    InvalidateRect(w, &r, FALSE);
    g_handler = [](HWND hwnd, UINT msg, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (msg != WM_PAINT) return std::nullopt;
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        EXPECT_EQ(ps.rcPaint.left, 1);
        EXPECT_EQ(ps.rcPaint.right, 3);
        PatBlt(dc, 0, 0, 16, 12, WHITENESS);
        EndPaint(hwnd, &ps);
        return 0;
    };
    Pump();
    // Only the invalid 2x1 pixels turned white.
    EXPECT_EQ(Row(0), "KKKKKKKKKKKKKKKK");
    EXPECT_EQ(Row(1), "KWWKKKKKKKKKKKKK");
    EXPECT_EQ(Row(2), "KKKKKKKKKKKKKKKK");
    EXPECT_EQ(platform::LiveCount(platform::Kind::DC), 0);
}

TEST_F(PaintTest, SavedBitsComeBackWithoutARepaintBelow) {
    HWND back = MakeWithBrush("Red", RGB(255, 0, 0), 0, 0, 16, 12);
    Pump();
    HWND box = MakeWithBrush("Box", RGB(0, 0, 255), 4, 4, 4, 4, 0, CS_SAVEBITS);
    HDC dc = GetDC(back);
    PatBlt(dc, 0, 0, 16, 12, BLACKNESS);  // drawn around the box only
    ReleaseDC(back, dc);
    g_log.clear();
    DestroyWindow(box);
    // The red that was under the box is put back; the window below is not
    // asked to erase.
    EXPECT_EQ(Row(4), "KKKKRRRRKKKKKKKK");
    EXPECT_EQ(Count("WM_ERASEBKGND"), 0);
    for (HBRUSH b : brushes_) DeleteObject(b);
}

TEST_F(PaintTest, CaptionedWindowsGetTheClassicFrame) {
    RegisterRecordingClass();
    HWND w = CreateWindow("Rec", "", WS_POPUP | WS_VISIBLE | WS_CAPTION, 0, 0, 16, 12 + 0, 0, 0, 0, nullptr);
    (void)w;
    RECT c;
    GetClientRect(w, &c);
    EXPECT_EQ(c.right, 16 - 2);
    EXPECT_EQ(c.bottom, 12 - 2 - platform::user::CaptionHeight() < 0 ? 0 : 12 - 2 - platform::user::CaptionHeight());
    // The outline is black and the caption of the active window dark blue.
    EXPECT_EQ(Pixel(0, 0), kBlack);
    EXPECT_EQ(Pixel(15, 5), kBlack);
    EXPECT_EQ(Pixel(14, 3), 0x000080u);
}

}  // namespace

namespace {

// FillRect, FrameRect and FillRgn take COLOR_x + 1 for the system colour x;
// a value that is neither that nor a brush is refused and paints nothing.
TEST_F(PaintTest, FillsTakeCOLOR_xPlusOneForASystemColour) {
    constexpr HBRUSH kFrameColour = COLOR_WINDOWFRAME + 1;  // black
    constexpr HBRUSH kNeither = COLOR_BTNHIGHLIGHT + 2;
    const struct {
        const char* name;
        int (*fill)(HDC, HBRUSH);
        const char* rows[3];  // rows 1 to 3 after the fill
    } cases[] = {
        {"FillRect",
         [](HDC dc, HBRUSH brush) {
             RECT r{1, 1, 4, 4};
             return FillRect(dc, &r, brush);
         },
         {"WKKKWWWWWWWWWWWW", "WKKKWWWWWWWWWWWW", "WKKKWWWWWWWWWWWW"}},
        {"FrameRect",
         [](HDC dc, HBRUSH brush) {
             RECT r{1, 1, 4, 4};
             return FrameRect(dc, &r, brush);
         },
         {"WKKKWWWWWWWWWWWW", "WKWKWWWWWWWWWWWW", "WKKKWWWWWWWWWWWW"}},
        {"FillRgn",
         [](HDC dc, HBRUSH brush) {
             HRGN region = CreateRectRgn(1, 1, 4, 3);
             int painted = FillRgn(dc, region, brush);
             DeleteObject(region);
             return painted;
         },
         {"WKKKWWWWWWWWWWWW", "WKKKWWWWWWWWWWWW", "WWWWWWWWWWWWWWWW"}},
    };
    HDC dc = GetDC(0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PatBlt(dc, 0, 0, 16, 12, WHITENESS);
        EXPECT_EQ(c.fill(dc, kNeither), 0);
        EXPECT_EQ(Row(2), "WWWWWWWWWWWWWWWW");
        EXPECT_NE(c.fill(dc, kFrameColour), 0);
        for (int y = 1; y <= 3; ++y) EXPECT_EQ(Row(y), c.rows[y - 1]) << "row " << y;
    }
    ReleaseDC(0, dc);
    EXPECT_EQ(platform::LiveCount(), 0);
}

TEST_F(PaintTest, SystemColoursFollowTheScreenDepth) {
    struct Case {
        int depth, index;
        COLORREF want;
    } cases[] = {{24, COLOR_ACTIVECAPTION, RGB(0, 0, 128)},    {4, COLOR_ACTIVECAPTION, RGB(0, 0, 128)},
                 {8, COLOR_ACTIVECAPTION, RGB(164, 200, 240)}, {8, COLOR_CAPTIONTEXT, RGB(0, 0, 0)},
                 {4, COLOR_CAPTIONTEXT, RGB(255, 255, 255)},   {4, COLOR_BACKGROUND, RGB(128, 128, 0)},
                 {8, COLOR_BACKGROUND, RGB(160, 160, 164)},    {24, COLOR_BTNSHADOW, RGB(128, 128, 128)},
                 {1, COLOR_BTNSHADOW, RGB(0, 0, 0)},           {1, COLOR_WINDOW, RGB(255, 255, 255)},
                 {1, COLOR_ACTIVECAPTION, RGB(0, 0, 0)},       {24, 99, RGB(0, 0, 0)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.depth * 100 + c.index);
        platform::HostConfig config;
        config.width = 8;
        config.height = 8;
        config.depth = c.depth;
        platform::SetHost(std::make_unique<platform::TestHost>(config));
        EXPECT_EQ(GetSysColor(c.index), c.want);
    }
    host_ = nullptr;
}

}  // namespace
