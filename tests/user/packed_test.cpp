// packed_test.cpp - the desktop kept in runs of equal pixels reads back as
// it was, every part of every row, whatever mix of runs and raw rows.
#include <gtest/gtest.h>

#include <vector>

#include "gdi/surface.h"
#include "user/user_state.h"

namespace {

using platform::gdi::Surface;
using platform::user::PackedPixels;

struct PackCase {
    const char* name;
    int width;
    std::vector<std::vector<uint32_t>> rows;
};

class Packed : public ::testing::TestWithParam<PackCase> {};

TEST_P(Packed, ReadsBackEveryPartOfEveryRow) {
    const PackCase& c = GetParam();
    Surface s;
    s.Resize(c.width, static_cast<int>(c.rows.size()), 24);
    for (size_t y = 0; y < c.rows.size(); ++y)
        for (int x = 0; x < c.width; ++x) s.Row(static_cast<int>(y))[x] = c.rows[y][static_cast<size_t>(x)];
    PackedPixels p;
    p.Pack(s);
    ASSERT_EQ(p.Width(), s.width);
    ASSERT_EQ(p.Height(), s.height);
    for (int y = 0; y < s.height; ++y)
        for (int x0 = 0; x0 < s.width; ++x0)
            for (int x1 = x0 + 1; x1 <= s.width; ++x1) {
                std::vector<uint32_t> out(static_cast<size_t>(x1 - x0) + 1, 0xDEADBEEF);
                p.Read(y, x0, x1, out.data());
                for (int x = x0; x < x1; ++x) ASSERT_EQ(out[static_cast<size_t>(x - x0)], s.Row(y)[x]) << y << " " << x;
                // Nothing written past the part asked for.
                ASSERT_EQ(out.back(), 0xDEADBEEFu);
            }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, Packed,
    ::testing::Values(PackCase{"OnePixel", 1, {{7}}}, PackCase{"Flat", 6, {{1, 1, 1, 1, 1, 1}, {2, 2, 2, 2, 2, 2}}},
                      PackCase{"EveryPixelDiffers", 5, {{1, 2, 3, 4, 5}}},
                      // Two runs in three pixels: runs would be larger.
                      PackCase{"OddWidthTwoRuns", 3, {{1, 1, 2}, {1, 2, 2}}},
                      PackCase{"OddWidthAtTheLimit", 7, {{1, 1, 2, 2, 3, 3, 4}, {1, 1, 1, 2, 2, 3, 3}}},
                      PackCase{"RunsAndRawRowsMixed",
                               8,
                               {{5, 5, 5, 5, 9, 9, 9, 9}, {1, 2, 3, 4, 5, 6, 7, 8}, {3, 3, 3, 3, 3, 3, 3, 4}}}),
    [](const ::testing::TestParamInfo<PackCase>& info) { return info.param.name; });

}  // namespace
