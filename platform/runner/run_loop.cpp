// run_loop.cpp - the run loop around every host (see run_loop.h).
#include "runner/run_loop.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "kernel/kernel_internal.h"
#include "runner/run_state.h"
#include "runner/script.h"

namespace platform::runner {
namespace {

volatile std::sig_atomic_t g_signalled = 0;

// A program waiting for a profile's lock (another process holds it for
// ever) must still get to the end of its run.
void OnSignal(int) {
    g_signalled = 1;
    kernel::EndProfileLockWaits();
}

// How many more times Wait may be asked after it said the run is over
// before the run loop decides the program is not going to stop.
constexpr int kWaitsAfterEnd = 100000;

// --for=MS is the length of a clip (--record) or a snapshot (--snapshot)
// taken without a script: its end is the picture's, a success. Every other
// run was to end by itself, by its script or its program, and a limit that
// runs out there (--for, or the virtual clock's default) says it did not.
bool LimitIsLength() {
    const HostOptions& options = Options();
    return options.runFor && options.script.empty() && (!options.record.empty() || !options.snapshot.empty());
}

}  // namespace

RunLoop::RunLoop(std::unique_ptr<Host> inner, const HostOptions& options)
    : HostWrapper(std::move(inner)), script_(TakeRunScript()), start_(Now()) {
    if (options.runFor)
        limit_ = options.runFor;
    else if (VirtualClock())
        limit_ = kDefaultRunLimit;
    if (script_) script_->Begin(start_);
    g_signalled = 0;
    kernel::ResetProfileLockWaits();
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, &oldTerm_);
    sigaction(SIGINT, &action, &oldInt_);
    sigaction(SIGHUP, &action, &oldHangUp_);
}

RunLoop::~RunLoop() {
    sigaction(SIGTERM, &oldTerm_, nullptr);
    sigaction(SIGINT, &oldInt_, nullptr);
    sigaction(SIGHUP, &oldHangUp_, nullptr);
}

bool RunLoop::Ended() {
    if (++waitsAfterEnd_ > kWaitsAfterEnd) {
        std::fprintf(stderr, "the program did not end after the run was over; stopping it\n");
        std::fflush(nullptr);
        std::_Exit(EndReason() == RunEnd::ScriptError ? kStatusScriptError : kStatusTimeLimit);
    }
    return false;
}

bool RunLoop::Wait(std::optional<uint32_t> deadline) {
    if (g_signalled) EndRun(RunEnd::Signal);
    if (EndReason() != RunEnd::None) return Ended();
    for (;;) {
        std::optional<uint32_t> wake;
        if (script_) {
            Script::Step step = script_->Run(Now());
            using Kind = Script::Step::Kind;
            switch (step.kind) {
                case Kind::Input: return true;
                case Kind::End: EndRun(RunEnd::ScriptEnd); return false;
                case Kind::Error: EndRun(RunEnd::ScriptError, step.message); return false;
                case Kind::Sleep: wake = step.wakeAt; break;
                case Kind::Finished: script_.reset(); break;
            }
        }
        // The earlier of the program's deadline and the script's.
        bool scriptFirst = wake && (!deadline || ClockLater(*deadline, *wake));
        std::optional<uint32_t> until = scriptFirst ? wake : deadline;
        uint32_t now = Now();
        if (until && !ClockLater(*until, now)) {
            until = now;
            // A program that polls (PeekMessage with nothing waiting) asks
            // for the present moment: on a virtual clock each poll costs it
            // a millisecond, so that a polling loop still reaches the limit.
            if (!scriptFirst && VirtualClock()) ++*until;
        }
        // Nothing more happens within the time limit: sleep until it, in
        // parts the clock can compare (a limit may be 2^32 - 1 ms away).
        uint32_t left = limit_ ? *limit_ - std::min(*limit_, now - start_) : 0;
        bool toLimit = limit_ && (!until || *until - now > left);
        if (toLimit) until = now + std::min(left, Script::kLongestSleep);

        Woke woke = Inner().Sleep(until);
        if (g_signalled || woke == Woke::Closed) {
            EndRun(RunEnd::Signal);
            return false;
        }
        if (woke == Woke::Input) return true;
        now = Now();
        if (toLimit && now - start_ >= *limit_) {
            if (LimitIsLength())
                EndRun(RunEnd::Length);
            else
                EndRun(RunEnd::TimeLimit, "the run gave up after " + std::to_string(*limit_) +
                                              " ms of clock time (--for=" + std::to_string(*limit_) + ")");
            return false;
        }
        if (!scriptFirst && deadline && !ClockLater(*deadline, now)) return true;
    }
}

}  // namespace platform::runner
