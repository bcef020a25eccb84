// present_stats.cpp - counting what a display host sends (see
// present_stats.h).
#include "host/common/present_stats.h"

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace platform {
namespace {

// Replays each present on a copy of what the display shows, to measure both what a host sends and
// whether it was enough. Count applies the screen's moves to the copy, counts what differs,
// replays the fills and pictures, then counts what still differs and brings the copy level with
// the screen. Its totals add up until Report divides them by the presents counted.
int64_t MonotonicMs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return int64_t{t.tv_sec} * 1000 + t.tv_nsec / 1000000;
}

// The time at the start left out of the averages.
constexpr int64_t kSettleMs = 1000;

}  // namespace

PresentStats::PresentStats(const char* host) : host_(host) {
    const char* to = std::getenv("KELVO_PRESENT_STATS");
    on_ = to && *to;
    if (on_) to_ = to;
    startMs_ = MonotonicMs();
}

void PresentStats::Count(const gdi::Surface& screen, const ChangeSplit* split, const std::vector<RECT>& more,
                         bool all) {
    if (!on_) return;
    const bool counted = MonotonicMs() - startMs_ >= kSettleMs;
    // Kept so that a present within the settling time can be taken out of the totals again, while
    // its replay still brings the copy up to date.
    const int64_t changedBefore = changed_, filledBefore = filled_, runsBefore = runs_, uploadedBefore = uploaded_,
                  picturesBefore = pictures_, movedBefore = moved_;
    const size_t width = static_cast<size_t>(screen.width), size = width * static_cast<size_t>(screen.height);
    auto at = [&](int x, int y) { return static_cast<size_t>(y) * width + static_cast<size_t>(x); };
    if (shown_.size() != size) {
        // Nothing shown yet: every pixel is new.
        shown_.assign(size, 0);
        all = true;
    }
    // What the display showed, moved as the host moved it.
    for (const gdi::Surface::Move& m : screen.moves) {
        // Source and target may overlap, so each move reads from a full copy: moving down by one
        // row in place would repeat the first row. Moves build on one another, in list order.
        const std::vector<uint32_t> before = shown_;
        for (int y = m.to.top; y < m.to.bottom; ++y)
            for (int x = m.to.left; x < m.to.right; ++x) shown_[at(x, y)] = before[at(x - m.dx, y - m.dy)];
        moved_ += int64_t{m.to.right - m.to.left} * (m.to.bottom - m.to.top);
    }
    // Counted after the moves and before the sends: a pixel that a move already put right is not a
    // change.
    for (int y = 0; y < screen.height; ++y) {
        const uint32_t* row = screen.Row(y);
        for (int x = 0; x < screen.width; ++x) changed_ += row[x] != shown_[at(x, y)];
    }
    // Then what was sent: a run filled in its batch's colour, a picture
    // from the screen.
    auto fill = [&](const RECT& r, const uint32_t* pixel) {
        // Clipped to the screen, as at() checks nothing and a rectangle past the edge would write
        // outside the copy.
        for (int y = std::max(0, static_cast<int>(r.top)); y < std::min(screen.height, static_cast<int>(r.bottom)); ++y)
            for (int x = std::max(0, static_cast<int>(r.left)); x < std::min(screen.width, static_cast<int>(r.right));
                 ++x)
                shown_[at(x, y)] = pixel ? *pixel : screen.Row(y)[x];
    };
    auto send = [&](const RECT& r) { fill(r, nullptr); };
    if (all) {
        send(RECT{0, 0, screen.width, screen.height});
        uploaded_ += static_cast<int64_t>(size);
        ++pictures_;
    } else {
        if (split) {
            for (const ChangeSplit::Batch& c : split->batches) {
                // Filled with the batch's colour, not the screen's, so that a wrong colour shows
                // up as missed pixels.
                for (const RECT& r : c.runs) fill(r, &c.pixel);
                for (const POINT& p : c.points) fill(RECT{p.x, p.y, p.x + 1, p.y + 1}, &c.pixel);
            }
            for (const RECT& r : split->pictures) send(r);
            filled_ += split->filled;
            runs_ += static_cast<int64_t>(split->runs + split->points);
            uploaded_ += split->uploaded;
            pictures_ += static_cast<int64_t>(split->pictures.size());
        }
        for (const RECT& r : more) {
            send(r);
            uploaded_ += int64_t{r.right - r.left} * (r.bottom - r.top);
            ++pictures_;
        }
    }
    for (int y = 0; y < screen.height; ++y) {
        const uint32_t* row = screen.Row(y);
        for (int x = 0; x < screen.width; ++x) {
            missed_ += row[x] != shown_[at(x, y)];
            // Taking over the screen's pixel keeps a miss from being counted again at the next
            // present.
            shown_[at(x, y)] = row[x];
        }
    }
    if (counted) {
        ++presents_;
    } else {
        changed_ = changedBefore, filled_ = filledBefore, runs_ = runsBefore, uploaded_ = uploadedBefore;
        pictures_ = picturesBefore, moved_ = movedBefore;
    }
}

void PresentStats::Report() {
    if (!on_ || reported_) return;
    // Set before the file is opened, so a failed open is not tried again and the destructor's call
    // adds no second line.
    reported_ = true;
    FILE* out = to_ == "-" ? stderr : std::fopen(to_.c_str(), "a");
    if (out) {
        // At least 1, so that a run with no counted present prints zero averages instead of
        // dividing by zero.
        const double n = static_cast<double>(std::max<int64_t>(presents_, 1));
        std::fprintf(out,
                     "present stats (%s): presents=%lld changed=%.1f sent=%.1f filled=%.1f runs=%.1f uploaded=%.1f "
                     "pictures=%.1f moved=%.1f missed=%lld\n",
                     host_.c_str(), static_cast<long long>(presents_), changed_ / n, (filled_ + uploaded_) / n,
                     filled_ / n, runs_ / n, uploaded_ / n, pictures_ / n, moved_ / n, static_cast<long long>(missed_));
        if (out != stderr) std::fclose(out);
    }
}

}  // namespace platform
