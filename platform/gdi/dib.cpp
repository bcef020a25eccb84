// dib.cpp - bitmaps from device-independent data and icons from .ico data:
// BitmapFromDib, CreateBitmap, CreateDIBitmap, SetDIBits, GetDIBits,
// DecodeIconImage, IconFromData, DrawIconAt and DrawIcon.
//
// Resource data comes from files a user may have edited or truncated, so
// every size field is checked against the bytes there are, in 64-bit
// arithmetic, before a single pixel is read.
#include <algorithm>
#include <cstring>

#include "gdi/gdi_internal.h"
#include "gdi/gdi_objects.h"
#include "gdi/painter.h"

namespace platform::gdi {

namespace {

// Builds the value byte by byte, low byte first, so the result depends on neither the alignment of
// p nor the host's byte order: bytes 20 01 give 0x0120.
uint16_t Read16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t Read32(const uint8_t* p) {
    // Each byte is widened to unsigned before its shift; p[3] << 24 on a plain int would run into
    // the sign bit for bytes of 0x80 and up.
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

constexpr int kMaxDimension = 32767;
// Bounds the area as well as the sides, since two sides of 32767 would still allow about 2^30
// pixels. 8192 x 8192 is exactly 2^26 and still passes.
constexpr uint64_t kMaxPixels = 1ull << 26;

// The shape of a DIB's pixel array.
struct DibLayout {
    int width = 0;
    int height = 0;  // rows, always positive
    // True when the first stored row is the top one. It comes from a negative biHeight.
    bool topDown = false;
    int bitCount = 0;
    uint64_t stride = 0;  // bytes per row, DWORD aligned
    // Stays 0 for 24 and 32 bits, where the pixels hold their colours themselves.
    int colours = 0;      // entries in the colour table
};

// Checks a BITMAPINFOHEADER's fields. Only uncompressed 1, 4, 8, 24 and 32
// bit images are taken.
bool ParseHeader(const BITMAPINFOHEADER& h, DibLayout* out) {
    // A biSize above that of BITMAPINFOHEADER is accepted, so longer headers work as long as their
    // first fields agree; ViewDib skips the extra bytes by adding biSize.
    if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biPlanes != 1 || h.biCompression != BI_RGB) return false;
    // INT32_MIN has no positive counterpart in 32 bits, so it must be refused before the height is
    // negated below.
    if (h.biWidth <= 0 || h.biHeight == 0 || h.biHeight == INT32_MIN) return false;
    DibLayout l;
    l.width = h.biWidth;
    l.topDown = h.biHeight < 0;
    l.height = l.topDown ? -h.biHeight : h.biHeight;
    if (l.width > kMaxDimension || l.height > kMaxDimension) return false;
    if (static_cast<uint64_t>(l.width) * static_cast<uint64_t>(l.height) > kMaxPixels) return false;
    l.bitCount = h.biBitCount;
    if (l.bitCount != 1 && l.bitCount != 4 && l.bitCount != 8 && l.bitCount != 24 && l.bitCount != 32) return false;
    // Rounds the row's bits up to whole 32-bit units. Five pixels of 24 bits are 120 bits: (120 +
    // 31) / 32 = 4 units, or 16 bytes.
    l.stride = ((static_cast<uint64_t>(l.width) * l.bitCount + 31) / 32) * 4;
    if (l.bitCount <= 8) {
        uint32_t most = 1u << l.bitCount;
        // Zero in biClrUsed stands for a full table: 2, 16 or 256 entries. The min keeps a huge
        // count from being cast to int before the next line refuses it.
        l.colours = h.biClrUsed == 0 ? static_cast<int>(most) : static_cast<int>(std::min<DWORD>(h.biClrUsed, most));
        if (h.biClrUsed > most) return false;
    }
    *out = l;
    // The layout is handed over only here, so a refused header leaves *out as it was.
    return true;
}

// The colour of pixel x of a row of DIB bits.
uint32_t DibPixel(const DibLayout& l, const uint8_t* row, const RGBQUAD* table, int x) {
    // Gives the entry as 0x00RRGGBB, the pixel form the surfaces use at 24 bits.
    auto fromTable = [&](unsigned index) -> uint32_t {
        // A table may be shorter than the bit count allows. With 10 entries at 4 bits, a pixel of
        // 12 would read past the table, so it becomes black.
        if (static_cast<int>(index) >= l.colours) return 0;
        const RGBQUAD& q = table[index];
        return (static_cast<uint32_t>(q.rgbRed) << 16) | (static_cast<uint32_t>(q.rgbGreen) << 8) | q.rgbBlue;
    };
    switch (l.bitCount) {
        // The leftmost pixel is the highest bit of its byte. Pixel 10 is in byte 1, shifted down
        // by 7 - 2 = 5.
        case 1: return fromTable((row[x >> 3] >> (7 - (x & 7))) & 1u);
        // Two pixels share a byte, the even one in the high half and the odd one in the low half.
        case 4: return fromTable((x & 1) ? (row[x >> 1] & 0x0Fu) : (row[x >> 1] >> 4));
        case 8: return fromTable(row[x]);
        case 24: {
            const uint8_t* p = row + x * 3;
            // The bytes are stored blue, green, red, so p[2] becomes the high part of the result.
            return (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[1]) << 8) | p[0];
        }
        // Only 32 bits can arrive here, because ParseHeader lets no other depth through. The
        // fourth byte is dropped, so it has no effect as alpha.
        default: {
            const uint8_t* p = row + x * 4;
            return (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[1]) << 8) | p[0];
        }
    }
}

// Writes DIB rows [first, first + count) (counted from the DIB's first
// stored row) into a surface, mapped to its depth.
void StoreRows(Surface& s, const DibLayout& l, const uint8_t* bits, const RGBQUAD* table, int first, int count) {
    // bits points at row `first`, not at the start of the whole image, so it is indexed by i while
    // the target row is worked out from first + i.
    for (int i = 0; i < count; ++i) {
        int stored = first + i;
        if (stored < 0 || stored >= l.height) continue;
        // In a bottom-up DIB of 10 rows, stored row 0 goes to y = 9 and stored row 9 to y = 0.
        int y = l.topDown ? stored : l.height - 1 - stored;
        // An image taller than the surface loses its lower rows. One that is smaller leaves the
        // rest of the surface untouched.
        if (y >= s.height) continue;
        const uint8_t* row = bits + static_cast<uint64_t>(i) * l.stride;
        uint32_t* out = s.Row(y);
        for (int x = 0; x < std::min(l.width, s.width); ++x) {
            uint32_t p = DibPixel(l, row, table, x);
            // Surfaces below 24 bits hold only colours of their own depth, so the pixel is mapped
            // first. At 24 bits it can be stored as it is.
            out[x] = s.depth < 24 ? MapColour(s.depth, ColourFromPixel(p)) : p;
        }
    }
}

// A DIB found in bytes: header, colour table and pixels all inside `size`.
struct DibView {
    DibLayout layout;
    // Both pointers lead into the caller's bytes and own nothing, so a view must not outlive the
    // data it was made from.
    const RGBQUAD* table = nullptr;
    const uint8_t* bits = nullptr;
    // The header as stored: for an icon its biHeight is still the doubled one, while layout.height
    // is that of one image.
    BITMAPINFOHEADER header{};
};

// Parses a DIB at `p` with `size` bytes; `rows` is the row count the
// pixels must hold (icons store two images under one header).
bool ViewDib(const uint8_t* p, size_t size, DibView* view, int heightDivisor = 1, size_t bitsOffset = 0) {
    // The view is meant to be used only after true is returned; a failure in the later size checks
    // comes after layout has already been filled.
    if (size < sizeof(BITMAPINFOHEADER)) return false;
    BITMAPINFOHEADER h;
    // Copied out rather than read in place, because p may have any alignment, for example 14 bytes
    // into a .bmp file.
    std::memcpy(&h, p, sizeof h);
    if (h.biSize > size) return false;
    BITMAPINFOHEADER effective = h;
    effective.biHeight = h.biHeight / heightDivisor;
    // An icon's stored height must split evenly into image and mask: 64 gives 32, but 65 is
    // refused.
    if (heightDivisor != 1 && h.biHeight % heightDivisor != 0) return false;
    if (!ParseHeader(effective, &view->layout)) return false;
    uint64_t tableBytes = static_cast<uint64_t>(view->layout.colours) * sizeof(RGBQUAD);
    uint64_t tableEnd = h.biSize + tableBytes;
    if (tableEnd > size) return false;
    // An offset of 0 means the pixels follow the colour table directly. A given offset may leave a
    // gap after the table but may not reach back into it.
    uint64_t start = bitsOffset ? bitsOffset : tableEnd;
    if (start < tableEnd) return false;
    uint64_t need = view->layout.stride * static_cast<uint64_t>(view->layout.height);
    // start is compared first, so that size - start cannot wrap below zero. Comparing need with
    // the remainder also avoids a sum that might overflow.
    if (start > size || need > size - start) return false;
    view->header = h;
    view->table = reinterpret_cast<const RGBQUAD*>(p + h.biSize);
    view->bits = p + start;
    return true;
}

}  // namespace

// The bitmap gets the screen's depth, not the DIB's own, so the pixels are converted once here.
// Null, truncated or unsupported data gives 0.
HBITMAP BitmapFromDib(const void* data, size_t size) {
    if (!data) return 0;
    const auto* p = static_cast<const uint8_t*>(data);
    size_t offset = 0;
    size_t bitsOffset = 0;
    // A .bmp file starts with its 14-byte file header; bare DIBs are taken
    // too.
    if (size >= 14 && p[0] == 'B' && p[1] == 'M') {
        offset = 14;
        uint32_t offBits = Read32(p + 10);
        if (offBits != 0) {
            // The stored offset counts from the start of the file, but ViewDib is handed the bytes
            // after the file header. A 24-bit file with its pixels at 54 therefore passes on 40,
            // the end of a 40-byte header.
            if (offBits < 14 || offBits > size) return 0;
            bitsOffset = offBits - 14;
        }
    }
    DibView view;
    if (!ViewDib(p + offset, size - offset, &view, 1, bitsOffset)) return 0;
    // The bitmap is made only after the data has been checked in full, so bad data leaves no
    // handle to free.
    HBITMAP bitmap = NewBitmap(view.layout.width, view.layout.height, Screen().depth, Counted::Yes);
    BitmapObject* b = BitmapOf(bitmap);
    if (!b) return 0;
    StoreRows(b->surface, view.layout, view.bits, view.table, 0, view.layout.height);
    return bitmap;
}

// Checks the directory, picks one entry and unpacks it into one colour and one mask value per
// pixel, top row first. *out is written only after every check has passed, so it is unchanged on
// failure.
bool DecodeIconImage(const void* data, size_t size, IconImage* out) {
    if (!data || size < 6) return false;
    const auto* p = static_cast<const uint8_t*>(data);
    uint16_t reserved = Read16(p), type = Read16(p + 2), count = Read16(p + 4);
    // Type 1 is an icon and type 2 a cursor; both use the same directory layout. A count of 0 is
    // refused here, so `best` is sure to be set by the loop below.
    if (reserved != 0 || (type != 1 && type != 2) || count == 0) return false;
    // The directory is 6 bytes plus 16 for each entry, so two entries need 38 bytes.
    if (6 + static_cast<uint64_t>(count) * 16 > size) return false;
    // The entry nearest 32x32.
    int best = -1, bestScore = 0;
    for (int i = 0; i < count; ++i) {
        const uint8_t* e = p + 6 + i * 16;
        // One byte cannot hold 256, so the format writes that size as 0.
        int w = e[0] ? e[0] : 256, h = e[1] ? e[1] : 256;
        int score = std::abs(w - 32) + std::abs(h - 32);
        // The strict comparison keeps the earlier entry on a tie: 16x16 and 48x48 both score 32,
        // so whichever comes first in the directory stays.
        if (best < 0 || score < bestScore) best = i, bestScore = score;
    }
    const uint8_t* e = p + 6 + best * 16;
    uint32_t bytes = Read32(e + 8), offset = Read32(e + 12);
    // offset is checked first so that size - offset cannot wrap.
    if (offset > size || bytes > size - offset) return false;
    const uint8_t* image = p + offset;
    DibView view;
    // The header's height counts the colour image and the mask together.
    if (!ViewDib(image, bytes, &view, 2)) return false;
    const DibLayout& l = view.layout;
    uint64_t colourBytes = l.stride * static_cast<uint64_t>(l.height);
    // The mask has one bit per pixel whatever the image's depth, so it needs its own row size: 4
    // bytes for a width of 32, 8 bytes for 48.
    uint64_t maskStride = ((static_cast<uint64_t>(l.width) + 31) / 32) * 4;
    // The mask follows the colour rows directly. For 32x32 at 4 bits with a full table, 40 + 64
    // bytes come before 512 bytes of pixels, so the mask starts at 616.
    uint64_t maskStart = static_cast<uint64_t>(view.bits - image) + colourBytes;
    // ViewDib has checked only the colour image. This check covers the mask rows, before either
    // array is resized.
    if (maskStart > bytes || maskStride * static_cast<uint64_t>(l.height) > bytes - maskStart) return false;
    const uint8_t* mask = image + maskStart;
    out->width = l.width;
    out->height = l.height;
    out->colour.resize(static_cast<size_t>(l.width) * l.height);
    out->mask.resize(out->colour.size());
    for (int stored = 0; stored < l.height; ++stored) {
        // Image and mask share the same row order, so one y serves both.
        int y = l.topDown ? stored : l.height - 1 - stored;
        const uint8_t* row = view.bits + static_cast<uint64_t>(stored) * l.stride;
        const uint8_t* mrow = mask + static_cast<uint64_t>(stored) * maskStride;
        for (int x = 0; x < l.width; ++x) {
            size_t i = static_cast<size_t>(y) * l.width + x;
            out->colour[i] = DibPixel(l, row, view.table, x);
            out->mask[i] = (mrow[x >> 3] >> (7 - (x & 7))) & 1u;
        }
    }
    return true;
}

// A failed decode returns 0, and the unique_ptr frees the unfinished object. Ownership passes to
// the handle only after success.
HICON IconFromData(const void* data, size_t size) {
    auto icon = std::make_unique<IconObject>();
    if (!DecodeIconImage(data, size, icon.get())) return 0;
    return NewHandle(Kind::Icon, std::move(icon), Counted::No);
}

SIZE IconSize(HICON icon) {
    auto* i = LookupAs<IconObject>(icon, Kind::Icon);
    if (!i) return SIZE{0, 0};
    return SIZE{i->width, i->height};
}

// Draws at the icon's own size without scaling. x and y are relative to the DC and become surface
// coordinates once its offset is added.
BOOL DrawIconAt(HDC hdc, int x, int y, HICON icon) {
    DCObject* dc = DCOf(hdc);
    auto* i = LookupAs<IconObject>(icon, Kind::Icon);
    Surface* target = dc ? dc->Target() : nullptr;
    if (!target || !i) return FALSE;
    POINT off = dc->Offset();
    x += off.x;
    y += off.y;
    const Region& clip = dc->EffectiveClip();
    // Intersecting with the icon's rectangle also keeps the indices into colour and mask in range,
    // since no pixel outside that rectangle is visited.
    Region area = clip.Intersect(RECT{x, y, x + i->width, y + i->height});
    Domain domain(target->depth);
    // The classic icon: screen AND mask, then XOR colour. A kept pixel
    // under black colour is transparent; under another colour it inverts.
    for (const RECT& r : area.Rects()) {
        for (int py = r.top; py < r.bottom; ++py) {
            uint32_t* row = target->Row(py);
            size_t base = static_cast<size_t>(py - y) * i->width;
            for (int px = r.left; px < r.right; ++px) {
                size_t k = base + (px - x);
                uint32_t colour = MapColour(target->depth, ColourFromPixel(i->colour[k]));
                // A mask value of 0 means opaque: the AND would clear the screen pixel and the XOR
                // then leave just the colour, so it is stored directly.
                if (!i->mask[k]) {
                    row[px] = colour;
                } else if (i->colour[k] != 0) {
                    // The XOR works on the depth's values rather than on the stored pixels, and
                    // the result is turned back into a pixel. The test above reads the icon's
                    // unmapped colour, so a dark shade that maps to black is still not taken as
                    // transparent.
                    row[px] = domain.PixelOf(domain.ValueOf(row[px]) ^ domain.ValueOf(colour));
                }
            }
        }
        // Each visible rectangle is reported by itself, so the parts hidden by the clip are not
        // marked.
        target->MarkDirty(r);
    }
    return TRUE;
}

}  // namespace platform::gdi

using namespace platform;
using namespace platform::gdi;

namespace {

// Rows of a device-dependent bitmap as CreateBitmap takes them: top-down,
// each row padded to 16 bits; several planes are stored plane after plane
// within each row, plane 0 holding the lowest bit of the colour index.
void StoreDeviceBits(BitmapObject& b, UINT planes, UINT bitsPixel, const uint8_t* bits) {
    Surface& s = b.surface;
    const std::vector<COLORREF>& palette = PaletteForDepth(s.depth);
    // Device rows are padded to 16 bits, not to 32 as in a DIB. Ten pixels of 1 bit give (10 + 15)
    // / 16 = 1 word, or 2 bytes.
    const size_t planeStride = ((static_cast<size_t>(s.width) * bitsPixel + 15) / 16) * 2;
    for (int y = 0; y < s.height; ++y) {
        // One row holds the data of all its planes, so the step from row to row is planeStride
        // times planes.
        const uint8_t* row = bits + static_cast<size_t>(y) * planeStride * planes;
        uint32_t* out = s.Row(y);
        for (int x = 0; x < s.width; ++x) {
            uint32_t index = 0;
            if (bitsPixel == 1) {
                // Takes one bit from each plane. With four planes holding 1, 0, 1, 1 for a pixel,
                // the index is 1 + 4 + 8 = 13.
                for (UINT plane = 0; plane < planes; ++plane)
                    index |= ((row[plane * planeStride + (x >> 3)] >> (7 - (x & 7))) & 1u) << plane;
            } else if (bitsPixel == 4) {
                index = (x & 1) ? (row[x >> 1] & 0x0Fu) : (row[x >> 1] >> 4);
            } else if (bitsPixel == 8) {
                index = row[x];
            } else {
                // Only 24 and 32 bits get here, since CreateBitmap refuses other totals. These
                // pixels are colours, not indices, so they skip the palette step below.
                const uint8_t* p = row + static_cast<size_t>(x) * (bitsPixel / 8);
                out[x] = MapColour(s.depth, RGB(p[2], p[1], p[0]));
                continue;
            }
            // On a 1-bit surface the index picks black or white, stored as full 24-bit pixel
            // values.
            if (s.depth == 1)
                out[x] = index ? 0xFFFFFFu : 0u;
            else if (!palette.empty())
                out[x] = PixelFromColour(palette[index % palette.size()]);
            else
                out[x] = MapColour(s.depth, PaletteForDepth(planes * bitsPixel <= 4 ? 4 : 8)[index & 0xFF]);
        }
    }
}

int CopyDibRows(BitmapObject& b, UINT start, UINT lines, const void* bits, const BITMAPINFO* info) {
    // Returns the number of rows taken, or 0 for an unusable header or start. The size of bits is
    // not known here, so the caller must supply all the rows it announces, at the stride the
    // header implies.
    DibLayout l;
    if (!ParseHeader(info->bmiHeader, &l)) return 0;
    if (start >= static_cast<UINT>(l.height)) return 0;
    int count = static_cast<int>(std::min<UINT>(lines, static_cast<UINT>(l.height) - start));
    // The caller's rows are given bottom first for a bottom-up DIB; StoreRows
    // counts from the first stored row, which is the bottom one then.
    StoreRows(b.surface, l, static_cast<const uint8_t*>(bits), info->bmiColors, static_cast<int>(start), count);
    return count;
}

}  // namespace

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPixel, const void* bits) {
    ApiCall call("CreateBitmap");
    call.Arg(width).Arg(height).Arg(planes).Arg(bitsPixel);
    if (call.Fail()) return call.ReturnHandle(0);
    if (width < 0 || height < 0 || planes == 0 || planes > 8 || bitsPixel == 0 || bitsPixel > 32)
        return call.ReturnHandle(0);
    // Several planes are supported only with one bit each, the form StoreDeviceBits can put
    // together.
    if (planes > 1 && bitsPixel != 1) return call.ReturnHandle(0);
    UINT total = planes * bitsPixel;
    if (total != 1 && total != 4 && total != 8 && total != 24 && total != 32) return call.ReturnHandle(0);
    // Both 24 and 32 bits per pixel are kept on a 24-bit surface.
    int depth = total == 1 ? 1 : total == 4 ? 4 : total == 8 ? 8 : 24;
    // A size of zero gives a 1x1 monochrome bitmap instead of a failure, and bits is not read.
    if (width == 0 || height == 0) return call.ReturnHandle(NewBitmap(1, 1, 1, Counted::Yes));
    HBITMAP h = NewBitmap(width, height, depth, Counted::Yes);
    BitmapObject* b = BitmapOf(h);
    if (!b) return call.ReturnHandle(0);
    // The format asked for is remembered apart from the surface's depth, as the two can differ: 32
    // bits per pixel has a surface depth of 24.
    b->planes = static_cast<int>(planes);
    b->bitsPixel = static_cast<int>(bitsPixel);
    if (bits) StoreDeviceBits(*b, planes, bitsPixel, static_cast<const uint8_t*>(bits));
    return call.ReturnHandle(h);
}

HBITMAP CreateDIBitmap(HDC hdc, const BITMAPINFOHEADER* header, DWORD init, const void* bits, const BITMAPINFO* info,
                       UINT usage) {
    ApiCall call("CreateDIBitmap");
    call.Handle(hdc).Arg(init).Arg(usage);
    if (call.Fail() || !header) return call.ReturnHandle(0);
    // A null DC is accepted; only a non-null handle that is not a DC fails.
    if (hdc != 0 && !DCOf(hdc)) return call.ReturnHandle(0);
    if (header->biWidth <= 0 || header->biHeight == 0 || header->biHeight == INT32_MIN) return call.ReturnHandle(0);
    // The size comes from `header`, while the pixels are read by the header inside `info`. If the
    // two differ, StoreRows cuts the image to the surface.
    int height = header->biHeight < 0 ? -header->biHeight : header->biHeight;
    // The bitmap has the display's format, whatever DC is given.
    HBITMAP h = NewBitmap(header->biWidth, height, Screen().depth, Counted::Yes);
    BitmapObject* b = BitmapOf(h);
    if (!b) return call.ReturnHandle(0);
    if ((init & CBM_INIT) && bits && info) {
        // Copying no rows counts as failure, and the new bitmap must then be freed, as the caller
        // gets no handle to do it with.
        if (usage != DIB_RGB_COLORS || CopyDibRows(*b, 0, static_cast<UINT>(height), bits, info) == 0) {
            FreeHandle(h);
            return call.ReturnHandle(0);
        }
    }
    return call.ReturnHandle(h);
}

int SetDIBits(HDC hdc, HBITMAP bitmap, UINT start, UINT lines, const void* bits, const BITMAPINFO* info, UINT usage) {
    ApiCall call("SetDIBits");
    call.Handle(hdc).Handle(bitmap).Arg(start).Arg(lines).Arg(usage);
    BitmapObject* b = BitmapOf(bitmap);
    if (!b || !bits || !info || usage != DIB_RGB_COLORS) return call.Return(0);
    int n = CopyDibRows(*b, start, lines, bits, info);
    // The whole surface is marked, even if only some rows were written, and only while the bitmap
    // is selected into a DC.
    if (b->selectedInto && BitmapOf(bitmap) == b) b->surface.MarkDirty(RECT{0, 0, b->surface.width, b->surface.height});
    return call.Return(n);
}

int GetDIBits(HDC hdc, HBITMAP bitmap, UINT start, UINT lines, void* bits, BITMAPINFO* info, UINT usage) {
    ApiCall call("GetDIBits");
    call.Handle(hdc).Handle(bitmap).Arg(start).Arg(lines).Arg(usage);
    BitmapObject* b = BitmapOf(bitmap);
    // bits may be null, which asks for information only, but info is needed in every case.
    if (!b || !info || usage != DIB_RGB_COLORS) return call.Return(0);
    BITMAPINFOHEADER& h = info->bmiHeader;
    const Surface& s = b->surface;
    if (h.biSize < sizeof(BITMAPINFOHEADER)) return call.Return(0);
    // A bit count of 0 fills in the header alone and returns the height; neither the colour table
    // nor bits is touched.
    if (h.biBitCount == 0) {
        // Asked only for the format: the bitmap's own.
        h.biWidth = s.width;
        h.biHeight = s.height;
        h.biPlanes = 1;
        h.biBitCount = static_cast<WORD>(s.depth);
        h.biCompression = BI_RGB;
        h.biSizeImage = static_cast<DWORD>(((s.width * s.depth + 31) / 32) * 4 * s.height);
        h.biClrUsed = 0;
        return call.Return(s.height);
    }
    // The width is replaced by the bitmap's own, so the caller's buffer must have rows sized for
    // that width.
    h.biWidth = s.width;
    // A height given by the caller is kept with its sign, so a negative one asks for top-down
    // rows.
    if (h.biHeight == 0) h.biHeight = s.height;
    h.biPlanes = 1;
    h.biCompression = BI_RGB;
    DibLayout l;
    if (!ParseHeader(h, &l)) return call.Return(0);
    h.biSizeImage = static_cast<DWORD>(l.stride * static_cast<uint64_t>(l.height));
    // The colour table: the palette of the bitmap's depth when it fits,
    // otherwise the 256-colour palette.
    const std::vector<COLORREF>& palette = PaletteForDepth(l.bitCount == 1 ? 1 : l.bitCount == 4 ? 4 : 8);
    if (l.bitCount <= 8) {
        // bmiColors must have room for l.colours entries: biClrUsed of them if the caller set it,
        // otherwise 2, 16 or 256.
        for (int i = 0; i < l.colours; ++i) {
            COLORREF c = i < static_cast<int>(palette.size()) ? palette[static_cast<size_t>(i)] : 0;
            // An RGBQUAD starts with blue, whereas a COLORREF has red in its low byte, so the
            // parts are passed in reverse.
            info->bmiColors[i] = RGBQUAD{GetBValue(c), GetGValue(c), GetRValue(c), 0};
        }
    }
    if (!bits) return call.Return(l.height);
    if (start >= static_cast<UINT>(l.height)) return call.Return(0);
    int count = static_cast<int>(std::min<UINT>(lines, static_cast<UINT>(l.height) - start));
    auto* out = static_cast<uint8_t*>(bits);
    // Must follow the same choice as the palette above, because the indices written below refer to
    // the colour table made from it.
    const int depthOfTable = l.bitCount == 1 ? 1 : l.bitCount == 4 ? 4 : 8;
    for (int i = 0; i < count; ++i) {
        int stored = static_cast<int>(start) + i;
        int y = l.topDown ? stored : l.height - 1 - stored;
        uint8_t* row = out + static_cast<uint64_t>(i) * l.stride;
        // Needed for the packed depths, which are ORed in pixel by pixel and would mix with old
        // bits. It also zeroes the padding, the fourth byte at 32 bits and rows beyond the bitmap.
        std::memset(row, 0, l.stride);
        if (y >= s.height) continue;
        const uint32_t* in = s.Row(y);
        for (int x = 0; x < std::min(l.width, s.width); ++x) {
            uint32_t p = in[x];
            if (l.bitCount >= 24) {
                uint8_t* q = row + x * (l.bitCount / 8);
                q[0] = p & 0xFF, q[1] = (p >> 8) & 0xFF, q[2] = (p >> 16) & 0xFF;
                continue;
            }
            uint32_t index = static_cast<uint32_t>(NearestIndex(depthOfTable, p));
            // The reverse of the packing DibPixel reads: pixel 10 with index 1 sets bit 5 of byte
            // 1.
            if (l.bitCount == 1)
                row[x >> 3] |= static_cast<uint8_t>(index << (7 - (x & 7)));
            else if (l.bitCount == 4)
                row[x >> 1] |= static_cast<uint8_t>((x & 1) ? index : index << 4);
            else
                row[x] = static_cast<uint8_t>(index);
        }
    }
    return call.Return(count);
}

BOOL DrawIcon(HDC hdc, int x, int y, HICON icon) {
    ApiCall call("DrawIcon");
    call.Handle(hdc).Arg(x).Arg(y).Handle(icon);
    return call.Return(DrawIconAt(hdc, x, y, icon));
}
