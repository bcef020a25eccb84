// run_state.cpp - the state one run shares between runner and hosts.
#include "runner/run_state.h"

#include <cstdio>

#include "runner/script.h"

namespace platform::runner {
namespace {

// One per process: the runner, the hosts and the run loop reach it through the free functions
// below, with no locking of its own.
struct State {
    HostOptions options;
    RunEnd reason = RunEnd::None;
    std::string message;
    std::unique_ptr<Script> script;
    std::function<void()> onEnd;
};

// Built on the first call, so the order in which other files' globals are set up does not matter.
State& Run() {
    static State state;
    return state;
}

}  // namespace

const HostOptions& Options() { return Run().options; }
void SetOptions(const HostOptions& options) { Run().options = options; }

void EndRun(RunEnd reason, const std::string& message) {
    State& s = Run();
    // After a TimeLimit, a later Signal returns here and changes nothing; ResetRunState makes room
    // for a new reason.
    if (s.reason != RunEnd::None || reason == RunEnd::None) return;
    s.reason = reason;
    s.message = message;
    if ((reason == RunEnd::ScriptError || reason == RunEnd::TimeLimit) && !message.empty()) {
        std::fprintf(stderr, "%s\n", message.c_str());
        std::fflush(stderr);
    }
    if (s.onEnd) {
        // Moved out and emptied before the call, so a handler that sets a new handler does not
        // destroy the function being run.
        std::function<void()> handler = std::move(s.onEnd);
        s.onEnd = nullptr;
        handler();
    }
}

void SetRunEndHandler(std::function<void()> handler) { Run().onEnd = std::move(handler); }

RunEnd EndReason() { return Run().reason; }
const std::string& EndMessage() { return Run().message; }

void ResetRunState() {
    Run().reason = RunEnd::None;
    Run().message.clear();
    Run().script.reset();
    Run().onEnd = nullptr;
}

void SetRunScript(std::unique_ptr<Script> script) { Run().script = std::move(script); }
// The move leaves the slot null, so a second take gets null.
std::unique_ptr<Script> TakeRunScript() { return std::move(Run().script); }

}  // namespace platform::runner
