// frame_count.cpp - counts the frames of a screen-saver hack of X for
// side_by_side.sh, preloaded into it (LD_PRELOAD).
//
// The hacks sleep between frames with select() on no descriptors; each such
// call is one frame. The count is written, as text, over the file that
// FRAME_COUNT names at every frame, so it is there however the hack ends.
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/select.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace {

using SelectFn = int (*)(int, fd_set*, fd_set*, fd_set*, timeval*);

long g_frames = 0;
int g_out = -2;

void Note() {
    if (g_out == -2) {
        const char* path = std::getenv("FRAME_COUNT");
        g_out = path ? open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600) : -1;
    }
    if (g_out < 0) return;
    char text[32];
    int n = std::snprintf(text, sizeof text, "%-20ld\n", g_frames);
    if (n > 0) (void)pwrite(g_out, text, static_cast<size_t>(n), 0);
}

}  // namespace

extern "C" int select(int n, fd_set* r, fd_set* w, fd_set* e, timeval* timeout) {
    static auto real = reinterpret_cast<SelectFn>(dlsym(RTLD_NEXT, "select"));
    if (n == 0 && !r && !w && !e && timeout) {
        ++g_frames;
        Note();
    }
    return real(n, r, w, e, timeout);
}
