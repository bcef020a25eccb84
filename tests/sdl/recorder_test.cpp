// recorder_test.cpp - the GIF and WAV recorders, read back: frames at the
// changed rectangles with their delays, exact palettes, and the sound at
// its clock times.
#include <gif_lib.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

#include "gdi/surface.h"
#include "runner/record/recorder.h"
#include "mmsystem/wave.h"
#include "support/test_support.h"

namespace platform {
namespace {

struct DecodedFrame {
    int left, top, width, height, delay;
    std::vector<uint32_t> pixels;  // 0x00RRGGBB
};

// Decodes a GIF whole with giflib.
std::vector<DecodedFrame> Decode(const std::string& path, int* width = nullptr, int* height = nullptr) {
    int error = 0;
    GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
    EXPECT_NE(gif, nullptr) << GifErrorString(error);
    if (!gif) return {};
    EXPECT_EQ(DGifSlurp(gif), GIF_OK);
    if (width) *width = gif->SWidth;
    if (height) *height = gif->SHeight;
    std::vector<DecodedFrame> frames;
    for (int i = 0; i < gif->ImageCount; ++i) {
        const SavedImage& image = gif->SavedImages[i];
        GraphicsControlBlock gcb{};
        DGifSavedExtensionToGCB(gif, i, &gcb);
        EXPECT_EQ(gcb.TransparentColor, NO_TRANSPARENT_COLOR);
        const ColorMapObject* map = image.ImageDesc.ColorMap ? image.ImageDesc.ColorMap : gif->SColorMap;
        DecodedFrame f{image.ImageDesc.Left,   image.ImageDesc.Top, image.ImageDesc.Width,
                       image.ImageDesc.Height, gcb.DelayTime,       {}};
        for (int p = 0; p < f.width * f.height; ++p) {
            const GifColorType& c = map->Colors[image.RasterBits[p]];
            f.pixels.push_back((uint32_t{c.Red} << 16) | (uint32_t{c.Green} << 8) | c.Blue);
        }
        frames.push_back(std::move(f));
    }
    DGifCloseFile(gif, &error);
    return frames;
}

void Fill(gdi::Surface& s, const RECT& r, COLORREF colour) {
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) s.Row(y)[x] = gdi::MapColour(s.depth, colour);
}

std::string Temp(const char* name) { return ::testing::TempDir() + name; }

TEST(GifRecorder, StoresEachChangeAtItsRectangleWithItsDelay) {
    gdi::Surface screen;
    screen.Resize(8, 6, 4);
    Fill(screen, {0, 0, 8, 6}, RGB(0, 0, 128));
    std::string path = Temp("frames.gif");
    std::string error;
    auto recorder = ScreenRecorder::OpenGif(path, screen, 1000, &error);
    ASSERT_TRUE(recorder) << error;
    Fill(screen, {2, 1, 4, 3}, RGB(255, 0, 0));
    recorder->Frame(screen, {2, 1, 4, 3}, 1035);
    Fill(screen, {5, 4, 6, 5}, RGB(255, 255, 0));
    recorder->Frame(screen, {5, 4, 6, 5}, 1070);
    ASSERT_TRUE(recorder->Close(1500));

    int w = 0, h = 0;
    std::vector<DecodedFrame> frames = Decode(path, &w, &h);
    EXPECT_EQ(w, 8);
    EXPECT_EQ(h, 6);
    ASSERT_EQ(frames.size(), 3u);
    // The first frame is the whole navy screen, shown 35 ms: 3 hundredths
    // (1000 -> 1035 ms); the second a red 2x2 square at (2,1), shown from
    // 1035 to 1070 ms, which counted from the start is 3 -> 7 hundredths:
    // 4; the last a yellow pixel at (5,4) until the end, 7 -> 50: 43.
    EXPECT_EQ(frames[0].width * frames[0].height, 48);
    EXPECT_EQ(frames[0].pixels[0], 0x000080u);
    EXPECT_EQ(frames[0].delay, 3);
    EXPECT_EQ((std::vector<int>{frames[1].left, frames[1].top, frames[1].width, frames[1].height}),
              (std::vector<int>{2, 1, 2, 2}));
    EXPECT_EQ(frames[1].pixels, std::vector<uint32_t>(4, 0xFF0000u));
    EXPECT_EQ(frames[1].delay, 4);
    EXPECT_EQ((std::vector<int>{frames[2].left, frames[2].top, frames[2].width, frames[2].height}),
              (std::vector<int>{5, 4, 1, 1}));
    EXPECT_EQ(frames[2].pixels[0], 0xFFFF00u);
    EXPECT_EQ(frames[2].delay, 43);
}

TEST(GifRecorder, DelaysAddUpToTheClockOverALongRun) {
    // A change every 35 ms for 20 s: each delay is 3 or 4 hundredths (the
    // last, from 19985 ms to the end, 2) and together they are exactly 20 s.
    gdi::Surface screen;
    screen.Resize(4, 4, 8);
    std::string path = Temp("long.gif");
    auto recorder = ScreenRecorder::OpenGif(path, screen, 0, nullptr);
    ASSERT_TRUE(recorder);
    int changes = 0;
    for (uint32_t t = 35; t < 20000; t += 35, ++changes) {
        Fill(screen, {0, 0, 1, 1}, changes % 2 ? RGB(255, 255, 255) : RGB(0, 0, 0));
        recorder->Frame(screen, {0, 0, 1, 1}, t);
    }
    ASSERT_TRUE(recorder->Close(20000));
    std::vector<DecodedFrame> frames = Decode(path);
    ASSERT_EQ(frames.size(), static_cast<size_t>(changes) + 1);
    long total = 0;
    for (size_t i = 0; i < frames.size(); ++i) {
        if (i + 1 < frames.size()) {
            EXPECT_TRUE(frames[i].delay == 3 || frames[i].delay == 4) << frames[i].delay;
        }
        total += frames[i].delay;
    }
    EXPECT_EQ(frames.back().delay, 2);
    EXPECT_EQ(total, 2000);
}

TEST(GifRecorder, MergesChangesWithinOneHundredthAndSplitsLongPauses) {
    gdi::Surface screen;
    screen.Resize(4, 4, 1);
    std::string path = Temp("merge.gif");
    auto recorder = ScreenRecorder::OpenGif(path, screen, 0, nullptr);
    ASSERT_TRUE(recorder);
    Fill(screen, {0, 0, 1, 1}, RGB(255, 255, 255));
    recorder->Frame(screen, {0, 0, 1, 1}, 100);
    Fill(screen, {3, 3, 4, 4}, RGB(255, 255, 255));
    recorder->Frame(screen, {3, 3, 4, 4}, 104);  // the same hundredth
    ASSERT_TRUE(recorder->Close(100 + 700000));  // 700 s: more than one frame's 655.35 s
    std::vector<DecodedFrame> frames = Decode(path);
    ASSERT_EQ(frames.size(), 3u);
    // Frame 1 holds both changes (the 4x4 bounds, white at both corners);
    // its 7000 hundredths are split into 65535 and a still pixel of 4465.
    EXPECT_EQ(frames[1].width, 4);
    EXPECT_EQ(frames[1].pixels[0], 0xFFFFFFu);
    EXPECT_EQ(frames[1].pixels[15], 0xFFFFFFu);
    EXPECT_EQ(frames[1].pixels[5], 0x000000u);
    EXPECT_EQ(frames[1].delay, 65535);
    EXPECT_EQ(frames[2].delay, 4465);
    EXPECT_EQ(frames[2].width * frames[2].height, 1);
    EXPECT_EQ(frames[2].pixels[0], 0xFFFFFFu);
}

TEST(GifRecorder, PalettesAreExactForEveryDepth) {
    for (int depth : {1, 4, 8}) {
        const std::vector<COLORREF>& palette = gdi::PaletteForDepth(depth);
        gdi::Surface screen;
        screen.Resize(static_cast<int>(palette.size()), 1, depth);
        for (size_t i = 0; i < palette.size(); ++i) screen.Row(0)[i] = gdi::PixelFromColour(palette[i]);
        std::string path = Temp("palette.gif");
        auto recorder = ScreenRecorder::OpenGif(path, screen, 0, nullptr);
        ASSERT_TRUE(recorder && recorder->Close(10));
        std::vector<DecodedFrame> frames = Decode(path);
        ASSERT_EQ(frames.size(), 1u);
        EXPECT_EQ(frames[0].pixels, screen.pixels) << depth;
    }
}

// The palette of one decoded frame (its local table, else the global one).
size_t LocalColours(const std::string& path, int frame) {
    int error = 0;
    GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
    if (!gif || DGifSlurp(gif) != GIF_OK || frame >= gif->ImageCount) return 0;
    const ColorMapObject* map = gif->SavedImages[frame].ImageDesc.ColorMap;
    size_t count = map ? static_cast<size_t>(map->ColorCount) : 0;
    DGifCloseFile(gif, &error);
    return count;
}

TEST(GifRecorder, TrueColourFramesAreExactUpTo256ColoursAndQuantizedOtherwise) {
    // A smooth picture of 4096 colours: red across, green down, blue
    // mixed in; then a 256-colour one, and one of a single colour.
    gdi::Surface screen;
    screen.Resize(64, 64, 24);
    auto photo = [](int x, int y) { return static_cast<uint32_t>((x * 4) << 16 | (y * 4) << 8 | ((x + y) * 2)); };
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) screen.Row(y)[x] = photo(x, y);
    std::string path = Temp("truecolour.gif");
    auto recorder = ScreenRecorder::OpenGif(path, screen, 0, nullptr);
    ASSERT_TRUE(recorder);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) screen.Row(y)[x] = static_cast<uint32_t>(y << 20 | x << 4 | 0x55);
    recorder->Frame(screen, {0, 0, 16, 16}, 50);
    Fill(screen, {0, 0, 16, 16}, RGB(17, 130, 201));
    recorder->Frame(screen, {0, 0, 16, 16}, 100);
    ASSERT_TRUE(recorder->Close(150));
    std::vector<DecodedFrame> frames = Decode(path);
    ASSERT_EQ(frames.size(), 3u);
    // The photograph has a table of its own, of at most 256 colours, and
    // stays close to itself everywhere: far closer than the fixed cube's
    // half step (26) it was once mapped to.
    size_t colours = LocalColours(path, 0);
    EXPECT_GT(colours, 128u);
    EXPECT_LE(colours, 256u);
    long error = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            uint32_t want = photo(x, y), got = frames[0].pixels[y * 64 + x];
            for (int shift : {16, 8, 0}) {
                int d = static_cast<int>((want >> shift) & 0xFF) - static_cast<int>((got >> shift) & 0xFF);
                EXPECT_LE(std::abs(d), 24) << x << "," << y;
                error += std::abs(d);
            }
        }
    EXPECT_LT(error / (64 * 64 * 3), 5) << "mean error per channel";
    // The 256 colours and the one are kept exactly.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            EXPECT_EQ(frames[1].pixels[y * 16 + x], static_cast<uint32_t>(y << 20 | x << 4 | 0x55));
    EXPECT_EQ(frames[2].pixels, std::vector<uint32_t>(256, 0x1182C9u));
}

TEST(GifRecorder, TheClipsModeFollowsTheUmask) {
    gdi::Surface screen;
    screen.Resize(4, 4, 24);
    for (mode_t mask : {022, 077, 002}) {
        std::string path = Temp("mode.gif");
        std::remove(path.c_str());
        mode_t old = umask(mask);
        auto recorder = ScreenRecorder::OpenGif(path, screen, 0, nullptr);
        umask(old);
        ASSERT_TRUE(recorder && recorder->Close(10));
        struct stat st {};
        ASSERT_EQ(stat(path.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask) << std::oct << mask;
    }
}

TEST(GifRecorder, AnUnwritablePathIsAnError) {
    gdi::Surface screen;
    screen.Resize(4, 4, 24);
    std::string error;
    EXPECT_EQ(ScreenRecorder::OpenGif("/nonexistent-dir/x.gif", screen, 0, &error), nullptr);
    EXPECT_FALSE(error.empty());
}

TEST(WavRecorder, WritesEachSoundAtItsTimeWithSilenceAndCutOffs) {
    using mmsystem::MakeWave;
    // 8-bit mono at 1000 Hz, so one sample is one millisecond.
    std::vector<uint8_t> a = MakeWave({1, 1000, 8}, std::vector<uint8_t>(10, 0xC0));
    std::vector<uint8_t> b = MakeWave({1, 2000, 8}, std::vector<uint8_t>(40, 0x40));  // converted to 1000 Hz
    std::string path = Temp("sound.wav");
    std::string error;
    auto recorder = AudioRecorder::OpenWav(path, 100, &error);
    ASSERT_TRUE(recorder) << error;
    recorder->Play(a.data(), a.size(), 105);  // 10 ms, all heard
    recorder->Play(b.data(), b.size(), 120);  // 20 ms, cut off after 6
    recorder->Play(a.data(), a.size(), 126);  // cut off by the stop after 4
    recorder->Stop(130);
    ASSERT_TRUE(recorder->Close(140));

    std::vector<uint8_t> file = test_support::ReadBytes(path);
    mmsystem::WaveImage image;
    ASSERT_TRUE(mmsystem::ParseWave(file.data(), file.size(), &image));
    EXPECT_EQ(image.format, (mmsystem::WaveFormat{1, 1000, 8}));
    std::vector<uint8_t> want;
    auto add = [&](int n, uint8_t v) { want.insert(want.end(), n, v); };
    add(5, 0x80), add(10, 0xC0), add(5, 0x80), add(6, 0x40), add(4, 0xC0), add(10, 0x80);
    EXPECT_EQ(std::vector<uint8_t>(image.samples, image.samples + image.sampleBytes), want);
}

TEST(WavRecorder, ARunWithoutSoundIsSilence) {
    std::string path = Temp("quiet.wav");
    auto recorder = AudioRecorder::OpenWav(path, 0, nullptr);
    ASSERT_TRUE(recorder && recorder->Close(1000));
    std::vector<uint8_t> file = test_support::ReadBytes(path);
    mmsystem::WaveImage image;
    ASSERT_TRUE(mmsystem::ParseWave(file.data(), file.size(), &image));
    EXPECT_EQ(image.DurationMs(), 1000u);
    EXPECT_EQ(std::vector<uint8_t>(image.samples, image.samples + image.sampleBytes),
              std::vector<uint8_t>(image.sampleBytes, 0x80));
}

}  // namespace
}  // namespace platform
