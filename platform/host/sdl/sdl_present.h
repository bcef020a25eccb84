// sdl_present.h - sending the platform's screen to the SDL host's window.
//
// Only the rectangles drawn since the last present are converted and sent,
// through SDL's window surface with framebuffer acceleration off: measured
// under X, SDL's GL route costs a whole frame's upload for every change,
// while the window surface sends just the rectangles (see the README for
// the figures). Presents come at most once per display refresh; a change
// made sooner waits in the surface's dirty list and is sent when the
// refresh interval is over.
//
// On X11 what scrolls is moved inside the X server: the screen records its
// large moves (gdi::Surface::Move), each becomes an XCopyArea on SDL's own
// window (at the display scale, in order, before the rectangles are sent),
// and only what came in is converted and sent. Whatever the server could
// not copy (GraphicsExpose: part of the window was covered) is sent again
// at once. Only a window that shows the whole screen is copied in; a window
// showing part of it, and other video drivers, get every change uploaded.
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
    Uint32 RefreshMs() const { return refreshMs_; }
    bool Presented() const { return lastPresent_.has_value(); }
    ~Presenter();
    Presenter(const Presenter&) = delete;
    Presenter& operator=(const Presenter&) = delete;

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
    // Frees what the server copies use on SDL's X connection; called while
    // that connection is still open.
    void ReleaseCopier();

private:
    void Blit(const gdi::Surface& screen, RECT r, const View& view, SDL_Surface* target, std::vector<SDL_Rect>* sent);
    // Applies the screen's moves in the X server; false when they could
    // not all be copied there (the caller then sends their rectangles).
    bool CopyMoves(const gdi::Surface& screen, const SdlWindow& window, SDL_Surface* target);
    // After copies: whether the server said some of a copy's source was
    // not there to copy.
    bool CopiesFellShort();

    // The X connection and window SDL made, and a GC on it, once known.
    struct Copier;
    Copier* copier_ = nullptr;
    bool copierTried_ = false;

    Uint32 refreshMs_;
    bool fullRedraw_ = true;
    bool pending_ = false;
    std::optional<Uint32> lastPresent_;
    std::vector<uint32_t> row_;
};

}  // namespace platform::sdlhost
