// popsound_test.cpp - the popcorn saver's sound: the file kept beside its
// resource script is exactly what tools/popsound writes, every time, and it
// has the form the saver's resource must have (a RIFF WAVE image, PCM,
// mono, 8 bits, 22,050 samples per second, 19,685 bytes of samples).
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "mmsystem/wave.h"
#include "support/test_support.h"

namespace {

std::filesystem::path Env(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::filesystem::path(value) : std::filesystem::path(".");
}

// Runs popsound to `out`; its exit status.
int RunPopsound(const std::filesystem::path& out) {
    const std::string program = (Env("KELVO_BIN") / "popsound").string();
    const pid_t child = fork();
    if (child == 0) {
        execl(program.c_str(), program.c_str(), out.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
}

TEST(Popsound, WritesTheKeptSoundAgainByteForByte) {
    const std::filesystem::path dir =
        std::filesystem::path(::testing::TempDir()) / ("popsound-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    ASSERT_EQ(RunPopsound(dir / "a.wav"), 0);
    ASSERT_EQ(RunPopsound(dir / "b.wav"), 0);
    const std::vector<uint8_t> kept = test_support::ReadBytes(Env("KELVO_SOURCE") / "savers" / "popcorn" / "bluva.wav");
    ASSERT_FALSE(kept.empty());
    EXPECT_TRUE(test_support::ReadBytes(dir / "a.wav") == kept);
    EXPECT_TRUE(test_support::ReadBytes(dir / "b.wav") == kept);
    std::filesystem::remove_all(dir);
}

TEST(Popsound, TheKeptSoundHasTheResourcesForm) {
    const std::vector<uint8_t> kept = test_support::ReadBytes(Env("KELVO_SOURCE") / "savers" / "popcorn" / "bluva.wav");
    platform::mmsystem::WaveImage image;
    std::string why;
    ASSERT_TRUE(platform::mmsystem::ParseWave(kept.data(), kept.size(), &image, &why)) << why;
    EXPECT_EQ(image.format, (platform::mmsystem::WaveFormat{1, 22050, 8}));
    EXPECT_EQ(image.sampleBytes, 19685u);
    EXPECT_EQ(image.imageSize, kept.size());
    // A pop: loud at the start, silent well before the end.
    int loudest = 0;
    for (size_t i = 0; i < 2205; ++i) loudest = std::max(loudest, std::abs(image.samples[i] - 128));
    EXPECT_GT(loudest, 64);
    for (size_t i = image.sampleBytes - 2205; i < image.sampleBytes; ++i) ASSERT_EQ(image.samples[i], 128) << i;
}

TEST(Popsound, SaysHowToUseItWithoutAFileName) {
    const std::string program = (Env("KELVO_BIN") / "popsound").string();
    const pid_t child = fork();
    if (child == 0) {
        if (!std::freopen("/dev/null", "w", stderr)) _exit(126);
        execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : 128, 2);
    EXPECT_NE(RunPopsound("/nonexistent-directory/pop.wav"), 0);
}

}  // namespace
