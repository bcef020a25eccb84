// saver_bench.h - runs one saver's own window procedure in-process on the
// platform's test host, so that a benchmark can time its ticks alone.
//
// The saver's code, its resources and the framework are linked into the
// benchmark program as into the saver itself. A session builds the screen
// at the size asked for, creates the saver window the way run mode does,
// and hands each timer tick straight to SCREENSAVERPROC; the message loop,
// the host's presenting and the clock are left out on purpose.
#pragma once

#include <windows.h>

#include <memory>

#include "gdi/host_screen.h"
#include "gdi/surface.h"
#include "host/headless/test_host.h"
#include "kernel/api.h"
#include "kernel/kernel_internal.h"
#include "scrnsave.h"
#include "user/user_internal.h"

namespace saver_bench {

class Session {
public:
    Session(int width, int height, int depth = 24) {
        platform::ResetHandles();
        platform::HostConfig config;
        config.width = width;
        config.height = height;
        config.depth = depth;
        platform::SetHost(std::make_unique<platform::TestHost>(config, 0xFFFFFFF0u));
        platform::kernel::ResetModulesForTests();
        platform::kernel::StartModules();
        platform::user::Startup();
        SaverInstance = platform::kernel::ProgramInstance();
        WNDCLASS wc = {};
        wc.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS | CS_SAVEBITS;
        wc.lpfnWndProc = SCREENSAVERPROC;
        wc.hInstance = SaverInstance;
        wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
        wc.lpszClassName = "WindowsScreenSaverClass";
        RegisterClass(&wc);
        window_ = CreateWindowEx(WS_EX_TOPMOST, "WindowsScreenSaverClass", "", WS_POPUP | WS_VISIBLE, 0, 0, width,
                                 height, 0, 0, SaverInstance, nullptr);
        SaverWindow = window_;
    }
    ~Session() {
        if (window_) DestroyWindow(window_);
        platform::user::Shutdown();
        platform::kernel::StopModules();
        platform::SetHost(nullptr);
    }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    bool Ok() const { return window_ != 0; }
    // One tick, as WM_TIMER of timer 200 brings it, after the host has
    // presented (taken what the screen recorded) the tick before.
    void Tick() {
        platform::gdi::Screen().ClearDirty();
        SCREENSAVERPROC(window_, WM_TIMER, 200, 0);
    }
    // A key the saver handles itself (Shift in the kaleidoscope).
    void Key(WPARAM key) { SCREENSAVERPROC(window_, WM_KEYDOWN, key, 0); }

private:
    HWND window_ = 0;
};

}  // namespace saver_bench
