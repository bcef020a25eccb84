// png.h - reading and writing PNG pictures of surfaces (libpng), for
// desktop pictures, the runner's and scripts' snapshots and the demo.
#pragma once

#include <string>

#include "gdi/surface.h"

namespace platform {

// Writes the surface as an 8-bit RGB PNG. False with *error on failure.
bool WritePng(const std::string& path, const gdi::Surface& surface, std::string* error);
// Reads a PNG of any colour type into a 24-bit surface of the picture's
// size. False with *error for a missing, unreadable or malformed file.
bool ReadPng(const std::string& path, gdi::Surface* surface, std::string* error);

}  // namespace platform
