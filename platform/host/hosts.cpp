// hosts.cpp - the hosts of this build, in the order the runner asks them
// (HostTable in host.h), and the look-up of one by name. A new host is a
// folder of its own and one row here (docs/adding-a-host.md); a host that
// needs a library the build may lack is built, and its row compiled, only
// where the library is there.
#include <cstring>

#include "host/headless/headless_host.h"
#include "host/host.h"
#if KELVO_HOST_SDL
#include "host/sdl/sdl_host.h"
#endif
#if KELVO_HOST_X11
#include "host/x11/x11_host.h"
#endif
#if KELVO_HOST_WEB
#include "host/web/web_host.h"
#endif

namespace platform {
namespace {

const HostRow kHosts[] = {
#if KELVO_HOST_WEB
    // The page's canvas, for every run of the browser's build (--headless
    // there gives it the headless host's virtual clock and input).
    {"web", [](const HostOptions&) { return true; }, &webhost::MakeWebHost, true},
#endif
    {"headless", [](const HostOptions& o) { return o.headless; }, &headless::MakeHeadlessHost, false},
#if KELVO_HOST_X11
    // A window given to draw into (--root, --window-id, XSCREENSAVER_WINDOW).
    {"x11", &x11host::WantsX11Host, &x11host::MakeX11Host, true},
#endif
#if KELVO_HOST_SDL
    {"sdl", [](const HostOptions& o) { return !o.headless; }, &sdlhost::MakeSdlHost, true},
#endif
};

}  // namespace

std::span<const HostRow> HostTable() { return kHosts; }

HostFactory FindHostFactory(const char* name) {
    for (const HostRow& row : HostTable())
        if (std::strcmp(row.name, name) == 0) return row.make;
    return nullptr;
}

}  // namespace platform
