// metrics.cpp - the system's colours and measures, and the frame they give
// a window: GetSysColor and GetSystemMetrics, the frame and caption sizes
// of a style, the client rectangle inside a frame and the part of a window
// under a point.
//
// The colours are the classic defaults for the screen's depth: the 16
// colours of a 4-bit screen, the 256-colour variant with the lighter
// captions, and black on white for a monochrome screen. Nothing here looks
// at windows beyond the rectangles it is given.
#include "gdi/gdi_internal.h"
#include "user/user_internal.h"
#include "user/user_state.h"

namespace platform::user {

namespace {

// The fallback palette: SysColour uses it for depths other than 1 and 8, and Classic256 for the
// entries it doesn't change.
COLORREF Classic16(int index) {
    switch (index) {
        case COLOR_SCROLLBAR: return RGB(192, 192, 192);
        case COLOR_BACKGROUND: return RGB(128, 128, 0);
        case COLOR_ACTIVECAPTION: return RGB(0, 0, 128);
        case COLOR_INACTIVECAPTION: return RGB(255, 255, 255);
        case COLOR_MENU: return RGB(255, 255, 255);
        case COLOR_WINDOW: return RGB(255, 255, 255);
        case COLOR_WINDOWFRAME: return RGB(0, 0, 0);
        case COLOR_MENUTEXT: return RGB(0, 0, 0);
        case COLOR_WINDOWTEXT: return RGB(0, 0, 0);
        case COLOR_CAPTIONTEXT: return RGB(255, 255, 255);
        case COLOR_ACTIVEBORDER: return RGB(192, 192, 192);
        case COLOR_INACTIVEBORDER: return RGB(192, 192, 192);
        case COLOR_APPWORKSPACE: return RGB(255, 255, 255);
        case COLOR_HIGHLIGHT: return RGB(0, 0, 128);
        case COLOR_HIGHLIGHTTEXT: return RGB(255, 255, 255);
        case COLOR_BTNFACE: return RGB(192, 192, 192);
        case COLOR_BTNSHADOW: return RGB(128, 128, 128);
        case COLOR_GRAYTEXT: return RGB(192, 192, 192);
        case COLOR_BTNTEXT: return RGB(0, 0, 0);
        case COLOR_INACTIVECAPTIONTEXT: return RGB(0, 0, 0);
        case COLOR_BTNHIGHLIGHT: return RGB(255, 255, 255);
        default: return RGB(0, 0, 0);
    }
}

// Holds just the entries that differ from the 16-colour set. The active caption and highlight
// grounds turn light here, so their text turns black with them; changing one of a pair alone can
// make the text unreadable.
COLORREF Classic256(int index) {
    switch (index) {
        case COLOR_BACKGROUND: return RGB(160, 160, 164);
        case COLOR_ACTIVECAPTION: return RGB(164, 200, 240);
        case COLOR_CAPTIONTEXT: return RGB(0, 0, 0);
        case COLOR_HIGHLIGHT: return RGB(164, 200, 240);
        case COLOR_HIGHLIGHTTEXT: return RGB(0, 0, 0);
        default: return Classic16(index);
    }
}

COLORREF Classic2(int index) {
    // Monochrome: things drawn on a light ground are black, grounds white,
    // and the highlighted or active elements inverted.
    switch (index) {
        case COLOR_ACTIVECAPTION:
        case COLOR_HIGHLIGHT:
        case COLOR_BTNSHADOW:
        case COLOR_GRAYTEXT:
        case COLOR_WINDOWFRAME:
        case COLOR_MENUTEXT:
        case COLOR_WINDOWTEXT:
        case COLOR_BTNTEXT:
        case COLOR_INACTIVECAPTIONTEXT: return RGB(0, 0, 0);
        // Caption and highlight text land here as white, because their grounds are in the black
        // group above.
        default: return RGB(255, 255, 255);
    }
}

}  // namespace

// The range check comes before the palette choice because the palettes' defaults differ: without
// it, index -1 would give white on a monochrome screen and black on the others.
COLORREF SysColour(int index) {
    if (index < 0 || index > COLOR_BTNHIGHLIGHT) return RGB(0, 0, 0);
    int depth = gdi::Screen().depth;
    if (depth == 1) return Classic2(index);
    if (depth == 8) return Classic256(index);
    return Classic16(index);
}

// The caption's rows inside the frame, 20 - 1 = 19. PaintNonClient fills 18 of them with the bar
// and uses the last for the black line above the client area.
int CaptionHeight() { return GetSystemMetrics(SM_CYCAPTION) - 1; }

int FrameWidth(DWORD style, DWORD exStyle) { return FrameSize(style, exStyle); }

// WS_CAPTION is WS_BORDER and WS_DLGFRAME together, so the mask accepts WS_DLGFRAME only without
// WS_BORDER. A captioned window therefore has a dialog frame only through WS_EX_DLGMODALFRAME.
bool HasDialogFrame(DWORD style, DWORD exStyle) {
    return (exStyle & WS_EX_DLGMODALFRAME) || (style & WS_CAPTION) == WS_DLGFRAME;
}

// The order decides: WS_CAPTION contains WS_BORDER, so a captioned window with WS_THICKFRAME must
// meet the thick test first to get 4 rather than 1. One width serves all four sides, which relies
// on the CX and CY frame metrics being equal.
int FrameSize(DWORD style, DWORD exStyle) {
    if (HasDialogFrame(style, exStyle)) return GetSystemMetrics(SM_CXDLGFRAME);
    if (style & WS_THICKFRAME) return GetSystemMetrics(SM_CXFRAME);
    if (style & WS_BORDER) return GetSystemMetrics(SM_CXBORDER);
    return 0;
}

// Both bits are needed; either one alone only selects a kind of frame.
bool HasCaption(DWORD style) { return (style & WS_CAPTION) == WS_CAPTION; }

// A captioned thick-frame window of 0,0,200,100 loses 4 on each side and 19 more at the top,
// giving a client area of 4,23,196,96.
RECT ClientFromWindow(const RECT& window, DWORD style, DWORD exStyle) {
    int f = (style & WS_CHILD) && !(style & (WS_BORDER | WS_DLGFRAME | WS_THICKFRAME)) && !exStyle
                ? 0
                : FrameSize(style, exStyle);
    RECT c{window.left + f, window.top + f, window.right - f, window.bottom - f};
    if (HasCaption(style)) c.top += CaptionHeight();
    // A window smaller than its frame gets an empty client area, never one of negative size: with
    // width 6 and frame 4, left is 4 and right would be 2, so right becomes 4.
    if (c.right < c.left) c.right = c.left;
    if (c.bottom < c.top) c.bottom = c.top;
    return c;
}

int HitTest(const Window& w, POINT p) {
    if (!RectContains(w.window, p)) return kHitNowhere;
    if (RectContains(w.client, p)) return kHitClient;
    if (HasCaption(w.style)) {
        int f = FrameSize(w.style, w.exStyle);
        // Reaching down to the client's top makes the black line under the bar count as caption.
        RECT caption{w.window.left + f, w.window.top + f, w.window.right - f, w.client.top};
        if (RectContains(caption, p)) {
            // 19 - 1 = 18, the side of the square system-menu box PaintNonClient draws; the two
            // must agree or clicks miss the visible box.
            int box = CaptionHeight() - 1;
            if ((w.style & WS_SYSMENU) && p.x < caption.left + box) return kHitSysMenu;
            return kHitCaption;
        }
    }
    // What remains is the frame, including the strip above the caption.
    return kHitBorder;
}

}  // namespace platform::user

using namespace platform;
using namespace platform::user;

DWORD GetSysColor(int index) {
    ApiCall call("GetSysColor");
    call.Arg(index);
    COLORREF c = SysColour(index);
    call.Finish(trace::Colour(c));
    return c;
}

int GetSystemMetrics(int index) {
    ApiCall call("GetSystemMetrics");
    call.Arg(index);
    int w = gdi::Screen().width, h = gdi::Screen().height;
    int v = 0;
    switch (index) {
        case SM_CXSCREEN: v = w; break;
        case SM_CYSCREEN: v = h; break;
        case SM_CXVSCROLL: v = 17; break;
        case SM_CYHSCROLL: v = 17; break;
        case SM_CYCAPTION: v = 20; break;
        case SM_CXBORDER:
        case SM_CYBORDER: v = 1; break;
        case SM_CXDLGFRAME:
        case SM_CYDLGFRAME: v = 4; break;
        case SM_CXICON:
        case SM_CYICON:
        case SM_CXCURSOR:
        case SM_CYCURSOR: v = 32; break;
        case SM_CYMENU: v = 18; break;
        case SM_CXFULLSCREEN: v = w; break;
        // The 20 repeats SM_CYCAPTION's value, so the two change together: a screen 480 high gives
        // 460.
        case SM_CYFULLSCREEN: v = h - 20; break;
        case SM_MOUSEPRESENT: v = 1; break;
        case SM_CXMIN: v = 100; break;
        case SM_CYMIN: v = 27; break;
        case SM_CXSIZE:
        case SM_CYSIZE: v = 18; break;
        case SM_CXFRAME:
        case SM_CYFRAME: v = 4; break;
        case SM_CXDOUBLECLK:
        case SM_CYDOUBLECLK: v = 4; break;
        case SM_PENWINDOWS: v = 0; break;  // no pen-input extension
        // An unknown index gives 0, which a caller can't tell from a real zero such as
        // SM_PENWINDOWS.
        default: v = 0; break;
    }
    return call.Return(v);
}
