// sdl_events.h - SDL's events as the platform's input.
//
// Keys become virtual-key codes and the few characters no key press makes
// become Char events (keymap.h); pointer moves and the left, right and
// middle buttons come with their position on the platform's screen (the
// window position divided by the scale, from the shown part's top left).
// The motion SDL reports for a warp of the pointer is dropped, as
// SetCursorPos queues no WM_MOUSEMOVE.
#pragma once

#include <SDL.h>

#include <optional>

#include "host/sdl/layout.h"

namespace platform::sdlhost {

class EventReader {
public:
    enum class Result {
        Nothing,  // nothing for the program
        Input,    // input was pushed (PushInput)
        Redraw,   // the window must be drawn again whole (exposed, resized)
        Quit,     // SDL's quit event: the window was closed
    };

    // Turns one SDL event into platform input, positions through `view`.
    Result Handle(const SDL_Event& event, const View& view);

    // The pointer was warped to this window position.
    void Warped(POINT to) { warpedTo_ = to; }

private:
    std::optional<POINT> warpedTo_;
};

// Waiting for the display's events, reading them once per wake.
//
// SDL_PollEvent pumps the display at every call, and SDL_WaitEventTimeout
// pumps on entry and again before it blocks: on X11 each pump asks the
// connection several times whether anything came, so a wake that finds one
// event or none read the socket a dozen times to find nothing. On X11 the
// pump waits on the connection itself (after sending what Xlib holds, and
// not at all while Xlib has events queued already), pumps SDL once when
// something came and hands out what that pump queued; a wake by the clock
// alone reads nothing (but for SDL's timed work, every kTimedWorkMs). Other
// video drivers wait in SDL, once, and the queue is emptied without
// pumping again.
class EventPump {
public:
    // Finds the window's X connection, if it has one.
    explicit EventPump(SDL_Window* window);

    // Waits until the display has events or `timeoutMs` has passed (less
    // than 0: no limit), then reads them into SDL's queue with one pump.
    void Wait(int timeoutMs);
    // The next event the last Wait read; false when there are no more.
    // Never reads the display.
    bool Next(SDL_Event* event);

private:
    void* display_ = nullptr;  // the X connection (Display*), or null
    int fd_ = -1;
    bool peeked_ = false;  // the event SDL's wait returned, kept for Next
    SDL_Event first_{};
    Uint32 lastPump_ = 0;
    // A wake by the clock pumps when the last pump is this old.
    static constexpr Uint32 kTimedWorkMs = 250;
};

}  // namespace platform::sdlhost
