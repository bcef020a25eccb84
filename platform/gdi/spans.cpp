// spans.cpp - the rasterizer's row-wise fast paths (see painter.h).
//
// Rectangle fills and outlines, opaque text boxes and one-pixel solid lines
// are most of what the savers draw, and a screen-clear transition draws
// thousands of them, so these paths do as little per pixel as the memory
// allows. The raster operation is picked once per call rather than once per
// span; a span that stores one value is written with a wide fill, and a
// block as wide as the surface is one fill over all its rows; a line is cut
// to the steps that fall inside each clip rectangle before it is drawn, so
// its inner loop tests no clip and no bound, and each of its pixels is read
// once and written once.
//
// The pixels are exactly those of the general paths in painter.cpp: every
// pixel of a shape is written once, so raster operations that read the
// destination give the same result, on every depth.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <utility>

#include "gdi/painter.h"
#include "gdi/rect_math.h"

namespace platform::gdi {

namespace {

// The binary raster operations as small function objects, so that each
// loop below is compiled once per operation with nothing to decide inside.
// `kStores` marks an operation that stores one value whatever the pixel
// held, which a fill can do for a whole span.
struct StoreOp {
    static constexpr bool kStores = true;
    uint32_t pixel;
    uint32_t operator()(uint32_t) const { return pixel; }
};

struct XorOp {
    static constexpr bool kStores = false;
    uint32_t value;
    uint32_t operator()(uint32_t p) const { return p ^ value; }
};

// Any other operation on 24 bits, where the values are the pixels.
struct DirectOp {
    static constexpr bool kStores = false;
    int rop;
    uint32_t value;
    uint32_t operator()(uint32_t p) const { return ApplyRop2(rop, value, p, 0xFFFFFFu); }
};

// Any other operation on an indexed depth, on palette indices.
struct IndexedOp {
    static constexpr bool kStores = false;
    int rop;
    uint32_t value;
    const Domain* domain;
    uint32_t operator()(uint32_t p) const {
        return domain->PixelOf(ApplyRop2(rop, value, domain->ValueOf(p), domain->mask));
    }
};

// Calls `draw` with the operation that Painter::Span applies for `rop`
// and `ink`; R2_NOP draws nothing.
template <class Draw>
void WithOp(int rop, const Domain& domain, Ink ink, Draw&& draw) {
    switch (rop) {
        case R2_COPYPEN: draw(StoreOp{ink.pixel}); return;
        case R2_NOP: return;
        case R2_BLACK: draw(StoreOp{domain.PixelOf(0)}); return;
        case R2_WHITE: draw(StoreOp{domain.PixelOf(domain.mask)}); return;
        default: break;
    }
    if (!domain.Indexed()) {
        if (rop == R2_XORPEN)
            draw(XorOp{ink.value});
        else if (rop == R2_NOT)
            draw(XorOp{0xFFFFFFu});
        else
            draw(DirectOp{rop, ink.value});
        return;
    }
    draw(IndexedOp{rop, ink.value, &domain});
}

// Applies `op` to every pixel of `rect`, which lies inside the surface.
// Positions are indices into the pixels, so stepping past the last row
// never forms a pointer outside the buffer.
template <class Op>
void Block(Surface& surface, const RECT& rect, Op op) {
    uint32_t* pixels = surface.Row(0);
    const size_t stride = static_cast<size_t>(surface.width);
    const size_t width = static_cast<size_t>(rect.right - rect.left);
    const size_t rows = static_cast<size_t>(rect.bottom - rect.top);
    size_t at = static_cast<size_t>(rect.top) * stride + static_cast<size_t>(rect.left);
    if constexpr (Op::kStores) {
        if (width == stride) {
            // Whole rows lie end to end: one fill for the block.
            FillPixels(pixels + at, width * rows, op.pixel);
        } else if (width == 1) {
            for (size_t y = 0; y < rows; ++y, at += stride) pixels[at] = op.pixel;
        } else {
            for (size_t y = 0; y < rows; ++y, at += stride) FillPixels(pixels + at, width, op.pixel);
        }
    } else {
        for (size_t y = 0; y < rows; ++y, at += stride)
            for (size_t x = 0; x < width; ++x) pixels[at + x] = op(pixels[at + x]);
    }
}

// Applies `op` to two blocks that share their rows, a row of one and then
// the same row of the other: the sides of an outline, each of whose rows
// then meets memory once.
template <class Op>
void Sides(Surface& surface, const RECT& a, const RECT& b, Op op) {
    uint32_t* pixels = surface.Row(0);
    const size_t stride = static_cast<size_t>(surface.width);
    const size_t widthA = static_cast<size_t>(a.right - a.left), widthB = static_cast<size_t>(b.right - b.left);
    const size_t rows = static_cast<size_t>(a.bottom - a.top);
    size_t atA = static_cast<size_t>(a.top) * stride + static_cast<size_t>(a.left);
    size_t atB = static_cast<size_t>(a.top) * stride + static_cast<size_t>(b.left);
    if constexpr (Op::kStores) {
        if (widthA == 1 && widthB == 1) {
            for (size_t y = 0; y < rows; ++y, atA += stride, atB += stride) {
                pixels[atA] = op.pixel;
                pixels[atB] = op.pixel;
            }
            return;
        }
    }
    for (size_t y = 0; y < rows; ++y, atA += stride, atB += stride) {
        for (size_t x = 0; x < widthA; ++x) pixels[atA + x] = op(pixels[atA + x]);
        for (size_t x = 0; x < widthB; ++x) pixels[atB + x] = op(pixels[atB + x]);
    }
}

// The steps of a slanted line whose changes are recorded together.
constexpr int64_t kLinePiece = 32;

// The Bresenham walk of Painter::Line with its decision kept as a
// remainder: the minor axis steps when `rest` reaches `major`. The caller
// has cut the line to the steps inside one clip rectangle, so the loop
// tests nothing about where a pixel lies. Each pixel is read once (what the
// operation combines with, and what tells whether it changes: the store
// needs that cache line anyway) and written once, and nothing is read
// back. The changes are gathered per piece of kLinePiece steps without a
// test per pixel: mark(first, last) gets the steps (counted from 0) of each
// piece in which a pixel changed, so redrawing a line as it stands records
// nothing to present.
template <class Op, class Mark>
void Walk(uint32_t* pixels, ptrdiff_t at, int64_t count, ptrdiff_t majorStep, ptrdiff_t minorStep, int64_t minor,
          int64_t major, int64_t rest, Op op, Mark mark) {
    for (int64_t done = 0; done < count; done += kLinePiece) {
        const int64_t n = std::min(count - done, kLinePiece);
        uint32_t changed = 0;  // any bit a step changed
        for (int64_t i = 0; i < n; ++i) {
            const uint32_t before = pixels[at];
            const uint32_t after = op(before);
            pixels[at] = after;
            changed |= after ^ before;
            at += majorStep;
            rest += minor;
            if (rest >= major) {
                rest -= major;
                at += minorStep;
            }
        }
        if (changed) mark(done, done + n - 1);
    }
}

// A run of `count` pixels `step` apart from `at` (a row or a column):
// [*first, *last] gets the pixels it changed, nothing (first > last) when
// none. A store first finds the changed ones and fills only them.
template <class Op>
void Run(uint32_t* pixels, ptrdiff_t at, int64_t count, ptrdiff_t step, Op op, int64_t* first, int64_t* last) {
    *first = count;
    *last = -1;
    if constexpr (Op::kStores) {
        int64_t lo = 0, hi = count - 1;
        while (lo < count && pixels[at + lo * step] == op.pixel) ++lo;
        if (lo == count) return;
        while (pixels[at + hi * step] == op.pixel) --hi;
        if (step == 1) {
            FillPixels(pixels + at + lo, static_cast<size_t>(hi - lo + 1), op.pixel);
        } else {
            for (int64_t i = lo; i <= hi; ++i) pixels[at + i * step] = op.pixel;
        }
        *first = lo;
        *last = hi;
    } else {
        for (int64_t i = 0; i < count; ++i) {
            uint32_t& p = pixels[at + i * step];
            const uint32_t after = op(p);
            if (after != p) {
                *first = std::min(*first, i);
                *last = i;
            }
            p = after;
        }
    }
}

// The steps i (from 0) at which a coordinate that starts at `start` and
// moves by `dir` per step lies in [lo, hi).
std::pair<int64_t, int64_t> StepsWithin(int64_t start, int dir, int64_t lo, int64_t hi) {
    if (dir > 0) return {lo - start, hi - start};
    return {start - hi + 1, start - lo + 1};
}

}  // namespace

namespace {

// Eight pixels are compared with one value at a time, without a branch
// among them (the compiler makes it a few vector operations).
constexpr int kCompared = 8;

bool AnyOther(const uint32_t* p, uint32_t pixel) {
    uint32_t x = 0;
    for (int k = 0; k < kCompared; ++k) x |= p[k] ^ pixel;
    return x != 0;
}

}  // namespace

void Painter::FillChanged(const RECT& rect, uint32_t pixel) {
    for (int y = rect.top; y < rect.bottom; ++y) {
        uint32_t* row = surface_.Row(y);
        int first = rect.left;
        while (first + kCompared <= rect.right && !AnyOther(row + first, pixel)) first += kCompared;
        while (first < rect.right && row[first] == pixel) ++first;
        if (first == rect.right) continue;
        int last = rect.right;
        while (last - kCompared > first && !AnyOther(row + last - kCompared, pixel)) last -= kCompared;
        --last;
        while (row[last] == pixel) --last;
        FillPixels(row + first, static_cast<size_t>(last - first + 1), pixel);
        Touch(RECT{first, y, last + 1, y + 1});
    }
}

void Painter::FillBlock(const RECT& rect, Ink ink) {
    WithOp(rop_, domain_, ink, [&](auto op) { Block(surface_, rect, op); });
}

void Painter::FillFrame(const RECT& outer, const RECT& inner, Ink ink) {
    // The bands above and below the hole, then its left and right sides;
    // without a hole the whole rectangle is one band.
    const RECT hole = RectIntersect(inner, outer);
    RECT parts[4] = {outer, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}};
    if (!RectEmpty(hole)) {
        parts[0] = RECT{outer.left, outer.top, outer.right, hole.top};
        parts[1] = RECT{outer.left, hole.bottom, outer.right, outer.bottom};
        parts[2] = RECT{outer.left, hole.top, hole.left, hole.bottom};
        parts[3] = RECT{hole.right, hole.top, outer.right, hole.bottom};
    }
    WithOp(rop_, domain_, ink, [&](auto op) {
        for (const RECT& r : clip_.Rects()) {
            if (r.top >= outer.bottom) break;
            for (int i = 0; i < 2; ++i) {
                RECT c = RectIntersect(r, parts[i]);
                if (!RectEmpty(c)) Block(surface_, c, op);
            }
            // Both sides cut by one clip rectangle keep the same rows.
            RECT left = RectIntersect(r, parts[2]), right = RectIntersect(r, parts[3]);
            if (!RectEmpty(left) && !RectEmpty(right))
                Sides(surface_, left, right, op);
            else if (!RectEmpty(left))
                Block(surface_, left, op);
            else if (!RectEmpty(right))
                Block(surface_, right, op);
        }
    });
    // What FillRect would record for each part.
    for (const RECT& part : parts) {
        RECT t = RectIntersect(part, clipBounds_);
        if (!RectEmpty(t)) Touch(t);
    }
}

void Painter::SolidLine(POINT a, POINT b, Ink ink, bool withEnd) {
    const int dx = std::abs(b.x - a.x), dy = std::abs(b.y - a.y);
    const int sx = a.x < b.x ? 1 : -1, sy = a.y < b.y ? 1 : -1;
    const int steps = std::max(dx, dy) + (withEnd ? 1 : 0);
    if (steps <= 0) return;
    const RECT box{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x) + 1, std::max(a.y, b.y) + 1};
    if (!clip_.Intersects(box)) return;
    const ptrdiff_t stride = surface_.width;
    if (dx == 0 || dy == 0) {
        // Along an axis the line is one span or one column, marked from its
        // first to its last changed pixel.
        RECT run = dy == 0 ? RECT{sx > 0 ? a.x : a.x - steps + 1, a.y, sx > 0 ? a.x + steps : a.x + 1, a.y + 1}
                           : RECT{a.x, sy > 0 ? a.y : a.y - steps + 1, a.x + 1, sy > 0 ? a.y + steps : a.y + 1};
        const ptrdiff_t along = dy == 0 ? 1 : stride;
        WithOp(rop_, domain_, ink, [&](auto op) {
            for (const RECT& r : clip_.Rects()) {
                if (r.top >= run.bottom) break;
                RECT c = RectIntersect(r, run);
                if (RectEmpty(c)) continue;
                const int64_t count = dy == 0 ? c.right - c.left : c.bottom - c.top;
                int64_t first, last;
                Run(surface_.Row(0), static_cast<ptrdiff_t>(c.top) * stride + c.left, count, along, op, &first, &last);
                if (first > last) continue;
                Touch(dy == 0
                          ? RECT{c.left + static_cast<int>(first), c.top, c.left + static_cast<int>(last) + 1, c.bottom}
                          : RECT{c.left, c.top + static_cast<int>(first), c.right, c.top + static_cast<int>(last) + 1});
            }
        });
        return;
    }
    // Painter::Line's walk puts step i at major offset i and minor offset
    // (i * minor + bias) / major, so the steps inside a clip rectangle are
    // one range that is found without walking to it.
    const bool xMajor = dx > dy;
    const int64_t major = xMajor ? dx : dy, minor = xMajor ? dy : dx;
    const int64_t bias = major - major / 2 - 1;
    const int majorStart = xMajor ? a.x : a.y, minorStart = xMajor ? a.y : a.x;
    const int majorDir = xMajor ? sx : sy, minorDir = xMajor ? sy : sx;
    const ptrdiff_t majorStep = xMajor ? sx : sy * stride, minorStep = xMajor ? sy * stride : sx;
    // The first step whose minor offset is at least n.
    auto firstStepAt = [&](int64_t n) -> int64_t {
        if (n <= 0) return 0;
        return (n * major - bias + minor - 1) / minor;
    };
    WithOp(rop_, domain_, ink, [&](auto op) {
        for (const RECT& r : clip_.Rects()) {
            if (r.top >= box.bottom) break;
            if (r.bottom <= box.top || r.right <= box.left || r.left >= box.right) continue;
            auto [m0, m1] = StepsWithin(majorStart, majorDir, xMajor ? r.left : r.top, xMajor ? r.right : r.bottom);
            auto [n0, n1] = StepsWithin(minorStart, minorDir, xMajor ? r.top : r.left, xMajor ? r.bottom : r.right);
            const int64_t first = std::max({int64_t{0}, m0, firstStepAt(n0)});
            const int64_t last = std::min({int64_t{steps}, m1, firstStepAt(n1)});
            if (first >= last) continue;
            const int64_t t = first * minor + bias;
            const int64_t x = xMajor ? a.x + sx * first : a.x + sx * (t / major);
            const int64_t y = xMajor ? a.y + sy * (t / major) : a.y + sy * first;
            // The pieces' changes are recorded as one range while they
            // follow each other; a store set every step of it to its pixel.
            constexpr bool stores = decltype(op)::kStores;
            uint32_t pixel = 0;
            if constexpr (stores) pixel = op.pixel;
            int64_t from = 0, to = -1;
            Walk(surface_.Row(0), static_cast<ptrdiff_t>(y * stride + x), last - first, majorStep, minorStep, minor,
                 major, t % major, op, [&](int64_t i0, int64_t i1) {
                     if (to >= from && i0 != to + 1) TouchLine(a, b, first + from, first + to, stores, pixel);
                     if (to < from || i0 != to + 1) from = i0;
                     to = i1;
                 });
            if (to >= from) TouchLine(a, b, first + from, first + to, stores, pixel);
        }
    });
}

}  // namespace platform::gdi
