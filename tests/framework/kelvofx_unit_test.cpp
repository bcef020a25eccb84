// kelvofx_unit_test.cpp - BLACKOUT's pixels and MY_PRINT without an owner,
// in-process on the platform's test host: a tiny white window, a
// transition over part of it, and every pixel checked.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "gdi/host_screen.h"
#include "host/headless/test_host.h"
#include "kelvofx.h"
#include "kernel/api.h"
#include "kernel/kernel_internal.h"
#include "user/user_internal.h"

namespace {

constexpr int kWidth = 24, kHeight = 10;

class Kelvofx : public ::testing::Test {
protected:
    void SetUp() override {
        platform::ResetHandles();
        platform::HostConfig config;
        config.width = kWidth;
        config.height = kHeight;
        platform::SetHost(std::make_unique<platform::TestHost>(config));
        platform::kernel::ResetModulesForTests();
        platform::kernel::StartModules();
        platform::user::Startup();
        WNDCLASS wc = {};
        wc.lpfnWndProc = DefWindowProc;
        wc.hInstance = platform::kernel::ProgramInstance();
        wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
        wc.lpszClassName = "KelvofxTest";
        RegisterClass(&wc);
        window_ = CreateWindowEx(0, "KelvofxTest", "", WS_POPUP | WS_VISIBLE, 0, 0, kWidth, kHeight, 0, 0, wc.hInstance,
                                 nullptr);
        ASSERT_NE(window_, 0);
        HDC hdc = GetDC(window_);
        PatBlt(hdc, 0, 0, kWidth, kHeight, WHITENESS);
        ReleaseDC(window_, hdc);
    }
    void TearDown() override {
        if (window_) DestroyWindow(window_);
        platform::user::Shutdown();
        platform::kernel::StopModules();
        platform::SetHost(nullptr);
    }
    // The window as text: '#' black, '.' white, '?' anything else.
    std::string Picture() {
        HDC hdc = GetDC(window_);
        std::string rows;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                COLORREF c = GetPixel(hdc, x, y);
                rows += c == RGB(0, 0, 0) ? '#' : c == RGB(255, 255, 255) ? '.' : '?';
            }
            rows += '\n';
        }
        ReleaseDC(window_, hdc);
        return rows;
    }
    HWND window_ = 0;
};

// The area (0, 0, 20, 6) black, the rest of the window untouched.
const char kAreaBlack[] =
    "####################....\n"
    "####################....\n"
    "####################....\n"
    "####################....\n"
    "####################....\n"
    "####################....\n"
    "........................\n"
    "........................\n"
    "........................\n"
    "........................\n";

}  // namespace

// Wipe down paints 32-pixel bands, taller here than the 6-row area.
const char kColumnsBlack[] =
    "####################....\n"
    "####################....\n"
    "####################....\n"
    "####################....\n"
    "####################....\n"
    "####################....\n"
    "####################....\n"
    "####################....\n"
    "####################....\n"
    "####################....\n";

TEST_F(Kelvofx, TransitionsBlackenTheArea) {
    struct Case {
        int type;
        const char* picture;
    } cases[] = {{1, kAreaBlack}, {2, kColumnsBlack}, {3, kAreaBlack}, {0, kAreaBlack}, {9, kAreaBlack}};
    for (const Case& c : cases) {
        HDC hdc = GetDC(window_);
        PatBlt(hdc, 0, 0, kWidth, kHeight, WHITENESS);
        ReleaseDC(window_, hdc);
        BLACKOUT(static_cast<ScreenClearType>(c.type), window_, 20, 6);
        EXPECT_EQ(Picture(), c.picture) << "type " << c.type;
    }
}

TEST_F(Kelvofx, OpenOutStopsOneShortOfTheLeftAndRightEdges) {
    // Frames from (10, 3, 10, 3) out, the last from (1, -6) to (19, 12):
    // the loop ends when the next frame would reach the left edge, so
    // columns 0 and 19 are never drawn, while the frames' sides run past
    // the area's bottom into the rows below it.
    BLACKOUT(4, window_, 20, 6);
    EXPECT_EQ(Picture(),
              ".##################.....\n"
              ".##################.....\n"
              ".##################.....\n"
              ".##################.....\n"
              ".##################.....\n"
              ".##################.....\n"
              ".##################.....\n"
              ".##################.....\n"
              ".##################.....\n"
              ".##################.....\n");
}

TEST_F(Kelvofx, MyPrintWithoutOwnerShowsNothing) {
    std::string path = ::testing::TempDir() + "kelvofx-unit-trace.txt";
    ASSERT_TRUE(platform::trace::Open(path, false));
    MY_PRINT(0, "not shown");
    platform::trace::Close();
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str().find("MessageBox("), std::string::npos) << text.str();
    std::remove(path.c_str());
}
