// host.cpp - the host of this run and the plain wait of a host outside a
// run. The screen built from a host is GDI's (gdi/host_screen.h), the host
// table's look-up is beside the table (hosts.cpp), and the test host is
// beside the headless host (headless/test_host.h).
#include "host/host.h"

#include <utility>

namespace platform {
namespace {

std::unique_ptr<Host>& HostSlot() {
    static std::unique_ptr<Host> host;
    return host;
}

}  // namespace

Host* CurrentHost() { return HostSlot().get(); }

std::unique_ptr<Host> ExchangeHost(std::unique_ptr<Host> host) { return std::exchange(HostSlot(), std::move(host)); }

bool Host::Wait(std::optional<uint32_t> deadline) {
    for (;;) {
        switch (Sleep(deadline)) {
            case Woke::Input: return true;
            case Woke::Closed: return false;
            case Woke::Time:
                if (deadline && !ClockLater(*deadline, Now())) return true;
                break;
        }
    }
}

}  // namespace platform
