// change_split.cpp - the screen's changes split into runs of one colour and
// pictures (see change_split.h).
#include "host/common/change_split.h"

#include <algorithm>
#include <bit>

namespace platform {

ChangeSplit::Colour& ChangeSplit::Of(uint32_t pixel) {
    // Runs come in long stretches of one colour (a line's): the last one
    // found is tried first.
    if (lastColour_ < colours.size() && colours[lastColour_].pixel == pixel) return colours[lastColour_];
    if (index_.size() < 2 * (colours.size() + 1)) {
        index_.assign(std::bit_ceil(std::max<size_t>(64, 4 * (colours.size() + 1))), 0);
        for (size_t i = 0; i < colours.size(); ++i) {
            size_t slot = (colours[i].pixel * 2654435761u) & (index_.size() - 1);
            while (index_[slot]) slot = (slot + 1) & (index_.size() - 1);
            index_[slot] = i + 1;
        }
    }
    size_t slot = (pixel * 2654435761u) & (index_.size() - 1);
    while (index_[slot] && colours[index_[slot] - 1].pixel != pixel) slot = (slot + 1) & (index_.size() - 1);
    if (!index_[slot]) {
        colours.push_back(Colour{pixel, {}, {}});
        index_[slot] = colours.size();
    }
    lastColour_ = index_[slot] - 1;
    return colours[lastColour_];
}

void ChangeSplit::Make(const gdi::Surface& screen, const std::vector<RECT>& rects) {
    colours.clear();
    std::fill(index_.begin(), index_.end(), 0);
    lastColour_ = 0;
    filled = uploaded = 0;
    runs = points = 0;
    std::vector<RECT> raw;
    for (const RECT& r : rects) {
        const int w = r.right - r.left, h = r.bottom - r.top;
        if (w <= 0 || h <= 0) continue;
        // A line's run, a row or a column: one colour, most likely.
        if (w == 1 || h == 1) {
            const uint32_t pixel = screen.Row(r.top)[r.left];
            bool one = true;
            if (h == 1) {
                const uint32_t* p = screen.Row(r.top) + r.left;
                for (int i = 1; i < w && one; ++i) one = p[i] == pixel;
            } else {
                for (int y = r.top + 1; y < r.bottom && one; ++y) one = screen.Row(y)[r.left] == pixel;
            }
            if (one) {
                Colour& c = Of(pixel);
                if (w == 1 && h == 1) {
                    c.points.push_back(POINT{r.left, r.top});
                    ++points;
                } else {
                    c.runs.push_back(r);
                    ++runs;
                }
                filled += int64_t{w} * h;
                continue;
            }
        }
        // Any other: its rows' runs, each joined to one just like it in the
        // row above, while they cost less than the picture would.
        const int64_t pictureCost = kPictureCost + int64_t{w} * h;
        int64_t cost = 0;
        pending_.clear();
        pendingPixels_.clear();
        above_.clear();
        for (int y = r.top; y < r.bottom && cost <= pictureCost; ++y) {
            const uint32_t* p = screen.Row(y);
            row_.clear();
            size_t a = 0;
            for (int x = r.left; x < r.right;) {
                const uint32_t pixel = p[x];
                int end = x + 1;
                while (end < r.right && p[end] == pixel) ++end;
                while (a < above_.size() && above_[a].left < x) ++a;
                if (a < above_.size() && above_[a].left == x && above_[a].right == end && above_[a].pixel == pixel &&
                    pending_[above_[a].index].bottom == y) {
                    ++pending_[above_[a].index].bottom;
                    row_.push_back(Run{x, end, pixel, above_[a].index});
                } else {
                    row_.push_back(Run{x, end, pixel, pending_.size()});
                    pending_.push_back(RECT{x, y, end, y + 1});
                    pendingPixels_.push_back(pixel);
                    cost += end - x == 1 ? kPointCost : kRunCost;
                }
                x = end;
            }
            std::swap(row_, above_);
        }
        if (cost > pictureCost) {
            raw.push_back(r);
            continue;
        }
        for (size_t i = 0; i < pending_.size(); ++i) {
            const RECT& run = pending_[i];
            Colour& c = Of(pendingPixels_[i]);
            if (run.right - run.left == 1 && run.bottom - run.top == 1) {
                c.points.push_back(POINT{run.left, run.top});
                ++points;
            } else {
                c.runs.push_back(run);
                ++runs;
            }
            filled += int64_t{run.right - run.left} * (run.bottom - run.top);
        }
    }
    pictures = gdi::CoarsenRects(raw, kPictureCost);
    for (const RECT& p : pictures) uploaded += int64_t{p.right - p.left} * (p.bottom - p.top);
}

}  // namespace platform
