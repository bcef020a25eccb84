// surface.h - a 32-bit framebuffer in CPU memory: the screen and every
// bitmap are one of these.
//
// Pixels are 0x00RRGGBB (the byte order hosts upload directly). A surface
// also has the depth of the display it stands for (1, 4, 8 or 24 bits):
// every colour written into a surface of depth below 24 is first mapped to
// the nearest entry of that depth's palette, so a program sees exactly the
// colours it would see on such a display. A monochrome bitmap is a surface
// of depth 1 holding only black and white.
#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

namespace platform::gdi {

struct Surface {
    int width = 0;
    int height = 0;
    int depth = 24;
    std::vector<uint32_t> pixels;  // row-major, stride = width

    // The screen tracks what changed since the host last presented it:
    // drawing adds the rectangles it touched (clipped to the surface).
    bool trackDirty = false;
    std::vector<RECT> dirty;

    // A host that can move pixels inside its display (a server-side copy)
    // sets recordMoves: a copy of the screen onto itself that covers at
    // least a quarter of it is then kept as a move instead of a dirty
    // rectangle. The host applies the moves in order to what it showed,
    // then sends the dirty rectangles; what was dirty in a move's source
    // is marked again where the move took it. Without recordMoves every
    // change is a dirty rectangle, as before.
    struct Move {
        RECT to;     // where the pixels landed
        int dx, dy;  // how far they moved: they came from `to` offset by (-dx, -dy)
    };
    bool recordMoves = false;
    std::vector<Move> moves;

    void Resize(int w, int h, int d);
    uint32_t* Row(int y) { return pixels.data() + static_cast<size_t>(y) * width; }
    const uint32_t* Row(int y) const { return pixels.data() + static_cast<size_t>(y) * width; }
    // Adds a changed rectangle (no-op unless trackDirty). It is merged with
    // a rectangle of the list when their bounding box costs at most
    // kDirtyMergeSlack pixels more than the two (see MergeWaste); a full
    // list takes it into the rectangle that grows least. So the list stays
    // short without one long slanted line or two distant changes turning
    // into a large area to present.
    void MarkDirty(const RECT& rect);
    // Records a move of the pixels now at `to` by (dx, dy) (see Move); a
    // plain dirty rectangle unless recordMoves, or when the list is full.
    void MarkMoved(const RECT& to, int dx, int dy);
    // Whether anything changed since the last present.
    bool Changed() const { return !dirty.empty() || !moves.empty(); }
    // The bounding box of the dirty list and the moves, and clearing both.
    RECT DirtyBounds() const;
    void ClearDirty() {
        dirty.clear();
        moves.clear();
    }

private:
    // Adds a rectangle inside the surface to the dirty list.
    void AddDirty(RECT r);
    // Tells the screen's change hook (SetScreenChangeHook) of a change.
    void NoteChange(const RECT& changed);
};

// The pixels the bounding box of a and b holds that neither of them does:
// what presenting the two as one rectangle costs in extra pixels.
int64_t MergeWaste(const RECT& a, const RECT& b);
// Up to this many extra pixels, presenting one rectangle costs a host less
// than presenting two.
constexpr int64_t kDirtyMergeSlack = 2048;
// The most rectangles a dirty list holds.
constexpr size_t kMaxDirtyRects = 128;
// The most moves kept between two presents.
constexpr size_t kMaxMoves = 16;

// 0x00RRGGBB from a COLORREF and back.
inline uint32_t PixelFromColour(COLORREF c) {
    return (static_cast<uint32_t>(GetRValue(c)) << 16) | (static_cast<uint32_t>(GetGValue(c)) << 8) | GetBValue(c);
}
inline COLORREF ColourFromPixel(uint32_t p) { return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF); }

// The palette of a display depth: 2 entries for 1 bit, the 16 standard
// colours for 4, a 256-colour palette for 8 (the 20 system colours and a
// colour cube); empty for 24.
const std::vector<COLORREF>& PaletteForDepth(int depth);
// The pixel a colour becomes on a surface of that depth.
uint32_t MapColour(int depth, COLORREF colour);

// The platform's screen. Built by SetHost from the host's size and depth.
Surface& Screen();
void InitScreen(int width, int height, int depth);

// Told of each change the screen records, once it is in the dirty list
// (`changed` is the rectangle drawn, clipped to the screen). It lets a host
// show a long run of drawing while it goes, before the program returns to
// its message loop: SetHost installs one that asks the host (Host::Drawn).
// A change recorded while the hook runs does not call it again.
using ScreenChangeHook = void (*)(Surface& screen, const RECT& changed);
void SetScreenChangeHook(ScreenChangeHook hook);

}  // namespace platform::gdi
