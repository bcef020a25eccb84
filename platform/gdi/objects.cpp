// objects.cpp - pens, brushes, bitmaps, fonts and the stock objects, and the
// rules of SelectObject, DeleteObject and GetObject.
//
// The classic rules kept here: SelectObject returns the object it replaced
// and refuses a bitmap already selected into another DC; DeleteObject
// refuses an object selected into a DC, and answers TRUE for a stock object
// while deleting nothing. Stock objects are made on first use and made again
// after the handle table is reset. The look-ups from a handle to its
// object (PenOf, BrushOf ...) are gdi_objects.cpp's.
#include <algorithm>
#include <cstring>
#include <map>
#include <new>
#include <string>
#include <tuple>

#include <iterator>

#include "gdi/gdi_internal.h"
#include "gdi/gdi_objects.h"

namespace platform::gdi {

namespace {

// Handles of the stock objects by index, 0 until StockObject first makes one. An entry can outlive
// its object when the handle table is reset, so a value read from here must pass StockObject's
// check before use.
HGDIOBJ g_stock[kStockCount] = {};

// The order of the tests matters: the first compares upper bounds only, so a negative index would
// count as a brush, and StockObject checks the range before it asks. NULL_BRUSH, the pens, the
// fonts and the palette follow the solid brushes in the numbering; a number in none of these
// groups gives Kind::None, which StockObject answers with 0.
Kind StockKind(int index) {
    if (index <= BLACK_BRUSH || index == NULL_BRUSH) return Kind::Brush;
    if (index <= NULL_PEN) return Kind::Pen;
    if (index == DEFAULT_PALETTE) return Kind::Palette;
    if (index == kStockBitmap) return Kind::Bitmap;
    if (index >= OEM_FIXED_FONT && index <= SYSTEM_FIXED_FONT) return Kind::Font;
    return Kind::None;
}

// Only stores the description. FontObject::Face matches a real face the first time the font is
// used, so no font look-up happens here.
std::unique_ptr<FontObject> MakeFont(const LOGFONT& log) {
    auto font = std::make_unique<FontObject>();
    font->log = log;
    return font;
}

// The zeroed LOGFONT together with the limit of LF_FACESIZE - 1 characters keeps lfFaceName
// terminated, since strncpy adds no terminator when it cuts a long name. A null face leaves the
// name empty.
LOGFONT LogFontFor(const char* face, int height, int weight) {
    LOGFONT log{};
    log.lfHeight = height;
    log.lfWeight = weight;
    if (face) std::strncpy(log.lfFaceName, face, LF_FACESIZE - 1);
    return log;
}

// Builds the object but registers no handle; the caller owns the result until StockObject hands it
// to NewHandle. A null result means the index has no stock object.
std::unique_ptr<GdiObject> MakeStock(int index) {
    static const COLORREF brushColours[5] = {RGB(255, 255, 255), RGB(192, 192, 192), RGB(128, 128, 128),
                                             RGB(64, 64, 64), RGB(0, 0, 0)};
    std::unique_ptr<GdiObject> object;
    switch (StockKind(index)) {
        case Kind::Brush: {
            auto brush = std::make_unique<BrushObject>();
            // NULL_BRUSH has to be split off first because its index lies just past the five
            // entries of brushColours.
            if (index == NULL_BRUSH)
                brush->log = {BS_NULL, 0, 0};
            else
                brush->log = {BS_SOLID, brushColours[index], 0};
            object = std::move(brush);
            break;
        }
        case Kind::Pen: {
            auto pen = std::make_unique<PenObject>();
            pen->log.lopnStyle = index == NULL_PEN ? PS_NULL : PS_SOLID;
            pen->log.lopnWidth = {0, 0};
            pen->log.lopnColor = index == WHITE_PEN ? RGB(255, 255, 255) : RGB(0, 0, 0);
            object = std::move(pen);
            break;
        }
        case Kind::Font: {
            LOGFONT log;
            switch (index) {
                case SYSTEM_FONT:
                // A height of 0 asks for the default size. For the name "System", Match returns
                // the bold system face whatever the height and weight.
                case DEVICE_DEFAULT_FONT: log = LogFontFor("System", 0, FW_BOLD); break;
                case ANSI_VAR_FONT: log = LogFontFor("MS Sans Serif", 0, FW_NORMAL); break;
                default:
                    // Serves the three fixed-pitch stock fonts. Match knows no face of this name,
                    // so with height 0 and normal weight they are drawn in the small regular
                    // sans-serif face, while GetObject still reports the fixed pitch.
                    log = LogFontFor("Fixedsys", 0, FW_NORMAL);
                    log.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
                    break;
            }
            object = MakeFont(log);
            break;
        }
        case Kind::Bitmap: {
            auto bitmap = std::make_unique<BitmapObject>();
            bitmap->surface.Resize(1, 1, 1);
            object = std::move(bitmap);
            break;
        }
        // A palette carries no data of its own; a bare GdiObject is enough to give it a handle, a
        // stock index and a selection count.
        case Kind::Palette: object = std::make_unique<GdiObject>(); break;
        default: return nullptr;
    }
    // This mark is what DeleteObject reads to leave the object alone, and what StockObject
    // compares to recognise its own object behind a remembered handle.
    object->stockIndex = index;
    return object;
}

// The format a bitmap of a surface depth reports, as the classic display
// drivers do: a 16-colour VGA is 4 planes of 1 bit.
void FormatForDepth(int depth, int* planes, int* bitsPixel) {
    switch (depth) {
        // Planes times bits per pixel gives the depth: 4 planes of 1 bit for depth 4, 1 plane of 8
        // bits for depth 8. A depth not listed here is reported as 24 bits.
        case 1: *planes = 1, *bitsPixel = 1; break;
        case 4: *planes = 4, *bitsPixel = 1; break;
        case 8: *planes = 1, *bitsPixel = 8; break;
        default: *planes = 1, *bitsPixel = 24; break;
    }
}

}  // namespace

// Returns the remembered handle while it still names the same stock object, and otherwise makes
// the object anew and remembers that. The handle is not counted as the program's.
HGDIOBJ StockObject(int index) {
    if (index < 0 || index >= kStockCount) return 0;
    Kind kind = StockKind(index);
    if (kind == Kind::None) return 0;
    HGDIOBJ h = g_stock[index];
    auto* existing = static_cast<GdiObject*>(Lookup(h, kind));
    // The right kind alone proves nothing: after a table reset the old value may belong to a
    // program's brush or pen. Such an object has stockIndex -1 and fails the comparison, so a new
    // stock object is made instead of handing out the program's.
    if (existing && existing->stockIndex == index) return h;
    std::unique_ptr<GdiObject> object = MakeStock(index);
    if (!object) return 0;
    h = NewHandle(kind, std::move(object), Counted::No);
    // Indexed by stock number, so the order must follow the public constants. The table ends at
    // SYSTEM_FIXED_FONT; kStockBitmap lies beyond it, and the size test below leaves that one
    // without a trace name.
    static const char* const kStockNames[] = {
        "WHITE_BRUSH",     "LTGRAY_BRUSH",     "GRAY_BRUSH",    "DKGRAY_BRUSH", "BLACK_BRUSH",
        "NULL_BRUSH",      "WHITE_PEN",        "BLACK_PEN",     "NULL_PEN",     "",
        "OEM_FIXED_FONT",  "ANSI_FIXED_FONT",  "ANSI_VAR_FONT", "SYSTEM_FONT",  "DEVICE_DEFAULT_FONT",
        "DEFAULT_PALETTE", "SYSTEM_FIXED_FONT"};
    if (static_cast<size_t>(index) < std::size(kStockNames) && kStockNames[index][0])
        SetTraceName(h, kStockNames[index]);
    g_stock[index] = h;
    return h;
}

// Gives 0 for a refused size or when the pixels cannot be allocated. The area limit is 67,108,864
// pixels: 8192 x 8192 just passes, 8193 x 8192 does not, though both sides are within 32767.
HBITMAP NewBitmap(int width, int height, int depth, Counted counted) {
    // Refuse sizes no display of the time could hold rather than let one
    // allocation take the machine's memory.
    if (width <= 0 || height <= 0 || width > 32767 || height > 32767 ||
        static_cast<long long>(width) * height > (1LL << 26))
        return 0;
    auto bitmap = std::make_unique<BitmapObject>();
    try {
        bitmap->surface.Resize(width, height, depth);
    } catch (const std::bad_alloc&) {
        // The unique_ptr still owns the half-made bitmap here, so returning frees it, and no
        // handle has been given out yet.
        return 0;
    }
    FormatForDepth(depth, &bitmap->planes, &bitmap->bitsPixel);
    return NewHandle(Kind::Bitmap, std::move(bitmap), counted);
}

// Equal requests share one font object, keyed by the name as spelled, the height and the weight;
// "Helv" and "helv" therefore get separate entries. The shared mark makes DeleteObject leave the
// font in place.
HFONT FontFor(const char* face, int pixelHeight, int weight) {
    static std::map<std::tuple<std::string, int, int>, HFONT> cache;
    static unsigned generation = HandleGeneration();
    // After a reset of the handle table the cached handles name nothing, or
    // another object.
    if (generation != HandleGeneration()) {
        cache.clear();
        generation = HandleGeneration();
    }
    auto key = std::make_tuple(std::string(face ? face : ""), pixelHeight, weight);
    auto it = cache.find(key);
    if (it != cache.end()) {
        FontObject* font = FontOf(it->second);
        // A cached handle is trusted only if it still names a font marked as shared; if not, a new
        // font is made and replaces the entry.
        if (font && font->shared) return it->second;
    }
    auto font = MakeFont(LogFontFor(face, pixelHeight, weight));
    font->shared = true;
    HFONT h = NewHandle(Kind::Font, std::move(font), Counted::No);
    cache[key] = h;
    return h;
}

}  // namespace platform::gdi

using namespace platform;
using namespace platform::gdi;

// Styles outside PS_SOLID to PS_INSIDEFRAME give 0. A negative width is stored as 0, so GetObject
// reports 0 for a pen asked for with -3.
HPEN CreatePen(int style, int width, COLORREF colour) {
    ApiCall call("CreatePen");
    call.Arg(style).Arg(width).Colour(colour);
    if (call.Fail()) return call.ReturnHandle(0);
    if (style < PS_SOLID || style > PS_INSIDEFRAME) return call.ReturnHandle(0);
    auto pen = std::make_unique<PenObject>();
    pen->log.lopnStyle = static_cast<UINT>(style);
    pen->log.lopnWidth = {std::max(0, width), 0};
    pen->log.lopnColor = colour;
    return call.ReturnHandle(NewHandle(Kind::Pen, std::move(pen)));
}

HPEN CreatePenIndirect(const LOGPEN* log) {
    ApiCall call("CreatePenIndirect");
    if (!log) return call.ReturnHandle(0);
    call.Arg(log->lopnStyle).Arg(log->lopnWidth.x).Colour(log->lopnColor);
    if (call.Fail()) return call.ReturnHandle(0);
    // The style is unsigned in a LOGPEN, so one upper bound covers the whole range check that
    // CreatePen makes with two comparisons.
    if (log->lopnStyle > PS_INSIDEFRAME) return call.ReturnHandle(0);
    auto pen = std::make_unique<PenObject>();
    pen->log = *log;
    // Replaces the copied width: x is raised to at least 0 and the caller's y is dropped, so both
    // pen calls store the same form.
    pen->log.lopnWidth = {std::max(0, log->lopnWidth.x), 0};
    return call.ReturnHandle(NewHandle(Kind::Pen, std::move(pen)));
}

HBRUSH CreateSolidBrush(COLORREF colour) {
    ApiCall call("CreateSolidBrush");
    call.Colour(colour);
    if (call.Fail()) return call.ReturnHandle(0);
    auto brush = std::make_unique<BrushObject>();
    brush->log = {BS_SOLID, colour, 0};
    return call.ReturnHandle(NewHandle(Kind::Brush, std::move(brush)));
}

// Only BS_NULL survives as a style; the rest become BS_SOLID with the hatch set to 0. GetObject on
// a brush made from a hatched description thus reports a solid one.
HBRUSH CreateBrushIndirect(const LOGBRUSH* log) {
    ApiCall call("CreateBrushIndirect");
    if (!log) return call.ReturnHandle(0);
    call.Arg(log->lbStyle).Colour(log->lbColor).Arg(log->lbHatch);
    if (call.Fail()) return call.ReturnHandle(0);
    auto brush = std::make_unique<BrushObject>();
    // Hatched and pattern brushes are painted in their colour, solid.
    brush->log = {log->lbStyle == BS_NULL ? static_cast<UINT>(BS_NULL) : static_cast<UINT>(BS_SOLID), log->lbColor, 0};
    return call.ReturnHandle(NewHandle(Kind::Brush, std::move(brush)));
}

HGDIOBJ GetStockObject(int index) {
    ApiCall call("GetStockObject");
    call.Arg(index);
    if (index == kStockBitmap) return call.ReturnHandle(0);  // the platform's own
    return call.ReturnHandle(StockObject(index));
}

HBITMAP CreateCompatibleBitmap(HDC hdc, int width, int height) {
    ApiCall call("CreateCompatibleBitmap");
    call.Handle(hdc).Arg(width).Arg(height);
    if (call.Fail()) return call.ReturnHandle(0);
    DCObject* dc = DCOf(hdc);
    if (!dc || width < 0 || height < 0) return call.ReturnHandle(0);
    // The depth comes from what the DC draws on, not from the screen. A memory DC that still holds
    // its initial 1x1 monochrome bitmap therefore yields monochrome bitmaps; selecting a colour
    // bitmap first, or passing a window DC, gives a colour one. The screen's depth is used only
    // when the DC has no surface.
    Surface* target = dc->Target();
    int depth = target ? target->depth : Screen().depth;
    // A zero size gives a 1x1 monochrome bitmap, as the classic call does.
    if (width == 0 || height == 0) return call.ReturnHandle(NewBitmap(1, 1, 1, Counted::Yes));
    return call.ReturnHandle(NewBitmap(width, height, depth, Counted::Yes));
}

HFONT CreateFontIndirect(const LOGFONT* log) {
    ApiCall call("CreateFontIndirect");
    if (!log) return call.ReturnHandle(0);
    // Works on a copy because the caller's name may fill the whole array; the terminator is forced
    // before the name is traced or later matched as a C string.
    LOGFONT copy = *log;
    copy.lfFaceName[LF_FACESIZE - 1] = 0;
    call.Arg(copy.lfHeight).Arg(copy.lfWeight).Text(copy.lfFaceName);
    if (call.Fail()) return call.ReturnHandle(0);
    return call.ReturnHandle(NewHandle(Kind::Font, MakeFont(copy)));
}

HFONT CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic, BYTE underline,
                 BYTE strikeOut, BYTE charSet, BYTE outPrecision, BYTE clipPrecision, BYTE quality, BYTE pitchAndFamily,
                 LPCSTR face) {
    ApiCall call("CreateFont");
    call.Arg(height).Arg(width).Arg(escapement).Arg(orientation).Arg(weight).Arg(italic).Arg(underline);
    call.Arg(strikeOut).Arg(charSet).Arg(outPrecision).Arg(clipPrecision).Arg(quality).Arg(pitchAndFamily);
    call.Text(face);
    if (call.Fail()) return call.ReturnHandle(0);
    LOGFONT log{height,    width,   escapement,   orientation,   weight,  italic,         underline,
                strikeOut, charSet, outPrecision, clipPrecision, quality, pitchAndFamily, {}};
    // The initialiser above zeroed lfFaceName, so copying one character less than its size leaves
    // a terminator in place.
    if (face) std::strncpy(log.lfFaceName, face, LF_FACESIZE - 1);
    return call.ReturnHandle(NewHandle(Kind::Font, MakeFont(log)));
}

// Copies the description of the object, cut to `size` bytes, and returns the number copied. With a
// null `out` it returns the full size needed, whatever `size` says, so a caller can ask first and
// allocate afterwards.
int GetObject(HGDIOBJ object, int size, void* out) {
    ApiCall call("GetObject");
    call.Handle(object).Arg(size);
    Kind kind;
    GdiObject* o = GdiObjectOf(object, &kind);
    if (!o || size < 0) return call.Return(0);
    auto copy = [&](const void* data, int bytes) {
        if (!out) return bytes;
        int n = std::min(size, bytes);
        std::memcpy(out, data, static_cast<size_t>(n));
        return n;
    };
    switch (kind) {
        case Kind::Pen: return call.Return(copy(&static_cast<PenObject*>(o)->log, sizeof(LOGPEN)));
        case Kind::Brush: return call.Return(copy(&static_cast<BrushObject*>(o)->log, sizeof(LOGBRUSH)));
        case Kind::Font: return call.Return(copy(&static_cast<FontObject*>(o)->log, sizeof(LOGFONT)));
        case Kind::Bitmap: {
            auto* b = static_cast<BitmapObject*>(o);
            BITMAP bm{};
            bm.bmType = 0;
            bm.bmWidth = b->surface.width;
            bm.bmHeight = b->surface.height;
            // Bytes of one row in one plane, rounded up to a whole 16-bit word. A width of 10 at 1
            // bit gives (10 + 15) / 16 = 1 word, 2 bytes; a width of 3 at 24 bits gives (72 + 15)
            // / 16 = 5 words, 10 bytes. A 16-colour bitmap counts 1 bit here because its depth
            // lies in the planes.
            bm.bmWidthBytes = ((b->surface.width * b->bitsPixel + 15) / 16) * 2;
            bm.bmPlanes = static_cast<BYTE>(b->planes);
            bm.bmBitsPixel = static_cast<BYTE>(b->bitsPixel);
            bm.bmBits = nullptr;
            return call.Return(copy(&bm, sizeof bm));
        }
        case Kind::Palette: {
            // A palette answers with a single WORD, its number of entries, rather than a
            // structure.
            WORD entries = 20;
            return call.Return(copy(&entries, sizeof entries));
        }
        default: return call.Return(0);
    }
}

// Finds the slot in the DC's state that fits the object's kind, then moves the selection count
// from the old object to the new one. All refusals come before the first change, so a failed call
// leaves the DC and both objects as they were.
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ object) {
    ApiCall call("SelectObject");
    call.Handle(hdc).Handle(object);
    DCObject* dc = DCOf(hdc);
    if (!dc) return call.ReturnHandle(0);
    if (KindOf(object) == Kind::Region) {
        // Selecting a region sets the clip region; the result is its kind.
        return call.Return(static_cast<HGDIOBJ>(SelectClipRgn(hdc, object)));
    }
    Kind kind;
    GdiObject* o = GdiObjectOf(object, &kind);
    if (!o) return call.ReturnHandle(0);
    HGDIOBJ* slot = nullptr;
    switch (kind) {
        case Kind::Pen: slot = &dc->state.pen; break;
        case Kind::Brush: slot = &dc->state.brush; break;
        case Kind::Font: slot = &dc->state.font; break;
        case Kind::Bitmap: {
            // A window DC draws on the screen, and Target never looks at its bitmap slot.
            if (dc->window) return call.ReturnHandle(0);
            auto* bitmap = static_cast<BitmapObject*>(o);
            // Stock bitmaps are exempt, since the 1x1 bitmap sits in many memory DCs at once.
            // Selecting a bitmap again into the DC that already holds it passes here and ends at
            // the comparison with the old handle below.
            if (bitmap->stockIndex < 0 && bitmap->selectedInto != 0 && bitmap->selectedInto != hdc)
                return call.ReturnHandle(0);
            slot = &dc->state.bitmap;
            break;
        }
        default: return call.ReturnHandle(0);
    }
    HGDIOBJ old = *slot;
    // Nothing changes hands, so the counts and the cached clip stay untouched.
    if (old == object) return call.ReturnHandle(old);
    Kind oldKind;
    // The old handle may name nothing any more; the look-up then gives null and there is no count
    // to take back.
    if (GdiObject* previous = GdiObjectOf(old, &oldKind)) {
        previous->selections = std::max(0, previous->selections - 1);
        if (oldKind == Kind::Bitmap) static_cast<BitmapObject*>(previous)->selectedInto = 0;
    }
    *slot = object;
    ++o->selections;
    // A new bitmap is a new surface with bounds of its own, so the clip EffectiveClip has cached
    // must be worked out again. The owner is recorded for a program's bitmap only, the same rule
    // AcquireSelections follows.
    if (kind == Kind::Bitmap) {
        if (o->stockIndex < 0) static_cast<BitmapObject*>(o)->selectedInto = hdc;
        dc->InvalidateClip();
    }
    return call.ReturnHandle(old);
}

// The order of the tests decides the answer: stock and shared fonts report success even while
// selected, whereas a program's object still selected somewhere is refused and must first be
// replaced through SelectObject.
BOOL DeleteObject(HGDIOBJ object) {
    ApiCall call("DeleteObject");
    call.Handle(object);
    Kind kind = KindOf(object);
    // Regions are no GdiObject and carry no selection count, and GdiObjectOf returns null for
    // them, so they are freed before that look-up.
    if (kind == Kind::Region) return call.Return(FreeHandle(object) ? TRUE : FALSE);
    GdiObject* o = GdiObjectOf(object, &kind);
    if (!o) return call.Return(FALSE);
    // Stock and shared objects stay; the call still succeeds.
    if (o->stockIndex >= 0) return call.Return(TRUE);
    if (kind == Kind::Font && static_cast<FontObject*>(o)->shared) return call.Return(TRUE);
    if (o->selections > 0) return call.Return(FALSE);
    if (kind == Kind::Bitmap && static_cast<BitmapObject*>(o)->selectedInto != 0) return call.Return(FALSE);
    return call.Return(FreeHandle(object) ? TRUE : FALSE);
}

// Changes nothing; the answer only tells whether the handle names a brush or a palette.
BOOL UnrealizeObject(HGDIOBJ object) {
    ApiCall call("UnrealizeObject");
    call.Handle(object);
    Kind kind;
    GdiObject* o = GdiObjectOf(object, &kind);
    return call.Return(o && (kind == Kind::Brush || kind == Kind::Palette) ? TRUE : FALSE);
}
