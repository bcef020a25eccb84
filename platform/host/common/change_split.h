// change_split.h - the screen's changes as a display host sends them most
// cheaply: runs of one colour, which the display fills itself, and the rest
// as pictures to upload.
//
// The screen records what drawing touched (gdi::Surface::TakeRuns): a
// slanted line is its runs, each of the one colour the pen stored, and the
// rest are rectangles. Uploading thousands of small rectangles costs a
// display server a request or a clip rectangle each, far more than their
// pixels; filling a run in its colour costs it a few bytes of a request,
// and a single pixel drawn as a point less still. So the lines' runs are
// filled in their colour, in the order drawn; the rest is merged where one
// picture costs less than two, and each rectangle of it looked at once:
// the runs of equal pixels of its rows, when sending them costs less than
// uploading the rectangle, else the rectangle as a picture. Portable: a browser host fills a canvas the same way.
#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

#include "gdi/surface.h"

namespace platform {

// What sending costs a display server, in the time it takes to upload one
// pixel, measured on Xvfb with the caches as a tick finds them: a picture
// costs kPictureCost and a pixel each; a run of one colour filled costs
// kRunCost whatever its length, a single pixel drawn as a point
// kPointCost. So a run of up to kRunCost / kPointCost pixels goes as
// points.
constexpr int64_t kPictureCost = 200;
constexpr int64_t kRunCost = 30;
constexpr int64_t kPointCost = 10;
// Rectangles of more pixels are sent whole: filled when they are one
// colour, else uploaded.
constexpr int64_t kRunsLookedForMost = 1024;

struct ChangeSplit {
    // Runs of one colour (the screen's pixel value): rectangles of one row
    // or one column, or taller where rows repeat, and the pixels of short
    // runs apart, as points.
    struct Batch {
        uint32_t pixel = 0;
        std::vector<RECT> runs;
        std::vector<POINT> points;
    };
    // In the order a host sends them: first the lines' runs, a batch for
    // each stretch of one colour in the order drawn (a later one may cover
    // an earlier); then the runs found in the rest, a batch per colour (in
    // any order: they hold what the screen holds). The pictures after all.
    std::vector<Batch> batches;
    // The rest to upload, merged while that costs less than another
    // picture (gdi::CoarsenRects with kPictureCost).
    std::vector<RECT> pictures;
    int64_t filled = 0;    // the pixels of the runs and points
    int64_t uploaded = 0;  // the pixels of the pictures
    size_t runs = 0, points = 0;

    // Splits the screen's changes, replacing what the split held: `lines`
    // the lines' runs with their colours and `rest` the other rectangles
    // (gdi::Surface::TakeRuns), all inside the screen.
    void Make(const gdi::Surface& screen, const gdi::ColouredRuns& lines, const std::vector<RECT>& rest);
    bool Empty() const { return batches.empty() && pictures.empty(); }

private:
    // The batch of the rest's runs of that colour.
    Batch& Of(uint32_t pixel);
    size_t restFrom_ = 0;        // where the rest's batches begin
    std::vector<size_t> index_;  // those by pixel, open addressing (index + 1, 0 free)
    size_t last_ = 0;
    struct Run {
        int left, right;
        uint32_t pixel;
        size_t index;  // its rectangle in pending_
    };
    std::vector<Run> row_, above_;
    std::vector<RECT> pending_;  // the runs of the rectangle being split
    std::vector<uint32_t> pendingPixels_;
    std::vector<RECT> merged_;  // the rest merged
    std::vector<RECT> raw_;     // the pictures before merging
};

}  // namespace platform
