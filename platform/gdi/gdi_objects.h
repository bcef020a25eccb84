// gdi_objects.h - the objects behind GDI's handles and the device context
// with its state stack, shared by the GDI source files.
//
// Every object a program makes lives in the handle table (kernel/api.h);
// objects refer to one another by handle and look each other up on use, so
// that a deleted or stale object is noticed instead of dereferenced. The
// look-ups and the DC's own functions are defined in gdi_objects.cpp.
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "gdi/fonts/fonts.h"
#include "gdi/icon_image.h"
#include "gdi/region.h"
#include "gdi/surface.h"
#include "kernel/api.h"

namespace platform::gdi {

// The index of the palette entry nearest a pixel (0 for 24 bits).
int NearestIndex(int depth, uint32_t pixel);

// Values raster operations work on. On 24 bits they are the RGB pixels
// themselves; on 1, 4 and 8 bits they are palette indices, as on an indexed
// display, so that XOR twice restores and inverting maps a colour to its
// partner entry.
struct Domain {
    int depth = 24;
    uint32_t mask = 0xFFFFFFu;
    const COLORREF* palette = nullptr;

    explicit Domain(int d);
    bool Indexed() const { return palette != nullptr; }
    uint32_t ValueOf(uint32_t pixel) const {
        return palette ? static_cast<uint32_t>(NearestIndex(depth, pixel)) : (pixel & 0xFFFFFFu);
    }
    uint32_t PixelOf(uint32_t value) const { return palette ? PixelFromColour(palette[value & mask]) : (value & mask); }
};

// The 16 binary raster operations of pens and shape interiors.
inline uint32_t ApplyRop2(int mode, uint32_t pen, uint32_t dst, uint32_t mask) {
    unsigned f = static_cast<unsigned>(mode - 1) & 15u;
    uint32_t r = 0;
    if (f & 1u) r |= ~pen & ~dst;
    if (f & 2u) r |= ~pen & dst;
    if (f & 4u) r |= pen & ~dst;
    if (f & 8u) r |= pen & dst;
    return r & mask;
}

// The 256 ternary raster operations of blits, by their code byte.
inline uint32_t ApplyRop3(uint8_t code, uint32_t p, uint32_t s, uint32_t d, uint32_t mask) {
    uint32_t r = 0;
    for (unsigned minterm = 0; minterm < 8; ++minterm) {
        if (!(code & (1u << minterm))) continue;
        uint32_t term = ((minterm & 4u) ? p : ~p) & ((minterm & 2u) ? s : ~s) & ((minterm & 1u) ? d : ~d);
        r |= term;
    }
    return r & mask;
}
inline bool RopUsesSource(uint8_t code) { return ((code >> 2) ^ code) & 0x33; }
inline bool RopUsesPattern(uint8_t code) { return ((code >> 4) ^ code) & 0x0F; }
inline bool RopUsesDest(uint8_t code) { return ((code >> 1) ^ code) & 0x55; }

// ---- Objects ----------------------------------------------------------------

struct GdiObject : Object {
    // Stock objects are never deleted; `stockIndex` tells a live stock
    // object from a program's object that reuses a stale handle value.
    int stockIndex = -1;
    // How many DCs have this object selected now.
    int selections = 0;
};

struct PenObject : GdiObject {
    LOGPEN log{};
};

struct BrushObject : GdiObject {
    LOGBRUSH log{};
};

struct BitmapObject : GdiObject {
    Surface surface;
    int planes = 1;
    int bitsPixel = 1;
    HDC selectedInto = 0;  // a bitmap is selected into one DC at most
};

struct FontObject : GdiObject {
    LOGFONT log{};
    bool shared = false;  // FontFor's fonts: never deleted by the program

    // The face is matched on first use, so that making a DC (which selects
    // the system font) costs no font look-up.
    const fonts::Face& Face() {
        if (!face_) face_ = &fonts::Match(log.lfFaceName, log.lfHeight, log.lfWeight);
        return *face_;
    }

private:
    const fonts::Face* face_ = nullptr;
};

struct RegionObject : Object {
    Region region;
};

struct IconObject : Object, IconImage {};

// Stock object indices beyond the public ones, for the platform's own use.
constexpr int kStockBitmap = 17;  // the 1x1 monochrome bitmap of new memory DCs
constexpr int kStockCount = 18;

HGDIOBJ StockObject(int index);
// A new bitmap of a surface depth (0 when the size is unreasonable).
HBITMAP NewBitmap(int width, int height, int depth, Counted counted);
PenObject* PenOf(HPEN pen);
BrushObject* BrushOf(HBRUSH brush);
BitmapObject* BitmapOf(HBITMAP bitmap);
FontObject* FontOf(HFONT font);
GdiObject* GdiObjectOf(HGDIOBJ object, Kind* kind);

// ---- Device contexts -------------------------------------------------------------

struct DCState {
    COLORREF bkColour = RGB(255, 255, 255);
    COLORREF textColour = RGB(0, 0, 0);
    int bkMode = OPAQUE;
    int rop2 = R2_COPYPEN;
    int polyFillMode = ALTERNATE;
    UINT textAlign = TA_LEFT | TA_TOP;
    POINT position{0, 0};
    POINT windowOrg{0, 0};
    POINT viewportOrg{0, 0};
    HPEN pen = 0;
    HBRUSH brush = 0;
    HFONT font = 0;
    HBITMAP bitmap = 0;          // memory DCs only
    std::optional<Region> clip;  // device coordinates
    int styleStep = 0;           // where a styled pen's pattern stands
};

struct DCObject : Object {
    bool window = false;
    HWND hwnd = 0;
    HDC self = 0;
    POINT origin{0, 0};  // window DCs: the device origin on the screen
    Region visible;      // window DCs: screen coordinates
    DCState state;
    std::vector<DCState> saved;

    ~DCObject() override;
    // The surface drawn on (the screen or the selected bitmap), or null.
    Surface* Target() const;
    // Logical coordinates to surface coordinates: add this.
    POINT Offset() const {
        return {origin.x + state.viewportOrg.x - state.windowOrg.x, origin.y + state.viewportOrg.y - state.windowOrg.y};
    }
    // Where drawing may land, in surface coordinates: the surface, the
    // visible region and the clip region together.
    const Region& EffectiveClip();
    void InvalidateClip() { clipValid_ = false; }
    // The DC's whole area in device coordinates (a memory DC's bitmap, a
    // window DC's visible bounds).
    RECT DeviceBounds() const;

private:
    Region clip_;
    bool clipValid_ = false;
    int clipWidth_ = -1, clipHeight_ = -1;
    const Surface* clipSurface_ = nullptr;
};

DCObject* DCOf(HDC hdc);
// Selects the default objects into a fresh state.
void InitState(DCState& state, bool memory);
// Takes the state's selections (count them), and gives them back.
void AcquireSelections(const DCState& state, HDC hdc);
void ReleaseSelections(const DCState& state, HDC hdc);

// The face of a DC's font (the system face when the font is bad).
const fonts::Face& FaceOf(const DCObject& dc);

}  // namespace platform::gdi
