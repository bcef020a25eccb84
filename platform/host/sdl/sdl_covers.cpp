// sdl_covers.cpp - black covers over the other monitors (see sdl_covers.h).
#include "host/sdl/sdl_covers.h"

#include "host/sdl/layout.h"

namespace platform::sdlhost {

// Keeps a black window for each monitor that MonitorsToCover picks. Open creates them hidden, Show
// maps and paints them, and Redraw repaints one by its SDL id while they are shown. Close destroys
// them and resets the shown state, and has to run while SDL's video is still up.
void MonitorCovers::Open(int shown) {
    std::vector<RECT> monitors;
    for (int d = 0; d < SDL_GetNumVideoDisplays(); ++d) {
        SDL_Rect b{0, 0, 0, 0};
        SDL_GetDisplayBounds(d, &b);
        // Pushed even when the bounds stay zero, so that a position in the list remains SDL's
        // display index; MonitorsToCover skips empty rectangles.
        monitors.push_back(RECT{b.x, b.y, b.x + b.w, b.y + b.h});
    }
    for (int d : MonitorsToCover(monitors, shown)) {
        const RECT& m = monitors[static_cast<size_t>(d)];
        SDL_Window* cover = SDL_CreateWindow(
            "", m.left, m.top, m.right - m.left, m.bottom - m.top,
            SDL_WINDOW_HIDDEN | SDL_WINDOW_BORDERLESS | SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_SKIP_TASKBAR);
        if (cover) covers_.push_back(cover);
    }
}

void MonitorCovers::Show(bool show) {
    // The host calls this on every present and sleep; without the check each call would map and
    // paint the covers again.
    if (show == shown_) return;
    shown_ = show;
    for (SDL_Window* cover : covers_) {
        if (show) {
            SDL_ShowWindow(cover);
            Paint(cover);
        } else {
            SDL_HideWindow(cover);
        }
    }
}

bool MonitorCovers::Owns(Uint32 windowId) const {
    for (SDL_Window* cover : covers_)
        if (SDL_GetWindowID(cover) == windowId) return true;
    return false;
}

void MonitorCovers::Redraw(Uint32 windowId) {
    for (SDL_Window* cover : covers_)
        if (shown_ && SDL_GetWindowID(cover) == windowId) Paint(cover);
}

void MonitorCovers::Close() {
    for (SDL_Window* cover : covers_) SDL_DestroyWindow(cover);
    covers_.clear();
    shown_ = false;
}

void MonitorCovers::Paint(SDL_Window* window) {
    // Fetched anew for each paint, as a resize invalidates the surface SDL gave before.
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (!surface) return;
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    SDL_UpdateWindowSurface(window);
}

}  // namespace platform::sdlhost
