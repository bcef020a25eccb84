// change_split.h - the screen's changes as a display host sends them most
// cheaply: runs of one colour, which the display fills itself, and the rest
// as pictures to upload.
//
// The screen records what drawing touched (gdi::Surface::Dirty): a slanted
// line is its runs, each one colour. Uploading thousands of such small
// rectangles costs a display server a request or a clip rectangle each,
// far more than their pixels; filling them in their colour costs it a few
// bytes of a request each, and a single pixel less still. So each changed
// rectangle is looked at once: the runs of equal pixels of its rows, taken
// when sending them costs less than uploading the rectangle (kRunCost
// against kPictureCost), else the rectangle as a picture. Portable: a
// browser host fills a canvas the same way.
#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

#include "gdi/surface.h"

namespace platform {

// What sending costs a host, in the time of uploading one pixel: a picture
// costs kPictureCost and a pixel each; a run kRunCost, a single pixel
// kPointCost.
constexpr int64_t kPictureCost = 100;
constexpr int64_t kRunCost = 12;
constexpr int64_t kPointCost = 4;

struct ChangeSplit {
    // The runs of one colour (the screen's pixel value), rectangles of
    // one row, or taller where rows repeat; those of one pixel apart.
    struct Colour {
        uint32_t pixel = 0;
        std::vector<RECT> runs;
        std::vector<POINT> points;
    };
    std::vector<Colour> colours;  // each colour once
    // The rest, to upload, merged while that costs less than another
    // picture (gdi::CoarsenRects with kPictureCost).
    std::vector<RECT> pictures;
    int64_t filled = 0;    // the pixels of the runs and points
    int64_t uploaded = 0;  // the pixels of the pictures
    size_t runs = 0, points = 0;

    // Splits `rects` (inside the screen) into runs and pictures, replacing
    // what the split held.
    void Make(const gdi::Surface& screen, const std::vector<RECT>& rects);
    bool Empty() const { return colours.empty() && pictures.empty(); }

private:
    Colour& Of(uint32_t pixel);
    std::vector<size_t> index_;  // colours by pixel, open addressing (slot + 1, 0 free)
    size_t lastColour_ = 0;
    struct Run {
        int left, right;
        uint32_t pixel;
        size_t index;  // its rectangle in pending_
    };
    std::vector<Run> row_, above_;
    std::vector<RECT> pending_;  // the runs of the rectangle being split
    std::vector<uint32_t> pendingPixels_;
};

}  // namespace platform
