// region.h - sets of pixels as lists of non-overlapping rectangles.
//
// Regions serve GDI (clip regions, HRGN objects) and USER (visible and
// invalid areas of windows). The rectangles are kept in y-x bands: sorted by
// top, then left, never overlapping, with right and bottom exclusive, so the
// operations are simple sweeps and equal sets have equal lists.
#pragma once

#include <windows.h>

#include <vector>

namespace platform::gdi {

class Region {
public:
    Region() = default;
    explicit Region(const RECT& rect);
    // The pixels inside the ellipse inscribed in `box` (right and bottom
    // exclusive), exactly the pixels Ellipse fills with a null pen.
    static Region Ellipse(const RECT& box);
    // The pixels inside a polygon under the ALTERNATE or WINDING rule.
    static Region Polygon(const POINT* points, int count, int fillMode);

    bool Empty() const { return rects_.empty(); }
    // NULLREGION, SIMPLEREGION or COMPLEXREGION.
    int Complexity() const;
    RECT Bounds() const;
    const std::vector<RECT>& Rects() const { return rects_; }

    void Offset(int dx, int dy);
    Region Union(const Region& other) const;
    Region Intersect(const Region& other) const;
    Region Subtract(const Region& other) const;
    Region Xor(const Region& other) const;
    Region Intersect(const RECT& rect) const;

    bool Contains(int x, int y) const;
    bool Intersects(const RECT& rect) const;
    bool operator==(const Region& other) const;

private:
    // Builds regions from rows and bands without the cost of repeated
    // unions (region.cpp).
    friend struct RegionBuilder;
    std::vector<RECT> rects_;
};

}  // namespace platform::gdi
