// sdl_present.h - sending the platform's screen to the SDL host's window.
//
// Only what was drawn since the last present is sent (gdi::Surface::Dirty),
// through SDL's window surface with framebuffer acceleration off: measured
// under X, SDL's GL route costs a whole frame's upload for every change,
// while the window surface sends just the rectangles (see the README for
// the figures). When to send is the host's (host/common/present_timing.h):
// a present the host holds back waits in the surface's dirty list.
//
// On X11, with the window showing the whole screen, the changes' runs of
// one colour (a line's, most of all: host/common/change_split.h) are filled
// by the X server on SDL's own window (host/common/x11_fills.h) and only the
// rest is converted into the window surface and uploaded; elsewhere every
// change is uploaded, neighbours merged while that costs less than another
// rectangle.
//
// On X11 what scrolls is moved inside the X server: the screen records its
// large moves (gdi::Surface::Move), each becomes an XCopyArea on SDL's own
// window (host/common/x11_moves.h: at the display scale, in order, before
// the rectangles are sent), and only what came in is converted and sent. Whatever the server could
// not copy (GraphicsExpose: part of the window was covered) is sent again
// at once. Only a window that shows the whole screen is copied in; a window
// showing part of it, and other video drivers, get every change uploaded.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

#include "gdi/surface.h"
#include "host/common/change_split.h"
#include "host/common/fps_overlay.h"
#include "host/common/present_stats.h"
#include "host/sdl/sdl_window.h"

namespace platform::sdlhost {

class Presenter {
public:
    Presenter() = default;
    ~Presenter();
    Presenter(const Presenter&) = delete;
    Presenter& operator=(const Presenter&) = delete;

    // Sends what changed (all of it after RedrawAll) and forgets it; with
    // an overlay (--fps), the overlay over it.
    void Send(gdi::Surface& screen, const SdlWindow& window);
    // The frame-rate overlay drawn over every send, or none.
    void SetOverlay(FpsOverlay* overlay) { overlay_ = overlay; }
    // Draws the overlay alone again (its figures are new).
    void SendOverlay(const gdi::Surface& screen, const SdlWindow& window);
    // The next send draws the whole window (shown, moved, exposed).
    void RedrawAll() { fullRedraw_ = true; }
    // Frees what the server copies use on SDL's X connection; called while
    // that connection is still open.
    void ReleaseCopier();

private:
    void Blit(const gdi::Surface& screen, RECT r, const View& view, SDL_Surface* target, std::vector<SDL_Rect>* sent);
    // Whether the window shows the whole screen, so that the X server can
    // copy and fill in it.
    bool ShowsAll(const gdi::Surface& screen, const SdlWindow& window, SDL_Surface* target) const;
    // Finds SDL's X connection and window, once.
    void FindCopier(const SdlWindow& window);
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

    // Blits the overlay over `target` (locked); adds where it went to `sent`.
    void BlitOverlay(const gdi::Surface& screen, const View& view, SDL_Surface* target, std::vector<SDL_Rect>* sent);

    bool fullRedraw_ = true;
    std::vector<uint32_t> row_;
    gdi::ColouredRuns lines_;
    ChangeSplit split_;
    PresentStats stats_{"sdl"};
    FpsOverlay* overlay_ = nullptr;
    gdi::Surface patch_;  // the overlay over the screen's pixels
};

}  // namespace platform::sdlhost
