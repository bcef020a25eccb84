// dc.cpp - device contexts: memory DCs, the window DCs USER makes, the state
// stack of SaveDC/RestoreDC, the drawing attributes, clipping and the
// device capabilities.
//
// A DC draws on a surface: a window DC on the screen at its origin and only
// inside its visible region, a memory DC on its selected bitmap. Its clip
// region is kept in device coordinates, and the clip actually used (surface,
// visible region and clip region together) is cached until one of them
// changes.
#include <algorithm>

#include "gdi/gdi_internal.h"
#include "gdi/gdi_objects.h"

namespace platform::gdi {

namespace {

// Keeps three things in step for a DC: its drawing state, the selection counts on the objects that
// state names, and the cached clip. The API functions find the DC through DCOf and answer an error
// value when the handle names none. Code that swaps a whole state releases the old selections
// first and acquires the new ones afterwards. Code that changes the origin, the visible region or
// the clip region calls InvalidateClip, and EffectiveClip rebuilds the clip at its next use.
// Logical coordinates become device coordinates through the window and viewport origins, and
// device coordinates become surface coordinates through the DC's own origin.
constexpr RECT kEverywhere{-32768, -32768, 32767, 32767};

// Packs x into the low word and y into the high word, keeping 16 bits of each: (-1, 2) gives
// 0x0002FFFF. Coordinates outside the 16-bit range do not survive this.
DWORD PackPoint(POINT p) { return static_cast<DWORD>(MAKELONG(p.x, p.y)); }

}  // namespace

DCObject* DCOf(HDC hdc) { return LookupAs<DCObject>(hdc, Kind::DC); }

// Gives back the selection counts when the object dies, so DeleteDC and DeleteWindowDC only have
// to free the handle. self must hold the DC's own handle by then, because a bitmap's selectedInto
// is cleared only on a match.
DCObject::~DCObject() { ReleaseSelections(state, self); }

// The result is null for a memory DC whose bitmap handle no longer names a bitmap; callers have to
// test for that.
Surface* DCObject::Target() const {
    if (window) return &Screen();
    BitmapObject* bitmap = BitmapOf(state.bitmap);
    return bitmap ? &bitmap->surface : nullptr;
}

// For a window DC the visible region is in screen coordinates, so the origin is taken off: origin
// (100, 50) with visible bounds {100, 50, 300, 200} gives {0, 0, 200, 150}. The clip region plays
// no part here.
RECT DCObject::DeviceBounds() const {
    if (window) {
        RECT b = visible.Bounds();
        return {b.left - origin.x, b.top - origin.y, b.right - origin.x, b.bottom - origin.y};
    }
    Surface* s = Target();
    return s ? RECT{0, 0, s->width, s->height} : RECT{0, 0, 0, 0};
}

// Returns the clip in surface coordinates. The reference is to the cached member, so its contents
// change with the next rebuild.
const Region& DCObject::EffectiveClip() {
    const Surface* s = Target();
    // The surface pointer and its size belong to the cache key, so selecting another bitmap is
    // noticed without InvalidateClip. The origin, the visible region and state.clip are not
    // compared; whoever changes one of them must invalidate.
    if (clipValid_ && s == clipSurface_ && s && s->width == clipWidth_ && s->height == clipHeight_) return clip_;
    clipSurface_ = s;
    clipWidth_ = s ? s->width : -1;
    clipHeight_ = s ? s->height : -1;
    clipValid_ = true;
    // With no surface the clip is empty, so nothing can be drawn. The test above needs a non-null
    // surface, so this case is worked out again at each call.
    if (!s) {
        clip_ = Region();
        return clip_;
    }
    RECT bounds{0, 0, s->width, s->height};
    clip_ = window ? visible.Intersect(bounds) : Region(bounds);
    if (state.clip) {
        // A copy is shifted, because state.clip has to stay in device coordinates. That is what
        // lets the clip region follow a window whose origin moves. A memory DC is made with origin
        // (0, 0), so there the shift changes nothing.
        Region c = *state.clip;
        c.Offset(origin.x, origin.y);
        clip_ = clip_.Intersect(c);
    }
    return clip_;
}

// Overwrites the whole state, clip region included, without touching selection counts. On a DC in
// use, call ReleaseSelections before this and AcquireSelections after it, as ResetDCState does. A
// window DC gets no bitmap, since Target sends it to the screen.
void InitState(DCState& state, bool memory) {
    state = DCState();
    state.pen = StockObject(BLACK_PEN);
    state.brush = StockObject(WHITE_BRUSH);
    state.font = StockObject(SYSTEM_FONT);
    state.bitmap = memory ? StockObject(kStockBitmap) : 0;
}

void AcquireSelections(const DCState& state, HDC hdc) {
    for (HGDIOBJ h : {state.pen, state.brush, state.font, state.bitmap}) {
        Kind kind;
        // Handles that name no object, such as the zero bitmap of a window DC, are passed over.
        if (GdiObject* o = GdiObjectOf(h, &kind)) {
            ++o->selections;
            // A stock bitmap can be in many memory DCs at once, so it is counted but never tied to
            // one of them.
            if (kind == Kind::Bitmap && o->stockIndex < 0) static_cast<BitmapObject*>(o)->selectedInto = hdc;
        }
    }
}

void ReleaseSelections(const DCState& state, HDC hdc) {
    for (HGDIOBJ h : {state.pen, state.brush, state.font, state.bitmap}) {
        Kind kind;
        if (GdiObject* o = GdiObjectOf(h, &kind)) {
            // The count stops at zero, so an extra release cannot drive it negative.
            o->selections = std::max(0, o->selections - 1);
            if (kind == Kind::Bitmap) {
                auto* b = static_cast<BitmapObject*>(o);
                // Cleared only when it names this DC; a bitmap that is tied to another DC keeps
                // its owner.
                if (b->selectedInto == hdc) b->selectedInto = 0;
            }
        }
    }
}

const fonts::Face& FaceOf(const DCObject& dc) {
    // A font handle that no longer resolves does not leave the DC without a face; the bold System
    // face stands in.
    if (FontObject* font = FontOf(dc.state.font)) return font->Face();
    return fonts::Match("System", 0, FW_BOLD);
}

namespace {

HDC NewDC(bool window, HWND hwnd, POINT origin, const Region& visible) {
    auto dc = std::make_unique<DCObject>();
    dc->window = window;
    dc->hwnd = hwnd;
    dc->origin = origin;
    dc->visible = visible;
    InitState(dc->state, !window);
    // The raw pointer is taken before the unique_ptr is moved into the handle table, because the
    // handle is known only afterwards and still has to be written into the object.
    DCObject* raw = dc.get();
    HDC h = NewHandle(Kind::DC, std::move(dc));
    if (!h) return 0;
    raw->self = h;
    AcquireSelections(raw->state, h);
    return h;
}

// The clip region a DC has, or its whole area when it has none: the start
// of IntersectClipRect and ExcludeClipRect.
Region CurrentClip(const DCObject& dc) { return dc.state.clip ? *dc.state.clip : Region(kEverywhere); }

// Puts swapped edges in order, then shifts by viewport origin minus window origin. With windowOrg
// (10, 0) and viewportOrg (0, 5), {20, 30, 5, 40} becomes {5, 30, 20, 40} and then {-5, 35, 10,
// 45}.
RECT LogicalToDevice(const DCObject& dc, RECT r) {
    int dx = dc.state.viewportOrg.x - dc.state.windowOrg.x, dy = dc.state.viewportOrg.y - dc.state.windowOrg.y;
    if (r.left > r.right) std::swap(r.left, r.right);
    if (r.top > r.bottom) std::swap(r.top, r.bottom);
    return {r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
}

// Measures the effective clip, not just the region the caller set, so the clip functions can
// report an empty region when their region lies wholly outside the visible part.
int ClipComplexity(DCObject& dc) { return dc.EffectiveClip().Complexity(); }

}  // namespace

HDC CreateWindowDC(HWND hwnd, POINT origin, const Region& visible) { return NewDC(true, hwnd, origin, visible); }

// Moves a window DC while keeping its attributes, selections and saved levels. The clip has to be
// invalidated by hand, as the surface is still the screen and EffectiveClip would see no change.
void SetWindowDCGeometry(HDC hdc, POINT origin, const Region& visible) {
    DCObject* dc = DCOf(hdc);
    if (!dc || !dc->window) return;
    dc->origin = origin;
    dc->visible = visible;
    dc->InvalidateClip();
}

// Answers 0 for a memory DC as well as for a bad handle.
HWND WindowOfDC(HDC hdc) {
    DCObject* dc = DCOf(hdc);
    return dc && dc->window ? dc->hwnd : 0;
}

// The counterpart of DeleteDC: it takes window DCs only, where DeleteDC refuses them.
bool DeleteWindowDC(HDC hdc) {
    DCObject* dc = DCOf(hdc);
    if (!dc || !dc->window) return false;
    return FreeHandle(hdc);
}

void ResetDCState(HDC hdc) {
    DCObject* dc = DCOf(hdc);
    if (!dc) return;
    // Must come before InitState, which overwrites the handles whose counts are given back here.
    ReleaseSelections(dc->state, hdc);
    HBITMAP bitmap = dc->state.bitmap;
    InitState(dc->state, !dc->window);
    if (!dc->window && bitmap) dc->state.bitmap = bitmap;  // a memory DC keeps its bitmap
    // Saved levels hold no selection counts, so they can be dropped without releasing anything.
    dc->saved.clear();
    // Counts the new selections and, for a memory DC, ties the kept bitmap to this DC again after
    // the release above untied it.
    AcquireSelections(dc->state, hdc);
    dc->InvalidateClip();
}

}  // namespace platform::gdi

using namespace platform;
using namespace platform::gdi;

HDC CreateCompatibleDC(HDC hdc) {
    ApiCall call("CreateCompatibleDC");
    call.Handle(hdc);
    if (call.Fail()) return call.ReturnHandle(0);
    // Zero is accepted, but any other value has to name a live DC. Nothing is copied from it: the
    // new DC starts with the default state and the stock bitmap.
    if (hdc != 0 && !DCOf(hdc)) return call.ReturnHandle(0);
    return call.ReturnHandle(NewDC(false, 0, {0, 0}, Region()));
}

BOOL DeleteDC(HDC hdc) {
    ApiCall call("DeleteDC");
    call.Handle(hdc);
    DCObject* dc = DCOf(hdc);
    // A window DC goes back with ReleaseDC, not DeleteDC.
    if (!dc || dc->window) return call.Return(FALSE);
    return call.Return(FreeHandle(hdc) ? TRUE : FALSE);
}

int SaveDC(HDC hdc) {
    ApiCall call("SaveDC");
    call.Handle(hdc);
    if (call.Fail()) return call.Return(0);
    DCObject* dc = DCOf(hdc);
    if (!dc) return call.Return(0);
    // The copy adds no selection counts, so saving does not keep the objects selected. RestoreDC
    // therefore checks the handles again. The returned level counts from 1.
    dc->saved.push_back(dc->state);
    return call.Return(static_cast<int>(dc->saved.size()));
}

BOOL RestoreDC(HDC hdc, int saved) {
    ApiCall call("RestoreDC");
    call.Handle(hdc).Arg(saved);
    DCObject* dc = DCOf(hdc);
    if (!dc) return call.Return(FALSE);
    int levels = static_cast<int>(dc->saved.size());
    // A negative value counts back from the top: with 3 levels, -1 means level 3 and -3 means
    // level 1, while -4 gives 0 and is refused below.
    int level = saved < 0 ? levels + saved + 1 : saved;
    if (level < 1 || level > levels) return call.Return(FALSE);
    // Copied out first, because the resize destroys this level together with the ones above it.
    // Restoring level 1 of 3 leaves none.
    DCState next = dc->saved[static_cast<size_t>(level - 1)];
    dc->saved.resize(static_cast<size_t>(level - 1));
    // Objects of the saved state may have been deleted since; a bitmap may
    // now be selected elsewhere. Keep what is current in those cases.
    ReleaseSelections(dc->state, hdc);
    if (!PenOf(next.pen)) next.pen = dc->state.pen;
    if (!BrushOf(next.brush)) next.brush = dc->state.brush;
    if (!FontOf(next.font)) next.font = dc->state.font;
    if (!dc->window) {
        BitmapObject* b = BitmapOf(next.bitmap);
        // The release above has already untied the current bitmap, so a selectedInto that is still
        // set to another handle means another DC has it. Stock bitmaps are exempt because DCs
        // share them.
        if (!b || (b->stockIndex < 0 && b->selectedInto != 0 && b->selectedInto != hdc)) next.bitmap = dc->state.bitmap;
    }
    dc->state = next;
    AcquireSelections(dc->state, hdc);
    // The restored state may bring a different clip region, or none.
    dc->InvalidateClip();
    return call.Return(TRUE);
}

int GetDeviceCaps(HDC hdc, int index) {
    ApiCall call("GetDeviceCaps");
    call.Handle(hdc).Arg(index);
    DCObject* dc = DCOf(hdc);
    if (!dc) return call.Return(0);
    const Surface& screen = Screen();
    const Surface* target = dc->Target();
    // A memory DC reports the format of its bitmap; sizes are the display's.
    int depth = target ? target->depth : screen.depth;
    int value = 0;
    switch (index) {
        case HORZRES: value = screen.width; break;
        case VERTRES: value = screen.height; break;
        // Size in millimetres at 96 pixels per inch, rounded to nearest: width * 25.4 / 96, scaled
        // by 10 to stay in integers. 640 pixels give (162560 + 480) / 960 = 169.
        case HORZSIZE: value = (screen.width * 254 + 480) / 960; break;
        case VERTSIZE: value = (screen.height * 254 + 480) / 960; break;
        case BITSPIXEL: value = depth == 4 ? 1 : depth; break;
        case PLANES: value = depth == 4 ? 4 : 1; break;
        // At 8 bits the answer is 20, the same as NUMRESERVED, rather than the 256 of SIZEPALETTE.
        // Deeper formats answer -1.
        case NUMCOLORS: value = depth == 1 ? 2 : depth == 4 ? 16 : depth == 8 ? 20 : -1; break;
        case NUMBRUSHES: value = -1; break;
        // Five pens for each colour: 10 at depth 1 and 80 at depth 4.
        case NUMPENS: value = depth <= 4 ? (depth == 1 ? 2 : 16) * 5 : -1; break;
        case NUMFONTS: value = fonts::FaceCount(); break;
        case ASPECTX:
        case ASPECTY: value = 36; break;
        // The diagonal of the 36 by 36 aspect above: the square root of 2592 is about 50.9,
        // rounded up.
        case ASPECTXY: value = 51; break;
        case LOGPIXELSX:
        case LOGPIXELSY: value = 96; break;
        case SIZEPALETTE: value = depth == 8 ? 256 : 0; break;
        case NUMRESERVED: value = depth == 8 ? 20 : 0; break;
        case COLORRES: value = depth == 8 ? 18 : 0; break;
        default: value = 0; break;
    }
    return call.Return(value);
}

// ---- Attributes ------------------------------------------------------------------

COLORREF SetBkColor(HDC hdc, COLORREF colour) {
    ApiCall call("SetBkColor");
    call.Handle(hdc).Colour(colour);
    DCObject* dc = DCOf(hdc);
    if (!dc) return call.ReturnColour(CLR_INVALID);
    COLORREF old = dc->state.bkColour;
    // Only the three colour bytes are kept; flags in the high byte are dropped, so GetBkColor may
    // return a value that differs from the one passed in.
    dc->state.bkColour = colour & 0xFFFFFFu;
    return call.ReturnColour(old);
}

COLORREF GetBkColor(HDC hdc) {
    ApiCall call("GetBkColor");
    call.Handle(hdc);
    DCObject* dc = DCOf(hdc);
    return call.ReturnColour(dc ? dc->state.bkColour : CLR_INVALID);
}

int SetBkMode(HDC hdc, int mode) {
    ApiCall call("SetBkMode");
    call.Handle(hdc).Arg(mode);
    DCObject* dc = DCOf(hdc);
    // An unknown mode leaves the current one in place and returns 0, which is neither OPAQUE nor
    // TRANSPARENT and so cannot be taken for an old mode.
    if (!dc || (mode != OPAQUE && mode != TRANSPARENT)) return call.Return(0);
    int old = dc->state.bkMode;
    dc->state.bkMode = mode;
    return call.Return(old);
}

int GetBkMode(HDC hdc) {
    ApiCall call("GetBkMode");
    call.Handle(hdc);
    DCObject* dc = DCOf(hdc);
    return call.Return(dc ? dc->state.bkMode : 0);
}

int SetROP2(HDC hdc, int mode) {
    ApiCall call("SetROP2");
    call.Handle(hdc).Arg(mode);
    DCObject* dc = DCOf(hdc);
    // The raster operations are consecutive numbers, so a range check covers them all.
    if (!dc || mode < R2_BLACK || mode > R2_WHITE) return call.Return(0);
    int old = dc->state.rop2;
    dc->state.rop2 = mode;
    return call.Return(old);
}

int GetROP2(HDC hdc) {
    ApiCall call("GetROP2");
    call.Handle(hdc);
    DCObject* dc = DCOf(hdc);
    return call.Return(dc ? dc->state.rop2 : 0);
}

COLORREF SetTextColor(HDC hdc, COLORREF colour) {
    ApiCall call("SetTextColor");
    call.Handle(hdc).Colour(colour);
    DCObject* dc = DCOf(hdc);
    if (!dc) return call.ReturnColour(CLR_INVALID);
    COLORREF old = dc->state.textColour;
    dc->state.textColour = colour & 0xFFFFFFu;
    return call.ReturnColour(old);
}

COLORREF GetTextColor(HDC hdc) {
    ApiCall call("GetTextColor");
    call.Handle(hdc);
    DCObject* dc = DCOf(hdc);
    return call.ReturnColour(dc ? dc->state.textColour : CLR_INVALID);
}

UINT SetTextAlign(HDC hdc, UINT align) {
    ApiCall call("SetTextAlign");
    call.Handle(hdc).Arg(align);
    DCObject* dc = DCOf(hdc);
    if (!dc) return call.Return(0u);
    UINT old = dc->state.textAlign;
    // The flags are stored unchecked. The 0 returned for a bad handle is also the value of left
    // and top alignment, so it does not prove an error.
    dc->state.textAlign = align;
    return call.Return(old);
}

UINT GetTextAlign(HDC hdc) {
    ApiCall call("GetTextAlign");
    call.Handle(hdc);
    DCObject* dc = DCOf(hdc);
    return call.Return(dc ? dc->state.textAlign : 0u);
}

int SetPolyFillMode(HDC hdc, int mode) {
    ApiCall call("SetPolyFillMode");
    call.Handle(hdc).Arg(mode);
    DCObject* dc = DCOf(hdc);
    if (!dc || (mode != ALTERNATE && mode != WINDING)) return call.Return(0);
    int old = dc->state.polyFillMode;
    dc->state.polyFillMode = mode;
    return call.Return(old);
}

int GetPolyFillMode(HDC hdc) {
    ApiCall call("GetPolyFillMode");
    call.Handle(hdc);
    DCObject* dc = DCOf(hdc);
    return call.Return(dc ? dc->state.polyFillMode : 0);
}

COLORREF GetNearestColor(HDC hdc, COLORREF colour) {
    ApiCall call("GetNearestColor");
    call.Handle(hdc).Colour(colour);
    DCObject* dc = DCOf(hdc);
    if (!dc) return call.ReturnColour(CLR_INVALID);
    Surface* target = dc->Target();
    int depth = target ? target->depth : Screen().depth;
    // Maps the colour to the target's depth and converts the resulting pixel back, so the caller
    // sees what that depth can show.
    return call.ReturnColour(ColourFromPixel(MapColour(depth, colour & 0xFFFFFFu)));
}

namespace {

// Shared by SetWindowOrg and SetViewportOrg. The clip cache stays valid, because EffectiveClip
// reads neither origin; a clip rectangle set earlier keeps its device position when an origin
// changes.
DWORD SetOrigin(const char* name, HDC hdc, int x, int y, bool viewport) {
    ApiCall call(name);
    call.Handle(hdc).Arg(x).Arg(y);
    DCObject* dc = DCOf(hdc);
    if (!dc) return call.Return(DWORD{0});
    POINT& slot = viewport ? dc->state.viewportOrg : dc->state.windowOrg;
    DWORD old = PackPoint(slot);
    slot = {x, y};
    return call.Return(old);
}

DWORD GetOrigin(const char* name, HDC hdc, bool viewport) {
    ApiCall call(name);
    call.Handle(hdc);
    DCObject* dc = DCOf(hdc);
    if (!dc) return call.Return(DWORD{0});
    return call.Return(PackPoint(viewport ? dc->state.viewportOrg : dc->state.windowOrg));
}

}  // namespace

DWORD SetWindowOrg(HDC hdc, int x, int y) { return SetOrigin("SetWindowOrg", hdc, x, y, false); }
DWORD GetWindowOrg(HDC hdc) { return GetOrigin("GetWindowOrg", hdc, false); }
DWORD SetViewportOrg(HDC hdc, int x, int y) { return SetOrigin("SetViewportOrg", hdc, x, y, true); }
DWORD GetViewportOrg(HDC hdc) { return GetOrigin("GetViewportOrg", hdc, true); }

// Returns the old position packed into 16 bits for each coordinate; MoveToEx hands it back in
// full. Both also reset styleStep, so its value does not carry over a move.
DWORD MoveTo(HDC hdc, int x, int y) {
    ApiCall call("MoveTo");
    call.Handle(hdc).Arg(x).Arg(y);
    DCObject* dc = DCOf(hdc);
    if (!dc) return call.Return(DWORD{0});
    DWORD old = PackPoint(dc->state.position);
    dc->state.position = {x, y};
    dc->state.styleStep = 0;
    return call.Return(old);
}

BOOL MoveToEx(HDC hdc, int x, int y, POINT* old) {
    ApiCall call("MoveToEx");
    call.Handle(hdc).Arg(x).Arg(y);
    DCObject* dc = DCOf(hdc);
    if (!dc) return call.Return(FALSE);
    if (old) *old = dc->state.position;
    dc->state.position = {x, y};
    dc->state.styleStep = 0;
    return call.Return(TRUE);
}

DWORD GetCurrentPosition(HDC hdc) {
    ApiCall call("GetCurrentPosition");
    call.Handle(hdc);
    DCObject* dc = DCOf(hdc);
    return call.Return(dc ? PackPoint(dc->state.position) : DWORD{0});
}

// ---- Clipping --------------------------------------------------------------------

int SelectClipRgn(HDC hdc, HRGN region) {
    ApiCall call("SelectClipRgn");
    call.Handle(hdc).Handle(region);
    DCObject* dc = DCOf(hdc);
    if (!dc) return call.Return(ERROR);
    // A null region removes the clip region, while a handle that names no region returns ERROR and
    // leaves the old clip untouched. The region is taken as device coordinates, without the
    // origins applied.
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
    ApiCall call("IntersectClipRect");
    call.Handle(hdc).Arg(left).Arg(top).Arg(right).Arg(bottom);
    DCObject* dc = DCOf(hdc);
    if (!dc) return call.Return(ERROR);
    // A DC without a clip region starts from kEverywhere. The result is stored even when it is
    // empty, and that hides everything, unlike having no clip region at all.
    dc->state.clip = CurrentClip(*dc).Intersect(LogicalToDevice(*dc, {left, top, right, bottom}));
    dc->InvalidateClip();
    return call.Return(ClipComplexity(*dc));
}

int ExcludeClipRect(HDC hdc, int left, int top, int right, int bottom) {
    ApiCall call("ExcludeClipRect");
    call.Handle(hdc).Arg(left).Arg(top).Arg(right).Arg(bottom);
    DCObject* dc = DCOf(hdc);
    if (!dc) return call.Return(ERROR);
    // Without a clip region this leaves the huge kEverywhere area with a hole in it; EffectiveClip
    // cuts that down to the surface and the visible region.
    dc->state.clip = CurrentClip(*dc).Subtract(Region(LogicalToDevice(*dc, {left, top, right, bottom})));
    dc->InvalidateClip();
    return call.Return(ClipComplexity(*dc));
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
    RECT b = clip.Bounds();
    // The bounds are in surface coordinates; taking off the offset that PtVisible adds turns them
    // back into the caller's logical ones.
    POINT off = dc->Offset();
    *rect = {b.left - off.x, b.top - off.y, b.right - off.x, b.bottom - off.y};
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
