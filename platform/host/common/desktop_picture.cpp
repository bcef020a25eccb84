// desktop_picture.cpp - the built-in desktop picture, drawn with plain pixel
// writes so that it needs nothing of GDI beyond the surface and its colour
// mapping. The windows on it are our own drawing in the classic style and
// stand for no real program: texts are suggested by bars, not written.
#include "host/common/desktop_picture.h"

#include <algorithm>

namespace platform::desktop {
namespace {

class Painter {
public:
    explicit Painter(gdi::Surface& s) : s_(s) {}

    void Fill(int left, int top, int right, int bottom, COLORREF colour) {
        uint32_t pixel = gdi::MapColour(s_.depth, colour);
        left = std::max(left, 0);
        top = std::max(top, 0);
        right = std::min(right, s_.width);
        bottom = std::min(bottom, s_.height);
        for (int y = top; y < bottom; ++y) std::fill(s_.Row(y) + left, s_.Row(y) + std::max(left, right), pixel);
    }
    void Frame(int left, int top, int right, int bottom, COLORREF colour) {
        Fill(left, top, right, top + 1, colour);
        Fill(left, bottom - 1, right, bottom, colour);
        Fill(left, top, left + 1, bottom, colour);
        Fill(right - 1, top, right, bottom, colour);
    }
    // A raised 3-D box: highlight on the top and left, shadow below.
    void Raised(int left, int top, int right, int bottom) {
        Fill(left, top, right, bottom, kFace);
        Fill(left, top, right - 1, top + 1, kWhite);
        Fill(left, top, left + 1, bottom - 1, kWhite);
        Fill(left + 1, bottom - 1, right, bottom, kShadow);
        Fill(right - 1, top + 1, right, bottom, kShadow);
    }

    static constexpr COLORREF kBlack = RGB(0, 0, 0);
    static constexpr COLORREF kWhite = RGB(255, 255, 255);
    static constexpr COLORREF kFace = RGB(192, 192, 192);
    static constexpr COLORREF kShadow = RGB(128, 128, 128);
    static constexpr COLORREF kNavy = RGB(0, 0, 128);

private:
    gdi::Surface& s_;
};

constexpr int kCaption = 18;
constexpr int kBorder = 4;

// A small picture standing for a program: a framed tile with a simple
// shape inside, in one of a few colour schemes.
void Icon(Painter& p, int x, int y, int scheme) {
    static const COLORREF kSchemes[][2] = {
        {RGB(255, 255, 0), RGB(128, 128, 0)},
        {RGB(0, 255, 255), RGB(0, 0, 255)},
        {RGB(255, 0, 0), RGB(128, 0, 0)},
        {RGB(0, 255, 0), RGB(0, 128, 0)},
    };
    const COLORREF* c = kSchemes[scheme % 4];
    p.Fill(x + 2, y + 4, x + 30, y + 28, Painter::kWhite);
    p.Frame(x + 2, y + 4, x + 30, y + 28, Painter::kBlack);
    p.Fill(x + 3, y + 5, x + 29, y + 9, Painter::kNavy);
    p.Fill(x + 6, y + 12, x + 16, y + 24, c[0]);
    p.Frame(x + 6, y + 12, x + 16, y + 24, c[1]);
    p.Fill(x + 18, y + 13, x + 27, y + 15, Painter::kShadow);
    p.Fill(x + 18, y + 17, x + 25, y + 19, Painter::kShadow);
    p.Fill(x + 18, y + 21, x + 26, y + 23, Painter::kShadow);
}

// An icon with its label (a bar) below, as a minimised program or a
// program item shows.
void LabelledIcon(Painter& p, int x, int y, int scheme, COLORREF label) {
    Icon(p, x, y, scheme);
    p.Fill(x - 4, y + 34, x + 36, y + 38, label);
}

// A top-level window with a thick frame, caption, system-menu box,
// minimise and maximise buttons and a menu bar; returns the client area.
RECT Window(Painter& p, int left, int top, int right, int bottom, bool active) {
    COLORREF caption = active ? Painter::kNavy : Painter::kWhite;
    COLORREF captionText = active ? Painter::kWhite : Painter::kBlack;
    p.Fill(left, top, right, bottom, Painter::kFace);
    p.Frame(left, top, right, bottom, Painter::kBlack);
    p.Frame(left + kBorder - 1, top + kBorder - 1, right - kBorder + 1, bottom - kBorder + 1, Painter::kBlack);
    int ct = top + kBorder;
    int cb = ct + kCaption;
    int cl = left + kBorder;
    int cr = right - kBorder;
    p.Fill(cl, ct, cr, cb, caption);
    p.Fill(cl, cb, cr, cb + 1, Painter::kBlack);
    // The system-menu box, with its bar.
    p.Fill(cl, ct, cl + kCaption, cb, Painter::kFace);
    p.Fill(cl + kCaption, ct, cl + kCaption + 1, cb, Painter::kBlack);
    p.Fill(cl + 3, ct + 7, cl + kCaption - 3, ct + 10, Painter::kWhite);
    p.Frame(cl + 3, ct + 7, cl + kCaption - 3, ct + 10, Painter::kBlack);
    // Minimise and maximise buttons with their arrows.
    for (int b = 0; b < 2; ++b) {
        int bl = cr - (2 - b) * (kCaption + 1);
        p.Fill(bl, ct, bl + 1, cb, Painter::kBlack);
        p.Raised(bl + 1, ct, bl + 1 + kCaption, cb);
        int mx = bl + 1 + kCaption / 2;
        for (int i = 0; i < 4; ++i) {
            int y = b == 0 ? ct + 7 + i : ct + 10 - i;
            p.Fill(mx - 3 + i, y, mx + 4 - i, y + 1, Painter::kBlack);
        }
    }
    // The title, suggested by a bar.
    int mid = (cl + cr) / 2;
    int half = std::max(8, (cr - cl) / 6);
    p.Fill(mid - half, ct + 7, mid + half, ct + 11, captionText);
    // A menu bar with three entries.
    int mt = cb + 1;
    p.Fill(cl, mt, cr, mt + kCaption, Painter::kWhite);
    for (int i = 0; i < 3; ++i) p.Fill(cl + 8 + i * 40, mt + 7, cl + 8 + i * 40 + 26, mt + 11, Painter::kBlack);
    p.Fill(cl, mt + kCaption, cr, mt + kCaption + 1, Painter::kBlack);
    RECT client{cl, mt + kCaption + 1, cr, bottom - kBorder};
    p.Fill(client.left, client.top, client.right, client.bottom, Painter::kWhite);
    return client;
}

}  // namespace

COLORREF DesktopColour(int depth) { return depth == 8 ? RGB(160, 160, 164) : RGB(128, 128, 0); }

void PaintBuiltInDesktop(gdi::Surface& screen) {
    Painter p(screen);
    const int w = screen.width, h = screen.height;
    p.Fill(0, 0, w, h, DesktopColour(screen.depth));

    // An inactive window at the back, holding a few program items.
    RECT back = Window(p, w * 30 / 100, h * 8 / 100, w * 92 / 100, h * 62 / 100, false);
    for (int i = 0; i < 4; ++i) LabelledIcon(p, back.left + 16 + i * 64, back.top + 12, i, Painter::kBlack);

    // The active window in front, with a list of entries and a scroll bar.
    RECT front = Window(p, w * 6 / 100, h * 22 / 100, w * 58 / 100, h * 80 / 100, true);
    for (int i = 0; i * 16 + 24 < front.bottom - front.top; ++i) {
        int y = front.top + 8 + i * 16;
        p.Fill(front.left + 8, y, front.left + 20, y + 10, i % 3 == 0 ? RGB(255, 255, 0) : Painter::kFace);
        p.Frame(front.left + 8, y, front.left + 20, y + 10, Painter::kBlack);
        p.Fill(front.left + 26, y + 3, front.left + 26 + 40 + (i * 23) % 50, y + 7, Painter::kBlack);
    }
    int sb = front.right - 17;
    p.Fill(sb, front.top, front.right, front.bottom, Painter::kFace);
    p.Fill(sb, front.top, sb + 1, front.bottom, Painter::kBlack);
    p.Raised(sb + 1, front.top, front.right, front.top + 17);
    p.Raised(sb + 1, front.bottom - 17, front.right, front.bottom);
    p.Raised(sb + 1, front.top + 30, front.right, front.top + 46);

    // Minimised programs along the bottom of the desktop.
    for (int i = 0; i < 3; ++i) LabelledIcon(p, 24 + i * 72, h - 52, i + 1, Painter::kWhite);
}

void PaintDesktopPicture(gdi::Surface& screen, const gdi::Surface& picture) {
    Painter p(screen);
    p.Fill(0, 0, screen.width, screen.height, DesktopColour(screen.depth));
    // Centre the picture; the parts outside the screen are cropped.
    int dx = (screen.width - picture.width) / 2;
    int dy = (screen.height - picture.height) / 2;
    for (int y = std::max(0, dy); y < std::min(screen.height, dy + picture.height); ++y) {
        const uint32_t* src = picture.Row(y - dy);
        uint32_t* dst = screen.Row(y);
        for (int x = std::max(0, dx); x < std::min(screen.width, dx + picture.width); ++x)
            dst[x] = screen.depth >= 24 ? src[x - dx] : gdi::MapColour(screen.depth, gdi::ColourFromPixel(src[x - dx]));
    }
}

}  // namespace platform::desktop
