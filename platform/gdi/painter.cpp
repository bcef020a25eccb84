// painter.cpp - the rasterizer (see painter.h).
#include "gdi/painter.h"
#include "gdi/rect_math.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cwchar>

namespace platform::gdi {

Domain::Domain(int d) : depth(d) {
    const std::vector<COLORREF>& p = PaletteForDepth(d);
    if (!p.empty()) {
        palette = p.data();
        mask = static_cast<uint32_t>(p.size() - 1);
    }
}

namespace {

std::vector<bool> MakePattern(std::initializer_list<int> lengths) {
    std::vector<bool> out;
    bool on = true;
    for (int n : lengths) {
        out.insert(out.end(), static_cast<size_t>(n), on);
        on = !on;
    }
    return out;
}

}  // namespace

const std::vector<bool>* PatternForStyle(int style) {
    // Lengths near a VGA driver's: even the classic drivers differed here.
    static const std::vector<bool> dash = MakePattern({18, 6});
    static const std::vector<bool> dot = MakePattern({3, 3});
    static const std::vector<bool> dashDot = MakePattern({9, 3, 3, 3});
    static const std::vector<bool> dashDotDot = MakePattern({9, 3, 3, 3, 3, 3});
    switch (style) {
        case PS_DASH: return &dash;
        case PS_DOT: return &dot;
        case PS_DASHDOT: return &dashDot;
        case PS_DASHDOTDOT: return &dashDotDot;
        default: return nullptr;
    }
}

Painter::Painter(Surface& surface, const Region& clip, int rop2)
    : surface_(surface),
      clip_(clip.Intersect(RECT{0, 0, surface.width, surface.height})),
      clipBounds_(clip_.Bounds()),
      rop_(rop2),
      domain_(surface.depth),
      tracking_(surface.trackDirty) {}

Painter::~Painter() {
    if (!tracking_) return;
    if (!RectEmpty(open_)) surface_.AddDirty(open_);
    if (!RectEmpty(touchedBounds_)) surface_.NoteChange(touchedBounds_);
}

Ink Painter::MakeInk(COLORREF colour) const {
    Ink ink;
    ink.pixel = MapColour(surface_.depth, colour);
    ink.value = domain_.ValueOf(ink.pixel);
    return ink;
}

void Painter::Touch(const RECT& rect) {
    if (!tracking_) return;
    const RECT r = RectIntersect(rect, clipBounds_);
    if (RectEmpty(r)) return;
    touchedBounds_ = RectBounds(touchedBounds_, r);
    if (!RectEmpty(open_)) {
        const RECT both = RectBounds(open_, r);
        if (RectArea(both) <= 2 * (openPixels_ + RectArea(r))) {
            open_ = both;
            openPixels_ += RectArea(r);
            return;
        }
        surface_.AddDirty(open_);
    }
    open_ = r;
    openPixels_ = RectArea(r);
}

void Painter::TouchLine(POINT a, POINT b, int64_t first, int64_t last, bool stored, uint32_t pixel) {
    if (!tracking_ || first > last) return;
    const int dx = std::abs(b.x - a.x), dy = std::abs(b.y - a.y);
    LineSteps steps;
    steps.x = a.x;
    steps.y = a.y;
    steps.sx = a.x < b.x ? 1 : -1;
    steps.sy = a.y < b.y ? 1 : -1;
    steps.xMajor = dx > dy;
    steps.major = std::max(dx, dy);
    steps.minor = std::min(dx, dy);
    steps.first = static_cast<int>(first);
    steps.last = static_cast<int>(last);
    steps.stored = stored;
    steps.pixel = pixel;
    surface_.AddLine(steps);
    // The line is monotonic on both axes: its first and last step hold the
    // others between them.
    const int64_t major = steps.major, minor = steps.minor, bias = major - major / 2 - 1;
    auto at = [&](int64_t i) {
        const int64_t across = major > 0 ? (i * minor + bias) / major : 0;
        return steps.xMajor ? POINT{static_cast<int>(a.x + steps.sx * i), static_cast<int>(a.y + steps.sy * across)}
                            : POINT{static_cast<int>(a.x + steps.sx * across), static_cast<int>(a.y + steps.sy * i)};
    };
    const POINT f = at(first), l = at(last);
    touchedBounds_ = RectBounds(
        touchedBounds_, RECT{std::min(f.x, l.x), std::min(f.y, l.y), std::max(f.x, l.x) + 1, std::max(f.y, l.y) + 1});
}

void FillPixels(uint32_t* p, size_t n, uint32_t pixel) {
    // wchar_t is 32 bits here, and the C library's wide fill is the fastest
    // store loop there is.
    static_assert(sizeof(wchar_t) == sizeof(uint32_t));
    if (n < 8) {
        for (size_t i = 0; i < n; ++i) p[i] = pixel;
        return;
    }
    std::wmemset(reinterpret_cast<wchar_t*>(p), static_cast<wchar_t>(pixel), n);
}

void Painter::Span(uint32_t* row, int x0, int x1, Ink ink) {
    uint32_t* p = row + x0;
    uint32_t* end = row + x1;
    const size_t n = static_cast<size_t>(x1 - x0);
    switch (rop_) {
        case R2_COPYPEN: FillPixels(p, n, ink.pixel); return;
        case R2_NOP: return;
        case R2_BLACK: FillPixels(p, n, domain_.PixelOf(0)); return;
        case R2_WHITE: FillPixels(p, n, domain_.PixelOf(domain_.mask)); return;
        default: break;
    }
    if (!domain_.Indexed()) {
        // On 24 bits the values are the pixels: combine them directly.
        if (rop_ == R2_XORPEN) {
            for (; p < end; ++p) *p ^= ink.value;
        } else if (rop_ == R2_NOT) {
            for (; p < end; ++p) *p ^= 0xFFFFFFu;
        } else {
            for (; p < end; ++p) *p = ApplyRop2(rop_, ink.value, *p, 0xFFFFFFu);
        }
        return;
    }
    for (; p < end; ++p) *p = domain_.PixelOf(ApplyRop2(rop_, ink.value, domain_.ValueOf(*p), domain_.mask));
}

std::optional<uint32_t> Painter::Stores(Ink ink) const {
    switch (rop_) {
        case R2_COPYPEN: return ink.pixel;
        case R2_BLACK: return domain_.PixelOf(0);
        case R2_WHITE: return domain_.PixelOf(domain_.mask);
        default: return std::nullopt;
    }
}

void Painter::FillSpan(int y, int x0, int x1, Ink ink) {
    if (x0 >= x1 || y < clipBounds_.top || y >= clipBounds_.bottom) return;
    if (tracking_ && x1 - x0 <= kChangedSpanMost) {
        if (const std::optional<uint32_t> pixel = Stores(ink)) {
            for (const RECT& r : clip_.Rects()) {
                if (r.top > y) break;
                if (y >= r.bottom) continue;
                const int a = std::max(x0, r.left), b = std::min(x1, r.right);
                if (a < b) FillChanged(RECT{a, y, b, y + 1}, *pixel);
            }
            return;
        }
    }
    bool any = false;
    for (const RECT& r : clip_.Rects()) {
        if (r.top > y) break;
        if (y >= r.bottom) continue;
        int a = std::max(x0, r.left), b = std::min(x1, r.right);
        if (a < b) {
            Span(surface_.Row(y), a, b, ink);
            any = true;
        }
    }
    if (any) Touch(RECT{x0, y, x1, y + 1});
}

void Painter::FillRect(const RECT& rect, Ink ink) {
    RECT want = RectIntersect(rect, clipBounds_);
    if (RectEmpty(want)) return;
    if (tracking_ && RectArea(want) <= kChangedFillMost) {
        if (const std::optional<uint32_t> pixel = Stores(ink)) {
            for (const RECT& r : clip_.Rects()) {
                if (r.top >= want.bottom) break;
                const RECT c = RectIntersect(r, want);
                if (!RectEmpty(c)) FillChanged(c, *pixel);
            }
            return;
        }
    }
    for (const RECT& r : clip_.Rects()) {
        if (r.top >= want.bottom) break;
        RECT c = RectIntersect(r, want);
        if (RectEmpty(c)) continue;
        FillBlock(c, ink);
    }
    Touch(want);
}

void Painter::FillRegion(const Region& region, Ink ink) {
    for (const RECT& r : region.Rects()) FillRect(r, ink);
}

void Painter::InvertDotted(const RECT& rect) {
    RECT want = RectIntersect(rect, clipBounds_);
    if (RectEmpty(want)) return;
    for (const RECT& r : clip_.Rects()) {
        RECT c = RectIntersect(r, want);
        if (RectEmpty(c)) continue;
        for (int y = c.top; y < c.bottom; ++y) {
            uint32_t* row = surface_.Row(y);
            for (int x = c.left + ((c.left + y) & 1); x < c.right; x += 2)
                row[x] = domain_.PixelOf(domain_.ValueOf(row[x]) ^ domain_.mask);
        }
    }
    Touch(want);
}

bool Painter::Visible(int x, int y) const {
    if (x < clipBounds_.left || x >= clipBounds_.right || y < clipBounds_.top || y >= clipBounds_.bottom) return false;
    return clip_.Rects().size() == 1 || clip_.Contains(x, y);
}

void Painter::Plot(int x, int y, Ink ink) {
    if (!Visible(x, y)) return;
    PlotUnclipped(x, y, ink);
    Touch(RECT{x, y, x + 1, y + 1});
}

void Painter::Line(POINT a, POINT b, const Stroke& stroke, bool withEnd) {
    if (!stroke.pattern) return SolidLine(a, b, stroke.pen, withEnd);
    int dx = std::abs(b.x - a.x), dy = std::abs(b.y - a.y);
    int sx = a.x < b.x ? 1 : -1, sy = a.y < b.y ? 1 : -1;
    int steps = std::max(dx, dy) + (withEnd ? 1 : 0);
    if (steps <= 0) return;
    RECT box{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x) + 1, std::max(a.y, b.y) + 1};
    if (!clip_.Intersects(box)) {
        // Nothing shows, but a styled pen's pattern still moves on.
        if (stroke.pattern && stroke.step) *stroke.step = (*stroke.step + steps) % int(stroke.pattern->size());
        return;
    }
    // When one clip rectangle holds the whole line no pixel needs a test.
    bool inside = false;
    for (const RECT& r : clip_.Rects()) {
        if (box.left >= r.left && box.right <= r.right && box.top >= r.top && box.bottom <= r.bottom) {
            inside = true;
            break;
        }
    }
    int step = stroke.step ? *stroke.step : 0;
    const int patternSize = stroke.pattern ? static_cast<int>(stroke.pattern->size()) : 1;
    int x = a.x, y = a.y;
    // Bresenham: the major axis steps every pixel, the minor one when the
    // error crosses half a pixel.
    int err = (dx > dy ? dx : -dy) / 2;
    // The line goes in batches: the first pass finds a batch's pixels and
    // fetches them ahead, since a steep line has every pixel in a row of
    // its own and would otherwise wait on each one; the second draws them
    // and notes which ones changed. Only the changed steps are recorded, in
    // pieces of up to kPiece steps: redrawing a line as it was changes
    // nothing to present.
    constexpr int kBatch = 128, kPiece = 32;
    uint32_t* pixels[kBatch];
    POINT where[kBatch];
    for (int done = 0; done < steps; done += kBatch) {
        const int n = std::min(kBatch, steps - done);
        for (int i = 0; i < n; ++i) {
            where[i] = {x, y};
            pixels[i] = (inside || Visible(x, y)) ? surface_.Row(y) + x : nullptr;
            if (pixels[i]) __builtin_prefetch(pixels[i], 1);
            int e = err;
            if (e > -dx) {
                err -= dy;
                x += sx;
            }
            if (e < dy) {
                err += dx;
                y += sy;
            }
        }
        for (int piece = 0; piece < n; piece += kPiece) {
            int firstChanged = -1, lastChanged = -1;
            for (int i = piece; i < std::min(n, piece + kPiece); ++i) {
                bool on = !stroke.pattern || (*stroke.pattern)[step];
                if (stroke.pattern) step = (step + 1) % patternSize;
                if (!pixels[i] || !(on || stroke.opaqueGaps)) continue;
                const uint32_t before = *pixels[i];
                if (rop_ == R2_COPYPEN)
                    *pixels[i] = on ? stroke.pen.pixel : stroke.gap.pixel;
                else
                    PlotUnclipped(where[i].x, where[i].y, on ? stroke.pen : stroke.gap);
                if (*pixels[i] != before) {
                    if (firstChanged < 0) firstChanged = i;
                    lastChanged = i;
                }
            }
            if (firstChanged >= 0) TouchLine(a, b, done + firstChanged, done + lastChanged);
        }
    }
    if (stroke.step) *stroke.step = step;
}

void Painter::WideLine(POINT a, POINT b, int width, Ink ink) {
    if (width <= 1) {
        Stroke s;
        s.pen = ink;
        Line(a, b, s, true);
        return;
    }
    // The stroke is the set of pixels whose centres lie within width / 2 of
    // the segment from a to b: a rectangle with a half disc at each end, as
    // wide as the pen across the line and round at the end points. An odd
    // width centres it on the pixels of the end points, an even one on
    // their top-left corners, so that it always covers exactly `width` rows
    // or columns. The shape is convex, so each row is one span, found in
    // constant time: the cost is one span per row plus the pixels it fills,
    // never width times length.
    const double offset = (width % 2) ? 0.5 : 0.0;
    const double ax = a.x + offset, ay = a.y + offset, bx = b.x + offset, by = b.y + offset;
    const double radius = width / 2.0, radius2 = radius * radius;
    const double dx = bx - ax, dy = by - ay;
    const double length = std::sqrt(dx * dx + dy * dy);
    // The sides of the rectangle that do not cross the row direction: a
    // and b moved across the line by the radius, to either side. Each side
    // is kept as its rows and its x as a function of y.
    struct Side {
        double top, bottom, x0, slope;
    };
    Side sides[2];
    int sideCount = 0;
    if (length > 0 && dy != 0) {
        const double nx = -dy / length * radius, ny = dx / length * radius;
        for (double sign : {1.0, -1.0}) {
            const double px = ax + sign * nx, py = ay + sign * ny;
            const double qy = by + sign * ny;
            sides[sideCount++] = {std::min(py, qy), std::max(py, qy), px - py * (dx / dy), dx / dy};
        }
    }
    // A horizontal line's rectangle covers the rows between its long sides
    // from a to b; its short sides lie inside the end discs.
    const bool flat = length > 0 && dy == 0;
    const int top = std::max(clipBounds_.top, static_cast<int>(std::floor(std::min(ay, by) - radius)) - 1);
    const int bottom = std::min(clipBounds_.bottom, static_cast<int>(std::ceil(std::max(ay, by) + radius)) + 1);
    for (int y = top; y < bottom; ++y) {
        const double yc = y + 0.5;
        double lo = INFINITY, hi = -INFINITY;
        // The two end discs.
        for (const auto& [cx, cy] : {std::pair{ax, ay}, std::pair{bx, by}}) {
            const double h2 = radius2 - (yc - cy) * (yc - cy);
            if (h2 < 0) continue;
            const double h = std::sqrt(h2);
            lo = std::min(lo, cx - h);
            hi = std::max(hi, cx + h);
        }
        // Where the row crosses the long sides; the short sides, from a
        // disc's edge to the other side, lie inside the discs.
        for (int i = 0; i < sideCount; ++i) {
            const Side& side = sides[i];
            if (yc < side.top || yc > side.bottom) continue;
            const double x = side.x0 + yc * side.slope;
            lo = std::min(lo, x);
            hi = std::max(hi, x);
        }
        if (flat && std::abs(yc - ay) <= radius) {
            lo = std::min({lo, ax, bx});
            hi = std::max({hi, ax, bx});
        }
        if (lo > hi) continue;
        // The pixels whose centres lie in [lo, hi].
        const double first = std::max(std::ceil(lo - 0.5), static_cast<double>(clipBounds_.left));
        const double last = std::min(std::floor(hi - 0.5) + 1, static_cast<double>(clipBounds_.right));
        if (first < last) FillSpan(y, static_cast<int>(first), static_cast<int>(last), ink);
    }
}

}  // namespace platform::gdi
