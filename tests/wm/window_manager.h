// window_manager.h - a real window manager (Debian's openbox) on the
// tests' X server, and what the tests ask of it: the managed windows in
// their stacking order, which of them has the focus, where a window is on
// the screen, and input through XTest that the manager sees first, as a
// user's (its Alt+F4, its click to focus and raise).
#pragma once

#include <X11/Xlib.h>

#include <string>
#include <vector>

#include "support/test_support.h"

namespace wmtest {

class WindowManager {
public:
    // Starts openbox on the display with a configuration of the tests' own
    // (click to focus and raise, Alt+F4 closes), and waits until it manages
    // the screen. On failure Ok() is false and Error() says why.
    WindowManager(Display* display, const std::string& displayName);
    ~WindowManager();
    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;

    bool Ok() const { return error_.empty(); }
    const std::string& Error() const { return error_; }

    // The managed client windows, bottom first (_NET_CLIENT_LIST_STACKING).
    std::vector<Window> Stacking();
    // The first managed window whose WM_CLASS name is `program`, or 0.
    Window Find(const std::string& program);
    // Waits up to `ms` for it.
    Window WaitFor(const std::string& program, int ms = 10000);
    // Where the client window lies on the screen (root coordinates).
    XRectangle Place(Window window);
    // The window that has the keyboard focus, as the client window the
    // manager manages (_NET_ACTIVE_WINDOW).
    Window Active();

    // Input as a user's: the manager sees it first.
    bool HaveInput() const { return fakeKey_ && fakeButton_ && fakeMotion_; }
    void Click(int x, int y);
    // A key by its keysym, with Alt held when `alt`.
    void Key(unsigned long keysym, bool alt = false);

private:
    std::vector<Window> Property(Window window, const char* name);

    Display* display_;
    int pid_ = -1;
    std::string error_;
    test_support::TempDir dir_;
    using FakeKey = int (*)(Display*, unsigned int, int, unsigned long);
    using FakeButton = int (*)(Display*, unsigned int, int, unsigned long);
    using FakeMotion = int (*)(Display*, int, int, int, unsigned long);
    FakeKey fakeKey_ = nullptr;
    FakeButton fakeButton_ = nullptr;
    FakeMotion fakeMotion_ = nullptr;
};

}  // namespace wmtest
