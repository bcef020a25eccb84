// run_loop.h - the loop every run waits in, whatever its host: the script,
// the time limit and the signals.
//
// The runner wraps the host it opened in this one, and the platform's Wait
// (the program is idle) comes here. Each wait steps the script first (its
// `end` and its errors end the run), then asks the host to Sleep until the
// earliest of the program's deadline, the script's next step and the time
// limit, and ends the run when the limit comes first, on SIGTERM, SIGINT or
// SIGHUP (the terminal that started it closed), or when the host's screen
// goes away. Why the run ended is recorded in the
// run state (run_state.h) for the runner's exit status. So no host steps a
// script, keeps a limit or catches a signal by itself, and every host does
// them the same way.
//
// The time limit is --for, or 60 s of clock time on a host whose clock is
// virtual (Host::VirtualClock), so that no such run is unbounded; a run on
// a real clock without --for has none. A program that goes on waiting long
// after its run was ended (it ignores WM_QUIT) is stopped with the status
// of why the run ended (5 after a script error, else 3).
#pragma once

#include <csignal>
#include <memory>
#include <optional>

#include "runner/host_wrapper.h"

namespace platform::runner {

class Script;

// The time limit of a run on a virtual clock without --for, in milliseconds.
constexpr uint32_t kDefaultRunLimit = 60000;

class RunLoop : public HostWrapper {
public:
    // Takes the run's script (TakeRunScript) and starts it at the inner
    // host's present clock time, which is also what the time limit counts
    // from. Catches SIGTERM, SIGINT and SIGHUP while it lives (one run loop
    // at a time).
    RunLoop(std::unique_ptr<Host> inner, const HostOptions& options);
    ~RunLoop() override;
    RunLoop(const RunLoop&) = delete;
    RunLoop& operator=(const RunLoop&) = delete;

    bool Wait(std::optional<uint32_t> deadline) override;

private:
    bool Ended();

    std::unique_ptr<Script> script_;
    uint32_t start_;
    std::optional<uint32_t> limit_;
    int waitsAfterEnd_ = 0;
    struct sigaction oldTerm_ {
    }, oldInt_{}, oldHangUp_{};
};

}  // namespace platform::runner
