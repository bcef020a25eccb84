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

struct Surface {
    int width = 0;
    int height = 0;
    int depth = 24;
    PixelStore pixels;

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
