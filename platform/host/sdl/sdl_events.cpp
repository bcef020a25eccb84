// sdl_events.cpp - SDL's events as the platform's input (see sdl_events.h).
#include "host/sdl/sdl_events.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <poll.h>

#include <cerrno>

#include "host/sdl/keymap.h"
#include "host/common/x11_flush.h"
#include "user/host_windows.h"

namespace platform::sdlhost {
namespace {

// Waits for SDL's events and turns them into InputEvents for PushInput. The caller runs
// EventPump::Wait, takes events from Next until it returns false, and passes them to
// EventReader::Handle with the current View. Handle's result says whether input was pushed, the
// window needs drawing or the host should quit.
int ButtonOf(Uint8 sdlButton) {
    switch (sdlButton) {
        case SDL_BUTTON_LEFT: return 0;
        case SDL_BUTTON_RIGHT: return 1;
        case SDL_BUTTON_MIDDLE: return 2;
        default: return -1;
    }
}

void Position(const View& view, int windowX, int windowY, InputEvent* in) {
    POINT p = ScreenPoint(view, windowX, windowY);
    in->x = p.x;
    in->y = p.y;
}

}  // namespace

EventReader::Result EventReader::Handle(const SDL_Event& event, const View& view) {
    InputEvent in;
    switch (event.type) {
        case SDL_QUIT: return Result::Quit;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_EXPOSED || event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
                return Result::Redraw;
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED ||
                event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                // The active caption follows the display's focus.
                in.type = InputEvent::Type::Focus;
                in.focused = event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED;
                PushInput(in);
                return Result::Input;
            }
            return Result::Nothing;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            int vk = VirtualKeyFromSdl(event.key.keysym.sym);
            if (!vk) return Result::Nothing;
            in.type = event.type == SDL_KEYDOWN ? InputEvent::Type::KeyDown : InputEvent::Type::KeyUp;
            in.virtualKey = vk;
            // The modifier state may not yet include the Alt key now going down, so its own press
            // is counted as Alt held. Its release goes by the modifiers alone.
            in.alt = (event.key.keysym.mod & KMOD_ALT) != 0 || (vk == VK_MENU && event.type == SDL_KEYDOWN);
            PushInput(in);
            return Result::Input;
        }
        case SDL_TEXTINPUT: {
            bool any = false;
            // One text event can yield several characters or none; it counts as input only if at
            // least one was pushed.
            for (int code : CharsWithoutKey(event.text.text)) {
                in.type = InputEvent::Type::Char;
                in.character = code;
                PushInput(in);
                any = true;
            }
            return any ? Result::Input : Result::Nothing;
        }
        case SDL_MOUSEMOTION:
            // Compared in window pixels, before scaling, since Warped stores a window position.
            // The match is used up once, and any other motion clears it too, so a later move by
            // the user to the same spot is not swallowed.
            if (warpedTo_ && event.motion.x == warpedTo_->x && event.motion.y == warpedTo_->y) {
                warpedTo_.reset();
                return Result::Nothing;
            }
            warpedTo_.reset();
            in.type = InputEvent::Type::MouseMove;
            Position(view, event.motion.x, event.motion.y, &in);
            PushInput(in);
            return Result::Input;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            in.button = ButtonOf(event.button.button);
            // Buttons other than left, right and middle come back as -1 and are dropped before
            // anything is pushed.
            if (in.button < 0) return Result::Nothing;
            in.type = event.type == SDL_MOUSEBUTTONDOWN ? InputEvent::Type::ButtonDown : InputEvent::Type::ButtonUp;
            Position(view, event.button.x, event.button.y, &in);
            PushInput(in);
            return Result::Input;
        default: return Result::Nothing;
    }
}

EventPump::EventPump(SDL_Window* window) {
    SDL_SysWMinfo info;
    // SDL reads this version to know the struct's layout, so it must be set before the query.
    SDL_VERSION(&info.version);
    if (window && SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11 && info.info.x11.display) {
        display_ = info.info.x11.display;
        fd_ = ConnectionNumber(info.info.x11.display);
    }
}

void EventPump::Wait(int timeoutMs) {
    // Forgets an event that Next has not yet handed out, so the caller must empty the queue before
    // it waits again.
    peeked_ = false;
    if (!display_) {
        // This call takes the event off SDL's queue, so it is kept in first_ for Next to return
        // ahead of the rest.
        peeked_ = SDL_WaitEventTimeout(&first_, timeoutMs) != 0;
        return;
    }
    auto* display = static_cast<Display*>(display_);
    // Events SDL or Xlib hold already need no wait.
    bool ready = SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) || XEventsQueued(display, QueuedAlready) > 0;
    if (!ready) {
        // Requests still in Xlib's buffer would not reach the server while poll blocks, and
        // neither would their answers come.
        FlushRequests(display);
        pollfd p{fd_, POLLIN, 0};
        int n;
        // A signal restarts only a wait without limit. A timed one ends early with n at -1, which
        // counts as nothing ready, so the full timeout is not begun again.
        do n = poll(&p, 1, timeoutMs);
        while (n < 0 && errno == EINTR && timeoutMs < 0);
        // A closed connection reads as ready: the pump then finds it lost.
        ready = n > 0;
    }
    // The one read of the display this wake. A wake by the clock with
    // nothing come reads nothing, unless SDL's own timed work in its pump
    // (focus changes settling, keeping the screen saver off) is due.
    Uint32 now = SDL_GetTicks();
    // Unsigned subtraction keeps the age right when the tick count wraps: a last pump at
    // 0xFFFFFFF0 and a now of 0x10 give 32 ms, under the 250 limit.
    if (!ready && now - lastPump_ < kTimedWorkMs) return;
    lastPump_ = now;
    SDL_PumpEvents();
}

bool EventPump::Next(SDL_Event* event) {
    if (peeked_) {
        peeked_ = false;
        *event = first_;
        return true;
    }
    // SDL_PeepEvents takes from the queue without pumping, so draining it adds no reads of the
    // display.
    return SDL_PeepEvents(event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1;
}

}  // namespace platform::sdlhost
