// window_manager.h - a real window manager (Debian's openbox) on a test
// server, and what the tests of how the programs' windows behave under one
// ask of it: the windows it manages and their stacking, which of them has
// the focus, the frames it puts around them, where a window is, and input
// through XTest that the manager sees first, as a user's (its click to
// focus and raise, its Alt+F4, the drags it carries out).
//
// The windows asked about are the programs', which may go at any moment:
// each query of one is made under an X error trap, and a window gone is no
// window (an empty list, 0, an empty Place), never Xlib's end of the test.
#pragma once

#include <X11/Xlib.h>

#include <string>
#include <vector>

#include "support/test_support.h"
#include "xvfb/xvfb.h"

namespace xvfbtest {

// Where a window is on the root, and its size.
struct Place {
    int x = 0, y = 0, width = 0, height = 0;
    friend bool operator==(const Place&, const Place&) = default;
};
// All 0 when the window is gone.
Place PlaceOf(Display* display, Window window);

class WindowManager {
public:
    // Starts openbox on the server with a home and a configuration of the
    // tests' own (click to focus and raise, Alt+F4 closes; no user's
    // configuration or session is read), and waits until it manages the
    // screen. On failure Ok() is false and Error() says why.
    explicit WindowManager(const Xvfb& server);
    ~WindowManager();
    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;

    bool Ok() const { return error_.empty(); }
    const std::string& Error() const { return error_; }

    // The client windows it manages, oldest first (_NET_CLIENT_LIST).
    std::vector<Window> Clients() const;
    // The same, bottom first (_NET_CLIENT_LIST_STACKING).
    std::vector<Window> Stacking() const;
    // The first managed window whose WM_CLASS name is `program`, or 0.
    Window Find(const std::string& program) const;
    // Waits up to `ms` for it to be there and mapped.
    Window WaitFor(const std::string& program, int ms = 10000) const;
    // The client window with the keyboard focus (_NET_ACTIVE_WINDOW), or 0.
    Window Active() const;
    // The widths of the frame it puts around a client, left, right, top
    // and bottom (_NET_FRAME_EXTENTS); empty when it set none.
    std::vector<long> FrameExtents(Window client) const;

    // Input as a user's, through XTest; none where libXtst is missing.
    bool HaveInput() const { return fakeKey_ && fakeButton_ && fakeMotion_; }
    // The pointer to (x, y).
    void Move(int x, int y);
    // The left button down and up where the pointer is, for a drag.
    void Press();
    void Release();
    void Click(int x, int y);
    // A key by its keysym, with `with` (a modifier's keysym) held.
    void Key(KeySym key, KeySym with = NoSymbol);

private:
    Display* display_;
    int pid_ = -1;
    test_support::TempDir home_{"kelvo-wm"};
    std::string error_;
    using FakeKey = int (*)(Display*, unsigned int, int, unsigned long);
    using FakeButton = int (*)(Display*, unsigned int, int, unsigned long);
    using FakeMotion = int (*)(Display*, int, int, int, unsigned long);
    FakeKey fakeKey_ = nullptr;
    FakeButton fakeButton_ = nullptr;
    FakeMotion fakeMotion_ = nullptr;
};

}  // namespace xvfbtest
