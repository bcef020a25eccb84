// popcorn_sdl_test.cpp - the popcorn saver on a private X server through the
// SDL host: it animates, pops through the audio device and ends on a key.
// SDL's disk audio driver stands in for a sound card (it writes what the
// device plays to a file); an audio driver that does not exist stands for a
// machine without one, where the saver plays nothing and goes on. In both
// cases --audio-out records the pops, since the recorder is the runner's.
// On a machine that has no sound card, SDL's own choice of driver says
// nothing about it either.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "headless/subprocess.h"
#include "host/common/png.h"
#include "sdl/loudness.h"
#include "xvfb/suite.h"

namespace {

using sdltest::LoudestOfRaw16;

using headless_test::Launch;
using headless_test::ReadFile;
using headless_test::TempDir;
using headless_test::WriteFile;

struct DeviceCase {
    const char* name;
    const char* driver;  // SDL_AUDIODRIVER
    bool device;         // the driver opens a device
};

class PopcornOnXvfb : public xvfbtest::SuiteServer<640, 480, ::testing::TestWithParam<DeviceCase>> {
protected:
    TempDir dir_;
};

// The largest distance from silence of a WAVE file's 8-bit unsigned
// samples (the disk driver's raw stream is 16-bit: LoudestOfRaw16).
int LoudestOfWave(const std::string& wave) {
    int loudest = 0;
    for (size_t i = 44; i < wave.size(); ++i)
        loudest = std::max(loudest, std::abs(static_cast<uint8_t>(wave[i]) - 128));
    return loudest;
}

TEST_P(PopcornOnXvfb, AnimatesPopsAndEndsOnAKey) {
    const DeviceCase& p = GetParam();
    WriteFile(dir_ / "script",
              "wait-window WindowsScreenSaverClass\nat 1500\nsnapshot " + (dir_ / "shot.png") + "\nkey escape\n");
    const std::string suppressions = dir_ / "lsan.supp";
    // Under the leak checker: the D-Bus library SDL loads keeps a buffer to
    // the end of the process.
    WriteFile(suppressions, "leak:libdbus-1.so\n");
    const headless_test::Result run =
        Launch(dir_, headless_test::FamilyBinDir() + "/popcorn",
               {"--ini-dir=" + dir_.Path(), "--script=" + (dir_ / "script"), "--trace=" + (dir_ / "trace"),
                "--audio-out=" + (dir_ / "pops.wav"), "--for=20000", "/s"},
               {{"DISPLAY", server_->Name()},
                {"SDL_AUDIODRIVER", p.driver},
                {"SDL_DISKAUDIOFILE", dir_ / "device.raw"},
                {"LSAN_OPTIONS", "suppressions=" + suppressions}});
    ASSERT_EQ(run.status, 0) << run.err;

    // The pictures flew: the screen is black but for them.
    platform::gdi::Surface shot;
    std::string error;
    ASSERT_TRUE(platform::ReadPng(dir_ / "shot.png", &shot, &error)) << error;
    size_t lit = 0;
    for (uint32_t pixel : shot.pixels) lit += pixel != 0;
    EXPECT_GT(lit, 2000u);
    EXPECT_LT(lit, shot.pixels.size() / 4);

    // Each collision asked for the pop; the host played it only with a device.
    const std::string trace = ReadFile(dir_ / "trace");
    const std::string played = "sndPlaySound(wave[19730], 7) = 1", refused = "sndPlaySound(wave[19730], 7) = 0";
    EXPECT_EQ(trace.find(played) != std::string::npos, p.device);
    EXPECT_EQ(trace.find(refused) != std::string::npos, !p.device);
    if (p.device) {
        EXPECT_GT(LoudestOfRaw16(ReadFile(dir_ / "device.raw")), 4000);
    }
    EXPECT_GT(LoudestOfWave(ReadFile(dir_ / "pops.wav")), 32);
    EXPECT_NE(trace.find("# live objects: none"), std::string::npos);
}

class PopcornWithoutASoundCard : public xvfbtest::SuiteServer<640, 480> {
protected:
    TempDir dir_;
};

TEST_F(PopcornWithoutASoundCard, SaysNothingAboutIt) {
    std::ifstream cards("/proc/asound/cards");
    std::string first;
    if (std::getline(cards, first) && first.find("no soundcards") == std::string::npos)
        GTEST_SKIP() << "this machine has a sound card";
    WriteFile(dir_ / "script", "wait-window WindowsScreenSaverClass\nat 3000\nkey escape\n");
    const std::string suppressions = dir_ / "lsan.supp";
    WriteFile(suppressions, "leak:libdbus-1.so\n");
    // SDL's own choice of driver (an empty SDL_AUDIODRIVER is none).
    const headless_test::Result run =
        Launch(dir_, headless_test::FamilyBinDir() + "/popcorn",
               {"--ini-dir=" + dir_.Path(), "--script=" + (dir_ / "script"), "--trace=" + (dir_ / "trace"), "/s"},
               {{"DISPLAY", server_->Name()},
                {"SDL_AUDIODRIVER", ""},
                {"LSAN_OPTIONS", "suppressions=" + suppressions + ":print_suppressions=0"}});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(ReadFile(dir_ / "trace").find("sndPlaySound(wave[19730], 7) = 0"), std::string::npos);
    EXPECT_EQ(run.err, "");
}

INSTANTIATE_TEST_SUITE_P(Popcorn, PopcornOnXvfb,
                         ::testing::Values(DeviceCase{"ThroughTheAudioDevice", "disk", true},
                                           DeviceCase{"WithoutADevice", "none-such", false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
