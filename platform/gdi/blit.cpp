// blit.cpp - BitBlt, StretchBlt, PatBlt and the raster part of ScrollDC.
//
// A blit is clipped to rectangles first (the destination's clip, both
// surfaces' bounds) and then copies whole spans. The common operations have
// their own loops: SRCCOPY between surfaces of one depth is a row memmove in
// the order that survives overlap, and fills need no source; every other of
// the 256 ternary operations goes through one generic loop. A source of
// another depth is converted on the way: monochrome to colour gives the
// destination's text colour for 0 bits and its background colour for 1
// bits; colour to monochrome gives 1 (white) where the source pixel equals
// the source DC's background colour.
#include <algorithm>
#include <cstring>
#include <vector>

#include "gdi/gdi_internal.h"
#include "gdi/gdi_objects.h"
#include "gdi/painter.h"
#include "gdi/rect_math.h"

namespace platform::gdi {

namespace {

constexpr uint8_t kSrcCopy = 0xCC, kSrcPaint = 0xEE, kSrcAnd = 0x88, kSrcInvert = 0x66;
constexpr uint8_t kPatCopy = 0xF0, kBlackness = 0x00, kWhiteness = 0xFF, kDstInvert = 0x55, kPatInvert = 0x5A;

// Turns source pixels into destination pixels.
struct Converter {
    enum class Mode { Same, MonoToColour, ColourToMono, Map } mode = Mode::Same;
    uint32_t zeroPixel = 0, onePixel = 0;  // MonoToColour
    uint32_t sourceBk = 0;                 // ColourToMono
    int destDepth = 24;

    uint32_t operator()(uint32_t p) const {
        switch (mode) {
            case Mode::Same: return p;
            case Mode::MonoToColour: return (p & 0xFFFFFFu) ? onePixel : zeroPixel;
            case Mode::ColourToMono: return p == sourceBk ? 0xFFFFFFu : 0u;
            case Mode::Map: return MapColour(destDepth, ColourFromPixel(p));
        }
        return p;
    }
};

Converter MakeConverter(const Surface& src, const DCObject* srcDC, const Surface& dst, const DCObject& dstDC) {
    Converter c;
    c.destDepth = dst.depth;
    if (src.depth == dst.depth) return c;
    if (src.depth == 1) {
        c.mode = Converter::Mode::MonoToColour;
        c.zeroPixel = MapColour(dst.depth, dstDC.state.textColour);
        c.onePixel = MapColour(dst.depth, dstDC.state.bkColour);
    } else if (dst.depth == 1) {
        c.mode = Converter::Mode::ColourToMono;
        c.sourceBk = MapColour(src.depth, srcDC ? srcDC->state.bkColour : RGB(255, 255, 255));
    } else {
        c.mode = Converter::Mode::Map;
    }
    return c;
}

struct BlitJob {
    Surface* dst = nullptr;
    const Surface* src = nullptr;  // null when the operation reads no source
    int sx = 0, sy = 0;            // source = destination + (sx, sy)
    Converter convert;
    uint8_t code = kSrcCopy;
    bool patternNull = false;
    Ink pattern;
};

// Eight pixels are compared at a time, without a branch among them (the
// compiler makes it a few vector operations), then the one that differs.
constexpr int kCompared = 8;

bool Differ(const uint32_t* d, const uint32_t* s) {
    uint32_t x = 0;
    for (int k = 0; k < kCompared; ++k) x |= d[k] ^ s[k];
    return x != 0;
}

// The first of `width` pixels where d and s differ, or `width`. A row
// that is the same throughout, the most common, is found by the C
// library's compare, which goes many pixels a cycle.
int FirstDifference(const uint32_t* d, const uint32_t* s, int width) {
    if (std::memcmp(d, s, static_cast<size_t>(width) * sizeof(uint32_t)) == 0) return width;
    int i = 0;
    while (i + kCompared <= width && !Differ(d + i, s + i)) i += kCompared;
    while (d[i] == s[i]) ++i;
    return i;
}

// The last pixel where they differ, knowing pixel `first` does.
int LastDifference(const uint32_t* d, const uint32_t* s, int first, int width) {
    int i = width;
    while (i - kCompared > first && !Differ(d + i - kCompared, s + i - kCompared)) i -= kCompared;
    while (d[i - 1] == s[i - 1]) --i;
    return i - 1;
}

// A plain copy from another surface onto one that records its changes:
// each row copies only from its first to its last pixel that differs, and
// that span is what the row changed, so a sprite or a light moved by a few
// pixels hands on what it changed rather than the box around both places.
void CopyChangedRows(const BlitJob& job, const RECT& r, std::vector<RECT>* changed) {
    const int width = r.right - r.left;
    for (int y = r.top; y < r.bottom; ++y) {
        uint32_t* d = job.dst->Row(y) + r.left;
        const uint32_t* s = job.src->Row(y + job.sy) + r.left + job.sx;
        const int first = FirstDifference(d, s, width);
        if (first == width) continue;
        const int last = LastDifference(d, s, first, width);
        std::memcpy(d + first, s + first, static_cast<size_t>(last - first + 1) * sizeof(uint32_t));
        const RECT span{r.left + first, y, r.left + last + 1, y + 1};
        // Rows that changed alike are one rectangle.
        if (!changed->empty() && changed->back().left == span.left && changed->back().right == span.right &&
            changed->back().bottom == y)
            changed->back().bottom = y + 1;
        else
            changed->push_back(span);
    }
}

// One clipped rectangle of a blit. `rowsUp` copies the rows from the bottom
// up, for a move downwards within one surface.
void BlitRect(const BlitJob& job, const RECT& r, bool rowsUp) {
    Surface& dst = *job.dst;
    const int width = r.right - r.left;
    const Domain domain(dst.depth);
    auto rowOrder = [&](auto&& body) {
        if (rowsUp)
            for (int y = r.bottom - 1; y >= r.top; --y) body(y);
        else
            for (int y = r.top; y < r.bottom; ++y) body(y);
    };
    const uint8_t code = job.code;
    const bool same = job.convert.mode == Converter::Mode::Same;
    switch (code) {
        case kBlackness:
        case kWhiteness: {
            uint32_t pixel = domain.PixelOf(code ? domain.mask : 0);
            rowOrder([&](int y) { FillPixels(dst.Row(y) + r.left, static_cast<size_t>(width), pixel); });
            return;
        }
        case kPatCopy:
            rowOrder([&](int y) { FillPixels(dst.Row(y) + r.left, static_cast<size_t>(width), job.pattern.pixel); });
            return;
        case kDstInvert:
            rowOrder([&](int y) {
                uint32_t* p = dst.Row(y);
                for (int x = r.left; x < r.right; ++x) p[x] = domain.PixelOf(domain.ValueOf(p[x]) ^ domain.mask);
            });
            return;
        case kSrcCopy:
            if (same) {
                rowOrder([&](int y) {
                    std::memmove(dst.Row(y) + r.left, job.src->Row(y + job.sy) + r.left + job.sx,
                                 static_cast<size_t>(width) * sizeof(uint32_t));
                });
            } else {
                rowOrder([&](int y) {
                    uint32_t* d = dst.Row(y) + r.left;
                    const uint32_t* s = job.src->Row(y + job.sy) + r.left + job.sx;
                    for (int x = 0; x < width; ++x) d[x] = job.convert(s[x]);
                });
            }
            return;
        default: break;
    }
    if (!domain.Indexed() && same && (code == kSrcPaint || code == kSrcAnd || code == kSrcInvert)) {
        // On 24 bits OR, AND and XOR of the pixels are the operations.
        rowOrder([&](int y) {
            uint32_t* d = dst.Row(y) + r.left;
            const uint32_t* s = job.src->Row(y + job.sy) + r.left + job.sx;
            if (code == kSrcPaint)
                for (int x = 0; x < width; ++x) d[x] |= s[x];
            else if (code == kSrcAnd)
                for (int x = 0; x < width; ++x) d[x] &= s[x];
            else
                for (int x = 0; x < width; ++x) d[x] ^= s[x];
        });
        return;
    }
    // Everything else: the ternary operation on values, pixel by pixel.
    const bool useSource = job.src && RopUsesSource(code);
    const bool useDest = RopUsesDest(code);
    rowOrder([&](int y) {
        uint32_t* d = dst.Row(y) + r.left;
        const uint32_t* s = useSource ? job.src->Row(y + job.sy) + r.left + job.sx : nullptr;
        for (int x = 0; x < width; ++x) {
            uint32_t sv = s ? domain.ValueOf(job.convert(s[x])) : 0;
            uint32_t dv = useDest ? domain.ValueOf(d[x]) : 0;
            d[x] = domain.PixelOf(ApplyRop3(code, job.pattern.value, sv, dv, domain.mask));
        }
    });
}

// A plain copy of a surface onto itself whose one rectangle is all that a
// move of the whole picture by (dx, dy) lands on is that move: made by
// Surface::Shift when the surface can, without copying the picture.
bool ShiftedWhole(const BlitJob& job, const std::vector<RECT>& rects) {
    if (job.src != job.dst || job.code != kSrcCopy || rects.size() != 1) return false;
    const RECT& r = rects.front();
    const int dx = -job.sx, dy = -job.sy;
    const Surface& s = *job.dst;
    return r.left == std::max(0, dx) && r.top == std::max(0, dy) && r.right == s.width + std::min(0, dx) &&
           r.bottom == s.height + std::min(0, dy) && job.dst->Shift(dx, dy);
}

// Runs a blit over the target region (surface coordinates, already
// clipped to the destination and to the source's bounds).
void RunBlit(BlitJob& job, const Region& target) {
    if (target.Empty()) return;
    const bool sameSurface = job.src == job.dst;
    const auto& rects = target.Rects();
    if (sameSurface && RopUsesSource(job.code) && (rects.size() > 1 || job.code != kSrcCopy)) {
        // Within one surface, later rectangles (or later pixels of an
        // operation that is not a plain row move) could read what earlier
        // ones wrote: read the whole source area first.
        RECT b = target.Bounds();
        Surface copy;
        copy.Resize(b.right - b.left, b.bottom - b.top, job.src->depth);
        for (int y = b.top; y < b.bottom; ++y)
            std::memcpy(copy.Row(y - b.top), job.src->Row(y + job.sy) + b.left + job.sx,
                        static_cast<size_t>(copy.width) * sizeof(uint32_t));
        BlitJob staged = job;
        staged.src = &copy;
        staged.sx = -b.left;
        staged.sy = -b.top;
        for (const RECT& r : rects) BlitRect(staged, r, false);
    } else if (!sameSurface && job.dst->trackDirty && job.dst->compareCopies && job.code == kSrcCopy &&
               job.convert.mode == Converter::Mode::Same) {
        std::vector<RECT> changed;
        for (const RECT& r : rects) CopyChangedRows(job, r, &changed);
        RECT bounds{0, 0, 0, 0};
        for (const RECT& c : changed) {
            job.dst->AddDirty(c);
            bounds = RectBounds(bounds, c);
        }
        if (!RectEmpty(bounds)) job.dst->NoteChange(bounds);
        return;
    } else if (!ShiftedWhole(job, rects)) {
        bool rowsUp = sameSurface && job.sy < 0;
        for (const RECT& r : rects) BlitRect(job, r, rowsUp);
    }
    if (job.dst->trackDirty) {
        RECT b = target.Bounds();
        // A large plain copy of the screen onto itself (a scroll) is one
        // the host may make inside its display.
        const int64_t area = int64_t{b.right - b.left} * (b.bottom - b.top);
        if (rects.size() == 1 && sameSurface && job.code == kSrcCopy && job.dst->recordMoves &&
            area * 4 >= int64_t{job.dst->width} * job.dst->height)
            job.dst->MarkMoved(b, -job.sx, -job.sy);
        else if (rects.size() == 1)
            job.dst->MarkDirty(b);
        else
            for (const RECT& r : rects) job.dst->MarkDirty(r);
    }
}

// The pattern of a DC for a blit: its brush, or nothing for a hollow one.
bool PatternOf(const DCObject& dc, const Surface& dst, Ink* ink) {
    BrushObject* brush = BrushOf(dc.state.brush);
    if (!brush || brush->log.lbStyle == BS_NULL) return false;
    Domain domain(dst.depth);
    ink->pixel = MapColour(dst.depth, brush->log.lbColor);
    ink->value = domain.ValueOf(ink->pixel);
    return true;
}

BOOL Blit(HDC dest, int x, int y, int width, int height, HDC src, int srcX, int srcY, DWORD rop) {
    DCObject* dc = DCOf(dest);
    Surface* dst = dc ? dc->Target() : nullptr;
    if (!dst) return FALSE;
    const uint8_t code = static_cast<uint8_t>((rop >> 16) & 0xFF);
    BlitJob job;
    job.dst = dst;
    job.code = code;
    if (RopUsesPattern(code)) {
        if (!PatternOf(*dc, *dst, &job.pattern)) {
            // A hollow brush paints nothing where the pattern matters.
            if (code == kPatCopy || code == kPatInvert) return TRUE;
            job.pattern = {};
        }
    }
    if (width < 0) {
        x += width;
        srcX += width;
        width = -width;
    }
    if (height < 0) {
        y += height;
        srcY += height;
        height = -height;
    }
    POINT off = dc->Offset();
    RECT area{x + off.x, y + off.y, x + off.x + width, y + off.y + height};
    if (RopUsesSource(code)) {
        DCObject* sdc = DCOf(src);
        const Surface* s = sdc ? sdc->Target() : nullptr;
        if (!s) return FALSE;
        POINT soff = sdc->Offset();
        job.src = s;
        job.sx = srcX + soff.x - area.left;
        job.sy = srcY + soff.y - area.top;
        job.convert = MakeConverter(*s, sdc, *dst, *dc);
        // Only destination pixels whose source pixel exists are written.
        RECT sourceInDest{-job.sx, -job.sy, s->width - job.sx, s->height - job.sy};
        area = RectIntersect(area, sourceInDest);
    }
    if (RectEmpty(area)) return TRUE;
    RunBlit(job, dc->EffectiveClip().Intersect(area));
    return TRUE;
}

}  // namespace

BOOL ScrollDCPixels(HDC hdc, int dx, int dy, const RECT* scroll, const RECT* clip, HRGN update, RECT* updateRect) {
    DCObject* dc = DCOf(hdc);
    Surface* surface = dc ? dc->Target() : nullptr;
    if (!surface) return FALSE;
    POINT off = dc->Offset();
    // The DC's whole area in logical coordinates stands in for a missing
    // rectangle.
    RECT device = dc->DeviceBounds();
    POINT devToLogical{dc->state.windowOrg.x - dc->state.viewportOrg.x,
                       dc->state.windowOrg.y - dc->state.viewportOrg.y};
    RECT whole = RectOffset(device, devToLogical);
    RECT scrollRect = scroll ? *scroll : whole;
    RECT clipRect = clip ? *clip : whole;
    // The bits that move are those of the scroll rectangle inside the clip
    // rectangle; they are written only where they land inside the clip.
    RECT source = RectIntersect(scrollRect, clipRect);
    RECT landing = RectIntersect(RectOffset(source, dx, dy), clipRect);
    auto toSurface = [&](const RECT& r) { return RectOffset(r, off); };
    const Region& visible = dc->EffectiveClip();
    if (!RectEmpty(landing)) {
        // Pixels whose source is hidden (clipped or covered) are not moved.
        Region sourceVisible = visible.Intersect(toSurface(source));
        sourceVisible.Offset(dx, dy);
        Region target = visible.Intersect(toSurface(landing)).Intersect(sourceVisible);
        BlitJob job;
        job.dst = surface;
        job.src = surface;
        job.sx = -dx;
        job.sy = -dy;
        job.code = kSrcCopy;
        RunBlit(job, target);
    }
    if (update || updateRect) {
        // What needs repainting: the clipped scroll area that received no
        // moved pixels, and what moved in from hidden places.
        Region area(RectIntersect(scrollRect, clipRect));
        Region sourceVisible = visible.Intersect(toSurface(source));
        sourceVisible.Offset(dx - off.x, dy - off.y);
        Region uncovered = area.Subtract(sourceVisible.Intersect(landing));
        // Client coordinates, whatever the DC's origins.
        uncovered.Offset(-devToLogical.x, -devToLogical.y);
        if (Region* r = RegionOf(update)) *r = uncovered;
        if (updateRect) *updateRect = uncovered.Bounds();
    }
    return TRUE;
}

void FillScreenRect(const RECT& rect, COLORREF colour) {
    Surface& screen = Screen();
    RECT r = RectIntersect(rect, RECT{0, 0, screen.width, screen.height});
    if (RectEmpty(r)) return;
    uint32_t pixel = MapColour(screen.depth, colour);
    for (int y = r.top; y < r.bottom; ++y)
        FillPixels(screen.Row(y) + r.left, static_cast<size_t>(r.right - r.left), pixel);
    screen.MarkDirty(r);
}

}  // namespace platform::gdi

using namespace platform;
using namespace platform::gdi;

BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC src, int srcX, int srcY, DWORD rop) {
    ApiCall call("BitBlt");
    call.Handle(dest).Arg(x).Arg(y).Arg(width).Arg(height).Handle(src).Arg(srcX).Arg(srcY).Arg(rop);
    if (call.Fail()) return call.Return(FALSE);
    return call.Return(Blit(dest, x, y, width, height, src, srcX, srcY, rop));
}

BOOL PatBlt(HDC hdc, int x, int y, int width, int height, DWORD rop) {
    ApiCall call("PatBlt");
    call.Handle(hdc).Arg(x).Arg(y).Arg(width).Arg(height).Arg(rop);
    if (call.Fail()) return call.Return(FALSE);
    if (RopUsesSource(static_cast<uint8_t>((rop >> 16) & 0xFF))) return call.Return(FALSE);
    return call.Return(Blit(hdc, x, y, width, height, 0, 0, 0, rop));
}

BOOL StretchBlt(HDC dest, int x, int y, int width, int height, HDC src, int srcX, int srcY, int srcWidth, int srcHeight,
                DWORD rop) {
    ApiCall call("StretchBlt");
    call.Handle(dest).Arg(x).Arg(y).Arg(width).Arg(height).Handle(src).Arg(srcX).Arg(srcY).Arg(srcWidth);
    call.Arg(srcHeight).Arg(rop);
    if (call.Fail()) return call.Return(FALSE);
    const uint8_t code = static_cast<uint8_t>((rop >> 16) & 0xFF);
    if (width == srcWidth && height == srcHeight)
        return call.Return(Blit(dest, x, y, width, height, src, srcX, srcY, rop));
    if (!RopUsesSource(code)) return call.Return(Blit(dest, x, y, width, height, 0, 0, 0, rop));
    DCObject* dc = DCOf(dest);
    DCObject* sdc = DCOf(src);
    Surface* dst = dc ? dc->Target() : nullptr;
    const Surface* s = sdc ? sdc->Target() : nullptr;
    if (!dst || !s) return call.Return(FALSE);
    if (width == 0 || height == 0 || srcWidth == 0 || srcHeight == 0) return call.Return(TRUE);
    // Opposite signs of the two widths (or heights) mirror the picture.
    const bool flipX = (width < 0) != (srcWidth < 0), flipY = (height < 0) != (srcHeight < 0);
    if (width < 0) x += width, width = -width;
    if (height < 0) y += height, height = -height;
    if (srcWidth < 0) srcX += srcWidth, srcWidth = -srcWidth;
    if (srcHeight < 0) srcY += srcHeight, srcHeight = -srcHeight;
    POINT off = dc->Offset(), soff = sdc->Offset();
    RECT area{x + off.x, y + off.y, x + off.x + width, y + off.y + height};
    Region target = dc->EffectiveClip().Intersect(area);
    if (target.Empty()) return call.Return(TRUE);
    // Nearest source pixel of each destination pixel, per column and row.
    std::vector<int> columns(static_cast<size_t>(width)), rows(static_cast<size_t>(height));
    for (int i = 0; i < width; ++i) {
        int k = static_cast<int>(static_cast<long long>(i) * srcWidth / width);
        columns[static_cast<size_t>(i)] = srcX + soff.x + (flipX ? srcWidth - 1 - k : k);
    }
    for (int j = 0; j < height; ++j) {
        int k = static_cast<int>(static_cast<long long>(j) * srcHeight / height);
        rows[static_cast<size_t>(j)] = srcY + soff.y + (flipY ? srcHeight - 1 - k : k);
    }
    // Read from a copy when both are one surface.
    Surface copy;
    const Surface* from = s;
    if (s == dst) {
        copy = *s;
        copy.trackDirty = false;
        from = &copy;
    }
    Converter convert = MakeConverter(*s, sdc, *dst, *dc);
    Ink pattern;
    PatternOf(*dc, *dst, &pattern);
    Domain domain(dst->depth);
    for (const RECT& r : target.Rects()) {
        for (int py = r.top; py < r.bottom; ++py) {
            int sy = rows[static_cast<size_t>(py - area.top)];
            if (sy < 0 || sy >= from->height) continue;
            uint32_t* d = dst->Row(py);
            const uint32_t* srow = from->Row(sy);
            for (int px = r.left; px < r.right; ++px) {
                int sx = columns[static_cast<size_t>(px - area.left)];
                if (sx < 0 || sx >= from->width) continue;
                uint32_t sp = convert(srow[sx]);
                if (code == kSrcCopy) {
                    d[px] = sp;
                } else {
                    d[px] = domain.PixelOf(
                        ApplyRop3(code, pattern.value, domain.ValueOf(sp), domain.ValueOf(d[px]), domain.mask));
                }
            }
        }
        dst->MarkDirty(r);
    }
    return call.Return(TRUE);
}
