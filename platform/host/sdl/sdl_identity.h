// sdl_identity.h - what the desktop shows of the SDL host's window: its
// title and its icon.
//
// The title is the program's own name: a saver's module description
// without its "SCRNSAVE :" mark ("Kelvo's Popcorn"), another program's
// description, or its module name when it has none. The icon is the
// program's icon resource 100 (a saver's own), the image nearest 32x32,
// with its mask as transparency.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

namespace platform::sdlhost {

// The window's title for a module description and name (Windows-1252),
// in UTF-8; empty when both are empty.
std::string WindowTitle(const std::string& description, const std::string& moduleName);

// An icon as 32-bit ARGB rows, top row first: the colour image, with the
// pixels its mask keeps transparent. False for bytes that are no icon
// file; nothing past `size` is read.
struct IconPixels {
    int width = 0, height = 0;
    std::vector<uint32_t> argb;
};
bool DecodeIcon(const void* data, size_t size, IconPixels* out);

// Gives the window the running program's title and icon 100 (when it has
// one). Makes no handles and calls nothing the program's trace shows.
void SetProgramIdentity(SDL_Window* window);

}  // namespace platform::sdlhost
