// web_host.h - the browser host: the platform in a web page's <canvas>.
//
// Built only in the web build (web/CMakeLists.txt), where it is the one row
// of the host table that every run takes. Its C++ half (web_host.cpp) does
// the platform's side; its browser half (web_host.js, put into each saver's
// JavaScript with --pre-js) owns the canvas, the DOM's input, WebAudio and
// the page's files in IndexedDB. The page that loads a saver hands it the
// canvas and whether it is a preview (web/kelvo.js).
//
//   Screen   the canvas, --screen=WxH pixels (the page picks the size); a
//            present converts only the changed rectangles and puts them
//            with putImageData, and a recorded move of the screen (a
//            scroll) is a copy inside the canvas (drawImage), as the X
//            server copies for the display hosts.
//   Clock    the browser's (performance.now()), offset to start at
//            --clock; under --headless a virtual clock as the headless
//            host keeps, for tests that compare pictures.
//   Sleep    gives the browser its turn until the time asked for, input,
//            or a kept present (host/common/present_timing.h); never spins. On the
//            virtual clock it jumps, and gives the browser a turn once a
//            refresh of real time.
//   Input    keys (the DOM's keyCode is the classic virtual-key code),
//            characters a key of the US layout does not type, mouse moves
//            and buttons scaled to screen pixels. A preview page owns no
//            input (OwnsInput false: run mode, no password, no closing).
//   Drawing  a long drawing inside one call is presented and yields to the
//            browser once a refresh (Drawn), so the page shows it as it
//            goes, as the display hosts show it.
//   Sound    sndPlaySound and MessageBeep's tone through WebAudio; a sound
//            before the page's first user gesture waits for it, as
//            browsers require.
//   Files    the profile directory the page names (--ini-dir) lives in
//            IndexedDB: a change to a file there is saved at the next wake.
//
// --snapshot has no PNG file in the browser (there is no libpng there): the
// picture is put whole on the canvas, which keeps it from then on, so the
// canvas is what the native --snapshot file holds (web_pictures.cpp).
#pragma once

#include <memory>
#include <string>

#include "gdi/surface.h"
#include "host/host.h"

namespace platform::webhost {

std::unique_ptr<Host> MakeWebHost(const HostOptions& options, std::string* error);

// Shows the surface on the page's canvas (for the screen: what changed
// since the last present) and keeps it there: nothing drawn later is
// shown. What --snapshot does in the browser.
void ShowPictureAndKeep(const gdi::Surface& picture);

// Tells the page that the program's run has ended with this status (the
// program's exit code or one of the runner's): the page's main() calls it.
void ProgramEnded(int status);

}  // namespace platform::webhost
