// dialog_fixture.h - a test host and USER started for each test, and the
// input helpers the dialog tests drive dialogs with.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

#include "dialogs/template_builder.h"
#include "gdi/host_screen.h"
#include "host/headless/test_host.h"
#include "kernel/api.h"
#include "user/dialogs/dialog_manager.h"
#include "user/user_internal.h"

namespace testsupport {

class DialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::ResetHandles();
        platform::HostConfig config;
        config.width = 640;
        config.height = 480;
        auto host = std::make_unique<platform::TestHost>(config, 60000);
        host_ = host.get();
        platform::SetHost(std::move(host));
        platform::user::Startup();
    }
    void TearDown() override {
        platform::user::Shutdown();
        platform::SetHost(nullptr);
        platform::ResetFaults();
    }

    // Input is queued on the test host's clock, 10 ms apart.
    void At(const platform::InputEvent& event) {
        next_ += 10;
        host_->Queue(host_->Now() + next_, event);
    }
    void KeyDown(int vk, bool alt = false) {
        platform::InputEvent e;
        e.type = platform::InputEvent::Type::KeyDown;
        e.virtualKey = vk;
        e.alt = alt;
        At(e);
    }
    void KeyUp(int vk, bool alt = false) {
        platform::InputEvent e;
        e.type = platform::InputEvent::Type::KeyUp;
        e.virtualKey = vk;
        e.alt = alt;
        At(e);
    }
    void Key(int vk, bool alt = false) {
        KeyDown(vk, alt);
        KeyUp(vk, alt);
    }
    void ShiftKey(int vk) {
        KeyDown(VK_SHIFT);
        Key(vk);
        KeyUp(VK_SHIFT);
    }
    void Char(int c) {
        platform::InputEvent e;
        e.type = platform::InputEvent::Type::Char;
        e.character = c;
        At(e);
    }
    void Type(const char* text) {
        for (const char* p = text; *p; ++p) Char(static_cast<unsigned char>(*p));
    }
    // The pointer to x, y, then its left button pressed or let go there.
    void Pointer(int x, int y, std::initializer_list<platform::InputEvent::Type> buttons) {
        platform::InputEvent e;
        e.type = platform::InputEvent::Type::MouseMove;
        e.x = x;
        e.y = y;
        At(e);
        for (platform::InputEvent::Type button : buttons) {
            e.type = button;
            At(e);
        }
    }
    void Press(int x, int y) { Pointer(x, y, {platform::InputEvent::Type::ButtonDown}); }
    void Release(int x, int y) { Pointer(x, y, {platform::InputEvent::Type::ButtonUp}); }
    void Click(int x, int y) {
        Pointer(x, y, {platform::InputEvent::Type::ButtonDown, platform::InputEvent::Type::ButtonUp});
    }
    // Clicks the middle of a control.
    void ClickControl(HWND control) {
        RECT r;
        GetWindowRect(control, &r);
        Click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }

    // A modeless dialog made from a template and shown, or 0.
    HWND ShowDialog(const std::vector<uint8_t>& bytes, DLGPROC proc) {
        auto parsed = platform::dialogs::ParseDialogTemplate(bytes.data(), bytes.size());
        if (!parsed.has_value()) return 0;
        HWND dialog = platform::dialogs::CreateDialogFrom(*parsed, 0, 0, proc, 0, {});
        if (dialog == 0) return 0;
        ShowWindow(dialog, SW_SHOW);
        UpdateWindow(dialog);
        return dialog;
    }

    // Runs a modeless dialog's loop until the queued input has been
    // handled (a timer a little after the last input ends it).
    void Pump(HWND dialog) {
        const UINT id = SetTimer(0, 0, next_ + 50, nullptr);
        next_ = 0;
        MSG msg;
        while (GetMessage(&msg, 0, 0, 0)) {
            if (msg.message == WM_TIMER && msg.hwnd == 0 && msg.wParam == id) break;
            if (dialog == 0 || !IsDialogMessage(dialog, &msg)) {
                TranslateMessage(&msg);
                DispatchMessage(&msg);
            }
        }
        KillTimer(0, id);
    }

    platform::TestHost* host_ = nullptr;
    uint32_t next_ = 0;
};

// A dialog procedure that forwards to a std::function set by the test.
inline std::function<BOOL(HWND, UINT, WPARAM, LPARAM)>& Handler() {
    static std::function<BOOL(HWND, UINT, WPARAM, LPARAM)> handler;
    return handler;
}
inline BOOL HandlerProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
    return Handler() ? Handler()(dialog, msg, wParam, lParam) : FALSE;
}

// The usual dialog procedure of the tests: IDOK and IDCANCEL end the
// dialog with their id.
inline BOOL EndingProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (Handler() && Handler()(dialog, msg, wParam, lParam)) return TRUE;
    if (msg == WM_INITDIALOG) return TRUE;
    if (msg == WM_COMMAND && (wParam == IDOK || wParam == IDCANCEL)) {
        EndDialog(dialog, wParam);
        return TRUE;
    }
    return FALSE;
}

}  // namespace testsupport
