// run_state.h - what the runner's parts share about one run: the switches
// it was started with, the script it follows, and why it ended.
//
// The run loop (run_loop.h) ends a run by making Wait return false; before
// it does, it records the reason here, so that the runner can turn it into
// the exit status (host.h: 3 for the time limit, 5 for a script error) and
// the message.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "host/host.h"

namespace platform::runner {

class Script;

enum class RunEnd {
    None,         // still running, or the program ended by itself
    ScriptEnd,    // the script's `end`
    TimeLimit,    // --for (or the default of a virtual clock) ran out on a run that was to end by itself
    Length,       // --for ran out on a run that records or takes a snapshot: its length, a success
    ScriptError,  // a script command failed
    Signal,       // SIGTERM, SIGINT or SIGHUP, or the host's screen went away
};

// The switches of this run (defaults when no runner set them).
const HostOptions& Options();
void SetOptions(const HostOptions& options);

// Records why the run ends; the first reason given wins. A script error and
// the time limit print their message on stderr at once; then the handler
// set below runs, once, while the screen still shows what it showed when
// the run was ended (the runner takes --snapshot there, before WM_QUIT
// closes a dialog that was open).
void EndRun(RunEnd reason, const std::string& message = std::string());
void SetRunEndHandler(std::function<void()> handler);
RunEnd EndReason();
const std::string& EndMessage();
// Forgets the reason (tests, and the runner at start).
void ResetRunState();

// The script this run follows, loaded by the runner before the host opens;
// the run loop takes it (once).
void SetRunScript(std::unique_ptr<Script> script);
std::unique_ptr<Script> TakeRunScript();

}  // namespace platform::runner
