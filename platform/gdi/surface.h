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

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

namespace platform::gdi {

// The pixels of a surface, row-major with stride = width, used like a
// vector of them. A store made with room (the screen's) keeps spare pixels
// around the picture, so that a move of the whole picture can change where
// it starts instead of copying every pixel (Surface::Shift); data() is then
// not the start of the storage. A copy holds the picture only.
class PixelStore {
public:
    using value_type = uint32_t;
    using iterator = uint32_t*;
    using const_iterator = const uint32_t*;

    PixelStore() = default;
    PixelStore(std::initializer_list<uint32_t> values) : storage_(values), count_(values.size()) {}
    PixelStore(const PixelStore& other) : storage_(other.begin(), other.end()), count_(other.count_) {}
    PixelStore(PixelStore&& other) noexcept { *this = std::move(other); }
    PixelStore& operator=(const PixelStore& other);
    // The store moved from is left empty.
    PixelStore& operator=(PixelStore&& other) noexcept;
    // Same size: the picture takes the values and the room stays. Another
    // size: the store becomes the values, without room.
    PixelStore& operator=(const std::vector<uint32_t>& values);
    PixelStore& operator=(std::initializer_list<uint32_t> values) { return *this = std::vector<uint32_t>(values); }
    operator std::vector<uint32_t>() const { return {begin(), end()}; }

    // `count` pixels of 0 with `room` spare pixels, none of them shared
    // with what the store held.
    void Allocate(size_t count, size_t room);
    // Unlike a vector's, what the store held is not kept.
    void resize(size_t count) { Allocate(count, 0); }

    uint32_t* data() { return storage_.data() + base_; }
    const uint32_t* data() const { return storage_.data() + base_; }
    size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    iterator begin() { return data(); }
    iterator end() { return data() + count_; }
    const_iterator begin() const { return data(); }
    const_iterator end() const { return data() + count_; }
    uint32_t& operator[](size_t i) { return data()[i]; }
    const uint32_t& operator[](size_t i) const { return data()[i]; }

    // Moves where the picture starts `by` pixels back (forward when
    // negative), so that data()[i] is what data()[i - by] was wherever that
    // was in the picture; the pixels that came from outside it hold
    // anything. False, with nothing changed, when the room is smaller than
    // the step. When the start would leave the storage, the picture is
    // first copied to the storage's other end, so a run of moves one way
    // copies the picture once per room's worth of steps.
    bool Slide(ptrdiff_t by);

    friend bool operator==(const PixelStore& a, const PixelStore& b);
    friend bool operator==(const PixelStore& a, const std::vector<uint32_t>& b);

private:
    // Leaves new pixels as they are: the room is written before it is read,
    // so its pages stay out of memory until a move first reaches them.
    struct LeaveUnset {
        using value_type = uint32_t;
        template <class>
        struct rebind {
            using other = LeaveUnset;
        };
        uint32_t* allocate(size_t n) { return std::allocator<uint32_t>().allocate(n); }
        void deallocate(uint32_t* p, size_t n) { std::allocator<uint32_t>().deallocate(p, n); }
        void construct(uint32_t*) noexcept {}
        void construct(uint32_t* p, uint32_t v) noexcept { *p = v; }
        friend bool operator==(LeaveUnset, LeaveUnset) { return true; }
    };
    std::vector<uint32_t, LeaveUnset> storage_;
    size_t base_ = 0;   // where the picture starts in storage_
    size_t count_ = 0;  // the picture's pixels
    size_t room_ = 0;   // storage_ holds count_ + room_
};

// A one-pixel line's steps whose pixels changed, kept as the line's walk
// rather than as pixels: step i of the line from (x, y) lies i pixels on
// along its major axis and (i * minor + bias) / major pixels on along the
// other, bias being major - major / 2 - 1 (the walk of Painter::Line).
// Surface::Dirty() turns it into the line's runs.
struct LineSteps {
    int x, y;     // step 0 (the line's start, which may lie outside the surface)
    int sx, sy;   // the direction along each axis: 1 or -1
    bool xMajor;  // the x axis moves at every step
    int major, minor;
    int first, last;  // the steps, first to last inclusive, all inside the surface
    bool stored;      // every one of these steps was set to `pixel`
    uint32_t pixel;
};

// The runs of the one-pixel lines whose steps were all set to one pixel
// value, each with that value, in the order drawn (Surface::TakeRuns).
struct ColouredRuns {
    std::vector<RECT> runs;
    std::vector<uint32_t> pixels;
    void clear() {
        runs.clear();
        pixels.clear();
    }
};

struct Surface {
    int width = 0;
    int height = 0;
    int depth = 24;
    PixelStore pixels;

    // What changed since the host last presented, kept for the screen only
    // (trackDirty). A host walks Dirty(): a list of rectangles inside the
    // surface, in no order, which may overlap; sending each of them as the
    // surface holds it (after the moves, below) shows the surface. They hold
    // what the drawing really touched:
    // - a one-pixel line: its runs, each the pixels it drew in one row (a
    //   line nearer the horizontal) or in one column (nearer the vertical),
    //   and only in the pieces of 32 steps where it changed a pixel, so a
    //   slanted line across the screen is as many pixels as it has, not its
    //   box, and a line drawn again as it stands is nothing;
    // - a fill, an outline's sides or text: the rectangles they covered,
    //   those of one call merged only while the merged rectangle holds at
    //   most twice what the parts hold (a row of glyphs, the rows of a
    //   polygon);
    // - a blit: the rectangles it covered; with compareCopies, a plain copy
    //   from another surface, per row, only the span it changed;
    // - a rectangle inside, or exactly extending, the one recorded before it
    //   is taken into it.
    // So a tick of slanted lines hands on thousands of small rectangles; a
    // host that pays for each one merges them for itself (CoarsenRects), one
    // that can fill runs in a colour takes the lines' runs with their colour
    // (TakeRuns). Without a present the list grows until it holds
    // kMostDirtyRects, and is then gathered into tiles (CompactDirty), never
    // lost.
    bool trackDirty = false;
    // A host that sends what changed to a display sets compareCopies: a
    // plain copy from another surface onto this one then compares as it
    // copies and records only what it changed (a sprite or a light moved a
    // few pixels hands on what moved, not the box around both places), for
    // about a read more of what it covers. Without it (the headless host,
    // which sends nothing) a copy records the rectangles it covers.
    bool compareCopies = false;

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

    // A new picture of w x h pixels of 0; `roomRows` spare rows let Shift
    // move it without copying it.
    void Resize(int w, int h, int d, int roomRows = 0);
    // Moves the whole picture by (dx, dy), along one axis and at most half
    // of the surface, as a copy of the surface onto itself would: what
    // leaves is lost and what the move uncovers keeps what it showed. It
    // costs the uncovered pixels, not the moved ones. False, with nothing
    // changed, when the surface cannot move it so (no room, a step too
    // large or along both axes): the caller copies instead. Marks nothing
    // dirty.
    bool Shift(int dx, int dy);
    uint32_t* Row(int y) { return pixels.data() + static_cast<size_t>(y) * width; }
    const uint32_t* Row(int y) const { return pixels.data() + static_cast<size_t>(y) * width; }

    // The changed rectangles (see trackDirty); the lines' runs are worked
    // out here, when a host asks, not while the program draws.
    const std::vector<RECT>& Dirty();
    // The same changes for a host that fills runs of one colour itself
    // (host/common/change_split.h): into *runs the runs of the lines whose
    // every step was set to one pixel value (a solid pen that stores), each
    // with that value, in the order drawn; the rest is what this returns.
    // Sending the runs in order, each in its colour, and after them the rest
    // as the surface holds it shows the surface: where later drawing covered
    // a run, a later run or the rest holds that. A move recorded since turned
    // the runs drawn before it into plain changes (what it moved is
    // elsewhere now), so the host's moves still come first. Dirty() called
    // first leaves no runs to take.
    const std::vector<RECT>& TakeRuns(ColouredRuns* runs);
    // Adds a changed rectangle (clipped to the surface; no-op unless
    // trackDirty) and tells the change hook.
    void MarkDirty(const RECT& rect);
    // What a drawing call does instead, for many rectangles or lines: adds
    // them (each already inside the surface) without telling the hook, then
    // tells it once of their bounds (NoteChange).
    void AddDirty(const RECT& r);
    void AddLine(const LineSteps& steps);
    void NoteChange(const RECT& changed);
    // Records a move of the pixels now at `to` by (dx, dy) (see Move); a
    // plain dirty rectangle unless recordMoves, or when the list is full.
    void MarkMoved(const RECT& to, int dx, int dy);
    // Whether anything changed since the last present.
    bool Changed() const { return !dirty_.empty() || !lines_.empty() || !moves.empty(); }
    // The bounding box of the changes and the moves, and clearing both.
    RECT DirtyBounds();
    void ClearDirty() {
        dirty_.clear();
        lines_.clear();
        moves.clear();
    }
    // The pixels the surface has recorded as changed since it was made (the
    // rectangles' areas and the lines' steps, whether or not presented
    // since): what a long run of drawing has written.
    int64_t MarkedPixels() const { return marked_; }

private:
    // Turns the pending lines into their runs in dirty_.
    void ExpandLines();
    // Gathers a list grown to kMostDirtyRects into tiles, the pending
    // lines too when `withLines`.
    void CompactDirty(bool withLines);

    std::vector<RECT> dirty_;
    std::vector<LineSteps> lines_;
    int64_t marked_ = 0;
};

// The pixels the bounding box of a and b holds that neither of them does:
// what presenting the two as one rectangle costs in extra pixels.
int64_t MergeWaste(const RECT& a, const RECT& b);
// Merges rectangles that lie near each other while the merged rectangle
// costs a host at most `slack` pixels more than presenting them apart
// (what one more rectangle costs it, in pixels); the result covers every
// pixel of `rects`, in about the order they came. For a host that pays
// much more per rectangle than per pixel.
std::vector<RECT> CoarsenRects(const std::vector<RECT>& rects, int64_t slack);
// The most rectangles a dirty list holds before it is gathered into tiles.
constexpr size_t kMostDirtyRects = 32768;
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

// Told of each change the screen records, once it is in the dirty list:
// once per drawing call, `changed` the bounds of what the call marked,
// clipped to the screen (MarkedPixels counts the pixels). It lets a host
// show a long run of drawing while it goes, before the program returns to
// its message loop: SetHost installs one that asks the host (Host::Drawn).
// A change recorded while the hook runs does not call it again.
using ScreenChangeHook = void (*)(Surface& screen, const RECT& changed);
void SetScreenChangeHook(ScreenChangeHook hook);

}  // namespace platform::gdi
