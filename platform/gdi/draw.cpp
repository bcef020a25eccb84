// draw.cpp - lines, shapes, pixels, rectangle fills and the region objects.
// The handle look-ups (DCOf, PenOf, BrushOf, RegionOf) are gdi_objects.cpp's.
//
// FillRect and FrameRect are USER's calls (user/rects.cpp): they read a
// system colour for COLOR_x + 1, and system colours belong to USER. GDI
// gives them the painting below (FillRectPixels, FrameRectPixels).
//
// Shapes are built as regions (the brush's interior, the pen's outline) and
// painted once each, so a raster operation such as R2_XORPEN touches every
// pixel of a shape exactly once. Rectangle and Ellipse cover x l..r-1 and
// y t..b-1; a one-pixel pen sits on the outermost pixels; with a null pen the
// interior is one pixel smaller on the right and bottom; wider pens are
// centred on the outline, or kept inside it by PS_INSIDEFRAME.
#include <algorithm>
#include <string>

#include "gdi/gdi_internal.h"
#include "gdi/gdi_objects.h"
#include "gdi/painter.h"
#include "gdi/rect_math.h"

namespace platform::gdi {

namespace {

// The points of a polyline or polygon as the trace shows them:
// [{x,y},{x,y},...], at most 64 of them.
std::string PointList(const POINT* points, int count) {
    if (!points) return "NULL";
    std::string out = "[";
    for (int i = 0; i < count && i < 64; ++i) {
        // A comma goes before each point but the first, so the list needs no trimming at its end.
        if (i) out += ",";
        out += trace::Point(points[i]);
    }
    // With 65 points, the first 64 are printed and the dots show that more were given.
    if (count > 64) out += ",...";
    return out + "]";
}

struct PenInfo {
    // These defaults, a solid black one-pixel pen, apply when the DC's pen handle yields no pen
    // object.
    int style = PS_SOLID;
    int width = 1;
    COLORREF colour = 0;
    bool Null() const { return style == PS_NULL; }
};

PenInfo PenOfDC(const DCObject& dc) {
    PenInfo info;
    if (PenObject* pen = PenOf(dc.state.pen)) {
        info.style = static_cast<int>(pen->log.lopnStyle);
        // A pen width of 0 still draws one pixel, and the later arithmetic relies on a width of at
        // least 1.
        info.width = std::max(1, pen->log.lopnWidth.x);
        info.colour = pen->log.lopnColor;
    }
    return info;
}

// The brush of a DC, or nothing for a hollow brush.
std::optional<COLORREF> BrushColour(HBRUSH brush) {
    BrushObject* b = BrushOf(brush);
    // A bad handle and a hollow brush look the same here: neither paints. Callers that must tell
    // them apart use BrushFillColour.
    if (!b || b->log.lbStyle == BS_NULL) return std::nullopt;
    return b->log.lbColor;
}

// The system colours, as USER installs them (SetSystemColourLookup).
SystemColourLookup g_systemColour = nullptr;

// FillRgn's brush argument: a handle, or a system colour index plus one,
// as FillRect takes it too.
std::optional<COLORREF> BrushArgument(HBRUSH brush, bool* valid) {
    // Small values are colour indices plus one, so 1 means index 0, and 0 is left over as no
    // brush. Until a lookup is installed, they are treated as ordinary handles.
    if (brush >= 1 && brush <= COLOR_BTNHIGHLIGHT + 1 && g_systemColour) {
        *valid = true;
        return g_systemColour(brush - 1);
    }
    std::optional<COLORREF> colour;
    *valid = BrushFillColour(brush, &colour);
    // May be empty for a hollow brush as well as for a bad one, so the caller has to look at
    // *valid first.
    return colour;
}

// A pixel of a DC that drawing can reach: its DC and surface, and where it
// lies on the surface. Nothing for a bad DC or a pixel outside the clip.
struct VisiblePixel {
    DCObject* dc;
    Surface* target;
    int x, y;
};

std::optional<VisiblePixel> PixelAt(HDC hdc, int x, int y) {
    DCObject* dc = DCOf(hdc);
    Surface* target = dc ? dc->Target() : nullptr;
    if (!target) return std::nullopt;
    POINT off = dc->Offset();
    VisiblePixel pixel{dc, target, x + off.x, y + off.y};
    // The clip is tested in surface coordinates, after the offset is added, as EffectiveClip is
    // used throughout this file.
    if (!dc->EffectiveClip().Contains(pixel.x, pixel.y)) return std::nullopt;
    return pixel;
}

// Strokes a path of one-pixel or wide segments in surface coordinates.
void StrokePath(DCObject& dc, Painter& painter, const PenInfo& pen, const POINT* points, int count, bool closed) {
    if (pen.Null() || count < 2) return;
    Ink ink = painter.MakeInk(pen.colour);
    // A closed path has one more segment: four points give four, the last running from points[3]
    // back to points[0] through the modulo below.
    int segments = closed ? count : count - 1;
    // Wide pens are drawn solid: the style's pattern and the gap colour matter only to one-pixel
    // lines.
    if (pen.width > 1) {
        for (int i = 0; i < segments; ++i) painter.WideLine(points[i], points[(i + 1) % count], pen.width, ink);
        return;
    }
    Stroke stroke;
    stroke.pen = ink;
    stroke.pattern = PatternForStyle(pen.style);
    // Gaps are painted in the background colour only in OPAQUE mode.
    stroke.opaqueGaps = dc.state.bkMode == OPAQUE;
    stroke.gap = painter.MakeInk(dc.state.bkColour);
    // The pattern's position lives in the DC, so a dash can carry on across segments and from one
    // LineTo to the next.
    stroke.step = &dc.state.styleStep;
    for (int i = 0; i < segments; ++i) painter.Line(points[i], points[(i + 1) % count], stroke);
}

// The rounded rectangle's pixels: the straight middle parts and four corner
// ellipses.
Region RoundRectRegion(const RECT& box, int ew, int eh) {
    int w = box.right - box.left, h = box.bottom - box.top;
    // Returning early for an empty box also keeps the clamps below valid, as they need an upper
    // bound that is not negative.
    if (w <= 0 || h <= 0) return Region();
    ew = std::clamp(ew, 0, w);
    eh = std::clamp(eh, 0, h);
    // A corner less than two pixels across has no room to curve, so the plain box is used.
    if (ew < 2 || eh < 2) return Region(box);
    // For a box of 0,0,100,50 with 20x10 corners, this band is 0,5,100,45 and the next is
    // 10,0,90,50. Together they leave just the four corners for the ellipses.
    Region r(RECT{box.left, box.top + eh / 2, box.right, box.bottom - eh / 2});
    r = r.Union(Region(RECT{box.left + ew / 2, box.top, box.right - ew / 2, box.bottom}));
    r = r.Union(Region::Ellipse({box.left, box.top, box.left + ew, box.top + eh}));
    r = r.Union(Region::Ellipse({box.right - ew, box.top, box.right, box.top + eh}));
    r = r.Union(Region::Ellipse({box.left, box.bottom - eh, box.left + ew, box.bottom}));
    r = r.Union(Region::Ellipse({box.right - ew, box.bottom - eh, box.right, box.bottom}));
    return r;
}

enum class Shape { Rectangle, Ellipse, RoundRect };

// ew and eh, the full width and height of a corner ellipse, matter only to RoundRect.
Region ShapeRegion(Shape shape, const RECT& box, int ew, int eh) {
    switch (shape) {
        case Shape::Rectangle: return Region(box);
        case Shape::Ellipse: return Region::Ellipse(box);
        case Shape::RoundRect: return RoundRectRegion(box, ew, eh);
    }
    return Region();
}

// Works out an outer and an inner box, fills the inner shape with the brush and paints the ring
// between them with the pen. Returns TRUE even if neither paints, and FALSE only without a DC or a
// surface.
BOOL DrawShape(HDC hdc, Shape shape, RECT box, int ew, int eh) {
    DCObject* dc = DCOf(hdc);
    if (!dc) return FALSE;
    Surface* target = dc->Target();
    if (!target) return FALSE;
    box = RectOffset(box, dc->Offset());
    Painter painter(*target, dc->EffectiveClip(), dc->state.rop2);
    PenInfo pen = PenOfDC(*dc);
    std::optional<COLORREF> brush = BrushColour(dc->state.brush);
    if (pen.Null()) {
        if (brush) {
            // The box's right and bottom are already exclusive, so taking off one more means a box
            // from 0 to 10 fills pixels 0 to 8.
            RECT inner{box.left, box.top, box.right - 1, box.bottom - 1};
            painter.FillRegion(ShapeRegion(shape, inner, ew - 1, eh - 1), painter.MakeInk(*brush));
        }
        return TRUE;
    }
    const int w = pen.width;
    RECT outer = box, inner;
    if (pen.style == PS_INSIDEFRAME || w == 1) {
        // The outline lies wholly inside the box here, so `outer` stays equal to it.
        inner = {box.left + w, box.top + w, box.right - w, box.bottom - w};
    } else {
        // Centres the band on the outermost pixels. At width 3 the left band covers left - 1 to
        // left + 1 and the right one right - 2 to right. An even width puts its extra pixel to the
        // right and bottom.
        outer = {box.left - (w - 1) / 2, box.top - (w - 1) / 2, box.right + w / 2, box.bottom + w / 2};
        inner = {outer.left + w, outer.top + w, outer.right - w, outer.bottom - w};
    }
    // Corner ellipses grow by as much as the box did, then shrink by the pen on both sides for the
    // inner shape. With ew 20 and a centred pen of width 3 they are 22 outside and 16 inside.
    int outerW = ew + (outer.right - outer.left) - (box.right - box.left);
    int outerH = eh + (outer.bottom - outer.top) - (box.bottom - box.top);
    Region innerRegion = ShapeRegion(shape, inner, outerW - 2 * w, outerH - 2 * w);
    // The fill stops at the inner shape, so the outline painted later does not cover any of it
    // again.
    if (brush) painter.FillRegion(innerRegion, painter.MakeInk(*brush));
    // A styled one-pixel pen draws a rectangle's outline as a closed path;
    // other styled outlines are solid.
    if (shape == Shape::Rectangle && w == 1 && PatternForStyle(pen.style)) {
        POINT corners[4] = {
            {box.left, box.top}, {box.right - 1, box.top}, {box.right - 1, box.bottom - 1}, {box.left, box.bottom - 1}};
        // A box with no width or height would give corners in reversed order, so nothing is
        // stroked.
        if (box.right - box.left >= 1 && box.bottom - box.top >= 1) StrokePath(*dc, painter, pen, corners, 4, true);
        return TRUE;
    }
    if (shape == Shape::Rectangle) {
        // A rectangle's outline is spans: no region to build.
        painter.FillFrame(outer, inner, painter.MakeInk(pen.colour));
        return TRUE;
    }
    // Taking the inner region away leaves the ring alone; painting the full outer shape would
    // cover the brush's pixels and break raster operations such as XOR.
    painter.FillRegion(ShapeRegion(shape, outer, outerW, outerH).Subtract(innerRegion), painter.MakeInk(pen.colour));
    return TRUE;
}

BOOL DrawLines(HDC hdc, const POINT* points, int count, bool closed, bool fill) {
    DCObject* dc = DCOf(hdc);
    // One point makes no line, so fewer than two fail instead of drawing nothing.
    if (!dc || !points || count < 2) return FALSE;
    Surface* target = dc->Target();
    if (!target) return FALSE;
    POINT off = dc->Offset();
    // The points are shifted in a copy, since the caller's array is const.
    std::vector<POINT> moved(points, points + count);
    for (POINT& p : moved) p = {p.x + off.x, p.y + off.y};
    Painter painter(*target, dc->EffectiveClip(), dc->state.rop2);
    if (fill) {
        // The interior goes first, so that the outline ends up on top along the edge. A hollow
        // brush skips the fill but not the outline.
        if (std::optional<COLORREF> brush = BrushColour(dc->state.brush))
            painter.FillRegion(Region::Polygon(moved.data(), count, dc->state.polyFillMode), painter.MakeInk(*brush));
    }
    StrokePath(*dc, painter, PenOfDC(*dc), moved.data(), count, closed);
    return TRUE;
}

}  // namespace

// Passing null switches system colours off, and BrushArgument then takes small values as handles.
void SetSystemColourLookup(SystemColourLookup lookup) { g_systemColour = lookup; }

// Keeps two outcomes apart: false means no such brush and leaves *colour alone, while true with an
// empty *colour means a hollow brush.
bool BrushFillColour(HBRUSH brush, std::optional<COLORREF>* colour) {
    BrushObject* b = BrushOf(brush);
    if (!b) return false;
    if (b->log.lbStyle == BS_NULL)
        colour->reset();
    else
        *colour = b->log.lbColor;
    return true;
}

bool FillRectPixels(HDC hdc, const RECT& rect, std::optional<COLORREF> colour) {
    DCObject* dc = DCOf(hdc);
    Surface* target = dc ? dc->Target() : nullptr;
    if (!target) return false;
    // An empty colour is a success that paints nothing; only a missing DC or surface gives false.
    if (colour) {
        // The DC's raster operation is not passed on, unlike in DrawShape and DrawLines.
        Painter painter(*target, dc->EffectiveClip());
        painter.FillRect(RectOffset(rect, dc->Offset()), painter.MakeInk(*colour));
    }
    return true;
}

bool FrameRectPixels(HDC hdc, const RECT& rect, std::optional<COLORREF> colour) {
    DCObject* dc = DCOf(hdc);
    Surface* target = dc ? dc->Target() : nullptr;
    if (!target) return false;
    RECT r = RectOffset(rect, dc->Offset());
    // An empty or reversed rectangle is skipped but still counts as success.
    if (colour && r.left < r.right && r.top < r.bottom) {
        Painter painter(*target, dc->EffectiveClip());
        // The frame is one pixel thick: 0,0,10,10 has the inner box 1,1,9,9.
        painter.FillFrame(r, RECT{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1}, painter.MakeInk(*colour));
    }
    return true;
}

HRGN NewRegionHandle(const Region& region) {
    auto object = std::make_unique<RegionObject>();
    // The object keeps its own copy, so later changes to the argument do not reach the handle.
    object->region = region;
    return NewHandle(Kind::Region, std::move(object));
}

}  // namespace platform::gdi

using namespace platform;
using namespace platform::gdi;

BOOL LineTo(HDC hdc, int x, int y) {
    ApiCall call("LineTo");
    call.Handle(hdc).Arg(x).Arg(y);
    DCObject* dc = DCOf(hdc);
    if (!dc) return call.Return(FALSE);
    // Must be read before the next line moves the position. Both points are relative to the DC;
    // DrawLines adds the offset.
    POINT points[2] = {dc->state.position, {x, y}};
    // The position moves before drawing is tried, so it ends at x, y even if DrawLines fails.
    dc->state.position = {x, y};
    return call.Return(DrawLines(hdc, points, 2, false, false));
}

// Polyline and Polygon: the pattern of a styled pen starts afresh, and the
// current position is neither used nor moved.
static BOOL DrawPoly(ApiCall& call, HDC hdc, const POINT* points, int count, bool closed) {
    call.Handle(hdc).Raw(PointList(points, count)).Arg(count);
    DCObject* dc = DCOf(hdc);
    if (!dc || !points || count < 2) return call.Return(FALSE);
    // The step is saved and put back around the drawing, so a run of LineTo calls keeps its dash
    // position despite a polygon in between.
    int step = dc->state.styleStep;
    dc->state.styleStep = 0;
    // closed is passed twice: a polygon is both closed and filled, a polyline neither.
    BOOL ok = DrawLines(hdc, points, count, closed, closed);
    dc->state.styleStep = step;
    return call.Return(ok);
}

BOOL Polyline(HDC hdc, const POINT* points, int count) {
    ApiCall call("Polyline");
    return DrawPoly(call, hdc, points, count, false);
}

BOOL Polygon(HDC hdc, const POINT* points, int count) {
    ApiCall call("Polygon");
    return DrawPoly(call, hdc, points, count, true);
}

BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom) {
    ApiCall call("Rectangle");
    call.Handle(hdc).Arg(left).Arg(top).Arg(right).Arg(bottom);
    return call.Return(DrawShape(hdc, Shape::Rectangle, RectOrdered({left, top, right, bottom}), 0, 0));
}

BOOL Ellipse(HDC hdc, int left, int top, int right, int bottom) {
    ApiCall call("Ellipse");
    call.Handle(hdc).Arg(left).Arg(top).Arg(right).Arg(bottom);
    return call.Return(DrawShape(hdc, Shape::Ellipse, RectOrdered({left, top, right, bottom}), 0, 0));
}

BOOL RoundRect(HDC hdc, int left, int top, int right, int bottom, int width, int height) {
    ApiCall call("RoundRect");
    call.Handle(hdc).Arg(left).Arg(top).Arg(right).Arg(bottom).Arg(width).Arg(height);
    // The sign of the corner size is dropped, so -20 rounds the same as 20.
    return call.Return(
        DrawShape(hdc, Shape::RoundRect, RectOrdered({left, top, right, bottom}), std::abs(width), std::abs(height)));
}

COLORREF SetPixel(HDC hdc, int x, int y, COLORREF colour) {
    ApiCall call("SetPixel");
    call.Handle(hdc).Arg(x).Arg(y).Colour(colour);
    std::optional<VisiblePixel> pixel = PixelAt(hdc, x, y);
    if (!pixel) return call.ReturnColour(CLR_INVALID);
    Painter painter(*pixel->target, pixel->dc->EffectiveClip());
    // Clears the high byte, which is no part of the colour, before the ink is made.
    Ink ink = painter.MakeInk(colour & 0xFFFFFFu);
    painter.Plot(pixel->x, pixel->y, ink);
    // Returns the colour really stored, which may differ from the one asked for when the surface
    // has few colours.
    return call.ReturnColour(ColourFromPixel(ink.pixel));
}

COLORREF GetPixel(HDC hdc, int x, int y) {
    ApiCall call("GetPixel");
    call.Handle(hdc).Arg(x).Arg(y);
    std::optional<VisiblePixel> pixel = PixelAt(hdc, x, y);
    // Reading obeys the clip as well, so a pixel hidden by it gives CLR_INVALID even though the
    // surface may hold one.
    if (!pixel) return call.ReturnColour(CLR_INVALID);
    return call.ReturnColour(ColourFromPixel(pixel->target->Row(pixel->y)[pixel->x]));
}

void InvertRect(HDC hdc, const RECT* rect) {
    ApiCall call("InvertRect");
    call.Handle(hdc).Rect(rect);
    DCObject* dc = DCOf(hdc);
    Surface* target = dc ? dc->Target() : nullptr;
    if (!target || !rect) return call.ReturnVoid();
    Painter painter(*target, dc->EffectiveClip(), R2_NOT);
    // R2_NOT inverts what is there and uses no pen colour, so an empty ink will do.
    painter.FillRect(RectOffset(*rect, dc->Offset()), Ink{});
    call.ReturnVoid();
}

void DrawFocusRect(HDC hdc, const RECT* rect) {
    ApiCall call("DrawFocusRect");
    call.Handle(hdc).Rect(rect);
    DCObject* dc = DCOf(hdc);
    Surface* target = dc ? dc->Target() : nullptr;
    if (!target || !rect) return call.ReturnVoid();
    RECT r = RectOffset(*rect, dc->Offset());
    if (r.left >= r.right || r.top >= r.bottom) return call.ReturnVoid();
    // A dotted frame drawn by inversion, so a second call removes it.
    Painter painter(*target, dc->EffectiveClip());
    // Built as a region so that each corner pixel belongs to a single part; four overlapping edges
    // would invert the corners twice and so restore them.
    Region frame = Region(r).Subtract(Region(RECT{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1}));
    for (const RECT& part : frame.Rects()) painter.InvertDotted(part);
    call.ReturnVoid();
}

// ---- Region objects ---------------------------------------------------------------

HRGN CreateRectRgn(int left, int top, int right, int bottom) {
    ApiCall call("CreateRectRgn");
    call.Arg(left).Arg(top).Arg(right).Arg(bottom);
    if (call.Fail()) return call.ReturnHandle(0);
    return call.ReturnHandle(NewRegionHandle(Region(RectOrdered({left, top, right, bottom}))));
}

HRGN CreateRectRgnIndirect(const RECT* rect) {
    ApiCall call("CreateRectRgnIndirect");
    call.Rect(rect);
    // There are no coordinates to use without a rectangle, so null returns 0 before any region
    // object is made.
    if (call.Fail() || !rect) return call.ReturnHandle(0);
    return call.ReturnHandle(NewRegionHandle(Region(RectOrdered(*rect))));
}

HRGN CreateEllipticRgn(int left, int top, int right, int bottom) {
    ApiCall call("CreateEllipticRgn");
    call.Arg(left).Arg(top).Arg(right).Arg(bottom);
    if (call.Fail()) return call.ReturnHandle(0);
    return call.ReturnHandle(NewRegionHandle(Region::Ellipse(RectOrdered({left, top, right, bottom}))));
}

HRGN CreateEllipticRgnIndirect(const RECT* rect) {
    ApiCall call("CreateEllipticRgnIndirect");
    call.Rect(rect);
    if (call.Fail() || !rect) return call.ReturnHandle(0);
    return call.ReturnHandle(NewRegionHandle(Region::Ellipse(RectOrdered(*rect))));
}

void SetRectRgn(HRGN region, int left, int top, int right, int bottom) {
    ApiCall call("SetRectRgn");
    call.Handle(region).Arg(left).Arg(top).Arg(right).Arg(bottom);
    // The region is replaced inside its object, so the handle stays the same. A bad handle is
    // ignored, as the call has no result to report it with.
    if (Region* r = RegionOf(region)) *r = Region(RectOrdered({left, top, right, bottom}));
    call.ReturnVoid();
}

int OffsetRgn(HRGN region, int dx, int dy) {
    ApiCall call("OffsetRgn");
    call.Handle(region).Arg(dx).Arg(dy);
    Region* r = RegionOf(region);
    if (!r) return call.Return(ERROR);
    // Moves the region in place; the value returned then describes the kind of region that
    // results.
    r->Offset(dx, dy);
    return call.Return(r->Complexity());
}

int CombineRgn(HRGN dest, HRGN a, HRGN b, int mode) {
    ApiCall call("CombineRgn");
    call.Handle(dest).Handle(a).Handle(b).Arg(mode);
    Region* d = RegionOf(dest);
    Region* ra = RegionOf(a);
    // dest must be an existing region, as its contents are replaced rather than a handle made. The
    // range test relies on RGN_AND being the lowest mode and RGN_COPY the highest.
    if (!d || !ra || mode < RGN_AND || mode > RGN_COPY) return call.Return(ERROR);
    // Handled before b is looked up, so a copy works with b given as 0.
    if (mode == RGN_COPY) {
        *d = *ra;
        return call.Return(d->Complexity());
    }
    Region* rb = RegionOf(b);
    if (!rb) return call.Return(ERROR);
    switch (mode) {
        // The result is built before it is assigned, so dest may be the same region as a or b.
        case RGN_AND: *d = ra->Intersect(*rb); break;
        case RGN_OR: *d = ra->Union(*rb); break;
        case RGN_XOR: *d = ra->Xor(*rb); break;
        // The one mode here where the order of the sources matters: b is taken away from a.
        case RGN_DIFF: *d = ra->Subtract(*rb); break;
    }
    return call.Return(d->Complexity());
}

BOOL EqualRgn(HRGN a, HRGN b) {
    ApiCall call("EqualRgn");
    call.Handle(a).Handle(b);
    Region* ra = RegionOf(a);
    Region* rb = RegionOf(b);
    // ERROR is 0 in the Windows headers, so the caller sees a bad handle as "not equal".
    if (!ra || !rb) return call.Return(static_cast<BOOL>(ERROR));
    return call.Return(*ra == *rb ? TRUE : FALSE);
}

BOOL PtInRegion(HRGN region, int x, int y) {
    ApiCall call("PtInRegion");
    call.Handle(region).Arg(x).Arg(y);
    Region* r = RegionOf(region);
    return call.Return(r && r->Contains(x, y) ? TRUE : FALSE);
}

BOOL RectInRegion(HRGN region, const RECT* rect) {
    ApiCall call("RectInRegion");
    call.Handle(region).Rect(rect);
    Region* r = RegionOf(region);
    if (!r || !rect) return call.Return(FALSE);
    return call.Return(r->Intersects(RectOrdered(*rect)) ? TRUE : FALSE);
}

int GetRgnBox(HRGN region, RECT* rect) {
    ApiCall call("GetRgnBox");
    call.Handle(region);
    Region* r = RegionOf(region);
    // On failure *rect is left unwritten, so the caller must check the result before using it.
    if (!r || !rect) return call.Return(ERROR);
    *rect = r->Bounds();
    return call.Return(r->Complexity());
}

namespace {

BOOL PaintRegionWith(HDC hdc, HRGN region, std::optional<COLORREF> colour) {
    DCObject* dc = DCOf(hdc);
    Surface* target = dc ? dc->Target() : nullptr;
    Region* r = RegionOf(region);
    if (!target || !r) return FALSE;
    // Checked after the handles, so a hollow brush succeeds only with a good DC and region.
    if (!colour) return TRUE;
    // The offset is applied to a copy, or each painting would shift the caller's region object.
    Region moved = *r;
    POINT off = dc->Offset();
    moved.Offset(off.x, off.y);
    Painter painter(*target, dc->EffectiveClip());
    painter.FillRegion(moved, painter.MakeInk(*colour));
    return TRUE;
}

}  // namespace

BOOL FillRgn(HDC hdc, HRGN region, HBRUSH brush) {
    ApiCall call("FillRgn");
    call.Handle(hdc).Handle(region).Handle(brush);
    bool valid;
    std::optional<COLORREF> colour = BrushArgument(brush, &valid);
    // Tested before the colour is used, since an empty colour by itself would pass as a hollow
    // brush and return TRUE.
    if (!valid) return call.Return(FALSE);
    return call.Return(PaintRegionWith(hdc, region, colour));
}

BOOL PaintRgn(HDC hdc, HRGN region) {
    ApiCall call("PaintRgn");
    call.Handle(hdc).Handle(region);
    DCObject* dc = DCOf(hdc);
    if (!dc) return call.Return(FALSE);
    // Uses the brush selected into the DC. If that brush is hollow, the call paints nothing but
    // still returns TRUE for a good region and surface.
    return call.Return(PaintRegionWith(hdc, region, BrushColour(dc->state.brush)));
}
