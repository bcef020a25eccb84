// user_fixture.h - a small screen on the test host with USER started, and a
// window procedure that records the messages it gets.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "host/headless/test_host.h"
#include "kernel/api.h"

namespace usertest {

// The test host, counting what USER asks of a host beyond the test host.
class RecordingHost : public platform::TestHost {
public:
    using TestHost::TestHost;
    void Beep(UINT) override { ++beeps; }
    void ShowPointer(bool visible) override { pointerVisible = visible; }
    void WarpPointer(int x, int y) override { warps.push_back({x, y}); }
    int beeps = 0;
    bool pointerVisible = true;
    std::vector<POINT> warps;
};

// Every message the recording procedure gets, as "WM_NAME" or
// "WM_NAME(wParam,lParam)" for the messages whose values a test checks.
extern std::vector<std::string> g_log;
// What the recording procedure does before DefWindowProc; a non-empty
// result is returned instead of DefWindowProc's.
extern std::function<std::optional<LRESULT>(HWND, UINT, WPARAM, LPARAM)> g_handler;
LRESULT CALLBACK RecordingProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

class UserTest : public ::testing::Test {
protected:
    explicit UserTest(int width = 64, int height = 48, int depth = 24)
        : width_(width), height_(height), depth_(depth) {}
    void SetUp() override;
    void TearDown() override;

    // Registers "Rec" (RecordingProc, the given brush) once per test.
    void RegisterRecordingClass(HBRUSH brush = 0, UINT style = 0, HCURSOR cursor = 0);
    HWND MakePopup(int x, int y, int w, int h, DWORD exStyle = 0, DWORD style = WS_POPUP | WS_VISIBLE, HWND owner = 0);
    // Messages of the log with one name (to count them).
    int Count(const std::string& name) const;
    // Retrieves and dispatches everything that waits, without sleeping.
    void Pump();
    std::vector<std::string> Names() const;  // the log without values

    RecordingHost* host_ = nullptr;
    int width_, height_, depth_;
    bool registered_ = false;
    uint32_t clockStart_ = 1000;  // what the host clock starts from
};

}  // namespace usertest
