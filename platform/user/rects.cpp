// rects.cpp - USER's rectangle calls: the arithmetic (SetRect, OffsetRect,
// IntersectRect ...) and the two fills that take a system colour for a brush.
//
// FillRect and FrameRect accept COLOR_x + 1 in place of a brush, as the
// classic calls do. System colours are USER's, so these calls live here and
// leave only the painting to GDI (gdi::FillRectPixels, FrameRectPixels).
#include <optional>

#include "gdi/gdi_internal.h"
#include "user/user_internal.h"
#include "user/user_state.h"

namespace {

// A fill's brush: COLOR_x + 1 stands for a system colour; any other value
// must name a brush. False for a value that is neither.
bool FillColour(HBRUSH brush, std::optional<COLORREF>* colour) {
    if (brush >= 1 && brush <= COLOR_BTNHIGHLIGHT + 1) {
        *colour = platform::user::SysColour(brush - 1);
        return true;
    }
    return platform::gdi::BrushFillColour(brush, colour);
}

}  // namespace

using namespace platform;
using namespace platform::user;

// ---- Fills ----------------------------------------------------------------------

int FillRect(HDC hdc, const RECT* rect, HBRUSH brush) {
    ApiCall call("FillRect");
    call.Handle(hdc).Rect(rect).Handle(brush);
    std::optional<COLORREF> colour;
    if (!rect || !FillColour(brush, &colour)) return call.Return(0);
    return call.Return(gdi::FillRectPixels(hdc, *rect, colour) ? 1 : 0);
}

int FrameRect(HDC hdc, const RECT* rect, HBRUSH brush) {
    ApiCall call("FrameRect");
    call.Handle(hdc).Rect(rect).Handle(brush);
    std::optional<COLORREF> colour;
    if (!rect || !FillColour(brush, &colour)) return call.Return(0);
    return call.Return(gdi::FrameRectPixels(hdc, *rect, colour) ? 1 : 0);
}

// ---- Arithmetic -----------------------------------------------------------------

void SetRect(RECT* rect, int left, int top, int right, int bottom) {
    ApiCall call("SetRect");
    call.Arg(left).Arg(top).Arg(right).Arg(bottom);
    if (rect) *rect = RECT{left, top, right, bottom};
    call.ReturnVoid();
}

void SetRectEmpty(RECT* rect) {
    ApiCall call("SetRectEmpty");
    if (rect) *rect = RECT{0, 0, 0, 0};
    call.ReturnVoid();
}

void CopyRect(RECT* dest, const RECT* src) {
    ApiCall call("CopyRect");
    call.Rect(src);
    if (dest && src) *dest = *src;
    call.ReturnVoid();
}

BOOL IsRectEmpty(const RECT* rect) {
    ApiCall call("IsRectEmpty");
    call.Rect(rect);
    return call.Return(!rect || RectEmpty(*rect) ? TRUE : FALSE);
}

BOOL EqualRect(const RECT* a, const RECT* b) {
    ApiCall call("EqualRect");
    call.Rect(a).Rect(b);
    if (!a || !b) return call.Return(FALSE);
    return call.Return(
        a->left == b->left && a->top == b->top && a->right == b->right && a->bottom == b->bottom ? TRUE : FALSE);
}

BOOL UnionRect(RECT* dest, const RECT* a, const RECT* b) {
    ApiCall call("UnionRect");
    call.Rect(a).Rect(b);
    if (!dest || !a || !b) return call.Return(FALSE);
    bool ea = RectEmpty(*a), eb = RectEmpty(*b);
    RECT r{0, 0, 0, 0};
    if (ea && !eb)
        r = *b;
    else if (!ea && eb)
        r = *a;
    else if (!ea && !eb)
        r = RECT{std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right),
                 std::max(a->bottom, b->bottom)};
    *dest = r;
    return call.Return(RectEmpty(r) ? FALSE : TRUE);
}

BOOL IntersectRect(RECT* dest, const RECT* a, const RECT* b) {
    ApiCall call("IntersectRect");
    call.Rect(a).Rect(b);
    if (!dest || !a || !b) return call.Return(FALSE);
    *dest = RectIntersect(*a, *b);
    return call.Return(RectEmpty(*dest) ? FALSE : TRUE);
}

void OffsetRect(RECT* rect, int dx, int dy) {
    ApiCall call("OffsetRect");
    call.Rect(rect).Arg(dx).Arg(dy);
    if (rect) {
        rect->left += dx;
        rect->right += dx;
        rect->top += dy;
        rect->bottom += dy;
    }
    call.ReturnVoid();
}

void InflateRect(RECT* rect, int dx, int dy) {
    ApiCall call("InflateRect");
    call.Rect(rect).Arg(dx).Arg(dy);
    if (rect) {
        rect->left -= dx;
        rect->right += dx;
        rect->top -= dy;
        rect->bottom += dy;
    }
    call.ReturnVoid();
}

BOOL PtInRect(const RECT* rect, POINT point) {
    ApiCall call("PtInRect");
    call.Rect(rect).Point(point);
    return call.Return(rect && RectContains(*rect, point) ? TRUE : FALSE);
}
