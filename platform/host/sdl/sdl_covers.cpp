// sdl_covers.cpp - black covers over the other monitors (see sdl_covers.h).
#include "host/sdl/sdl_covers.h"

namespace platform::sdlhost {

void MonitorCovers::Open(int shown) {
    const int displays = SDL_GetNumVideoDisplays();
    for (int d = 0; d < displays; ++d) {
        SDL_Rect bounds;
        if (d == shown || SDL_GetDisplayBounds(d, &bounds) < 0) continue;
        // The position names the display, so the window is made on it even
        // where monitors share coordinates (separate X screens).
        const int at = static_cast<int>(SDL_WINDOWPOS_UNDEFINED_DISPLAY(d));
        SDL_Window* cover = SDL_CreateWindow("", at, at, bounds.w, bounds.h,
                                             SDL_WINDOW_HIDDEN | SDL_WINDOW_BORDERLESS | SDL_WINDOW_FULLSCREEN_DESKTOP |
                                                 SDL_WINDOW_SKIP_TASKBAR);
        if (cover) covers_.push_back(cover);
    }
}

void MonitorCovers::Show(bool show) {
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
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (!surface) return;
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    SDL_UpdateWindowSurface(window);
}

}  // namespace platform::sdlhost
