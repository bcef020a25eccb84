// change_split.cpp - the screen's changes split into runs of one colour and
// pictures (see change_split.h).
#include "host/common/change_split.h"

#include <algorithm>
#include <bit>

namespace platform {

namespace {

// A run in `batch`, as a rectangle or as its pixels; adds to the counts.
inline void AddRun(ChangeSplit::Batch& batch, const RECT& run, ChangeSplit* split) {
    const int64_t pixels = int64_t{run.right - run.left} * (run.bottom - run.top);
    split->filled += pixels;
    if (pixels * kPointCost <= kRunCost) {
        for (int y = run.top; y < run.bottom; ++y)
            for (int x = run.left; x < run.right; ++x) batch.points.push_back(POINT{x, y});
        split->points += static_cast<size_t>(pixels);
    } else {
        batch.runs.push_back(run);
        ++split->runs;
    }
}

}  // namespace

namespace {

// A pixel value's slot in a table of `size` (a power of two): the top bits
// of a multiplicative hash, since pure colours differ only in their high
// bytes.
inline size_t Slot(uint32_t pixel, size_t size) {
    return static_cast<size_t>(static_cast<uint32_t>(pixel * 2654435761u) >> (32 - std::countr_zero(size)));
}

}  // namespace

ChangeSplit::Batch& ChangeSplit::Of(uint32_t pixel) {
    // Runs come in stretches of one colour: the last one found is tried
    // first.
    if (last_ >= restFrom_ && last_ < batches.size() && batches[last_].pixel == pixel) return batches[last_];
    const size_t count = batches.size() - restFrom_;
    if (index_.size() < 2 * (count + 1)) {
        index_.assign(std::bit_ceil(std::max<size_t>(64, 4 * (count + 1))), 0);
        for (size_t i = restFrom_; i < batches.size(); ++i) {
            size_t slot = Slot(batches[i].pixel, index_.size());
            while (index_[slot]) slot = (slot + 1) & (index_.size() - 1);
            index_[slot] = i + 1;
        }
    }
    size_t slot = Slot(pixel, index_.size());
    while (index_[slot] && batches[index_[slot] - 1].pixel != pixel) slot = (slot + 1) & (index_.size() - 1);
    if (!index_[slot]) {
        batches.push_back(Batch{pixel, {}, {}});
        index_[slot] = batches.size();
    }
    last_ = index_[slot] - 1;
    return batches[last_];
}

void ChangeSplit::Make(const gdi::Surface& screen, const gdi::ColouredRuns& lines, const std::vector<RECT>& rest) {
    batches.clear();
    filled = uploaded = 0;
    runs = points = 0;
    // The lines' runs: their colours are known, no pixel is read.
    for (size_t i = 0; i < lines.runs.size(); ++i) {
        if (batches.empty() || batches.back().pixel != lines.pixels[i])
            batches.push_back(Batch{lines.pixels[i], {}, {}});
        AddRun(batches.back(), lines.runs[i], this);
    }
    restFrom_ = batches.size();
    std::fill(index_.begin(), index_.end(), 0);
    last_ = batches.size();
    raw_.clear();
    // The rest merged first where one picture would cost less than two, so
    // that what is weighed below is what would be uploaded: a sprite's
    // rows are one picture, not one each.
    merged_ = gdi::CoarsenRects(rest, kPictureCost);
    for (const RECT& r : merged_) {
        const int w = r.right - r.left, h = r.bottom - r.top;
        if (w <= 0 || h <= 0) continue;
        // A large rectangle is one colour (a fill) or a picture (a blit):
        // looking for its runs would cost this process more than
        // uploading it.
        if (int64_t{w} * h > kRunsLookedForMost) {
            const uint32_t pixel = screen.Row(r.top)[r.left];
            bool one = true;
            for (int y = r.top; y < r.bottom && one; ++y) {
                const uint32_t* p = screen.Row(y);
                for (int x = r.left; x < r.right && one; ++x) one = p[x] == pixel;
            }
            if (one)
                AddRun(Of(pixel), r, this);
            else
                raw_.push_back(r);
            continue;
        }
        // Its rows' runs, each joined to one just like it in the row above,
        // while they cost less than the picture would.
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
                if (a < above_.size() && above_[a].left == x && above_[a].right == end && above_[a].pixel == pixel) {
                    ++pending_[above_[a].index].bottom;
                    row_.push_back(Run{x, end, pixel, above_[a].index});
                } else {
                    row_.push_back(Run{x, end, pixel, pending_.size()});
                    pending_.push_back(RECT{x, y, end, y + 1});
                    pendingPixels_.push_back(pixel);
                    cost += std::min<int64_t>(kRunCost, (end - x) * kPointCost);
                }
                x = end;
            }
            std::swap(row_, above_);
        }
        if (cost > pictureCost) {
            raw_.push_back(r);
            continue;
        }
        for (size_t i = 0; i < pending_.size(); ++i) {
            // A column's pixels joined row by row are one run too.
            AddRun(Of(pendingPixels_[i]), pending_[i], this);
        }
    }
    pictures = gdi::CoarsenRects(raw_, kPictureCost);
    for (const RECT& p : pictures) uploaded += int64_t{p.right - p.left} * (p.bottom - p.top);
}

}  // namespace platform
