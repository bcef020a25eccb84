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

}  // namespace platform::sdlhost
