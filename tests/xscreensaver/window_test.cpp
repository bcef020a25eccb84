// window_test.cpp - the savers in a window xscreensaver would give them, on
// a private X server: the settings program's preview command line (its
// description's command and widgets' switches, then --window-id, with
// XSCREENSAVER_WINDOW set) draws into the window; the frame-rate overlay is
// in the window's bottom left corner with --fps, over the picture and not
// in it, and nowhere without it; in such a window the settings dialog is
// refused and nothing is drawn, and a dash word that is no switch is passed
// over; a warning box goes to the standard error instead.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <regex>
#include <thread>

#include "descriptions.h"
#include "gdi/surface.h"
#include "headless/subprocess.h"
#include "host/common/fps_overlay.h"
#include "host/common/png.h"
#include "programs_list.h"
#include "xvfb/xvfb.h"

namespace {

using headless_test::FamilyBinDir;
using headless_test::Launch;
using headless_test::ReadFile;
using headless_test::Start;
using headless_test::TempDir;
using headless_test::WaitFor;

constexpr int kX = 40, kY = 30, kW = 320, kH = 240;
constexpr uint32_t kGreen = 0x00FF00;

std::string Hex(unsigned long id) {
    char text[24];
    std::snprintf(text, sizeof text, "0x%lx", id);
    return text;
}

class SaverWindow : public ::testing::Test {
protected:
    void SetUp() override {
        server_ = std::make_unique<xvfbtest::Xvfb>(640, 480, 24);
        ASSERT_TRUE(server_->Ok()) << server_->Error();
        window_ = server_->MakeWindow(kX, kY, kW, kH, kGreen);
    }

    std::map<std::string, std::string> Env() const {
        return {{"DISPLAY", server_->Name()}, {"XSCREENSAVER_WINDOW", Hex(window_)}};
    }

    // Starts a saver with `args`, its errors into dir_/err.
    pid_t Run(const std::string& saver, const std::vector<std::string>& args) {
        int out = open((dir_ / "out").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        int err = open((dir_ / "err").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        pid_t pid = Start(FamilyBinDir() + "/" + saver, args, dir_.Path(), -1, out, err, Env());
        close(out);
        close(err);
        return pid;
    }

    std::vector<uint32_t> Shown() { return server_->Picture(kX, kY, kW, kH); }

    // Waits (up to 20 s) until the window no longer shows only its own colour.
    bool Drawn() {
        for (int i = 0; i < 200; ++i) {
            for (uint32_t p : Shown())
                if (p != kGreen) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }

    TempDir dir_;
    std::unique_ptr<xvfbtest::Xvfb> server_;
    Window window_ = 0;
};

// As xscreensaver-settings starts a preview: the description's command
// (--root), the widgets' switches, then --window-id.
TEST_F(SaverWindow, TheSettingsProgramsPreviewDrawsIntoItsWindow) {
    const std::string picture = "convert -size 320x240 gradient:red-blue '" + dir_ / "desktop.png" + "'";
    ASSERT_EQ(std::system(picture.c_str()), 0);
    for (const std::string& saver : xscreensaver_test::Savers()) {
        SCOPED_TRACE(saver);
        const std::string xml = xscreensaver_test::Description(saver);
        // A desktop unlike the window, for the savers that show it.
        std::vector<std::string> args{"--ini-dir=" + dir_.Path(), "--desktop=" + dir_ / "desktop.png"};
        for (const std::string& e : kelvo_xscreensaver::XmlElements(xml, "command"))
            args.push_back(kelvo_xscreensaver::XmlAttribute(e, "arg").value_or(""));
        // Every choice of each menu, in order: the last one wins.
        for (const std::string& e : kelvo_xscreensaver::XmlElements(xml, "option"))
            if (auto a = kelvo_xscreensaver::XmlAttribute(e, "arg-set")) {
                std::istringstream words(*a);
                for (std::string w; words >> w;) args.push_back(w);
            }
        // A window of its own, over the last saver's.
        window_ = server_->MakeWindow(kX, kY, kW, kH, kGreen);
        args.insert(args.end(), {"--window-id", Hex(window_)});
        pid_t pid = Run(saver, args);
        ASSERT_GT(pid, 0);
        EXPECT_TRUE(Drawn()) << ReadFile(dir_ / "err");
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        kill(pid, SIGTERM);
        EXPECT_EQ(WaitFor(pid), 0) << ReadFile(dir_ / "err");
        EXPECT_EQ(ReadFile(dir_ / "err"), "");
    }
}

// The overlay is the host's: the window shows the saver's screen (as its
// snapshot has it) but for the bottom left corner, where the figures are in
// white; without --fps the window is the screen exactly.
TEST_F(SaverWindow, TheFrameRateOverlayIsOverThePictureAndNotInIt) {
    const RECT place = platform::FpsOverlay(kH).Place(RECT{0, 0, kW, kH});
    for (bool fps : {true, false}) {
        SCOPED_TRACE(fps ? "--fps" : "no --fps");
        window_ = server_->MakeWindow(kX, kY, kW, kH, kGreen);
        std::vector<std::string> args{"--ini-dir=" + dir_.Path(), "--snapshot=" + dir_ / "shot.png", "-root",
                                      "-window-id", Hex(window_)};
        if (fps) args.push_back("-fps");
        pid_t pid = Run("poly", args);
        ASSERT_GT(pid, 0);
        ASSERT_TRUE(Drawn()) << ReadFile(dir_ / "err");
        // The first figures come a second after the first frame.
        std::this_thread::sleep_for(std::chrono::milliseconds(2500));
        kill(pid, SIGTERM);
        ASSERT_EQ(WaitFor(pid), 0) << ReadFile(dir_ / "err");
        platform::gdi::Surface shot;
        std::string error;
        ASSERT_TRUE(platform::ReadPng(dir_ / "shot.png", &shot, &error)) << error;
        ASSERT_EQ(shot.width, kW);
        const std::vector<uint32_t> window = Shown();
        long differ = 0, white = 0;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                const uint32_t p = window[static_cast<size_t>(y) * kW + x];
                if (x >= place.left && x < place.right && y >= place.top && y < place.bottom) {
                    white += p == 0xFFFFFFu;
                    continue;
                }
                differ += p != (shot.Row(y)[x] & 0xFFFFFFu);
            }
        EXPECT_EQ(differ, 0);
        // poly draws no white: the corner's white is the overlay's text.
        if (fps)
            EXPECT_GT(white, 100);
        else
            EXPECT_EQ(white, 0);
    }
}

// Where the X server moves what scrolls, the overlay's pixels move with the
// copies: the hosts send those places again, so bouncer scrolling a
// desktop without white shows white only in the overlay's corner, in the
// X11 host's window and in the SDL host's own.
TEST_F(SaverWindow, ScrollsLeaveNoCopiesOfTheOverlay) {
    const std::string picture = "convert -size 320x240 gradient:red-blue '" + dir_ / "desktop.png" + "'";
    ASSERT_EQ(std::system(picture.c_str()), 0);
    const RECT place = platform::FpsOverlay(kH).Place(RECT{0, 0, kW, kH});
    // The D-Bus library SDL loads keeps a buffer to the end of the process.
    headless_test::WriteFile(dir_ / "lsan.supp", "leak:libdbus-1.so\n");
    struct Case {
        const char* host;
        std::vector<std::string> switches;
        int left, top;  // the window on the display, which has no window manager
    };
    const Case cases[] = {
        {"x11", {"-window-id", "ID"}, kX, kY},
        {"sdl", {"--window", "--screen=320x240", "/s"}, (640 - kW) / 2, (480 - kH) / 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.host);
        window_ = server_->MakeWindow(kX, kY, kW, kH, kGreen);
        std::vector<std::string> args{"--ini-dir=" + dir_.Path(),
                                      "--desktop=" + dir_ / "desktop.png",
                                      "--fps",
                                      "--set-scrollx",
                                      "40",
                                      "--set-scrolly",
                                      "0"};
        for (const std::string& sw : c.switches) args.push_back(sw == "ID" ? Hex(window_) : sw);
        int out = open((dir_ / "out").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        int err = open((dir_ / "err").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        pid_t pid = Start(FamilyBinDir() + "/bouncer", args, dir_.Path(), -1, out, err,
                          {{"DISPLAY", server_->Name()},
                           {"SDL_AUDIODRIVER", "none-such"},
                           {"LSAN_OPTIONS", "suppressions=" + dir_ / "lsan.supp"}});
        close(out);
        close(err);
        ASSERT_GT(pid, 0);
        long inside = 0, outside = 0;
        for (int i = 0; i < 40 && inside < 100; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(250));
            const std::vector<uint32_t> shown = server_->Picture(c.left, c.top, kW, kH);
            inside = 0;
            for (int y = 0; y < kH; ++y)
                for (int x = 0; x < kW; ++x) {
                    if (shown[static_cast<size_t>(y) * kW + x] != 0xFFFFFFu) continue;
                    (x >= place.left && x < place.right && y >= place.top && y < place.bottom ? inside : outside)++;
                }
        }
        kill(pid, SIGTERM);
        const int status = WaitFor(pid);
        if (status == 4) GTEST_SKIP() << "no " << c.host << " host in this build: " << ReadFile(dir_ / "err");
        EXPECT_EQ(status, 0) << ReadFile(dir_ / "err");
        EXPECT_GT(inside, 100);
        EXPECT_EQ(outside, 0);
    }
}

// In a window another program gave, the settings dialog is refused before
// anything is drawn (it would stay there after the saver), and a word of
// another hack's is passed over with a warning.
TEST_F(SaverWindow, TheSettingsDialogIsRefusedAndNothingIsDrawn) {
    struct Case {
        std::vector<std::string> args;  // after the window's switch
        const char* inError;
    };
    const Case cases[] = {
        {{"/c"}, "the settings dialog (\"/c\") does not open in a window another program gave"},
        {{"-fps", "-c"}, "the settings dialog (\"-c\")"},
        {{"-speed", "5"}, "(\"5\") does not open"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args{"-root", "-window-id", Hex(window_)};
        args.insert(args.end(), c.args.begin(), c.args.end());
        auto r = Launch(dir_, FamilyBinDir() + "/torch", args, Env());
        EXPECT_EQ(r.status, 2) << c.args[0];
        EXPECT_NE(r.err.find(c.inError), std::string::npos) << r.err;
    }
    for (uint32_t p : Shown()) ASSERT_EQ(p, kGreen) << "something was drawn into the window";
    pid_t pid = Run("torch", {"--ini-dir=" + dir_.Path(), "-root", "-speed", "-fps", "-window-id", Hex(window_)});
    ASSERT_TRUE(Drawn()) << ReadFile(dir_ / "err");
    kill(pid, SIGTERM);
    EXPECT_EQ(WaitFor(pid), 0);
    EXPECT_EQ(ReadFile(dir_ / "err"),
              "torch: warning: ignored -speed: no switch of this program (in a given window only the mode is the "
              "program's)\n");
}

}  // namespace

namespace {

// A warning the saver gives in run mode (torch's, when its bitmaps cannot
// be made) would be a box nobody in the daemon's window can answer:
// it goes to the standard error, and the saver runs on until it is ended.
TEST_F(SaverWindow, AWarningGoesToTheStandardErrorNotIntoTheWindow) {
    pid_t pid = Run("torch", {"--ini-dir=" + dir_.Path(), "--fail=CreateCompatibleBitmap", "-window-id", Hex(window_)});
    const std::string warning = "Kelvo's Screen Savers: Not enough memory to allocate screen bitmap\n";
    bool told = false;
    for (int i = 0; i < 200 && !told; ++i) {
        told = ReadFile(dir_ / "err").find(warning) != std::string::npos;
        if (!told) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_TRUE(told) << ReadFile(dir_ / "err");
    // No box: nothing of a dialog's white face came into the window.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    for (uint32_t p : Shown()) ASSERT_NE(p & 0xFFFFFF, 0xFFFFFFu) << "a box was drawn into the window";
    kill(pid, SIGTERM);
    EXPECT_EQ(WaitFor(pid), 0) << ReadFile(dir_ / "err");
}

}  // namespace
