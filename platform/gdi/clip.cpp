// clip.cpp - a DC's clip region: SelectClipRgn, IntersectClipRect,
// ExcludeClipRect, GetClipBox and PtVisible.
//
// The clip region is kept in device coordinates, as the DC's state
// (gdi_objects.h); the clip actually used, with the surface and a window
// DC's visible region, is the DC's EffectiveClip. Selecting a region
// copies it: the program may delete its region afterwards.
#include <algorithm>

#include "gdi/gdi_internal.h"
#include "gdi/gdi_objects.h"
#include "gdi/rect_math.h"

namespace platform::gdi {
namespace {

constexpr RECT kEverywhere{-32768, -32768, 32767, 32767};

// The clip region a DC has, or its whole area when it has none: the start
// of IntersectClipRect and ExcludeClipRect.
Region CurrentClip(const DCObject& dc) { return dc.state.clip ? *dc.state.clip : Region(kEverywhere); }

RECT LogicalToDevice(const DCObject& dc, RECT r) {
    return RectOffset(RectOrdered(r), dc.state.viewportOrg.x - dc.state.windowOrg.x,
                      dc.state.viewportOrg.y - dc.state.windowOrg.y);
}

int ClipComplexity(DCObject& dc) { return dc.EffectiveClip().Complexity(); }

// IntersectClipRect and ExcludeClipRect: the clip region with only the
// rectangle (logical coordinates) kept, or with it taken out.
int ClipRect(const char* name, HDC hdc, RECT rect, bool exclude) {
    ApiCall call(name);
    call.Handle(hdc).Arg(rect.left).Arg(rect.top).Arg(rect.right).Arg(rect.bottom);
    DCObject* dc = DCOf(hdc);
    if (!dc) return call.Return(ERROR);
    RECT device = LogicalToDevice(*dc, rect);
    Region current = CurrentClip(*dc);
    dc->state.clip = exclude ? current.Subtract(Region(device)) : current.Intersect(device);
    dc->InvalidateClip();
    return call.Return(ClipComplexity(*dc));
}

}  // namespace
}  // namespace platform::gdi

using namespace platform;
using namespace platform::gdi;

int SelectClipRgn(HDC hdc, HRGN region) {
    ApiCall call("SelectClipRgn");
    call.Handle(hdc).Handle(region);
    DCObject* dc = DCOf(hdc);
    if (!dc) return call.Return(ERROR);
    if (region == 0) {
        dc->state.clip.reset();
    } else {
        Region* r = RegionOf(region);
        if (!r) return call.Return(ERROR);
        dc->state.clip = *r;  // a copy: the caller may delete its region
    }
    dc->InvalidateClip();
    return call.Return(ClipComplexity(*dc));
}

int IntersectClipRect(HDC hdc, int left, int top, int right, int bottom) {
    return ClipRect("IntersectClipRect", hdc, {left, top, right, bottom}, false);
}

int ExcludeClipRect(HDC hdc, int left, int top, int right, int bottom) {
    return ClipRect("ExcludeClipRect", hdc, {left, top, right, bottom}, true);
}

int GetClipBox(HDC hdc, RECT* rect) {
    ApiCall call("GetClipBox");
    call.Handle(hdc);
    DCObject* dc = DCOf(hdc);
    if (!dc || !rect) return call.Return(ERROR);
    const Region& clip = dc->EffectiveClip();
    if (clip.Empty()) {
        *rect = {0, 0, 0, 0};
        return call.Return(NULLREGION);
    }
    POINT off = dc->Offset();
    *rect = RectOffset(clip.Bounds(), -off.x, -off.y);
    return call.Return(clip.Complexity());
}

BOOL PtVisible(HDC hdc, int x, int y) {
    ApiCall call("PtVisible");
    call.Handle(hdc).Arg(x).Arg(y);
    DCObject* dc = DCOf(hdc);
    if (!dc) return call.Return(FALSE);
    POINT off = dc->Offset();
    return call.Return(dc->EffectiveClip().Contains(x + off.x, y + off.y) ? TRUE : FALSE);
}
