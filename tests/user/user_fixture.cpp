// user_fixture.cpp - the fixture of USER's tests.
#include "user_fixture.h"

#include "gdi/host_screen.h"
#include "user/user_internal.h"
#include "user/user_state.h"

namespace usertest {

std::vector<std::string> g_log;
std::function<std::optional<LRESULT>(HWND, UINT, WPARAM, LPARAM)> g_handler;

// The line is logged before g_handler or DefWindowProc runs, so a message the handler answers
// itself is still counted, and messages sent while handling it come later in g_log.
LRESULT CALLBACK RecordingProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    std::string name = platform::user::MessageName(msg);
    switch (msg) {
        case WM_ACTIVATE:
        case WM_NCACTIVATE:
        case WM_ACTIVATEAPP:
        case WM_SHOWWINDOW:
        case WM_KEYDOWN:
        case WM_KEYUP:
        case WM_SYSKEYDOWN:
        case WM_CHAR:
        case WM_MOUSEMOVE:
        case WM_LBUTTONDOWN:
        case WM_TIMER: name += "(" + std::to_string(wParam) + "," + std::to_string(lParam) + ")"; break;
        default: break;
    }
    g_log.push_back(platform::TraceName(hwnd) + " " + name);
    if (g_handler)
        if (auto r = g_handler(hwnd, msg, wParam, lParam)) return *r;
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

void UserTest::SetUp() {
    platform::ResetHandles();
    platform::ResetFaults();
    g_log.clear();
    g_handler = nullptr;
    platform::HostConfig config;
    config.width = width_;
    config.height = height_;
    config.depth = depth_;
    config.clockStart = clockStart_;
    auto host = std::make_unique<RecordingHost>(config, 60000);
    // The raw pointer is taken before the move leaves host empty; host_ only borrows the object
    // handed to SetHost.
    host_ = host.get();
    platform::SetHost(std::move(host));
    platform::user::Startup();
}

void UserTest::TearDown() {
    // Cleared before Shutdown, so that a window message sent during it cannot run a handler that
    // refers to locals of the finished test.
    g_handler = nullptr;
    platform::user::Shutdown();
    platform::SetHost(nullptr);
    platform::ResetFaults();
    platform::ResetHandles();
}

void UserTest::RegisterRecordingClass(HBRUSH brush, UINT style, HCURSOR cursor) {
    WNDCLASS wc{};
    wc.style = style;
    wc.lpfnWndProc = RecordingProc;
    wc.hbrBackground = brush;
    wc.hCursor = cursor;
    wc.cbWndExtra = 8;
    wc.lpszClassName = "Rec";
    // A failed ASSERT returns from this function only, leaving registered_ false; the calling test
    // goes on.
    ASSERT_NE(RegisterClass(&wc), 0);
    registered_ = true;
}

HWND UserTest::MakePopup(int x, int y, int w, int h, DWORD exStyle, DWORD style, HWND owner) {
    // A test that wants its own brush, style or cursor registers first, and this default is then
    // skipped.
    if (!registered_) RegisterRecordingClass();
    return CreateWindowEx(exStyle, "Rec", "", style, x, y, w, h, owner, 0, 0, nullptr);
}

int UserTest::Count(const std::string& name) const {
    int n = 0;
    for (const auto& line : g_log) {
        auto space = line.find(' ');
        std::string m = line.substr(space + 1);
        // The "(" keeps longer names apart: "WM_ACTIVATE" matches "WM_ACTIVATE(1,0)" but not
        // "WM_ACTIVATEAPP(1,0)".
        if (m == name || m.rfind(name + "(", 0) == 0) ++n;
    }
    return n;
}

void UserTest::Pump() {
    MSG m;
    // The limit of 1000 messages ends the loop even if handling them keeps producing more. A
    // WM_QUIT has already been removed when it stops the loop.
    for (int guard = 0; guard < 1000 && PeekMessage(&m, 0, 0, 0, PM_REMOVE); ++guard) {
        if (m.message == WM_QUIT) break;
        TranslateMessage(&m);
        DispatchMessage(&m);
    }
}

// Cuts each line at its first "(" and keeps the window's name in front, in the order logged.
std::vector<std::string> UserTest::Names() const {
    std::vector<std::string> out;
    for (const auto& line : g_log) {
        auto paren = line.find('(');
        out.push_back(paren == std::string::npos ? line : line.substr(0, paren));
    }
    return out;
}

}  // namespace usertest
