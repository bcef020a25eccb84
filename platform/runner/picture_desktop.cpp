// picture_desktop.cpp - the --desktop picture over every host (see
// picture_desktop.h).
#include "runner/picture_desktop.h"

#include "host/common/desktop_picture.h"
#include "host/common/png.h"

namespace platform::runner {

// On failure the message gets its switch name put in front in place, so `error` must not be null.
std::unique_ptr<Host> PictureDesktop::Wrap(std::unique_ptr<Host> inner, const std::string& path, std::string* error) {
    std::unique_ptr<PictureDesktop> host(new PictureDesktop(std::move(inner)));
    // The size is asked of the wrapper because `inner` has already been moved into it and is null
    // here.
    if (!ReadPngPart(path, host->ScreenWidth(), host->ScreenHeight(), &host->picture_, error)) {
        *error = "--desktop: " + *error;
        return nullptr;
    }
    return host;
}

void PictureDesktop::PaintDesktop(gdi::Surface& screen) {
    Inner().PaintDesktop(screen);
    desktop::PaintDesktopPicture(screen, picture_);
    // The desktop is painted once: from now on the screen (and the copy
    // USER keeps of what the host painted) holds the picture.
    picture_ = gdi::Surface();
}

}  // namespace platform::runner
