// sdl_covers.h - the other monitors in run mode: black.
//
// A saver draws on one monitor (--display, the first by default); while the
// host's window is full screen there, every other monitor is covered by a
// borderless black window of its own, so no part of the desktop stays in
// view beside a running saver. The covers are made hidden when the host
// opens and shown only while the window is full screen: a settings dialog
// leaves the other monitors alone. They take no input of their own (the
// pointer is held in the host's window while it is full screen).
#pragma once

#include <SDL.h>

#include <vector>

namespace platform::sdlhost {

class MonitorCovers {
public:
    MonitorCovers() = default;
    ~MonitorCovers() { Close(); }
    MonitorCovers(const MonitorCovers&) = delete;
    MonitorCovers& operator=(const MonitorCovers&) = delete;

    // Makes a hidden cover for every monitor beside `shown` (SDL's display
    // index; see MonitorsToCover in layout.h). A monitor whose cover SDL
    // refuses stays uncovered.
    void Open(int shown);
    // Shows or hides them all.
    void Show(bool show);
    // Whether the window of this SDL id is a cover.
    bool Owns(Uint32 windowId) const;
    // Paints a cover black again (exposed, resized).
    void Redraw(Uint32 windowId);
    void Close();

private:
    void Paint(SDL_Window* window);

    std::vector<SDL_Window*> covers_;
    bool shown_ = false;
};

}  // namespace platform::sdlhost
