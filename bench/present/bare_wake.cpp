// bare_wake - what sleeping 50 ms and waking costs a process that does
// nothing else: one poll() with no descriptors, in a loop, until killed.
// empty_tick.sh runs it beside the saver and measures both the same way,
// so an empty tick can be read against the floor the kernel sets.
#include <poll.h>

int main() {
    for (;;) poll(nullptr, 0, 50);
}
