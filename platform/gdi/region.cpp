// region.cpp - banded rectangle regions (see region.h).
//
// Every region is kept in one canonical form: bands of equal top and bottom,
// sorted top to bottom and left to right inside a band, no two touching
// rectangles in a band, and no two vertically adjacent bands with the same
// spans. The set operations are one sweep over the y boundaries of both
// operands that combines the x spans of each band, so equal pixel sets give
// equal rectangle lists.
#include "gdi/region.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace platform::gdi {

using Spans = std::vector<std::pair<int, int>>;

struct RegionBuilder {
    std::vector<RECT>& out;
    // Start of the last emitted band in `out`, for coalescing.
    size_t lastBand = 0;
    bool haveBand = false;

    explicit RegionBuilder(Region& region) : out(region.rects_) { out.clear(); }

    // Appends the band [top, bottom) with `spans`, which must be sorted and
    // non-touching; bands must come in increasing y order.
    void Band(int top, int bottom, const Spans& spans) {
        if (spans.empty() || top >= bottom) return;
        if (haveBand && out[lastBand].bottom == top && out.size() - lastBand == spans.size()) {
            bool same = true;
            for (size_t i = 0; i < spans.size() && same; ++i)
                same = out[lastBand + i].left == spans[i].first && out[lastBand + i].right == spans[i].second;
            if (same) {
                for (size_t i = lastBand; i < out.size(); ++i) out[i].bottom = bottom;
                return;
            }
        }
        lastBand = out.size();
        haveBand = true;
        for (auto& [l, r] : spans) out.push_back(RECT{l, top, r, bottom});
    }
};

namespace {

enum class Op { Union, Intersect, Subtract, Xor };

bool Apply(Op op, bool a, bool b) {
    switch (op) {
        case Op::Union: return a || b;
        case Op::Intersect: return a && b;
        case Op::Subtract: return a && !b;
        case Op::Xor: return a != b;
    }
    return false;
}

void CombineSpans(const Spans& a, const Spans& b, Op op, Spans& out) {
    out.clear();
    size_t ia = 0, ib = 0;
    // Sweep the x boundaries of both lists in order.
    int x = INT32_MIN;
    bool inA = false, inB = false;
    int start = 0;
    bool inside = false;
    while (ia < a.size() * 2 || ib < b.size() * 2) {
        int nextA = ia < a.size() * 2 ? (ia % 2 == 0 ? a[ia / 2].first : a[ia / 2].second) : INT32_MAX;
        int nextB = ib < b.size() * 2 ? (ib % 2 == 0 ? b[ib / 2].first : b[ib / 2].second) : INT32_MAX;
        x = std::min(nextA, nextB);
        if (nextA == x) {
            inA = (ia % 2 == 0);
            ++ia;
        }
        if (nextB == x) {
            inB = (ib % 2 == 0);
            ++ib;
        }
        bool now = Apply(op, inA, inB);
        if (now && !inside) {
            start = x;
            inside = true;
        } else if (!now && inside) {
            if (!out.empty() && out.back().second == start)
                out.back().second = x;
            else if (x > start)
                out.emplace_back(start, x);
            inside = false;
        }
    }
}

// The spans of the band of `rects` that covers y, advancing *index past
// bands that end at or before y.
void SpansAt(const std::vector<RECT>& rects, size_t* index, int y, Spans& out) {
    out.clear();
    size_t& i = *index;
    while (i < rects.size() && rects[i].bottom <= y) ++i;
    if (i >= rects.size() || rects[i].top > y) return;
    int top = rects[i].top;
    for (size_t j = i; j < rects.size() && rects[j].top == top; ++j) out.emplace_back(rects[j].left, rects[j].right);
}

Region Combine(const Region& a, const Region& b, Op op) {
    std::vector<int> ys;
    ys.reserve((a.Rects().size() + b.Rects().size()) * 2);
    for (const RECT& r : a.Rects()) {
        ys.push_back(r.top);
        ys.push_back(r.bottom);
    }
    for (const RECT& r : b.Rects()) {
        ys.push_back(r.top);
        ys.push_back(r.bottom);
    }
    std::sort(ys.begin(), ys.end());
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
    Region result;
    RegionBuilder builder(result);
    size_t ia = 0, ib = 0;
    Spans sa, sb, out;
    for (size_t k = 0; k + 1 < ys.size(); ++k) {
        SpansAt(a.Rects(), &ia, ys[k], sa);
        SpansAt(b.Rects(), &ib, ys[k], sb);
        if (sa.empty() && sb.empty()) continue;
        CombineSpans(sa, sb, op, out);
        builder.Band(ys[k], ys[k + 1], out);
    }
    return result;
}

}  // namespace

Region::Region(const RECT& rect) {
    if (rect.left < rect.right && rect.top < rect.bottom) rects_.push_back(rect);
}

Region Region::Ellipse(const RECT& box) {
    Region result;
    RegionBuilder builder(result);
    const int64_t w = static_cast<int64_t>(box.right) - box.left;
    const int64_t h = static_cast<int64_t>(box.bottom) - box.top;
    if (w <= 0 || h <= 0) return result;
    // A pixel belongs to the ellipse when its centre does: with X and Y the
    // centre's offsets from the box centre in half pixels,
    // X^2 h^2 + Y^2 w^2 <= w^2 h^2.
    const int64_t w2 = w * w, h2 = h * h, limit = w2 * h2;
    Spans spans;
    for (int64_t row = 0; row < h; ++row) {
        int64_t y = 2 * row + 1 - h;
        int64_t rest = limit - y * y * w2;
        spans.clear();
        if (rest >= 0) {
            // The largest |X| with X^2 h^2 <= rest, then the k of that X.
            auto fits = [&](int64_t k) {
                int64_t x = 2 * k + 1 - w;
                return x * x * h2 <= rest;
            };
            int64_t mid = (w - 1) / 2;
            if (fits(mid)) {
                double estimate = std::sqrt(static_cast<double>(rest) / static_cast<double>(h2));
                int64_t k = static_cast<int64_t>(std::floor((w - 1 - estimate) / 2.0));
                k = std::clamp<int64_t>(k, 0, mid);
                while (k > 0 && fits(k - 1)) --k;
                while (k < mid && !fits(k)) ++k;
                spans.emplace_back(static_cast<int>(box.left + k), static_cast<int>(box.right - k));
            }
        }
        builder.Band(static_cast<int>(box.top + row), static_cast<int>(box.top + row + 1), spans);
    }
    return result;
}

Region Region::Polygon(const POINT* points, int count, int fillMode) {
    Region result;
    if (!points || count < 3) return result;
    RegionBuilder builder(result);
    int minY = points[0].y, maxY = points[0].y;
    for (int i = 1; i < count; ++i) {
        minY = std::min(minY, points[i].y);
        maxY = std::max(maxY, points[i].y);
    }
    struct Crossing {
        double x;
        int dir;
    };
    std::vector<Crossing> crossings;
    Spans spans, merged;
    for (int y = minY; y < maxY; ++y) {
        double yc = y + 0.5;
        crossings.clear();
        for (int i = 0; i < count; ++i) {
            POINT p = points[i], q = points[(i + 1) % count];
            if (p.y == q.y) continue;
            int dir = q.y > p.y ? 1 : -1;
            if (dir < 0) std::swap(p, q);
            if (yc < p.y || yc >= q.y) continue;
            double x = p.x + (yc - p.y) * (q.x - p.x) / static_cast<double>(q.y - p.y);
            crossings.push_back({x, dir});
        }
        std::sort(crossings.begin(), crossings.end(), [](const Crossing& a, const Crossing& b) { return a.x < b.x; });
        spans.clear();
        int winding = 0;
        for (size_t i = 0; i + 1 < crossings.size(); ++i) {
            winding += crossings[i].dir;
            bool inside = fillMode == WINDING ? winding != 0 : (i % 2 == 0);
            if (!inside) continue;
            // Pixels whose centres lie in [xa, xb).
            int x0 = static_cast<int>(std::ceil(crossings[i].x - 0.5));
            int x1 = static_cast<int>(std::ceil(crossings[i + 1].x - 0.5));
            if (x1 <= x0) continue;
            if (!spans.empty() && spans.back().second >= x0)
                spans.back().second = std::max(spans.back().second, x1);
            else
                spans.emplace_back(x0, x1);
        }
        builder.Band(y, y + 1, spans);
    }
    return result;
}

int Region::Complexity() const {
    if (rects_.empty()) return NULLREGION;
    return rects_.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

RECT Region::Bounds() const {
    if (rects_.empty()) return RECT{0, 0, 0, 0};
    RECT b{rects_.front().left, rects_.front().top, rects_.front().right, rects_.back().bottom};
    for (const RECT& r : rects_) {
        b.left = std::min(b.left, r.left);
        b.right = std::max(b.right, r.right);
    }
    return b;
}

void Region::Offset(int dx, int dy) {
    for (RECT& r : rects_) {
        r.left += dx;
        r.right += dx;
        r.top += dy;
        r.bottom += dy;
    }
}

Region Region::Union(const Region& other) const {
    if (other.Empty()) return *this;
    if (Empty()) return other;
    return Combine(*this, other, Op::Union);
}

Region Region::Intersect(const Region& other) const {
    if (Empty() || other.Empty()) return Region();
    return Combine(*this, other, Op::Intersect);
}

Region Region::Subtract(const Region& other) const {
    if (Empty() || other.Empty()) return *this;
    return Combine(*this, other, Op::Subtract);
}

Region Region::Xor(const Region& other) const {
    if (other.Empty()) return *this;
    if (Empty()) return other;
    return Combine(*this, other, Op::Xor);
}

Region Region::Intersect(const RECT& rect) const {
    // Clipping to one rectangle is the common case (a DC's bounds): cut
    // each rectangle directly and re-coalesce the bands.
    Region result;
    if (rect.left >= rect.right || rect.top >= rect.bottom) return result;
    RegionBuilder builder(result);
    Spans spans;
    size_t i = 0;
    while (i < rects_.size()) {
        int top = rects_[i].top, bottom = rects_[i].bottom;
        spans.clear();
        for (; i < rects_.size() && rects_[i].top == top; ++i) {
            int l = std::max(rects_[i].left, rect.left), r = std::min(rects_[i].right, rect.right);
            if (l < r) spans.emplace_back(l, r);
        }
        builder.Band(std::max(top, rect.top), std::min(bottom, rect.bottom), spans);
    }
    return result;
}

bool Region::Contains(int x, int y) const {
    for (const RECT& r : rects_) {
        if (r.top > y) break;
        if (y < r.bottom && x >= r.left && x < r.right) return true;
    }
    return false;
}

bool Region::Intersects(const RECT& rect) const {
    for (const RECT& r : rects_) {
        if (r.top >= rect.bottom) break;
        if (r.bottom > rect.top && r.left < rect.right && rect.left < r.right) return true;
    }
    return false;
}

bool Region::operator==(const Region& other) const {
    if (rects_.size() != other.rects_.size()) return false;
    for (size_t i = 0; i < rects_.size(); ++i) {
        const RECT &a = rects_[i], &b = other.rects_[i];
        if (a.left != b.left || a.top != b.top || a.right != b.right || a.bottom != b.bottom) return false;
    }
    return true;
}

}  // namespace platform::gdi
