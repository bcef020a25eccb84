// window_manager_test.cpp - the SDL host's windows under a real window
// manager (openbox) on a 1920x1080 Xvfb whose desktop is a picture in which
// no two places look alike, read back pixel by pixel: a settings dialog's
// window has the classic caption as its only title bar and moves when that
// caption is dragged; a window that grows for a second window shows the
// desktop really there in its new part, and shrinks back when that window
// is gone, while the dialog stays where it is (the test program's popups,
// and the About box over mirrors' settings); the automatic scale is 1 on an
// ordinary display and 2 on a dense one, and a recording keeps the
// display's size; a snapshot after the key that ended a run pictures the
// screen the key was pressed on.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <gif_lib.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "gdi/surface.h"
#include "headless/subprocess.h"
#include "host/common/png.h"
#include "support/test_support.h"
#include "xvfb/suite.h"
#include "xvfb/window_manager.h"

namespace {

using headless_test::ReadFile;
using headless_test::Start;
using headless_test::TempDir;
using headless_test::WaitFor;
using headless_test::WriteFile;
using test_support::Within;
using xvfbtest::Place;
using xvfbtest::PlaceOf;

constexpr uint32_t kRed = 0xFF0000, kGreen = 0x00FF00, kBlack = 0;
constexpr int kWidth = 1920, kHeight = 1080;

// The desktop's colour at (x, y): a hash of the place, so that a picture of
// the desktop shown one pixel off anywhere differs from the desktop there.
uint32_t Desktop(int x, int y) {
    uint32_t h = static_cast<uint32_t>(x) * 0x9E3779B1u ^ static_cast<uint32_t>(y) * 0x85EBCA77u;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    return h & 0xFFFFFFu;
}

bool Inside(const Place& p, int x, int y) { return x >= p.x && y >= p.y && x < p.x + p.width && y < p.y + p.height; }

class UnderAWindowManager : public xvfbtest::SuiteServer<kWidth, kHeight> {
protected:
    static void SetUpTestSuite() {
        xvfbtest::SuiteServer<kWidth, kHeight>::SetUpTestSuite();
        if (server_->Ok()) manager_ = new xvfbtest::WindowManager(*server_);
    }
    static void TearDownTestSuite() {
        delete manager_;
        manager_ = nullptr;
        xvfbtest::SuiteServer<kWidth, kHeight>::TearDownTestSuite();
    }
    void SetUp() override {
        xvfbtest::SuiteServer<kWidth, kHeight>::SetUp();
        ASSERT_TRUE(manager_ && manager_->Ok()) << (manager_ ? manager_->Error() : "no server");
        ASSERT_TRUE(manager_->HaveInput()) << "libXtst is not installed: no synthetic input";
        PaintDesktop();
    }

    // The root's background is the Desktop() picture, which the server
    // paints again wherever a window leaves.
    void PaintDesktop() {
        Display* d = server_->X();
        Window root = DefaultRootWindow(d);
        Pixmap pixmap = XCreatePixmap(d, root, kWidth, kHeight, 24);
        XImage* image = XGetImage(d, root, 0, 0, kWidth, kHeight, AllPlanes, ZPixmap);
        ASSERT_NE(image, nullptr);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) XPutPixel(image, x, y, Desktop(x, y));
        GC gc = XCreateGC(d, pixmap, 0, nullptr);
        XPutImage(d, pixmap, gc, image, 0, 0, 0, 0, kWidth, kHeight);
        XFreeGC(d, gc);
        XDestroyImage(image);
        XSetWindowBackgroundPixmap(d, root, pixmap);
        XFreePixmap(d, pixmap);
        XClearWindow(d, root);
        XSync(d, False);
    }

    pid_t Run(const std::string& program, const std::vector<std::string>& args) {
        std::string out = dir_ / "out", err = dir_ / "err";
        int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        WriteFile(dir_ / "lsan.supp", "leak:libdbus-1.so\n");
        pid_t pid = Start(program, args, dir_.Path(), -1, o, e,
                          {{"DISPLAY", server_->Name()},
                           {"SDL_AUDIODRIVER", "none-such"},
                           {"LSAN_OPTIONS", "suppressions=" + (dir_ / "lsan.supp")}});
        close(o);
        close(e);
        return pid;
    }
    std::string Errors() const { return ReadFile(dir_ / "err"); }

    // The program's window, once the window manager manages it.
    Window Client() {
        Window client = 0;
        Within(20, [&] {
            std::vector<Window> clients = manager_->Clients();
            client = clients.empty() ? 0 : clients.back();
            return client != 0;
        });
        return client;
    }
    // Waits for the window to be at `want`; says where it is otherwise.
    ::testing::AssertionResult PlacedAt(Window client, const Place& want) {
        Place p;
        if (Within(20, [&] { return (p = PlaceOf(server_->X(), client)) == want; }))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << "the window is " << p.width << "x" << p.height << " at " << p.x << "," << p.y << "; " << Errors();
    }

    // The program's output line "word X,Y".
    bool Printed(const char* word, int* a, int* b) {
        return Within(20, [&] {
            std::string out = ReadFile(dir_ / "out");
            size_t at = out.rfind(word);
            return at != std::string::npos && std::sscanf(out.c_str() + at + std::strlen(word), " %d,%d", a, b) == 2;
        });
    }

    // The pixels of `area` that are neither in one of `shown` nor the
    // desktop that lies there.
    long NotTheDesktop(const Place& area, const std::vector<Place>& shown) {
        std::vector<uint32_t> pixels = server_->Picture(area.x, area.y, area.width, area.height);
        if (pixels.size() != static_cast<size_t>(area.width) * area.height) return -1;
        long wrong = 0;
        for (int y = 0; y < area.height; ++y)
            for (int x = 0; x < area.width; ++x) {
                const int px = area.x + x, py = area.y + y;
                bool covered = false;
                for (const Place& p : shown) covered = covered || Inside(p, px, py);
                if (!covered && pixels[static_cast<size_t>(y) * area.width + x] != Desktop(px, py)) ++wrong;
            }
        return wrong;
    }

    // The top-level window under the pointer once it is at (x, y): 0 for
    // the desktop.
    Window UnderPointer(int x, int y) {
        Move(x, y);
        Window root, child = 0;
        int rx, ry, wx, wy;
        unsigned mask;
        XQueryPointer(server_->X(), DefaultRootWindow(server_->X()), &root, &child, &rx, &ry, &wx, &wy, &mask);
        return child;
    }

    // Waits until no client holds the pointer (the manager has ended its
    // drag): a hand's next click comes later than the server's next event.
    bool PointerLetGo() {
        Display* d = server_->X();
        return Within(10, [&] {
            if (XGrabPointer(d, DefaultRootWindow(d), False, 0, GrabModeAsync, GrabModeAsync, None, None,
                             CurrentTime) != GrabSuccess)
                return false;
            XUngrabPointer(d, CurrentTime);
            XSync(d, False);
            return true;
        });
    }

    void Move(int x, int y) { manager_->Move(x, y); }
    void Click(int x, int y) { manager_->Click(x, y); }
    void Key(KeySym key, KeySym with = NoSymbol) { manager_->Key(key, with); }

    TempDir dir_;
    static inline xvfbtest::WindowManager* manager_ = nullptr;
};

// The test program's 300x200 popup at (100,80), at scale 1 and 2.
TEST_F(UnderAWindowManager, ADialogsOnlyTitleBarIsItsCaptionAndMovesItsWindow) {
    for (int s : {1, 2}) {
        PaintDesktop();
        auto at = [s](int x, int y, int w, int h) { return Place{x * s, y * s, w * s, h * s}; };
        pid_t pid = Run("sdl_dialog", {"--scale=" + std::to_string(s)});
        ASSERT_GT(pid, 0);
        Window client = Client();
        ASSERT_NE(client, 0u) << Errors();
        const Place dialog = at(100, 80, 300, 200);
        ASSERT_TRUE(PlacedAt(client, dialog)) << "scale " << s;
        // No frame of the manager's: the rows above and beside the window
        // are the desktop.
        std::vector<long> extents = manager_->FrameExtents(client);
        EXPECT_TRUE(extents.empty() || extents == (std::vector<long>{0, 0, 0, 0}));
        EXPECT_EQ(NotTheDesktop(at(90, 40, 320, 250), {dialog}), 0) << "scale " << s;
        int cx = 0, cy = 0;
        ASSERT_TRUE(Printed("client", &cx, &cy));
        ASSERT_TRUE(Within(20, [&] { return server_->Pixel((cx + 15) * s, (cy + 15) * s) == kRed; })) << Errors();

        // A drag on the caption by (201,151) moves the window by as much,
        // and the dialog on the platform's screen by as many whole platform
        // pixels (101,76 at scale 2): the next click puts the window on
        // them, where the click lands.
        // As a hand drags: on with the pointer once the manager moves the
        // window, let go once it is there.
        Move(250 * s, 88 * s);
        manager_->Press();
        EXPECT_TRUE(Within(10,
                           [&] {
                               Move(250 * s + 20, 88 * s + 15);
                               return PlaceOf(server_->X(), client).x == dialog.x + 20;
                           }))
            << "scale " << s << ": the drag did not begin; " << Errors();
        for (int step = 2; step <= 10; ++step) Move(250 * s + 20 * step, 88 * s + 15 * step);
        Move(250 * s + 201, 88 * s + 151);
        EXPECT_TRUE(PlacedAt(client, Place{dialog.x + 201, dialog.y + 151, dialog.width, dialog.height}));
        manager_->Release();
        ASSERT_TRUE(PointerLetGo()) << "the manager keeps the pointer after the drag";
        const int dx = (201 + s / 2) / s, dy = (151 + s / 2) / s;
        const Place moved = at(100 + dx, 80 + dy, 300, 200);
        const int mx = cx + dx, my = cy + dy;  // the client area's top left now
        Click((mx + 50) * s, (my + 50) * s);
        int kx = 0, ky = 0;
        ASSERT_TRUE(Printed("click", &kx, &ky)) << Errors();
        EXPECT_EQ(kx, 50) << "scale " << s;
        EXPECT_EQ(ky, 50) << "scale " << s;

        // That click put up the green popup at (20,20)-(70,60): the window
        // grows to the box of both, its new part shows the desktop beneath,
        // and the dialog stays where it is.
        const Place grown = at(20, 20, 380 + dx, 260 + dy), green = at(20, 20, 50, 40);
        ASSERT_TRUE(PlacedAt(client, grown)) << "scale " << s;
        ASSERT_TRUE(Within(20, [&] { return server_->Pixel(30 * s, 30 * s) == kGreen; }));
        EXPECT_EQ(server_->Pixel((mx + 15) * s, (my + 15) * s), kRed);
        EXPECT_EQ(NotTheDesktop(grown, {moved, green}), 0) << "scale " << s;
        // Between the two the window is cut away: the desktop there is the
        // one there now, and the pointer there is over the desktop.
        server_->PaintRoot(0x123456, 0, 0, 1, 1, 0x123456);
        EXPECT_TRUE(Within(5, [&] { return server_->Pixel(50 * s, 150 * s) == 0x123456u; }));
        EXPECT_EQ(server_->Pixel((mx + 15) * s, (my + 15) * s), kRed);
        EXPECT_EQ(UnderPointer(50 * s, 150 * s), 0u);
        EXPECT_NE(UnderPointer((mx + 15) * s, (my + 15) * s), 0u);
        PaintDesktop();

        // Closed again, the window is the dialog's again, and the desktop
        // is all there is around it.
        Click(45 * s, 40 * s);
        ASSERT_TRUE(PlacedAt(client, moved)) << "scale " << s;
        EXPECT_EQ(server_->Pixel((mx + 15) * s, (my + 15) * s), kRed);
        EXPECT_TRUE(Within(5, [&] { return NotTheDesktop(at(0, 0, 500, 400), {moved}) == 0; })) << "scale " << s;
        kill(pid, SIGTERM);
        EXPECT_EQ(WaitFor(pid), 0) << Errors();
    }
}

// mirrors' settings, Alt+A, Escape.
TEST_F(UnderAWindowManager, TheAboutBoxOverASettingsDialogShowsTheDesktopBeneathAndGoesAway) {
    pid_t pid = Run(headless_test::FamilyBinDir() + "/mirrors", {"--ini-dir=" + dir_.Path()});
    ASSERT_GT(pid, 0);
    Window client = Client();
    ASSERT_NE(client, 0u) << Errors();
    Place dialog;
    ASSERT_TRUE(Within(20, [&] {
        dialog = PlaceOf(server_->X(), client);
        return dialog.width > 100 && server_->Pixel(dialog.x + dialog.width / 2, dialog.y + 5) != 0xFFFFFFFFu &&
               NotTheDesktop(dialog, {}) > dialog.width * dialog.height / 2;
    })) << Errors();
    // The dialog's left frame, below its caption, as it is drawn.
    const std::vector<uint32_t> frame = server_->Picture(dialog.x, dialog.y + 30, 1, dialog.height - 30);
    EXPECT_EQ(NotTheDesktop(Place{0, 0, kWidth, kHeight}, {dialog}), 0);

    XSetInputFocus(server_->X(), client, RevertToParent, CurrentTime);
    Key(XK_a, XK_Alt_L);
    Place grown;
    ASSERT_TRUE(Within(20, [&] {
        grown = PlaceOf(server_->X(), client);
        return grown.height > dialog.height;
    })) << Errors();
    // The About box reaches past the dialog to the right and below: the
    // window's right and bottom edges are its own; where it begins, the
    // desktop ends.
    ASSERT_TRUE(Inside(grown, dialog.x, dialog.y) &&
                Inside(grown, dialog.x + dialog.width - 1, dialog.y + dialog.height - 1));
    ASSERT_GT(grown.x + grown.width, dialog.x + dialog.width);
    ASSERT_GT(grown.y + grown.height, dialog.y + dialog.height);
    Place about{0, 0, 0, 0};
    ASSERT_TRUE(Within(20, [&] {
        int left = grown.x, top = grown.y;
        const int row = grown.y + grown.height - 2, column = grown.x + grown.width - 2;
        while (left < column && server_->Pixel(left, row) == Desktop(left, row)) ++left;
        while (top < row && server_->Pixel(column, top) == Desktop(column, top)) ++top;
        about = Place{left, top, grown.x + grown.width - left, grown.y + grown.height - top};
        return about.width > 100 && about.height > 100;
    }));
    EXPECT_EQ(NotTheDesktop(grown, {dialog, about}), 0);
    EXPECT_GT(about.x, dialog.x);
    EXPECT_EQ(server_->Picture(dialog.x, dialog.y + 30, 1, dialog.height - 30), frame);

    Key(XK_Escape);
    ASSERT_TRUE(PlacedAt(client, dialog)) << Errors();
    EXPECT_TRUE(Within(5, [&] { return NotTheDesktop(Place{0, 0, kWidth, kHeight}, {dialog}) == 0; }));
    EXPECT_EQ(server_->Picture(dialog.x, dialog.y + 30, 1, dialog.height - 30), frame);
    kill(pid, SIGTERM);
    WaitFor(pid);
}

// The test program's full-screen pattern: a green bar (0,0)-(40,4) and a
// red square (20,20)-(30,30) on black.
TEST_F(UnderAWindowManager, TheAutomaticScaleIsOneUnlessTheDisplayIsDense) {
    struct Case {
        const char* what;
        int dpi;  // 0: the suite's server, about 100 dpi
        int scale;
    };
    for (const Case& c : {Case{"100 dpi", 0, 1}, Case{"200 dpi", 200, 2}}) {
        std::unique_ptr<xvfbtest::Xvfb> dense;
        xvfbtest::Xvfb* server = server_;
        if (c.dpi) {
            dense = std::make_unique<xvfbtest::Xvfb>(kWidth, kHeight, 24, c.dpi);
            ASSERT_TRUE(dense->Ok()) << dense->Error();
            server = dense.get();
        }
        WriteFile(dir_ / "lsan.supp", "leak:libdbus-1.so\n");
        std::map<std::string, std::string> env{{"DISPLAY", server->Name()},
                                               {"SDL_AUDIODRIVER", "none-such"},
                                               {"LSAN_OPTIONS", "suppressions=" + (dir_ / "lsan.supp")}};
        std::string err = dir_ / "err";
        int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        pid_t pid = Start("sdl_pattern", {}, dir_.Path(), -1, e, e, env);
        close(e);
        ASSERT_GT(pid, 0);
        const int s = c.scale;
        EXPECT_TRUE(Within(20, [&] { return server->Pixel(25 * s, 25 * s) == kRed; })) << c.what << Errors();
        EXPECT_EQ(server->Pixel(30 * s, 30 * s), kBlack) << c.what;
        EXPECT_EQ(server->Pixel(20 * s - 1, 25 * s), kBlack) << c.what;
        EXPECT_EQ(server->Pixel(40 * s - 1, 0), kGreen) << c.what;
        kill(pid, SIGTERM);
        EXPECT_EQ(WaitFor(pid), 0) << c.what << Errors();

        // A recording keeps the display's size, whatever its density.
        headless_test::Result r =
            headless_test::Launch(dir_, "sdl_pattern", {"--for=500", "--record=" + (dir_ / "clip.gif")}, env);
        EXPECT_EQ(r.status, 0) << c.what << r.err;
        int error = 0;
        GifFileType* gif = DGifOpenFileName((dir_ / "clip.gif").c_str(), &error);
        ASSERT_NE(gif, nullptr) << GifErrorString(error);
        EXPECT_EQ(gif->SWidth, kWidth) << c.what;
        EXPECT_EQ(gif->SHeight, kHeight) << c.what;
        DGifCloseFile(gif, &error);
    }
}

TEST_F(UnderAWindowManager, ASnapshotAfterTheKeyThatEndedTheRunPicturesTheSaversFrame) {
    std::string shot = dir_ / "shot.png";
    pid_t pid = Run("sdl_pattern", {"--snapshot=" + shot});
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(Within(20, [&] { return server_->Pixel(25, 25) == kRed; })) << Errors();
    Key(XK_space);
    EXPECT_EQ(WaitFor(pid), 0) << Errors();
    EXPECT_NE(ReadFile(dir_ / "out").find("destroyed"), std::string::npos);
    platform::gdi::Surface picture;
    std::string error;
    ASSERT_TRUE(platform::ReadPng(shot, &picture, &error)) << error;
    ASSERT_EQ(picture.width, kWidth);
    ASSERT_EQ(picture.height, kHeight);
    // The pattern as it was shown, not the desktop it gave back.
    EXPECT_EQ(picture.Row(0)[0], kGreen);
    EXPECT_EQ(picture.Row(25)[25], kRed);
    EXPECT_EQ(picture.Row(500)[900], kBlack);
    EXPECT_EQ(picture.Row(kHeight - 1)[kWidth - 1], kBlack);
}

}  // namespace
