// web_pictures.cpp - what stands in for PNG files in the browser's build,
// which has no libpng (emscripten's port of it cannot be had offline, and a
// page has no use for the files).
//
//   --snapshot=FILE    the picture goes to the canvas, which keeps it
//                      (web_host.h): a test reads it off the canvas. Nothing
//                      is written to FILE.
//   --desktop=FILE.png, a script's picture checks
//                      are refused with a message that says so.
#include <memory>
#include <string>

#include "host/common/png.h"
#include "host/web/web_host.h"

namespace platform {
namespace {

constexpr const char* kNoPng = "PNG pictures cannot be read in the browser's build";

}  // namespace

bool WritePng(const std::string& /*path*/, const gdi::Surface& surface, std::string* /*error*/) {
    webhost::ShowPictureAndKeep(surface);
    return true;
}

bool ReadPng(const std::string& path, gdi::Surface* /*surface*/, std::string* error) {
    if (error) *error = path + ": " + kNoPng;
    return false;
}

bool ReadPngPart(const std::string& path, int /*maxWidth*/, int /*maxHeight*/, gdi::Surface* /*surface*/,
                 std::string* error) {
    if (error) *error = path + ": " + kNoPng;
    return false;
}

}  // namespace platform
