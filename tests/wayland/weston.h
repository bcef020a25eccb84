// weston.h - a private Wayland compositor for the tests of the SDL host on
// Wayland.
//
// Starts weston with a runtime directory of its own, so tests never meet a
// running desktop or each other, and gives the socket's full path for
// WAYLAND_DISPLAY. Two ways: the headless backend (no output to look at and
// no seat: no keyboard or pointer), or the X11 backend on a private Xvfb
// (a seat, and its output is an X window whose pixels can be read).
#pragma once

#include <memory>
#include <string>

#include "headless/subprocess.h"
#include "xvfb/xvfb.h"

namespace waylandtest {

class Weston {
public:
    enum class Backend { Headless, OnXvfb };
    // `outputs` outputs (the X11 backend only; the headless one has one) of
    // width x height each, side by side from the left: the X11 backend's
    // windows for them are placed so on an X screen wide enough for all.
    Weston(Backend backend, int width, int height, int outputs = 1);
    ~Weston();
    Weston(const Weston&) = delete;
    Weston& operator=(const Weston&) = delete;

    bool Ok() const { return ok_; }
    const std::string& Error() const { return error_; }
    // The socket's path, for WAYLAND_DISPLAY.
    const std::string& Socket() const { return socket_; }
    // The X server under the X11 backend (null for the headless one).
    xvfbtest::Xvfb* X() const { return xvfb_.get(); }

private:
    // Moves the X11 backend's window of each output to its place.
    bool PlaceOutputs(int width, int outputs);

    headless_test::TempDir runtime_;
    std::unique_ptr<xvfbtest::Xvfb> xvfb_;
    int pid_ = -1;
    bool ok_ = false;
    std::string socket_;
    std::string error_;
};

}  // namespace waylandtest
