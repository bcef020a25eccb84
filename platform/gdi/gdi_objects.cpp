// gdi_objects.cpp - the look-ups from a handle to the object behind it
// (DCOf, PenOf, BrushOf, BitmapOf, FontOf, GdiObjectOf, RegionOf), the
// device context's own geometry, and the count of a DC's selections.
//
// Everything else in GDI stands on this file, which stands only on the
// handle table, the surfaces and the fonts: the DC calls (dc.cpp), the
// object calls (objects.cpp), the clip calls (clip.cpp) and the drawing
// calls (draw.cpp, blit.cpp, text.cpp, dib.cpp) each look their handles up
// here, and none needs another of them for it.
#include <algorithm>

#include "gdi/gdi_internal.h"
#include "gdi/gdi_objects.h"
#include "gdi/rect_math.h"

namespace platform::gdi {

// ---- Look-ups -----------------------------------------------------------------

DCObject* DCOf(HDC hdc) { return LookupAs<DCObject>(hdc, Kind::DC); }
PenObject* PenOf(HPEN pen) { return LookupAs<PenObject>(pen, Kind::Pen); }
BrushObject* BrushOf(HBRUSH brush) { return LookupAs<BrushObject>(brush, Kind::Brush); }
BitmapObject* BitmapOf(HBITMAP bitmap) { return LookupAs<BitmapObject>(bitmap, Kind::Bitmap); }
FontObject* FontOf(HFONT font) { return LookupAs<FontObject>(font, Kind::Font); }

GdiObject* GdiObjectOf(HGDIOBJ object, Kind* kind) {
    Kind k = KindOf(object);
    if (kind) *kind = k;
    switch (k) {
        case Kind::Pen:
        case Kind::Brush:
        case Kind::Bitmap:
        case Kind::Font:
        case Kind::Palette: return static_cast<GdiObject*>(Lookup(object, k));
        default: return nullptr;
    }
}

Region* RegionOf(HRGN region) {
    auto* object = LookupAs<RegionObject>(region, Kind::Region);
    return object ? &object->region : nullptr;
}

const fonts::Face& FaceOf(const DCObject& dc) {
    if (FontObject* font = FontOf(dc.state.font)) return font->Face();
    return fonts::Match("System", 0, FW_BOLD);
}

// ---- Selections -----------------------------------------------------------------

void AcquireSelections(const DCState& state, HDC hdc) {
    for (HGDIOBJ h : {state.pen, state.brush, state.font, state.bitmap}) {
        Kind kind;
        if (GdiObject* o = GdiObjectOf(h, &kind)) {
            ++o->selections;
            if (kind == Kind::Bitmap && o->stockIndex < 0) static_cast<BitmapObject*>(o)->selectedInto = hdc;
        }
    }
}

void ReleaseSelections(const DCState& state, HDC hdc) {
    for (HGDIOBJ h : {state.pen, state.brush, state.font, state.bitmap}) {
        Kind kind;
        if (GdiObject* o = GdiObjectOf(h, &kind)) {
            o->selections = std::max(0, o->selections - 1);
            if (kind == Kind::Bitmap) {
                auto* b = static_cast<BitmapObject*>(o);
                if (b->selectedInto == hdc) b->selectedInto = 0;
            }
        }
    }
}

// ---- The device context's geometry ----------------------------------------------

DCObject::~DCObject() { ReleaseSelections(state, self); }

Surface* DCObject::Target() const {
    if (window) return &Screen();
    BitmapObject* bitmap = BitmapOf(state.bitmap);
    return bitmap ? &bitmap->surface : nullptr;
}

RECT DCObject::DeviceBounds() const {
    if (window) return RectOffset(visible.Bounds(), -origin.x, -origin.y);
    Surface* s = Target();
    return s ? RECT{0, 0, s->width, s->height} : RECT{0, 0, 0, 0};
}

const Region& DCObject::EffectiveClip() {
    const Surface* s = Target();
    if (clipValid_ && s == clipSurface_ && s && s->width == clipWidth_ && s->height == clipHeight_) return clip_;
    clipSurface_ = s;
    clipWidth_ = s ? s->width : -1;
    clipHeight_ = s ? s->height : -1;
    clipValid_ = true;
    if (!s) {
        clip_ = Region();
        return clip_;
    }
    RECT bounds{0, 0, s->width, s->height};
    clip_ = window ? visible.Intersect(bounds) : Region(bounds);
    if (state.clip) {
        Region c = *state.clip;
        c.Offset(origin.x, origin.y);
        clip_ = clip_.Intersect(c);
    }
    return clip_;
}

}  // namespace platform::gdi
