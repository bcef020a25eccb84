// surface.cpp - framebuffers, the palettes of the low display depths and the
// screen surface (see surface.h).
//
// The 256-colour palette is ours: the 20 reserved system colours of the
// classic 8-bit displays (the 16 standard colours with four extras, laid out
// so that index XOR 255 gives the complementary colour), then a 6x6x6 colour
// cube and a ramp of greys in the 216 + 20 slots between.
#include "gdi/surface.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace platform::gdi {

namespace {

// Large surfaces ask for 2 MB pages before they are first written. A
// one-pixel column touches one page per row: with 4 KB pages every pixel of
// a column on a 3840-pixel-wide surface misses the TLB, which nearly doubles
// the cost of outlines and steep lines there. The advice may go unheeded
// (transparent huge pages turned off); nothing depends on it.
constexpr size_t kLargePageBytes = size_t{4} << 20;

void AdviseLargePages(void* data, size_t bytes) {
    const uintptr_t page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    uintptr_t start = (reinterpret_cast<uintptr_t>(data) + page - 1) & ~(page - 1);
    uintptr_t end = (reinterpret_cast<uintptr_t>(data) + bytes) & ~(page - 1);
    if (end > start) madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
}

}  // namespace

PixelStore& PixelStore::operator=(const PixelStore& other) {
    if (this != &other) *this = std::vector<uint32_t>(other.begin(), other.end());
    return *this;
}

PixelStore& PixelStore::operator=(PixelStore&& other) noexcept {
    if (this != &other) {
        storage_ = std::move(other.storage_);
        base_ = std::exchange(other.base_, 0);
        count_ = std::exchange(other.count_, 0);
        room_ = std::exchange(other.room_, 0);
        other.storage_.clear();
    }
    return *this;
}

PixelStore& PixelStore::operator=(const std::vector<uint32_t>& values) {
    if (values.size() == count_) {
        std::copy(values.begin(), values.end(), begin());
    } else {
        storage_.assign(values.begin(), values.end());
        base_ = room_ = 0;
        count_ = values.size();
    }
    return *this;
}

void PixelStore::Allocate(size_t count, size_t room) {
    const size_t total = count + room;
    decltype(storage_)().swap(storage_);
    if (total * sizeof(uint32_t) >= kLargePageBytes) {
        storage_.reserve(total);
        AdviseLargePages(storage_.data(), total * sizeof(uint32_t));
    }
    storage_.resize(total);
    count_ = count;
    room_ = room;
    base_ = room / 2;
    std::fill(begin(), end(), 0u);
}

bool PixelStore::Slide(ptrdiff_t by) {
    const size_t step = static_cast<size_t>(by < 0 ? -by : by);
    if (step == 0 || step > room_) return false;
    if (by > 0 && base_ < step) {
        std::memmove(storage_.data() + room_, data(), count_ * sizeof(uint32_t));
        base_ = room_;
    } else if (by < 0 && base_ + step > room_) {
        std::memmove(storage_.data(), data(), count_ * sizeof(uint32_t));
        base_ = 0;
    }
    base_ = by > 0 ? base_ - step : base_ + step;
    return true;
}

bool operator==(const PixelStore& a, const PixelStore& b) { return std::equal(a.begin(), a.end(), b.begin(), b.end()); }

bool operator==(const PixelStore& a, const std::vector<uint32_t>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
}

void Surface::Resize(int w, int h, int d, int roomRows) {
    width = std::max(0, w);
    height = std::max(0, h);
    depth = d;
    pixels.Allocate(static_cast<size_t>(width) * height, static_cast<size_t>(std::max(0, roomRows)) * width);
    ClearDirty();
}

bool Surface::Shift(int dx, int dy) {
    if ((dx != 0) == (dy != 0) || 2 * std::abs(dx) > width || 2 * std::abs(dy) > height) return false;
    const ptrdiff_t by = ptrdiff_t{dy} * width + dx;
    if (!pixels.Slide(by)) return false;
    // What the move uncovers showed what is now `by` pixels further on,
    // inside the part that moved (the step is at most half the surface).
    const size_t rowBytes = static_cast<size_t>(width) * sizeof(uint32_t);
    if (dy > 0) {
        std::memcpy(Row(0), Row(dy), static_cast<size_t>(dy) * rowBytes);
    } else if (dy < 0) {
        std::memcpy(Row(height + dy), Row(height + 2 * dy), static_cast<size_t>(-dy) * rowBytes);
    } else {
        const size_t bytes = static_cast<size_t>(std::abs(dx)) * sizeof(uint32_t);
        for (int y = 0; y < height; ++y) {
            uint32_t* row = Row(y);
            if (dx > 0)
                std::memcpy(row, row + dx, bytes);
            else
                std::memcpy(row + width + dx, row + width + 2 * dx, bytes);
        }
    }
    return true;
}

namespace {

RECT Bounding(const RECT& a, const RECT& b) {
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

int64_t Area(const RECT& r) {
    if (r.left >= r.right || r.top >= r.bottom) return 0;
    return int64_t{r.right - r.left} * (r.bottom - r.top);
}

bool Inside(const RECT& inner, const RECT& outer) {
    return inner.left >= outer.left && inner.right <= outer.right && inner.top >= outer.top &&
           inner.bottom <= outer.bottom;
}

// Takes r into `last` when their union is exactly a rectangle: one inside
// the other, or the two side by side along a whole edge.
bool MergeExactly(RECT& last, const RECT& r) {
    if (Inside(r, last)) return true;
    if (Inside(last, r)) {
        last = r;
        return true;
    }
    if (r.top == last.top && r.bottom == last.bottom && r.left <= last.right && r.right >= last.left) {
        last.left = std::min(last.left, r.left);
        last.right = std::max(last.right, r.right);
        return true;
    }
    if (r.left == last.left && r.right == last.right && r.top <= last.bottom && r.bottom >= last.top) {
        last.top = std::min(last.top, r.top);
        last.bottom = std::max(last.bottom, r.bottom);
        return true;
    }
    return false;
}

bool SameLine(const LineSteps& a, const LineSteps& b) {
    return a.x == b.x && a.y == b.y && a.sx == b.sx && a.sy == b.sy && a.xMajor == b.xMajor && a.major == b.major &&
           a.minor == b.minor && a.stored == b.stored && a.pixel == b.pixel;
}

// Calls run(rect) for each run of steps `first` to `last` of a line: the
// steps that share their place on the minor axis, along one row (a line
// nearer the horizontal) or one column.
template <class Run>
void EachRun(const LineSteps& l, Run run) {
    // Step i lies (i * minor + bias) / major along the minor axis. The first
    // step at offset n is F(n) = ceil((n * major - bias) / minor), which
    // grows by major / minor or one more from one offset to the next: the
    // runs are found with one division per line, not one per run.
    const int64_t major = l.major, minor = l.minor, bias = major - major / 2 - 1;
    const int along = l.xMajor ? l.x : l.y, across = l.xMajor ? l.y : l.x;
    const int alongStep = l.xMajor ? l.sx : l.sy, acrossStep = l.xMajor ? l.sy : l.sx;
    int64_t offset = major > 0 ? (l.first * minor + bias) / major : 0;
    int64_t next = l.last + 1, carry = 0, whole = 0, part = 0;  // F(offset + 1), as whole and part of minor
    if (minor > 0) {
        const int64_t numerator = (offset + 1) * major - bias + minor - 1;
        next = numerator / minor;
        carry = numerator % minor;
        whole = major / minor;
        part = major % minor;
    }
    for (int64_t i = l.first; i <= l.last; ++offset) {
        const int64_t end = std::min<int64_t>(l.last + 1, next);
        const int a0 = along + alongStep * static_cast<int>(i), a1 = along + alongStep * static_cast<int>(end - 1);
        const int c = across + acrossStep * static_cast<int>(offset);
        const int lo = std::min(a0, a1), hi = std::max(a0, a1) + 1;
        run(l.xMajor ? RECT{lo, c, hi, c + 1} : RECT{c, lo, c + 1, hi});
        i = end;
        next += whole;
        carry += part;
        if (carry >= minor) {
            carry -= minor;
            ++next;
        }
    }
}

inline int64_t Waste(const RECT& a, const RECT& b) {
    const RECT common{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                      std::min(a.bottom, b.bottom)};
    return Area(Bounding(a, b)) - Area(a) - Area(b) + Area(common);
}

}  // namespace

int64_t MergeWaste(const RECT& a, const RECT& b) { return Waste(a, b); }

std::vector<RECT> CoarsenRects(const std::vector<RECT>& rects, int64_t slack) {
    // Drawing goes on near where it just was (a line's runs come one after
    // the other), so each rectangle is tried against the few made last.
    constexpr size_t kLookBack = 8;
    std::vector<RECT> out;
    out.reserve(rects.size());
    for (RECT r : rects) {
        for (;;) {
            size_t best = out.size();
            int64_t cost = slack + 1;
            for (size_t i = out.size(), n = 0; i-- > 0 && n < kLookBack; ++n) {
                const int64_t waste = Waste(out[i], r);
                if (waste < cost) best = i, cost = waste;
            }
            if (best == out.size()) break;
            // The merged rectangle may now merge with another: it is looked
            // at again from the end.
            r = Bounding(out[best], r);
            out.erase(out.begin() + static_cast<std::ptrdiff_t>(best));
        }
        out.push_back(r);
    }
    return out;
}

namespace {

ScreenChangeHook g_changeHook = nullptr;
bool g_inChangeHook = false;

}  // namespace

void SetScreenChangeHook(ScreenChangeHook hook) { g_changeHook = hook; }

const std::vector<RECT>& Surface::Dirty() {
    ExpandLines();
    return dirty_;
}

void Surface::MarkDirty(const RECT& rect) {
    if (!trackDirty) return;
    RECT r{std::max(0, rect.left), std::max(0, rect.top), std::min(width, rect.right), std::min(height, rect.bottom)};
    if (r.left >= r.right || r.top >= r.bottom) return;
    AddDirty(r);
    NoteChange(r);
}

void Surface::AddDirty(const RECT& r) {
    if (!trackDirty) return;
    marked_ += Area(r);
    if (!dirty_.empty() && MergeExactly(dirty_.back(), r)) return;
    if (dirty_.size() >= kMostDirtyRects) CompactDirty(false);
    dirty_.push_back(r);
}

void Surface::AddLine(const LineSteps& steps) {
    if (!trackDirty) return;
    marked_ += steps.last - steps.first + 1;
    // A line is marked in pieces as it is walked: the next piece of the
    // same line continues the last.
    if (!lines_.empty() && SameLine(lines_.back(), steps) && lines_.back().last + 1 == steps.first) {
        lines_.back().last = steps.last;
        return;
    }
    // A full list of lines is gathered into tiles with the rest: working
    // out every line's runs would cost far more.
    if (lines_.size() >= kMostDirtyRects) CompactDirty(true);
    lines_.push_back(steps);
}

void Surface::ExpandLines() {
    for (const LineSteps& l : lines_)
        EachRun(l, [&](const RECT& run) {
            if (dirty_.size() >= kMostDirtyRects) CompactDirty(false);
            dirty_.push_back(run);
        });
    lines_.clear();
}

const std::vector<RECT>& Surface::TakeRuns(ColouredRuns* runs) {
    runs->clear();
    for (const LineSteps& l : lines_) {
        if (l.stored) {
            EachRun(l, [&](const RECT& run) {
                runs->runs.push_back(run);
                runs->pixels.push_back(l.pixel);
            });
        } else {
            EachRun(l, [&](const RECT& run) {
                if (dirty_.size() >= kMostDirtyRects) CompactDirty(false);
                dirty_.push_back(run);
            });
        }
    }
    lines_.clear();
    return dirty_;
}

void Surface::CompactDirty(bool withLines) {
    // Tiles of the smallest size (8 pixels or a power of two above) of
    // which the surface holds at most half the list's room.
    int tile = 8;
    while (int64_t{(width + tile - 1) / tile} * ((height + tile - 1) / tile) > int64_t{kMostDirtyRects / 2}) tile *= 2;
    const int columns = (width + tile - 1) / tile, rows = (height + tile - 1) / tile;
    std::vector<uint8_t> covered(static_cast<size_t>(columns) * rows, 0);
    auto cover = [&](const RECT& r) {
        for (int ty = r.top / tile; ty <= (r.bottom - 1) / tile; ++ty)
            for (int tx = r.left / tile; tx <= (r.right - 1) / tile; ++tx)
                covered[static_cast<size_t>(ty) * columns + tx] = 1;
    };
    for (const RECT& r : dirty_) cover(r);
    dirty_.clear();
    if (withLines) {
        // A line's steps a tile apart: the stretch between two of them lies
        // in the box they span, at most two tiles either way.
        for (const LineSteps& l : lines_) {
            const int64_t major = l.major, minor = l.minor, bias = major - major / 2 - 1;
            auto at = [&](int64_t i) {
                const int64_t across = major > 0 ? (i * minor + bias) / major : 0;
                return l.xMajor ? POINT{static_cast<int>(l.x + l.sx * i), static_cast<int>(l.y + l.sy * across)}
                                : POINT{static_cast<int>(l.x + l.sx * across), static_cast<int>(l.y + l.sy * i)};
            };
            POINT from = at(l.first);
            for (int64_t i = l.first; i < l.last || i == l.first;) {
                const int64_t next = std::min<int64_t>(l.last, i + tile);
                const POINT to = at(next);
                cover(RECT{std::min(from.x, to.x), std::min(from.y, to.y), std::max(from.x, to.x) + 1,
                           std::max(from.y, to.y) + 1});
                from = to;
                if (next == i) break;
                i = next;
            }
        }
        lines_.clear();
    }
    // Each row's runs of covered tiles, a run under one just like it taken
    // into it.
    std::vector<size_t> above;  // the runs of the row above, by index in dirty_
    for (int ty = 0; ty < rows; ++ty) {
        std::vector<size_t> here;
        for (int tx = 0; tx < columns;) {
            if (!covered[static_cast<size_t>(ty) * columns + tx]) {
                ++tx;
                continue;
            }
            int end = tx;
            while (end < columns && covered[static_cast<size_t>(ty) * columns + end]) ++end;
            const RECT run{tx * tile, ty * tile, std::min(width, end * tile), std::min(height, (ty + 1) * tile)};
            bool joined = false;
            for (size_t index : above) {
                RECT& a = dirty_[index];
                if (a.left == run.left && a.right == run.right && a.bottom == run.top) {
                    a.bottom = run.bottom;
                    here.push_back(index);
                    joined = true;
                    break;
                }
            }
            if (!joined) {
                here.push_back(dirty_.size());
                dirty_.push_back(run);
            }
            tx = end;
        }
        above = std::move(here);
    }
}

void Surface::NoteChange(const RECT& changed) {
    if (g_changeHook && !g_inChangeHook && this == &Screen()) {
        g_inChangeHook = true;
        g_changeHook(*this, changed);
        g_inChangeHook = false;
    }
}

void Surface::MarkMoved(const RECT& to, int dx, int dy) {
    if (!trackDirty) return;
    RECT r{std::max(0, to.left), std::max(0, to.top), std::min(width, to.right), std::min(height, to.bottom)};
    if (r.left >= r.right || r.top >= r.bottom) return;
    if (!recordMoves || moves.size() >= kMaxMoves) {
        MarkDirty(r);
        return;
    }
    // What the host has not yet got in the source is wrong where the
    // move takes it too.
    ExpandLines();
    const RECT from{r.left - dx, r.top - dy, r.right - dx, r.bottom - dy};
    const std::vector<RECT> before = dirty_;
    // What is carried was drawn already: it is not counted again.
    const int64_t marked = marked_;
    for (const RECT& d : before) {
        RECT carried{std::max(d.left, from.left) + dx, std::max(d.top, from.top) + dy,
                     std::min(d.right, from.right) + dx, std::min(d.bottom, from.bottom) + dy};
        carried = {std::max(carried.left, r.left), std::max(carried.top, r.top), std::min(carried.right, r.right),
                   std::min(carried.bottom, r.bottom)};
        // Not told to the hook yet: a host presenting now would send these
        // before the move that they must follow.
        if (carried.left < carried.right && carried.top < carried.bottom) AddDirty(carried);
    }
    marked_ = marked + Area(r);
    moves.push_back({r, dx, dy});
    NoteChange(r);
}

RECT Surface::DirtyBounds() {
    ExpandLines();
    if (dirty_.empty() && moves.empty()) return RECT{0, 0, 0, 0};
    RECT all = dirty_.empty() ? moves.front().to : dirty_.front();
    for (const RECT& r : dirty_) all = Bounding(all, r);
    for (const Move& m : moves) all = Bounding(all, m.to);
    return all;
}

namespace {

std::vector<COLORREF> MakeMono() { return {RGB(0, 0, 0), RGB(255, 255, 255)}; }

std::vector<COLORREF> MakeVga() {
    return {RGB(0, 0, 0),       RGB(128, 0, 0),   RGB(0, 128, 0),   RGB(128, 128, 0),
            RGB(0, 0, 128),     RGB(128, 0, 128), RGB(0, 128, 128), RGB(192, 192, 192),
            RGB(128, 128, 128), RGB(255, 0, 0),   RGB(0, 255, 0),   RGB(255, 255, 0),
            RGB(0, 0, 255),     RGB(255, 0, 255), RGB(0, 255, 255), RGB(255, 255, 255)};
}

std::vector<COLORREF> Make256() {
    std::vector<COLORREF> p(256);
    const COLORREF low[10] = {RGB(0, 0, 0),       RGB(128, 0, 0),    RGB(0, 128, 0),   RGB(128, 128, 0),
                              RGB(0, 0, 128),     RGB(128, 0, 128),  RGB(0, 128, 128), RGB(192, 192, 192),
                              RGB(192, 220, 192), RGB(166, 202, 240)};
    const COLORREF high[10] = {RGB(255, 251, 240), RGB(160, 160, 164), RGB(128, 128, 128), RGB(255, 0, 0),
                               RGB(0, 255, 0),     RGB(255, 255, 0),   RGB(0, 0, 255),     RGB(255, 0, 255),
                               RGB(0, 255, 255),   RGB(255, 255, 255)};
    for (int i = 0; i < 10; ++i) {
        p[i] = low[i];
        p[246 + i] = high[i];
    }
    int n = 10;
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
            for (int b = 0; b < 6; ++b) p[n++] = RGB(r * 51, g * 51, b * 51);
    // Twenty greys between the cube's levels.
    for (int i = 0; i < 20; ++i) {
        int v = 8 + i * 12;
        p[n++] = RGB(v, v, v);
    }
    return p;
}

// A small direct-mapped cache in front of the nearest-entry search, which
// would otherwise cost 256 distance computations per pixel on 8 bits.
struct NearestCache {
    static constexpr size_t kSize = 4096;
    std::array<uint32_t, kSize> keys;
    std::array<uint8_t, kSize> values{};
    NearestCache() { keys.fill(0xFFFFFFFFu); }
};

int NearestSearch(const std::vector<COLORREF>& palette, uint32_t pixel) {
    int r = (pixel >> 16) & 0xFF, g = (pixel >> 8) & 0xFF, b = pixel & 0xFF;
    int best = 0;
    long bestDistance = -1;
    for (size_t i = 0; i < palette.size(); ++i) {
        int dr = r - GetRValue(palette[i]), dg = g - GetGValue(palette[i]), db = b - GetBValue(palette[i]);
        long d = static_cast<long>(dr) * dr + static_cast<long>(dg) * dg + static_cast<long>(db) * db;
        if (bestDistance < 0 || d < bestDistance) {
            bestDistance = d;
            best = static_cast<int>(i);
            if (d == 0) break;
        }
    }
    return best;
}

}  // namespace

const std::vector<COLORREF>& PaletteForDepth(int depth) {
    static const std::vector<COLORREF> mono = MakeMono();
    static const std::vector<COLORREF> vga = MakeVga();
    static const std::vector<COLORREF> full = Make256();
    static const std::vector<COLORREF> none;
    switch (depth) {
        case 1: return mono;
        case 4: return vga;
        case 8: return full;
        default: return none;
    }
}

int NearestIndex(int depth, uint32_t pixel) {
    const std::vector<COLORREF>& palette = PaletteForDepth(depth);
    if (palette.empty()) return 0;
    pixel &= 0xFFFFFFu;
    if (depth == 1) {
        // Nearest of black and white: compare the distances directly.
        int r = (pixel >> 16) & 0xFF, g = (pixel >> 8) & 0xFF, b = pixel & 0xFF;
        long toBlack = static_cast<long>(r) * r + g * g + b * b;
        long toWhite = static_cast<long>(255 - r) * (255 - r) + (255 - g) * (255 - g) + (255 - b) * (255 - b);
        return toWhite < toBlack ? 1 : 0;
    }
    static NearestCache caches[2];
    NearestCache& cache = caches[depth == 4 ? 0 : 1];
    size_t slot = ((pixel * 2654435761u) >> 20) & (NearestCache::kSize - 1);
    if (cache.keys[slot] == pixel) return cache.values[slot];
    int index = NearestSearch(palette, pixel);
    cache.keys[slot] = pixel;
    cache.values[slot] = static_cast<uint8_t>(index);
    return index;
}

uint32_t MapColour(int depth, COLORREF colour) {
    uint32_t pixel = PixelFromColour(colour);
    if (depth >= 24 || (depth != 1 && depth != 4 && depth != 8)) return pixel;
    return PixelFromColour(PaletteForDepth(depth)[NearestIndex(depth, pixel)]);
}

Surface& Screen() {
    static Surface screen;
    return screen;
}

namespace {

// The screen's spare rows: a quarter of the screen, at most 2 MB. A
// scroll of the whole screen then copies the picture once per that many
// rows moved (every 34 ticks of an 8-row scroll at 1920 x 1080) instead of
// at each step, for 2 MB more memory.
int ScreenRoomRows(int width, int height) {
    constexpr size_t kMostRoomBytes = size_t{2} << 20;
    if (width <= 0 || height <= 0) return 0;
    const size_t rowBytes = static_cast<size_t>(width) * sizeof(uint32_t);
    return static_cast<int>(std::min<size_t>(static_cast<size_t>(height / 4), kMostRoomBytes / rowBytes));
}

}  // namespace

void InitScreen(int width, int height, int depth) {
    Surface& s = Screen();
    if (depth != 1 && depth != 4 && depth != 8) depth = 24;
    s.Resize(width, height, depth, ScreenRoomRows(width, height));
    s.trackDirty = true;
    // What the last host asked for is the new host's to ask again
    // (PaintDesktop follows).
    s.recordMoves = false;
    s.compareCopies = false;
}

}  // namespace platform::gdi
