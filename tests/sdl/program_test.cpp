// program_test.cpp - a whole program through the real runner: on Xvfb
// through the SDL host (its picture at the right scale, the pointer warp,
// the end on a scripted key and on SIGTERM), without a display (the one-line
// refusal), and headless with a GIF recording read back with giflib.
#include <gif_lib.h>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "headless/subprocess.h"
#include "sdl/xvfb.h"

namespace {

using headless_test::Launch;
using headless_test::ReadFile;
using headless_test::Start;
using headless_test::TempDir;
using headless_test::WaitFor;
using headless_test::WriteFile;

constexpr uint32_t kRed = 0xFF0000, kGreen = 0x00FF00, kBlack = 0;

class ProgramOnXvfb : public ::testing::Test {
protected:
    static void SetUpTestSuite() { server_ = new sdltest::Xvfb(1280, 960); }
    static void TearDownTestSuite() {
        delete server_;
        server_ = nullptr;
    }
    void SetUp() override { ASSERT_TRUE(server_->Ok()) << server_->Error(); }

    // Starts the pattern program on the server.
    pid_t Run(const std::vector<std::string>& args) {
        std::string out = dir_ / "out", err = dir_ / "err";
        int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        // Under the leak checker: the D-Bus library SDL loads keeps a buffer
        // to the end of the process.
        std::string suppressions = dir_ / "lsan.supp";
        WriteFile(suppressions, "leak:libdbus-1.so\n");
        pid_t pid = Start("sdl_pattern", args, dir_.Path(), -1, o, e,
                          {{"DISPLAY", server_->Name()},
                           {"SDL_AUDIODRIVER", "none-such"},
                           {"LSAN_OPTIONS", "suppressions=" + suppressions}});
        close(o);
        close(e);
        return pid;
    }

    // Waits (up to 20 s) until the program's red square is on the screen.
    bool PictureShown() {
        for (int i = 0; i < 400; ++i) {
            if (server_->Pixel(50, 50) == kRed) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }

    TempDir dir_;
    static sdltest::Xvfb* server_;
};

sdltest::Xvfb* ProgramOnXvfb::server_ = nullptr;

TEST_F(ProgramOnXvfb, ShowsItsPictureAtScaleWarpsThePointerAndEndsOnAKey) {
    std::string script = dir_ / "keys.script";
    WriteFile(script, "wait-window PatternClass\nwait 1500\nkey ESCAPE\n");
    pid_t pid = Run({"--script=" + script});
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(PictureShown()) << ReadFile(dir_ / "err");
    // At scale 2 (1280x960 is a 640x480 screen) the green bar (0,0)-(40,4)
    // covers (0,0)-(80,8) and the red square (20,20)-(30,30) covers
    // (40,40)-(60,60); around them the window is black.
    EXPECT_EQ(server_->Pixel(0, 0), kGreen);
    EXPECT_EQ(server_->Pixel(79, 7), kGreen);
    EXPECT_EQ(server_->Pixel(80, 0), kBlack);
    EXPECT_EQ(server_->Pixel(0, 8), kBlack);
    EXPECT_EQ(server_->Pixel(40, 40), kRed);
    EXPECT_EQ(server_->Pixel(59, 59), kRed);
    EXPECT_EQ(server_->Pixel(39, 40), kBlack);
    EXPECT_EQ(server_->Pixel(60, 59), kBlack);
    // SetCursorPos(100, 60) put the real pointer on that screen pixel.
    int x = 0, y = 0;
    server_->Pointer(&x, &y);
    EXPECT_EQ(x / 2, 100);
    EXPECT_EQ(y / 2, 60);
    EXPECT_EQ(WaitFor(pid), 0) << ReadFile(dir_ / "err");
    EXPECT_NE(ReadFile(dir_ / "out").find("destroyed"), std::string::npos);
}

TEST_F(ProgramOnXvfb, SigtermEndsTheRunCleanly) {
    pid_t pid = Run({});
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(PictureShown()) << ReadFile(dir_ / "err");
    kill(pid, SIGTERM);
    EXPECT_EQ(WaitFor(pid), 0) << ReadFile(dir_ / "err");
    // The window was destroyed: the program's clean-up ran.
    EXPECT_NE(ReadFile(dir_ / "out").find("destroyed"), std::string::npos);
}

TEST_F(ProgramOnXvfb, ForEndsTheRunWithItsOwnStatus) {
    pid_t pid = Run({"--for=1000"});
    ASSERT_GT(pid, 0);
    EXPECT_EQ(WaitFor(pid), 3) << ReadFile(dir_ / "err");
    EXPECT_NE(ReadFile(dir_ / "out").find("destroyed"), std::string::npos);
}

TEST(ProgramWithoutDisplay, SaysSoInOneLineAndSuggestsHeadless) {
    TempDir dir;
    headless_test::Result r = Launch(dir, "sdl_pattern", {});
    EXPECT_EQ(r.status, 4);
    EXPECT_NE(r.err.find("--headless --record="), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
}

TEST(ProgramHeadless, RecordsATenSecondGif) {
    TempDir dir;
    std::string clip = dir / "clip.gif";
    headless_test::Result r = Launch(dir, "sdl_pattern", {"--headless", "--for=10000", "--record=" + clip});
    EXPECT_EQ(r.status, 3) << r.err;
    int error = 0;
    GifFileType* gif = DGifOpenFileName(clip.c_str(), &error);
    ASSERT_NE(gif, nullptr) << GifErrorString(error);
    ASSERT_EQ(DGifSlurp(gif), GIF_OK);
    EXPECT_EQ(gif->SWidth, 640);
    EXPECT_EQ(gif->SHeight, 480);
    // The desktop, the first paint, then one frame per 100 ms tick, each
    // the 400x4 row of the moving block at y = 40 and shown 10 hundredths;
    // together exactly the 10 s of the run.
    long total = 0;
    int rowFrames = 0;
    for (int i = 0; i < gif->ImageCount; ++i) {
        GraphicsControlBlock gcb{};
        DGifSavedExtensionToGCB(gif, i, &gcb);
        total += gcb.DelayTime;
        const GifImageDesc& d = gif->SavedImages[i].ImageDesc;
        if (d.Top == 40 && d.Height == 4 && d.Left == 0 && d.Width == 400) {
            ++rowFrames;
            if (i + 1 < gif->ImageCount) {
                EXPECT_EQ(gcb.DelayTime, 10) << i;
            }
        }
    }
    EXPECT_EQ(total, 1000);
    EXPECT_GE(rowFrames, 95);
    EXPECT_LE(gif->ImageCount, rowFrames + 3);
    DGifCloseFile(gif, &error);
}

}  // namespace
