// display_switches_test.cpp - the host switches that concern a display,
// through the real runner on Xvfb: a --desktop picture wins over the
// capture of the user's own desktop, and a --display beyond the last
// monitor is a bad switch that says how many there are.
#include <gtest/gtest.h>

#include "gdi/surface.h"
#include "headless/subprocess.h"
#include "host/common/png.h"
#include "xvfb/suite.h"

namespace {

using headless_test::Launch;
using headless_test::Result;
using headless_test::TempDir;
using platform::gdi::Surface;

constexpr uint32_t kRoot = 0x336699, kPicture = 0xC02080;

class DisplaySwitches : public xvfbtest::SuiteServer<1280, 960> {
protected:
    // Runs the dialog program (a popup only, so the desktop shows around
    // it) on the server for a second of its clock, at scale 2: a 640x480
    // screen, the picture's size.
    Result Run(const std::vector<std::string>& switches) {
        std::vector<std::string> args = switches;
        args.push_back("--scale=2");
        args.push_back("--for=1000");
        std::string suppressions = dir_ / "lsan.supp";
        headless_test::WriteFile(suppressions, "leak:libdbus-1.so\n");
        return Launch(dir_, "sdl_dialog", args,
                      {{"DISPLAY", server_->Name()},
                       {"SDL_AUDIODRIVER", "none-such"},
                       {"LSAN_OPTIONS", "suppressions=" + suppressions}});
    }

    TempDir dir_;
};

TEST_F(DisplaySwitches, ADesktopPictureWinsOverTheCapture) {
    server_->PaintRoot(kRoot, 0, 0, 1, 1, kRoot);
    Surface picture;
    picture.Resize(640, 480, 24);
    for (uint32_t& p : picture.pixels) p = kPicture;
    std::string error;
    ASSERT_TRUE(platform::WritePng(dir_ / "pic.png", picture, &error)) << error;
    // Without a picture the screen starts as the captured root; with one,
    // as the picture. (--for is the snapshot's length: status 0.)
    struct Case {
        std::vector<std::string> switches;
        uint32_t corner;
    };
    const Case cases[] = {
        {{"--snapshot=" + dir_ / "captured.png"}, kRoot},
        {{"--desktop=" + dir_ / "pic.png", "--snapshot=" + dir_ / "pictured.png"}, kPicture},
    };
    for (const Case& c : cases) {
        Result r = Run(c.switches);
        EXPECT_EQ(r.status, 0) << r.err;
        Surface shot;
        std::string path = c.switches.back().substr(std::string("--snapshot=").size());
        ASSERT_TRUE(platform::ReadPng(path, &shot, &error)) << error;
        EXPECT_EQ(shot.Row(0)[0], c.corner) << path;
        EXPECT_EQ(shot.Row(shot.height - 1)[shot.width - 1], c.corner) << path;
    }
}

TEST_F(DisplaySwitches, ADisplayBeyondTheLastMonitorIsABadSwitch) {
    Result r = Run({"--display=3"});
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_NE(r.err.find("--display=3: there is only 1 monitor (0)"), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "") << "the program must not have run";
    EXPECT_EQ(r.err.find("--headless --record"), std::string::npos) << "a display was there: " << r.err;
}

}  // namespace
