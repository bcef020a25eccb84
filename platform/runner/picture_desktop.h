// picture_desktop.h - --desktop=FILE.png for every host.
//
// A user who names a picture wants it: it wins over whatever the host
// would show first (its capture of the user's own desktop, or the built-in
// picture). So the runner hands the host its switches without --desktop
// and wraps it in this one, which paints the picture over what the host
// painted; no host reads the picture by itself, and a picture that cannot
// be read is a bad switch (status 2) on every host alike. On a display
// whose desktop can be captured the capture is still made, and then
// painted over: the host's own start stays as it is.
//
// Only the part of the picture the screen shows is read (centred on the
// desktop colour, cropped where it is larger than the screen), so a large
// or hostile picture costs at most the screen's size in memory, and only
// until it is painted; pictures
// larger than kMaxPictureSide (host/common/png.h) each way are refused
// from their header.
#pragma once

#include <memory>
#include <string>

#include "gdi/surface.h"
#include "runner/host_wrapper.h"

namespace platform::runner {

class PictureDesktop : public HostWrapper {
public:
    // Reads the picture at `path` for the inner host's screen and wraps
    // the host; null with *error (naming the switch) when the picture
    // cannot be read. The inner host is dropped then.
    static std::unique_ptr<Host> Wrap(std::unique_ptr<Host> inner, const std::string& path, std::string* error);

    void PaintDesktop(gdi::Surface& screen) override;

private:
    using HostWrapper::HostWrapper;
    gdi::Surface picture_;
};

}  // namespace platform::runner
