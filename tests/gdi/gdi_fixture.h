// gdi_fixture.h - a small screen for GDI tests and a way to read pixels back
// as pictures of characters, so expected results read like drawings.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "gdi/gdi_internal.h"
#include "gdi/host_screen.h"
#include "host/headless/test_host.h"
#include "kernel/api.h"

namespace gditest {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kGreen = RGB(0, 255, 0);

class GdiTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::ResetHandles();
        platform::ResetFaults();
    }
    void TearDown() override {
        platform::ResetFaults();
        platform::ResetHandles();
        platform::SetHost(nullptr);
    }

    // A screen of w x h pixels, all white, and a DC on all of it.
    HDC MakeScreen(int w, int h, int depth = 24) {
        platform::HostConfig config;
        config.width = w;
        config.height = h;
        config.depth = depth;
        platform::SetHost(std::make_unique<platform::TestHost>(config));
        auto& s = platform::gdi::Screen();
        std::fill(s.pixels.begin(), s.pixels.end(), 0xFFFFFFu);
        s.ClearDirty();
        return platform::gdi::CreateWindowDC(0, {0, 0}, platform::gdi::Region(RECT{0, 0, w, h}));
    }

    // The surface as rows of characters: '.' white, '#' black, 'r' red,
    // 'g' green, 'b' blue, '?' anything else.
    static std::vector<std::string> Picture(const platform::gdi::Surface& s) {
        std::vector<std::string> rows;
        for (int y = 0; y < s.height; ++y) {
            std::string row;
            for (int x = 0; x < s.width; ++x) row += Letter(s.Row(y)[x]);
            rows.push_back(row);
        }
        return rows;
    }
    static std::vector<std::string> ScreenPicture() { return Picture(platform::gdi::Screen()); }

    static char Letter(uint32_t p) {
        switch (p) {
            case 0xFFFFFFu: return '.';
            case 0x000000u: return '#';
            case 0xFF0000u: return 'r';
            case 0x00FF00u: return 'g';
            case 0x0000FFu: return 'b';
            default: return '?';
        }
    }

    static uint32_t Pixel(int x, int y) { return platform::gdi::Screen().Row(y)[x]; }
};

}  // namespace gditest
