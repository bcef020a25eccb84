// png.h - reading and writing PNG pictures of surfaces (libpng), for
// desktop pictures, the runner's and scripts' snapshots and the demo.
#pragma once

#include <string>

#include "gdi/surface.h"

namespace platform {

// The largest picture read, in pixels each way. A larger one is refused
// as soon as its header is read, before anything is allocated for it.
constexpr int kMaxPictureSide = 16384;

// Writes the surface as an 8-bit RGB PNG. False with *error on failure.
bool WritePng(const std::string& path, const gdi::Surface& surface, std::string* error);
// Reads a PNG of any colour type into a 24-bit surface of the picture's
// size. False with *error for a missing, unreadable, malformed or too
// large file.
bool ReadPng(const std::string& path, gdi::Surface* surface, std::string* error);
// Reads only the centred part of a PNG, at most maxWidth x maxHeight: the
// part a screen of that size shows of the picture centred on it. Decoding
// holds one row of the picture and the part, never the whole picture, and
// stops below the part (the rest of the file is not checked).
bool ReadPngPart(const std::string& path, int maxWidth, int maxHeight, gdi::Surface* surface, std::string* error);

}  // namespace platform
