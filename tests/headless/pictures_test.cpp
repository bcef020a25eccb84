// pictures_test.cpp - PNG reading and writing, the desktop picture and the
// per-program instance lock, each on its own without a run.
#include <gtest/gtest.h>

#include "gdi/surface.h"
#include "runner/instance_lock.h"
#include "host/desktop/png.h"
#include "host/desktop/desktop.h"
#include "host/headless/headless_host.h"
#include "subprocess.h"

namespace headless_test {
namespace {

using platform::gdi::Surface;

TEST(Png, ARoundTripKeepsEveryPixel) {
    TempDir dir;
    Surface s;
    s.Resize(3, 2, 24);
    s.pixels = {0x000000, 0xFFFFFF, 0x123456, 0xFF0000, 0x00FF00, 0x0000FF};
    std::string error;
    ASSERT_TRUE(platform::WritePng(dir / "a.png", s, &error)) << error;
    Surface back;
    ASSERT_TRUE(platform::ReadPng(dir / "a.png", &back, &error)) << error;
    EXPECT_EQ(back.width, 3);
    EXPECT_EQ(back.height, 2);
    EXPECT_EQ(back.pixels, s.pixels);
}

TEST(Png, MalformedFilesAreErrorsNotCrashes) {
    TempDir dir;
    Surface s;
    s.Resize(16, 16, 24);
    for (size_t i = 0; i < s.pixels.size(); ++i) s.pixels[i] = static_cast<uint32_t>(i * 2654435761u) & 0xFFFFFF;
    std::string error;
    ASSERT_TRUE(platform::WritePng(dir / "good.png", s, &error));
    std::string good = ReadFile(dir / "good.png");
    std::string flipped = good;
    flipped[good.size() / 2] ^= 0x5A;
    std::string hugeHeader = good;
    hugeHeader[16] = '\x7f';  // width 0x7fxxxxxx
    const std::pair<const char*, std::string> cases[] = {
        {"empty", ""},
        {"not a picture", "hello, world"},
        {"signature only", good.substr(0, 8)},
        {"truncated header", good.substr(0, 30)},
        {"truncated data", good.substr(0, good.size() / 2)},
        {"corrupt data", flipped},
        {"absurd size", hugeHeader},
    };
    for (const auto& [what, bytes] : cases) {
        WriteFile(dir / "bad.png", bytes);
        Surface out;
        error.clear();
        EXPECT_FALSE(platform::ReadPng(dir / "bad.png", &out, &error)) << what;
        EXPECT_NE(error.find("bad.png"), std::string::npos) << what << ": " << error;
    }
    EXPECT_FALSE(platform::ReadPng(dir / "missing.png", &s, &error));
    EXPECT_FALSE(platform::WritePng(dir / "no/such/dir.png", s, &error));
}

TEST(Desktop, APictureIsCentredAndCroppedOnTheDesktopColour) {
    Surface screen;
    screen.Resize(4, 3, 24);
    Surface picture;
    picture.Resize(6, 1, 24);
    picture.pixels = {1, 2, 3, 4, 5, 6};
    platform::desktop::PaintDesktopPicture(screen, picture);
    // The middle row shows the picture's four middle pixels; the rows
    // above and below are the desktop colour.
    const uint32_t d = 0x808000;
    EXPECT_EQ(screen.pixels, (std::vector<uint32_t>{d, d, d, d, 2, 3, 4, 5, d, d, d, d}));
}

TEST(Desktop, TheBuiltInPictureUsesOnlyTheColoursOfTheDepth) {
    for (int depth : {1, 4, 8}) {
        Surface screen;
        screen.Resize(320, 200, depth);
        platform::desktop::PaintBuiltInDesktop(screen);
        const auto& palette = platform::gdi::PaletteForDepth(depth);
        for (uint32_t p : screen.pixels) {
            bool found = false;
            for (COLORREF c : palette) found = found || platform::gdi::PixelFromColour(c) == p;
            ASSERT_TRUE(found) << "depth " << depth << " pixel " << std::hex << p;
        }
    }
}

TEST(Wave, DurationFromTheHeader) {
    // 8 kHz, mono, 8 bits: 8000 bytes a second; 4000 bytes of data.
    std::string wave = "RIFF____WAVEfmt ";
    auto put32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) wave += static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    put32(16);
    wave += std::string("\x01\x00\x01\x00", 4);
    put32(8000);
    put32(8000);
    wave += std::string("\x01\x00\x08\x00", 4);
    wave += "data";
    put32(4000);
    wave += std::string(4000, '\x80');
    auto* bytes = reinterpret_cast<const uint8_t*>(wave.data());
    EXPECT_EQ(platform::headless::WaveDurationMs(bytes, wave.size()), 500u);
    // A data chunk that claims more than there is counts what is there.
    EXPECT_EQ(platform::headless::WaveDurationMs(bytes, wave.size() - 2000), 250u);
    EXPECT_EQ(platform::headless::WaveDurationMs(bytes, 10), 0u);
}

TEST(InstanceLock, HeldUntilReleasedAndSharedByLaterStarts) {
    TempDir dir;
    std::string error;
    platform::runner::InstanceLock first, second, third, other;
    EXPECT_FALSE(first.Acquire("POPCORN", dir.Path(), &error)) << error;
    EXPECT_TRUE(second.Acquire("popcorn", dir.Path(), &error));
    EXPECT_FALSE(other.Acquire("torch", dir.Path(), &error));
    first.Release();
    // The second still runs, so a third start still sees another.
    EXPECT_TRUE(third.Acquire("POPCORN", dir.Path(), &error));
    second.Release();
    third.Release();
    EXPECT_FALSE(first.Acquire("POPCORN", dir.Path(), &error));
    EXPECT_EQ(error, "");
}

TEST(InstanceLock, FileNamesAreTamed) {
    using platform::runner::InstanceLock;
    EXPECT_EQ(InstanceLock::FileNameFor("POPCORN"), "popcorn.lock");
    EXPECT_EQ(InstanceLock::FileNameFor("../x y"), "_.._x_y.lock");
    EXPECT_EQ(InstanceLock::FileNameFor(""), "_.lock");
}

TEST(InstanceLock, ADirectoryOfSomeoneElseIsNotUsed) {
    TempDir dir;
    std::string runtime = dir / "runtime";
    ASSERT_EQ(mkdir(runtime.c_str(), 0700), 0);
    std::string shared = runtime + "/kelvo";
    ASSERT_EQ(mkdir(shared.c_str(), 0777), 0);
    ASSERT_EQ(chmod(shared.c_str(), 0777), 0);
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    platform::runner::InstanceLock lock;
    std::string error;
    EXPECT_FALSE(lock.Acquire("poly", std::string(), &error));
    EXPECT_NE(error.find("not a private directory"), std::string::npos) << error;
    unsetenv("XDG_RUNTIME_DIR");
}

}  // namespace
}  // namespace headless_test
