// window_manager.h - a real window manager (Debian's openbox) on a test
// server, for the tests of how a display host's windows behave under one:
// its frames, its placing, its moves.
#pragma once

#include <X11/Xlib.h>

#include <string>
#include <vector>

#include "xvfb/xvfb.h"

namespace xvfbtest {

class WindowManager {
public:
    // Starts openbox on the server (with a home of its own, so that no
    // user's configuration or session is read) and waits until it manages
    // the screen. On failure Ok() is false and Error() says why.
    explicit WindowManager(const Xvfb& server);
    ~WindowManager();
    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;

    bool Ok() const { return error_.empty(); }
    const std::string& Error() const { return error_; }

    // The client windows it manages (_NET_CLIENT_LIST), oldest first.
    std::vector<Window> Clients() const;
    // The widths of the frame it puts around a client, left, right, top
    // and bottom (_NET_FRAME_EXTENTS); empty when it set none.
    std::vector<long> FrameExtents(Window client) const;

private:
    Display* display_;
    int pid_ = -1;
    std::string home_;
    std::string error_;
};

// Where a window is on the root, and its size.
struct Place {
    int x = 0, y = 0, width = 0, height = 0;
    friend bool operator==(const Place&, const Place&) = default;
};
Place PlaceOf(Display* display, Window window);

}  // namespace xvfbtest
