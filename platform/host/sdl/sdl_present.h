// sdl_present.h - sending the platform's screen to the SDL host's window.
//
// Only the rectangles drawn since the last present are converted and sent,
// through SDL's window surface with framebuffer acceleration off: measured
// under X, SDL's GL route costs a whole frame's upload for every change,
// while the window surface sends just the rectangles (see the README for
// the figures). Presents come at most once per display refresh; a change
// made sooner waits in the surface's dirty list and is sent when the
// refresh interval is over.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "gdi/surface.h"
#include "host/sdl/sdl_window.h"

namespace platform::sdlhost {

class Presenter {
public:
    explicit Presenter(int refreshHz) : refreshMs_(1000 / std::max(refreshHz, 1)) {}
    // Presents at most once each `ms` instead (0: at every change).
    void SetRefreshMs(Uint32 ms) { refreshMs_ = ms; }

    // Sends what changed now, or keeps it for the end of the display's
    // refresh interval when the last present was too recent.
    void Present(gdi::Surface& screen, const SdlWindow& window);
    // Sends what changed (all of it after RedrawAll) at once.
    void Send(gdi::Surface& screen, const SdlWindow& window);
    // Sends a kept present when its refresh interval is over.
    void SendWhenDue(gdi::Surface& screen, const SdlWindow& window);
    bool Waiting() const { return pending_; }
    // Whether a present made now, within the program's drawing, would be
    // on time: none was sent yet, or a refresh has passed since the last.
    bool DueNow() const { return !lastPresent_ || SDL_GetTicks() - *lastPresent_ >= refreshMs_; }
    // Milliseconds until a kept present is due; none when none is kept.
    std::optional<int> UntilDue() const;
    // The next send draws the whole window (shown, moved, exposed).
    void RedrawAll() { fullRedraw_ = true; }

private:
    void Blit(const gdi::Surface& screen, RECT r, const View& view, SDL_Surface* target, std::vector<SDL_Rect>* sent);

    Uint32 refreshMs_;
    bool fullRedraw_ = true;
    bool pending_ = false;
    std::optional<Uint32> lastPresent_;
    std::vector<uint32_t> row_;
};

}  // namespace platform::sdlhost
