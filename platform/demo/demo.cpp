// demo.cpp - the platform's test card: lines of every pen style, filled and
// hollow shapes, blits and a disc clipped by an elliptic region, drawn
// through the Win16 calls on a 640x480 screen of its own and written as a
// PNG picture. It shows at a glance that the rasterizer works.
//
// Usage: kelvo-demo [OUT.png]   (default: kelvo-demo.png); --help says so.
#include <windows.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "gdi/gdi_internal.h"
#include "gdi/host_screen.h"
#include "host/common/png.h"
#include "host/headless/test_host.h"

namespace {

// Draws a fixed test picture through GDI calls on an in-process screen and saves that screen as a
// PNG. The entry point installs the host, makes a device context over the whole screen, paints the
// backdrop and then runs five drawing functions, each framing its own area before filling it. They
// share only that device context and count on transparent text background, black text and the
// label font being set on it. Each puts the old objects back before deleting its own, because
// objects still alive at the end turn the exit status to 1.
constexpr int kWidth = 640, kHeight = 480;

void Label(HDC dc, int x, int y, const char* text) { TextOut(dc, x, y, text, static_cast<int>(std::strlen(text))); }

// Fills and outlines the frame with the current pen. The title takes the current background mode,
// so TRANSPARENT must be set for the grey face to show behind it. The brush is deselected first,
// since GDI does not delete a selected one.
void Panel(HDC dc, int left, int top, int right, int bottom, const char* title) {
    HBRUSH face = CreateSolidBrush(RGB(236, 236, 236));
    HGDIOBJ oldBrush = SelectObject(dc, face);
    Rectangle(dc, left, top, right, bottom);
    SelectObject(dc, oldBrush);
    DeleteObject(face);
    Label(dc, left + 8, top + 4, title);
}

void DrawPens(HDC dc) {
    Panel(dc, 10, 40, 220, 300, "Pens");
    struct Style {
        int style, width;
        const char* name;
    };
    const Style styles[] = {{PS_SOLID, 1, "solid"},
                            {PS_DASH, 1, "dash"},
                            {PS_DOT, 1, "dot"},
                            {PS_DASHDOT, 1, "dash-dot"},
                            {PS_DASHDOTDOT, 1, "dash-dot-dot"},
                            {PS_NULL, 1, "null"},
                            {PS_SOLID, 5, "width 5"},
                            {PS_DOT, 3, "dot, width 3"}};
    // Eight rows 27 pixels apart start at 72, so the last label sits at 261, inside the panel's
    // bottom edge of 300. A further style would start at 288 and run over it.
    int y = 72;
    for (const Style& s : styles) {
        HPEN pen = CreatePen(s.style, s.width, RGB(0, 0, 160));
        HGDIOBJ old = SelectObject(dc, pen);
        // Gaps of styled lines in the background colour (OPAQUE).
        SetBkColor(dc, RGB(255, 190, 0));
        SetBkMode(dc, OPAQUE);
        MoveTo(dc, 20, y + 8);
        LineTo(dc, 120, y + 8);
        SelectObject(dc, old);
        DeleteObject(pen);
        // Without this the label would get an orange box behind it, as would the text of the
        // panels that follow.
        SetBkMode(dc, TRANSPARENT);
        Label(dc, 128, y, s.name);
        y += 27;
    }
}

void DrawShapes(HDC dc) {
    Panel(dc, 228, 40, 420, 300, "Shapes");
    HBRUSH red = CreateSolidBrush(RGB(220, 40, 40));
    HBRUSH green = CreateSolidBrush(RGB(40, 170, 80));
    HPEN thick = CreatePen(PS_SOLID, 3, RGB(0, 0, 0));
    // Only the first selection's result is kept: it is the brush the device context came with, and
    // putting it back at the end frees both coloured brushes for deletion.
    HGDIOBJ oldBrush = SelectObject(dc, red);
    Rectangle(dc, 240, 70, 310, 130);
    SelectObject(dc, GetStockObject(NULL_BRUSH));
    Rectangle(dc, 330, 70, 400, 130);
    SelectObject(dc, green);
    Ellipse(dc, 240, 145, 310, 205);
    HGDIOBJ oldPen = SelectObject(dc, thick);
    SelectObject(dc, GetStockObject(NULL_BRUSH));
    Ellipse(dc, 330, 145, 400, 205);
    SelectObject(dc, oldPen);
    SelectObject(dc, red);
    RoundRect(dc, 240, 220, 310, 285, 20, 20);
    // A pentagram filled by the winding rule.
    POINT star[5];
    const double pi = std::acos(-1.0);
    for (int i = 0; i < 5; ++i) {
        // Steps of 144 degrees from the top visit every second corner of a pentagon, so the edges
        // cross into a star. Point 0 is (365, 220); point 1, at 54 degrees, is (384, 281) after
        // truncation.
        double a = -pi / 2 + i * 4 * pi / 5;
        star[i] = {static_cast<int>(365 + 34 * std::cos(a)), static_cast<int>(254 + 34 * std::sin(a))};
    }
    SelectObject(dc, green);
    // The edges wind twice round the star's middle; ALTERNATE would leave that part unfilled.
    SetPolyFillMode(dc, WINDING);
    Polygon(dc, star, 5);
    SelectObject(dc, oldBrush);
    DeleteObject(red);
    DeleteObject(green);
    DeleteObject(thick);
}

// A picture for the blits: colour bands with a diagonal.
HBITMAP MakePicture(HDC screen, HDC* memOut, HGDIOBJ* oldOut) {
    HDC mem = CreateCompatibleDC(screen);
    HBITMAP picture = CreateCompatibleBitmap(screen, 64, 64);
    *oldOut = SelectObject(mem, picture);
    for (int band = 0; band < 8; ++band) {
        // Red rises and green falls by 32 per band while blue wraps at 256: band 3 is (96, 159,
        // 35), as 291 - 256 = 35.
        HBRUSH b = CreateSolidBrush(RGB(band * 32, 255 - band * 32, (band * 97) % 256));
        RECT r{0, band * 8, 64, band * 8 + 8};
        FillRect(mem, &r, b);
        DeleteObject(b);
    }
    MoveTo(mem, 0, 0);
    LineTo(mem, 64, 64);
    *memOut = mem;
    // The bitmap is still selected in the memory device context. The caller must select the old
    // one back, then delete the bitmap and the device context.
    return picture;
}

void DrawBlits(HDC dc) {
    Panel(dc, 430, 40, 630, 300, "Blits");
    HDC mem;
    HGDIOBJ old;
    HBITMAP picture = MakePicture(dc, &mem, &old);
    SetBkMode(dc, TRANSPARENT);
    BitBlt(dc, 440, 70, 64, 64, mem, 0, 0, SRCCOPY);
    Label(dc, 440, 138, "SRCCOPY");
    BitBlt(dc, 545, 70, 64, 64, mem, 0, 0, NOTSRCCOPY);
    Label(dc, 526, 138, "NOTSRCCOPY");
    // Stretches 64x64 by 2.5 across and 1.5 down, so the diagonal comes out flatter than in the
    // plain copies.
    StretchBlt(dc, 445, 160, 160, 96, mem, 0, 0, 64, 64, SRCCOPY);
    Label(dc, 445, 262, "StretchBlt");
    SelectObject(mem, old);
    DeleteObject(picture);
    DeleteDC(mem);
}

void DrawClippedDisc(HDC dc) {
    Panel(dc, 10, 310, 315, 470, "Disc clipped by an elliptic region");
    HDC mem;
    HGDIOBJ old;
    HBITMAP picture = MakePicture(dc, &mem, &old);
    // Brackets the clip region, which would otherwise cut off the panel drawn next.
    SaveDC(dc);
    HRGN disc = CreateEllipticRgn(100, 335, 230, 465);
    SelectClipRgn(dc, disc);
    // SelectClipRgn works on a copy, so the region can go at once.
    DeleteObject(disc);
    StretchBlt(dc, 90, 330, 150, 140, mem, 0, 0, 64, 64, SRCCOPY);
    RestoreDC(dc, -1);
    SelectObject(mem, old);
    DeleteObject(picture);
    DeleteDC(mem);
}

void DrawPalette(HDC dc) {
    Panel(dc, 325, 310, 630, 470, "Raster operations and colours");
    // The 16 standard colours.
    const auto& vga = platform::gdi::PaletteForDepth(4);
    for (int i = 0; i < 16; ++i) {
        HBRUSH b = CreateSolidBrush(vga[static_cast<size_t>(i)]);
        RECT r{340 + i * 17, 340, 340 + i * 17 + 15, 370};
        FillRect(dc, &r, b);
        DeleteObject(b);
    }
    // R2_NOT strokes over the colour bar invert what they cross.
    HPEN pen = CreatePen(PS_SOLID, 3, RGB(0, 0, 0));
    HGDIOBJ oldPen = SelectObject(dc, pen);
    // The pen's colour plays no part here, only its width: the panel face of 236 turns into 19.
    SetROP2(dc, R2_NOT);
    MoveTo(dc, 335, 335);
    LineTo(dc, 620, 375);
    SetROP2(dc, R2_COPYPEN);
    SelectObject(dc, oldPen);
    DeleteObject(pen);
    SetBkMode(dc, OPAQUE);
    SetBkColor(dc, RGB(0, 0, 0));
    SetTextColor(dc, RGB(255, 255, 255));
    // The rectangle is filled with the background colour, black, before the white text. The count
    // 21 must match the literal's length.
    RECT bar{340, 390, 612, 416};
    // The classic fast fill: ETO_OPAQUE with a rectangle and text.
    ExtTextOut(dc, 348, 396, ETO_OPAQUE, &bar, "ExtTextOut ETO_OPAQUE", 21, nullptr);
    SetTextColor(dc, RGB(0, 0, 0));
    SetBkMode(dc, TRANSPARENT);
    RECT box{340, 425, 612, 460};
    DrawText(dc, "DrawText, centred with an &underlined prefix", -1, &box, DT_CENTER | DT_WORDBREAK);
}

}  // namespace

const char kHelp[] =
    "kelvo-demo - draws the platform's test card (lines of every pen style,\n"
    "shapes, blits, a clipped disc, text) on a 640x480 screen of its own and\n"
    "writes it as a PNG picture. It shows at a glance that drawing works.\n"
    "\n"
    "usage: kelvo-demo [OUT.png]     (default: kelvo-demo.png)\n"
    "\n"
    "Exit status: 0 when the picture was written and nothing was left\n"
    "allocated; 1 when it could not be written or objects were left; 2 for a\n"
    "bad command line.\n";

int main(int argc, char** argv) {
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::fputs(kHelp, stdout);
        return 0;
    }
    // A name that starts with a dash is a switch mistyped, not a file.
    if (argc > 2 || (argc == 2 && argv[1][0] == '-')) {
        std::fprintf(stderr, "usage: kelvo-demo [OUT.png] (see --help)\n");
        return 2;
    }
    const std::string out = argc > 1 ? argv[1] : "kelvo-demo.png";
    platform::HostConfig config;
    config.width = kWidth;
    config.height = kHeight;
    // The host has to be in place before the first device context is made, as it carries the
    // screen size.
    platform::SetHost(std::make_unique<platform::TestHost>(config));
    HDC dc = platform::gdi::CreateWindowDC(0, {0, 0}, platform::gdi::Region(RECT{0, 0, kWidth, kHeight}));

    HBRUSH backdrop = CreateSolidBrush(RGB(0, 96, 128));
    RECT all{0, 0, kWidth, kHeight};
    FillRect(dc, &all, backdrop);
    DeleteObject(backdrop);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(255, 255, 255));
    Label(dc, 10, 10, "Kelvo platform test card - 640 x 480, 24 bits per pixel");
    SetTextColor(dc, RGB(0, 0, 0));
    // Labels in the regular dialog face; the title keeps the bold system font.
    HFONT labels =
        CreateFont(0, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, VARIABLE_PITCH | FF_SWISS, "MS Sans Serif");
    HGDIOBJ oldFont = SelectObject(dc, labels);

    DrawPens(dc);
    DrawShapes(dc);
    DrawBlits(dc);
    DrawClippedDisc(dc);
    DrawPalette(dc);

    SelectObject(dc, oldFont);
    DeleteObject(labels);

    // The picture is read from the screen, not from this device context, which must be gone before
    // the live objects are counted.
    platform::gdi::DeleteWindowDC(dc);
    std::string error;
    if (!platform::WritePng(out, platform::gdi::Screen(), &error)) {
        std::fprintf(stderr, "kelvo-demo: cannot write %s: %s\n", out.c_str(), error.c_str());
        return 1;
    }
    // Counted after the file is written, so a run that ends with 1 here still leaves a complete
    // picture.
    int leaked = platform::LiveCount();
    std::printf("kelvo-demo: wrote %s\n", out.c_str());
    if (leaked != 0) {
        std::fprintf(stderr, "kelvo-demo: objects left: %s\n", platform::LiveReport().c_str());
        return 1;
    }
    return 0;
}
