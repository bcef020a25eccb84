// no_gif.cpp - the GIF recorder of the browser's build, which has no
// giflib (emscripten's port of it cannot be had offline, and a page has no
// use for the file): --record is refused with a message that says so.
#include "runner/record/recorder.h"

namespace platform {

std::unique_ptr<ScreenRecorder> ScreenRecorder::OpenGif(const std::string& path, const gdi::Surface& /*screen*/,
                                                        uint32_t /*nowMs*/, std::string* error) {
    if (error) *error = "--record=" + path + ": GIF clips cannot be recorded in the browser's build";
    return nullptr;
}

}  // namespace platform
