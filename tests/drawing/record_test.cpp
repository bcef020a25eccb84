// record_test.cpp - a headless recording of a transition shows its steps:
// the screen-clear transitions run inside one call, and the recorder takes
// frames during it at the modelled speed of drawing, while the clock the
// program sees (and so its whole call trace) stays as without recording.
#include <gif_lib.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "headless/subprocess.h"

namespace {

using headless_test::FamilyBinDir;
using headless_test::Launch;
using headless_test::ReadFile;
using headless_test::Result;
using headless_test::TempDir;

// The share of black pixels on the screen after each frame of a clip,
// frames laid over each other as a player shows them.
std::vector<double> BlackAfterEachFrame(const std::string& path) {
    std::vector<double> shares;
    int error = 0;
    GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
    if (!gif) return shares;
    if (DGifSlurp(gif) == GIF_OK) {
        const int w = gif->SWidth, h = gif->SHeight;
        std::vector<bool> black(static_cast<size_t>(w) * h, false);
        for (int i = 0; i < gif->ImageCount; ++i) {
            const SavedImage& image = gif->SavedImages[i];
            const GifImageDesc& d = image.ImageDesc;
            const ColorMapObject* map = d.ColorMap ? d.ColorMap : gif->SColorMap;
            for (int y = 0; y < d.Height; ++y)
                for (int x = 0; x < d.Width; ++x) {
                    const GifColorType& c = map->Colors[image.RasterBits[static_cast<size_t>(y) * d.Width + x]];
                    black[static_cast<size_t>(d.Top + y) * w + d.Left + x] = c.Red == 0 && c.Green == 0 && c.Blue == 0;
                }
            size_t count = 0;
            for (bool b : black) count += b;
            shares.push_back(static_cast<double>(count) / static_cast<double>(black.size()));
        }
    }
    DGifCloseFile(gif, &error);
    return shares;
}

struct TransitionCase {
    const char* name;
    const char* saver;
    const char* screen;
};

class RecordedTransition : public ::testing::TestWithParam<TransitionCase> {};

TEST_P(RecordedTransition, ShowsItsStepsAndLeavesTheProgramsClockAlone) {
    const TransitionCase& c = GetParam();
    TempDir dir;
    const std::string saver = FamilyBinDir() + "/" + c.saver;
    const std::vector<std::string> common = {"--headless", "--ini-dir=" + dir.Path(),
                                             std::string("--screen=") + c.screen, "--for=500"};
    std::vector<std::string> plain = common, recorded = common;
    plain.insert(plain.end(), {"--trace=" + dir / "plain.trace", "/s"});
    recorded.insert(recorded.end(), {"--trace=" + dir / "recorded.trace", "--record=" + dir / "clip.gif", "/s"});
    Result a = Launch(dir, saver, plain);
    Result b = Launch(dir, saver, recorded);
    // The clip's --for is its length (0); the plain run gave up (3).
    ASSERT_EQ(a.status, 3) << a.err;
    ASSERT_EQ(b.status, 0) << b.err;
    // The program saw the same clock, so it made the same calls.
    EXPECT_EQ(ReadFile(dir / "plain.trace"), ReadFile(dir / "recorded.trace"));

    std::vector<double> black = BlackAfterEachFrame(dir / "clip.gif");
    ASSERT_GE(black.size(), 3u);
    // The desktop first, then steps of the transition: screens partly
    // black, each blacker than the one before, until it is (nearly) all
    // black and the saver draws on it.
    EXPECT_LT(black[0], 0.1);
    size_t steps = 0;
    double last = black[0];
    size_t i = 1;
    for (; i < black.size() && black[i] < 0.95; ++i, ++steps) {
        EXPECT_GT(black[i], last) << "frame " << i;
        last = black[i];
    }
    EXPECT_GE(steps, 2u);
    EXPECT_LT(i, black.size()) << "the transition never ended";
}

INSTANTIATE_TEST_SUITE_P(Savers, RecordedTransition,
                         ::testing::Values(TransitionCase{"MirrorsOpensOut", "mirrors", "640x480"},
                                           TransitionCase{"SolidsClosesIn", "solids", "640x480"},
                                           TransitionCase{"SolidsOnALargeScreen", "solids", "1280x1024"}),
                         [](const ::testing::TestParamInfo<TransitionCase>& info) { return info.param.name; });

}  // namespace
