// painter.h - the rasterizer: one Painter draws into one Surface inside one
// clip region, with one binary raster operation.
//
// The API layer resolves a device context into a surface, a clip in
// surface coordinates and colours; the Painter knows nothing of handles.
// It clips to rectangles first and then fills whole spans, so inner loops
// carry no per-pixel clip tests; solid lines are cut to each clip rectangle
// before they are walked, styled ones test pixels only when they cross the
// edge of a complex clip. Whatever a Painter touches on a surface that
// tracks changes is recorded there as it goes (Surface::Dirty): fills what
// they cover, lines the steps whose pixel they changed, so that a slanted
// line does not report its bounding box; the surface's change hook is told
// once, when the Painter ends.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "gdi/gdi_objects.h"

namespace platform::gdi {

// A colour prepared for one surface: the pixel to store and the value raster
// operations combine.
struct Ink {
    uint32_t pixel = 0;
    uint32_t value = 0;
};

// How a one-pixel line is stroked: the pen, the pattern of a styled pen
// (null for solid) and what its gaps get.
struct Stroke {
    Ink pen;
    const std::vector<bool>* pattern = nullptr;  // one entry per pixel, true = pen
    bool opaqueGaps = false;
    Ink gap;
    int* step = nullptr;  // the pattern position, carried from line to line
};

// Stores one pixel value n times.
void FillPixels(uint32_t* p, size_t n, uint32_t pixel);

// The per-pixel pattern of a pen style (null for solid and unknown ones).
const std::vector<bool>* PatternForStyle(int style);

// Fills of up to this many pixels on a surface that records its changes
// look at what they cover first and record only what they change (a
// kaleidoscope's marks drawn again where they were), and so do spans of up
// to kChangedSpanMost (a glyph's, a short row of a shape); larger ones
// record all they cover, since reading them first would cost about what
// the fill does (a wide pen's rows).
constexpr int64_t kChangedFillMost = 4096;
constexpr int kChangedSpanMost = 32;

class Painter {
public:
    Painter(Surface& surface, const Region& clip, int rop2 = R2_COPYPEN);
    ~Painter();
    Painter(const Painter&) = delete;
    Painter& operator=(const Painter&) = delete;

    Surface& Target() { return surface_; }
    const Region& Clip() const { return clip_; }
    const Domain& Colours() const { return domain_; }
    Ink MakeInk(COLORREF colour) const;
    void SetRop(int rop2) { rop_ = rop2; }

    // Fills, clipped. Rectangles are right and bottom exclusive.
    void FillSpan(int y, int x0, int x1, Ink ink);
    void FillRect(const RECT& rect, Ink ink);
    void FillRegion(const Region& region, Ink ink);
    // The pixels of `outer` that are not in `inner`, each once: a
    // rectangle's outline as four blocks per clip rectangle (spans.cpp).
    void FillFrame(const RECT& outer, const RECT& inner, Ink ink);
    // Inverts the pixels of a rectangle where (x + y) is even: the dotted
    // focus frame.
    void InvertDotted(const RECT& rect);
    bool Visible(int x, int y) const;
    void Plot(int x, int y, Ink ink);

    // A one-pixel line from a to b, without b unless `withEnd`.
    void Line(POINT a, POINT b, const Stroke& stroke, bool withEnd = false);
    // A line `width` pixels wide with round ends, from a to b inclusive:
    // one span per row, so it costs what its pixels cost.
    void WideLine(POINT a, POINT b, int width, Ink ink);

    // Records that `rect` (surface coordinates) may have changed.
    void Touch(const RECT& rect);
    // Records that steps `first` to `last` of the one-pixel line from a to
    // b changed pixels (steps inside the clip's bounds); `stored`: each of
    // them was set to `pixel`.
    void TouchLine(POINT a, POINT b, int64_t first, int64_t last, bool stored = false, uint32_t pixel = 0);

private:
    void Span(uint32_t* row, int x0, int x1, Ink ink);
    // Row-wise fast paths (spans.cpp): the raster operation is picked once
    // per call, whole spans are stored with a fill, and a line is clipped to
    // the steps that fall inside each clip rectangle before it is drawn.
    // FillBlock takes a rectangle already inside the clip.
    void FillBlock(const RECT& rect, Ink ink);
    void SolidLine(POINT a, POINT b, Ink ink, bool withEnd);
    void PlotUnclipped(int x, int y, Ink ink) { Span(surface_.Row(y), x, x + 1, ink); }
    // The pixel the raster operation stores whatever a pixel held (copy,
    // black, white), if it is one that does.
    std::optional<uint32_t> Stores(Ink ink) const;
    // A small fill of `rect` (inside the clip) with `pixel` on a surface that
    // records its changes: each row is filled only from its first to its
    // last pixel that differs, and only that is recorded, so a shape drawn
    // again as it stands records nothing (spans.cpp).
    void FillChanged(const RECT& rect, uint32_t pixel);

    Surface& surface_;
    Region clip_;
    RECT clipBounds_;
    int rop_;
    Domain domain_;
    const bool tracking_;  // the surface records its changes
    // The rectangle being gathered from the touches, and the pixels its
    // parts hold: the next touch joins it while the two hold at least half
    // of the rectangle around them.
    RECT open_{0, 0, 0, 0};
    int64_t openPixels_ = 0;
    RECT touchedBounds_{0, 0, 0, 0};  // all this Painter recorded
};

}  // namespace platform::gdi
