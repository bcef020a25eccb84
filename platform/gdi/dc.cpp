// dc.cpp - device contexts: memory DCs, the window DCs USER makes, the state
// stack of SaveDC/RestoreDC, the drawing attributes, the origins and the
// current position, and the device capabilities.
//
// A DC draws on a surface: a window DC on the screen at its origin and only
// inside its visible region, a memory DC on its selected bitmap. Its clip
// region is kept in device coordinates, and the clip actually used (surface,
// visible region and clip region together) is cached until one of them
// changes (gdi_objects.cpp); the clip calls are clip.cpp's.
#include <algorithm>

#include "gdi/gdi_internal.h"
#include "gdi/gdi_objects.h"

namespace platform::gdi {

// Only writes handles into the state; it neither acquires nor releases anything. Both callers
// therefore follow it with AcquireSelections, and ResetDCState releases the old objects before
// calling it, since their handles are overwritten here. A window DC gets bitmap 0.
void InitState(DCState& state, bool memory) {
    state = DCState();
    state.pen = StockObject(BLACK_PEN);
    state.brush = StockObject(WHITE_BRUSH);
    state.font = StockObject(SYSTEM_FONT);
    state.bitmap = memory ? StockObject(kStockBitmap) : 0;
}

namespace {

// x goes in the low word and y in the high word, each cut to 16 bits: (-1, 2) packs to 0x0002FFFF.
// A coordinate outside the 16-bit range loses its upper bits here.
DWORD PackPoint(POINT p) { return static_cast<DWORD>(MAKELONG(p.x, p.y)); }

// Window and memory DCs share this path. A memory DC comes with hwnd 0, origin (0, 0) and an empty
// visible region.
HDC NewDC(bool window, HWND hwnd, POINT origin, const Region& visible) {
    auto dc = std::make_unique<DCObject>();
    dc->window = window;
    dc->hwnd = hwnd;
    dc->origin = origin;
    dc->visible = visible;
    InitState(dc->state, !window);
    // The unique_ptr is given away to NewHandle, so a plain pointer is kept to finish the setup.
    // The handle must exist first, because AcquireSelections takes it; when NewHandle fails,
    // nothing has been acquired yet.
    DCObject* raw = dc.get();
    HDC h = NewHandle(Kind::DC, std::move(dc));
    if (!h) return 0;
    raw->self = h;
    AcquireSelections(raw->state, h);
    return h;
}

}  // namespace

HDC CreateWindowDC(HWND hwnd, POINT origin, const Region& visible) { return NewDC(true, hwnd, origin, visible); }

// Moves an existing window DC without touching its drawing state. The cached clip was built from
// the old visible region, so it must be invalidated or drawing would still be cut to the old
// shape. A memory DC or a bad handle is ignored.
void SetWindowDCGeometry(HDC hdc, POINT origin, const Region& visible) {
    DCObject* dc = DCOf(hdc);
    if (!dc || !dc->window) return;
    dc->origin = origin;
    dc->visible = visible;
    dc->InvalidateClip();
}

// Gives 0 for a memory DC as well as for a handle that names no DC.
HWND WindowOfDC(HDC hdc) {
    DCObject* dc = DCOf(hdc);
    return dc && dc->window ? dc->hwnd : 0;
}

// The counterpart of DeleteDC: each refuses the kind of DC that the other frees.
bool DeleteWindowDC(HDC hdc) {
    DCObject* dc = DCOf(hdc);
    if (!dc || !dc->window) return false;
    return FreeHandle(hdc);
}

// Puts a DC back to its initial attributes and drops its clip region and saved levels, while its
// handle, window, origin and visible region stay.
void ResetDCState(HDC hdc) {
    DCObject* dc = DCOf(hdc);
    if (!dc) return;
    // Must come before InitState, which overwrites the handles that say what to release. The
    // bitmap handle is read afterwards, so this relies on the release leaving the handles in the
    // state.
    ReleaseSelections(dc->state, hdc);
    HBITMAP bitmap = dc->state.bitmap;
    InitState(dc->state, !dc->window);
    if (!dc->window && bitmap) dc->state.bitmap = bitmap;  // a memory DC keeps its bitmap
    dc->saved.clear();
    AcquireSelections(dc->state, hdc);
    dc->InvalidateClip();
}

}  // namespace platform::gdi

using namespace platform;
using namespace platform::gdi;

// The given DC is only checked, and 0 is accepted; its format is not copied. The new DC starts on
// the stock bitmap whatever it was made from.
HDC CreateCompatibleDC(HDC hdc) {
    ApiCall call("CreateCompatibleDC");
    call.Handle(hdc);
    if (call.Fail()) return call.ReturnHandle(0);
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

// The result is the new depth of the stack, 1 for the first save, and is the level RestoreDC
// accepts. The pushed copy holds bare handles with no AcquireSelections for them, which is why
// RestoreDC has to check each one again.
int SaveDC(HDC hdc) {
    ApiCall call("SaveDC");
    call.Handle(hdc);
    if (call.Fail()) return call.Return(0);
    DCObject* dc = DCOf(hdc);
    if (!dc) return call.Return(0);
    dc->saved.push_back(dc->state);
    return call.Return(static_cast<int>(dc->saved.size()));
}

BOOL RestoreDC(HDC hdc, int saved) {
    ApiCall call("RestoreDC");
    call.Handle(hdc).Arg(saved);
    DCObject* dc = DCOf(hdc);
    if (!dc) return call.Return(FALSE);
    int levels = static_cast<int>(dc->saved.size());
    // A negative number counts back from the newest level: with three saved, -1 gives 3 and -3
    // gives 1. Both 0 and -4 come out as 0 and are refused.
    int level = saved < 0 ? levels + saved + 1 : saved;
    if (level < 1 || level > levels) return call.Return(FALSE);
    // Copied out before the resize destroys it. The restored level goes along with all above it:
    // restoring level 2 of 3 leaves one saved.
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
        // A stock bitmap (stockIndex not negative) is exempt from the check on where it is
        // selected. Any other is taken back only if it is free or held by this DC.
        if (!b || (b->stockIndex < 0 && b->selectedInto != 0 && b->selectedInto != hdc)) next.bitmap = dc->state.bitmap;
    }
    // The clip region comes back with the state, hence the InvalidateClip below. Acquiring waits
    // until the state holds the final choice of handles.
    dc->state = next;
    AcquireSelections(dc->state, hdc);
    dc->InvalidateClip();
    return call.Return(TRUE);
}

// An unknown index gives 0, the same as a bad handle.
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
        // Millimetres at 96 pixels per inch: width * 25.4 / 96, scaled by ten to stay in integers,
        // with 480 (half of 960) added to round to nearest. A width of 800 gives 203680 / 960 =
        // 212.
        case HORZSIZE: value = (screen.width * 254 + 480) / 960; break;
        case VERTSIZE: value = (screen.height * 254 + 480) / 960; break;
        // Sixteen colours are reported as four planes of one bit, other depths as one plane, so
        // BITSPIXEL times PLANES is always the depth.
        case BITSPIXEL: value = depth == 4 ? 1 : depth; break;
        case PLANES: value = depth == 4 ? 4 : 1; break;
        case NUMCOLORS: value = depth == 1 ? 2 : depth == 4 ? 16 : depth == 8 ? 20 : -1; break;
        case NUMBRUSHES: value = -1; break;
        // Five pens for each colour: 10 on monochrome, 80 at 4 bits.
        case NUMPENS: value = depth <= 4 ? (depth == 1 ? 2 : 16) * 5 : -1; break;
        case NUMFONTS: value = fonts::FaceCount(); break;
        case ASPECTX:
        case ASPECTY: value = 36; break;
        // The diagonal of the two aspects above: the square root of 36² + 36² is about 50.9.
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

namespace {

// The attribute calls: Set* keeps the new value and returns the old one,
// Get* returns the value. A handle that names no DC gives CLR_INVALID for
// a colour, 0 for the others, and so does a value the attribute cannot
// take.
COLORREF SetColour(const char* name, HDC hdc, COLORREF colour, COLORREF DCState::*field) {
    ApiCall call(name);
    call.Handle(hdc).Colour(colour);
    DCObject* dc = DCOf(hdc);
    if (!dc) return call.ReturnColour(CLR_INVALID);
    COLORREF old = dc->state.*field;
    // The top byte is dropped, so 0x02FF0000 is stored as 0x00FF0000, and a colour stored here can
    // never be mistaken for CLR_INVALID.
    dc->state.*field = colour & 0xFFFFFFu;
    return call.ReturnColour(old);
}

COLORREF GetColour(const char* name, HDC hdc, COLORREF DCState::*field) {
    ApiCall call(name);
    call.Handle(hdc);
    DCObject* dc = DCOf(hdc);
    return call.ReturnColour(dc ? dc->state.*field : CLR_INVALID);
}

// The caller works out `valid` beforehand, but it is tested only after the call and its argument
// are recorded. A refused value leaves the attribute unchanged.
template <class T>
T SetMode(const char* name, HDC hdc, T mode, T DCState::*field, bool valid) {
    ApiCall call(name);
    call.Handle(hdc).Arg(mode);
    DCObject* dc = DCOf(hdc);
    if (!dc || !valid) return call.Return(T{0});
    T old = dc->state.*field;
    dc->state.*field = mode;
    return call.Return(old);
}

template <class T>
T GetMode(const char* name, HDC hdc, T DCState::*field) {
    ApiCall call(name);
    call.Handle(hdc);
    DCObject* dc = DCOf(hdc);
    return call.Return(dc ? dc->state.*field : T{0});
}

}  // namespace

COLORREF SetBkColor(HDC hdc, COLORREF colour) { return SetColour("SetBkColor", hdc, colour, &DCState::bkColour); }
COLORREF GetBkColor(HDC hdc) { return GetColour("GetBkColor", hdc, &DCState::bkColour); }
COLORREF SetTextColor(HDC hdc, COLORREF colour) { return SetColour("SetTextColor", hdc, colour, &DCState::textColour); }
COLORREF GetTextColor(HDC hdc) { return GetColour("GetTextColor", hdc, &DCState::textColour); }

int SetBkMode(HDC hdc, int mode) {
    return SetMode("SetBkMode", hdc, mode, &DCState::bkMode, mode == OPAQUE || mode == TRANSPARENT);
}
int GetBkMode(HDC hdc) { return GetMode("GetBkMode", hdc, &DCState::bkMode); }
int SetROP2(HDC hdc, int mode) {
    return SetMode("SetROP2", hdc, mode, &DCState::rop2, mode >= R2_BLACK && mode <= R2_WHITE);
}
int GetROP2(HDC hdc) { return GetMode("GetROP2", hdc, &DCState::rop2); }
// Any combination of bits is accepted. Since 0 is itself an alignment (left and top), a result of
// 0 does not prove failure.
UINT SetTextAlign(HDC hdc, UINT align) { return SetMode("SetTextAlign", hdc, align, &DCState::textAlign, true); }
UINT GetTextAlign(HDC hdc) { return GetMode("GetTextAlign", hdc, &DCState::textAlign); }
int SetPolyFillMode(HDC hdc, int mode) {
    return SetMode("SetPolyFillMode", hdc, mode, &DCState::polyFillMode, mode == ALTERNATE || mode == WINDING);
}
int GetPolyFillMode(HDC hdc) { return GetMode("GetPolyFillMode", hdc, &DCState::polyFillMode); }

// Converts the colour to a pixel of the target's depth and back, so the answer is what a solid
// fill would really show. Without a target surface the screen's depth is used.
COLORREF GetNearestColor(HDC hdc, COLORREF colour) {
    ApiCall call("GetNearestColor");
    call.Handle(hdc).Colour(colour);
    DCObject* dc = DCOf(hdc);
    if (!dc) return call.ReturnColour(CLR_INVALID);
    Surface* target = dc->Target();
    int depth = target ? target->depth : Screen().depth;
    return call.ReturnColour(ColourFromPixel(MapColour(depth, colour & 0xFFFFFFu)));
}

namespace {

// The cached clip needs no invalidation, because the clip region is held in device coordinates and
// does not move with the origins.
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

// A bad handle gives 0, which is also the packed form of an origin at (0, 0).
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

DWORD MoveTo(HDC hdc, int x, int y) {
    ApiCall call("MoveTo");
    call.Handle(hdc).Arg(x).Arg(y);
    DCObject* dc = DCOf(hdc);
    if (!dc) return call.Return(DWORD{0});
    DWORD old = PackPoint(dc->state.position);
    dc->state.position = {x, y};
    // Reset on every move, even one to the same point; MoveToEx does the same, and the two must
    // stay in step.
    dc->state.styleStep = 0;
    return call.Return(old);
}

// Unlike MoveTo, hands back the old position at full width and reports a bad handle distinctly.
// `old` may be null, and is not written on failure.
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
