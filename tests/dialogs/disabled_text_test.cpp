// disabled_text_test.cpp - a disabled control's text looks disabled at every
// depth: grey where there is grey, and on a 1-bit screen, where the grey
// text colour is black, the classic 50% pattern (every other pixel, in a
// checkerboard of the screen).
#include <gtest/gtest.h>
#include <windows.h>

#include <memory>

#include "gdi/host_screen.h"
#include "gdi/surface.h"
#include "host/headless/test_host.h"
#include "kernel/api.h"
#include "user/user_internal.h"

namespace {

struct Ink {
    int pixels = 0;      // pixels that differ from the control's ground
    int offPattern = 0;  // of them, those on the pattern's gaps ((x + y) odd)
};

// The pixels of `area` (screen coordinates) that are not its ground (the
// colour of its top-left pixel).
Ink InkIn(const RECT& area) {
    const platform::gdi::Surface& screen = platform::gdi::Screen();
    const uint32_t ground = screen.Row(area.top)[area.left];
    Ink ink;
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x)
            if (screen.Row(y)[x] != ground) {
                ++ink.pixels;
                ink.offPattern += (x + y) & 1;
            }
    return ink;
}

class DisabledText : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        platform::ResetHandles();
        platform::HostConfig config;
        config.depth = GetParam();
        platform::SetHost(std::make_unique<platform::TestHost>(config, 60000));
        platform::user::Startup();
    }
    void TearDown() override {
        platform::user::Shutdown();
        platform::SetHost(nullptr);
        platform::ResetFaults();
    }
};

TEST_P(DisabledText, IsGreyedAndNeverLooksEnabled) {
    const bool oneBit = GetParam() == 1;
    HWND parent = CreateWindow("STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, 0, 0, 0, nullptr);
    ASSERT_NE(parent, static_cast<HWND>(0));
    struct Case {
        const char* what;
        const char* cls;
        DWORD style;
        RECT inner;  // where only its text is, in its client area
    };
    const Case cases[] = {
        {"push button", "BUTTON", BS_PUSHBUTTON, {5, 5, 115, 23}},
        {"check box", "BUTTON", BS_AUTOCHECKBOX, {16, 0, 120, 28}},
        {"radio button", "BUTTON", BS_AUTORADIOBUTTON, {16, 0, 120, 28}},
        {"static text", "STATIC", SS_LEFT, {0, 0, 120, 28}},
    };
    int y = 10;
    for (const Case& c : cases) {
        Ink seen[2];
        for (int disabled = 0; disabled < 2; ++disabled, y += 34) {
            DWORD style = WS_CHILD | WS_VISIBLE | c.style | (disabled ? WS_DISABLED : 0);
            HWND control = CreateWindow(c.cls, "Wide Margins", style, 10, y, 120, 28, parent, 0, 0, nullptr);
            ASSERT_NE(control, static_cast<HWND>(0)) << c.what;
            UpdateWindow(control);
            RECT inner = c.inner;
            OffsetRect(&inner, 10, y);
            seen[disabled] = InkIn(inner);
        }
        const Ink& enabled = seen[0];
        const Ink& greyed = seen[1];
        ASSERT_GT(enabled.pixels, 40) << c.what;
        EXPECT_GT(enabled.offPattern, 10) << c.what;
        if (oneBit) {
            // Only the pattern's half of the glyphs' pixels is left.
            EXPECT_EQ(greyed.offPattern, 0) << c.what;
            EXPECT_GT(greyed.pixels, enabled.pixels / 3) << c.what;
            EXPECT_LT(greyed.pixels, enabled.pixels * 2 / 3) << c.what;
        } else {
            // The same glyphs, in grey.
            EXPECT_EQ(greyed.pixels, enabled.pixels) << c.what;
        }
    }
    DestroyWindow(parent);
}

INSTANTIATE_TEST_SUITE_P(Depths, DisabledText, ::testing::Values(1, 4, 8, 24),
                         [](const auto& info) { return "Depth" + std::to_string(info.param); });

}  // namespace
