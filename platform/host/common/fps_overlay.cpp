// fps_overlay.cpp - the frame-rate overlay (see fps_overlay.h): the
// figures, and their picture in a small font of its own.
#include "host/common/fps_overlay.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

namespace platform {
namespace {

// A glyph of 5 x 7 font pixels: each row's bits, the left pixel the highest
// of five.
struct Glyph {
    char c;
    uint8_t rows[7];
};

// Only what the lines use; anything else is a blank.
constexpr Glyph kGlyphs[] = {
    {'0', {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}}, {'1', {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E}},
    {'2', {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}}, {'3', {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E}},
    {'4', {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}}, {'5', {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E}},
    {'6', {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E}}, {'7', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08}},
    {'8', {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}}, {'9', {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C}},
    {'.', {0x00, 0x00, 0x00, 0x00, 0x00, 0x0C, 0x0C}}, {':', {0x00, 0x0C, 0x0C, 0x00, 0x0C, 0x0C, 0x00}},
    {'/', {0x00, 0x01, 0x02, 0x04, 0x08, 0x10, 0x00}}, {'%', {0x18, 0x19, 0x02, 0x04, 0x08, 0x13, 0x03}},
    {'-', {0x00, 0x00, 0x00, 0x1F, 0x00, 0x00, 0x00}}, {'C', {0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E}},
    {'F', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x10}}, {'L', {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F}},
    {'P', {0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10}}, {'S', {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E}},
    {'U', {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}}, {'a', {0x00, 0x00, 0x0E, 0x01, 0x0F, 0x11, 0x0F}},
    {'d', {0x01, 0x01, 0x0D, 0x13, 0x11, 0x11, 0x0F}}, {'e', {0x00, 0x00, 0x0E, 0x11, 0x1F, 0x10, 0x0E}},
    {'f', {0x06, 0x09, 0x08, 0x1C, 0x08, 0x08, 0x08}}, {'m', {0x00, 0x00, 0x1A, 0x15, 0x15, 0x11, 0x11}},
    {'o', {0x00, 0x00, 0x0E, 0x11, 0x11, 0x11, 0x0E}}, {'r', {0x00, 0x00, 0x16, 0x19, 0x10, 0x10, 0x10}},
    {'s', {0x00, 0x00, 0x0E, 0x10, 0x0E, 0x01, 0x1E}},
};

const Glyph* GlyphOf(char c) {
    for (const Glyph& g : kGlyphs)
        if (g.c == c) return &g;
    return nullptr;
}

// A character cell is 6 x 8 font pixels (the glyph and a blank column and
// row); the box holds kColumns of them on each of kLines lines, inside a
// margin of kPad font pixels.
constexpr int kCellW = 6, kCellH = 8, kColumns = 18, kLines = 3, kPad = 2;
constexpr uint32_t kText = 0xFFFFFF;

RECT Intersect(const RECT& a, const RECT& b) {
    return RECT{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                std::min(a.bottom, b.bottom)};
}
bool Empty(const RECT& r) { return r.left >= r.right || r.top >= r.bottom; }

}  // namespace

double FpsOverlay::ProcessCpuMs() { return static_cast<double>(std::clock()) * 1000.0 / CLOCKS_PER_SEC; }

FpsOverlay::FpsOverlay(int screenHeight, double (*cpuMs)()) : cpuMs_(cpuMs) {
    scale_ = std::clamp(screenHeight / 360, 1, 4);
}

void FpsOverlay::FrameSent(uint32_t now) {
    if (!since_) {
        since_ = now;
        cpuSince_ = cpuMs_();
        return;  // the first frame starts the count
    }
    ++frames_;
}

bool FpsOverlay::Update(uint32_t now) {
    if (!since_) return false;
    const uint32_t elapsed = now - *since_;
    if (elapsed < 1000 || elapsed > 0x7FFFFFFFu) return false;
    const double cpu = cpuMs_();
    const double used = std::max(0.0, cpu - cpuSince_);
    lines_ = Format(frames_ * 1000.0 / elapsed, frames_ ? used / frames_ : 0.0, used * 100.0 / elapsed);
    since_ = now;
    cpuSince_ = cpu;
    frames_ = 0;
    return true;
}

std::vector<std::string> FpsOverlay::Format(double framesPerSecond, double cpuMsPerFrame, double loadPercent) {
    char fps[32], cpu[32], load[32];
    std::snprintf(fps, sizeof fps, "FPS: %.1f", framesPerSecond);
    std::snprintf(cpu, sizeof cpu, cpuMsPerFrame < 10 ? "CPU: %.2f ms/frame" : "CPU: %.1f ms/frame", cpuMsPerFrame);
    std::snprintf(load, sizeof load, "Load: %.1f%%", loadPercent);
    return {fps, cpu, load};
}

RECT FpsOverlay::Place(const RECT& visible) const {
    const int w = (kColumns * kCellW + 2 * kPad) * scale_, h = (kLines * kCellH + 2 * kPad) * scale_;
    const int left = visible.left, bottom = visible.bottom;
    RECT place{left, bottom - h, left + w, bottom};
    return Intersect(place, visible);
}

void FpsOverlay::Compose(const gdi::Surface& screen, const RECT& place, gdi::Surface* patch) const {
    const int w = std::max(0, static_cast<int>(place.right - place.left));
    const int h = std::max(0, static_cast<int>(place.bottom - place.top));
    if (patch->width != w || patch->height != h) patch->Resize(w, h, 24);
    // What lies outside the screen (a place past its edge) is black.
    for (int y = 0; y < h; ++y) {
        uint32_t* out = patch->Row(y);
        const int sy = place.top + y;
        for (int x = 0; x < w; ++x) {
            const int sx = place.left + x;
            const bool on = sx >= 0 && sy >= 0 && sx < screen.width && sy < screen.height;
            out[x] = on ? (screen.Row(sy)[sx] >> 2) & 0x3F3F3Fu : 0;
        }
    }
    const int s = scale_;
    for (size_t line = 0; line < lines_.size(); ++line) {
        const int top = (kPad + static_cast<int>(line) * kCellH) * s;
        for (size_t column = 0; column < lines_[line].size() && column < static_cast<size_t>(kColumns); ++column) {
            const Glyph* g = GlyphOf(lines_[line][column]);
            if (!g) continue;
            const int left = (kPad + static_cast<int>(column) * kCellW) * s;
            for (int gy = 0; gy < 7; ++gy)
                for (int gx = 0; gx < 5; ++gx) {
                    if (!(g->rows[gy] & (0x10 >> gx))) continue;
                    for (int dy = 0; dy < s; ++dy)
                        for (int dx = 0; dx < s; ++dx) {
                            const int x = left + gx * s + dx, y = top + gy * s + dy;
                            if (x < w && y < h) patch->Row(y)[x] = kText;
                        }
                }
        }
    }
}

std::vector<RECT> FpsOverlay::MovedCopies(const RECT& place, const std::vector<gdi::Surface::Move>& moves) {
    // What holds the overlay's pixels: its place, and wherever a copy took
    // some of them (a later copy may take those on again).
    std::vector<RECT> holding{place}, copies;
    for (const gdi::Surface::Move& m : moves) {
        // Bounded: a present holds a move or two.
        const size_t before = std::min<size_t>(holding.size(), 64);
        for (size_t k = 0; k < before; ++k) {
            const RECT& r = holding[k];
            RECT moved = Intersect(RECT{r.left + m.dx, r.top + m.dy, r.right + m.dx, r.bottom + m.dy}, m.to);
            if (Empty(moved)) continue;
            holding.push_back(moved);
            copies.push_back(moved);
        }
    }
    return copies;
}

}  // namespace platform
