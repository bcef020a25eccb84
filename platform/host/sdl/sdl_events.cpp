// sdl_events.cpp - SDL's events as the platform's input (see sdl_events.h).
#include "host/sdl/sdl_events.h"

#include "host/host.h"
#include "host/sdl/keymap.h"

namespace platform::sdlhost {
namespace {

// SDL numbers the middle button 2 and the right one 3, so the codes can't be had by subtracting 1.
// Other buttons give -1, and Handle drops them.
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

// Input is queued through PushInput before this returns; the result only tells the host what to do
// next. One text event can queue several Char events, while a key, motion or button event queues
// at most one.
EventReader::Result EventReader::Handle(const SDL_Event& event, const View& view) {
    InputEvent in;
    switch (event.type) {
        case SDL_QUIT: return Result::Quit;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_EXPOSED || event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
                return Result::Redraw;
            return Result::Nothing;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            int vk = VirtualKeyFromSdl(event.key.keysym.sym);
            if (!vk) return Result::Nothing;
            in.type = event.type == SDL_KEYDOWN ? InputEvent::Type::KeyDown : InputEvent::Type::KeyUp;
            in.virtualKey = vk;
            // The press of Alt itself counts as made with Alt down, whether or not SDL's modifier
            // state already includes it. Its release goes by the modifier state alone.
            in.alt = (event.key.keysym.mod & KMOD_ALT) != 0 || (vk == VK_MENU && event.type == SDL_KEYDOWN);
            PushInput(in);
            return Result::Input;
        }
        case SDL_TEXTINPUT: {
            bool any = false;
            for (int code : CharsWithoutKey(event.text.text)) {
                in.type = InputEvent::Type::Char;
                in.character = code;
                PushInput(in);
                any = true;
            }
            return any ? Result::Input : Result::Nothing;
        }
        case SDL_MOUSEMOTION:
            // The comparison is in window pixels, the units WarpPointer passes to Warped, and must
            // match exactly. A match is used up at once, so a later move by the user to the same
            // spot is still reported.
            if (warpedTo_ && event.motion.x == warpedTo_->x && event.motion.y == warpedTo_->y) {
                warpedTo_.reset();
                return Result::Nothing;
            }
            // A motion to anywhere else also ends the wait for the warp's echo; otherwise a real
            // move that reached that position later would be swallowed.
            warpedTo_.reset();
            in.type = InputEvent::Type::MouseMove;
            Position(view, event.motion.x, event.motion.y, &in);
            PushInput(in);
            return Result::Input;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            in.button = ButtonOf(event.button.button);
            if (in.button < 0) return Result::Nothing;
            in.type = event.type == SDL_MOUSEBUTTONDOWN ? InputEvent::Type::ButtonDown : InputEvent::Type::ButtonUp;
            Position(view, event.button.x, event.button.y, &in);
            PushInput(in);
            return Result::Input;
        default: return Result::Nothing;
    }
}

}  // namespace platform::sdlhost
