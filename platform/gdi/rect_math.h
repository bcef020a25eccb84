// rect_math.h - the few rectangle sums every part of the platform does on
// RECTs (half-open: right and bottom are outside), written once. These are
// the platform's own helpers, not API calls: nothing here is traced. The
// API's own rectangle calls (IntersectRect and the rest) are USER's and
// build on these.
#pragma once

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <utility>

namespace platform {

// Whether the rectangle covers no pixel.
inline bool RectEmpty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

// The pixels both cover; an empty result is always all zero, so that it
// compares equal to RECT{}.
inline RECT RectIntersect(const RECT& a, const RECT& b) {
    RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
    if (RectEmpty(r)) return RECT{0, 0, 0, 0};
    return r;
}

// The smallest rectangle around both; an empty one adds nothing.
inline RECT RectBounds(const RECT& a, const RECT& b) {
    if (RectEmpty(a)) return b;
    if (RectEmpty(b)) return a;
    return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                std::max(a.bottom, b.bottom)};
}

// Whether the point is one of the rectangle's pixels.
inline bool RectContains(const RECT& r, POINT p) {
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

// The rectangle moved by (dx, dy).
inline RECT RectOffset(const RECT& r, int dx, int dy) {
    return RECT{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
}
inline RECT RectOffset(const RECT& r, POINT by) { return RectOffset(r, by.x, by.y); }

// The same rectangle with its corners in order (left <= right, top <=
// bottom): the classic calls take a rectangle's corners either way round.
inline RECT RectOrdered(RECT r) {
    if (r.left > r.right) std::swap(r.left, r.right);
    if (r.top > r.bottom) std::swap(r.top, r.bottom);
    return r;
}

// How many pixels it covers.
inline int64_t RectArea(const RECT& r) { return RectEmpty(r) ? 0 : int64_t{r.right - r.left} * (r.bottom - r.top); }

}  // namespace platform
