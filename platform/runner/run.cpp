// run.cpp - the platform's whole run of a program (platform::RunProgram).
//
// The main() every program links hands its command line here. The runner
// takes the host switches off the front, sets up the profile directory,
// the trace, the faults, the script and the host, starts the platform's
// modules, finds out whether another instance of the program runs, calls
// the program's entry with the rest of the command line, and tears it all
// down again in reverse order. Its own exit statuses (2 bad switch, 3 time
// limit, 4 no display, 5 script error) are listed in host.h.
#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <vector>

#include "gdi/surface.h"
#include "runner/instance_lock.h"
#include "runner/options.h"
#include "runner/png.h"
#include "runner/recording_host.h"
#include "runner/run_state.h"
#include "runner/script.h"
#include "host/host.h"
#include "kernel/api.h"
#include "kernel/kernel_internal.h"
#include "user/user_internal.h"

namespace platform {
namespace {

std::string BaseName(const char* path) {
    std::string p = path ? path : "";
    size_t slash = p.find_last_of('/');
    if (slash != std::string::npos) p = p.substr(slash + 1);
    return p.empty() ? std::string("program") : p;
}

void Complain(const std::string& program, const std::string& message) {
    std::fprintf(stderr, "%s: %s\n", program.c_str(), message.c_str());
    std::fflush(stderr);
}

// Opens the host the switches ask for, or says why none could be opened
// and which status that is.
std::unique_ptr<Host> OpenHost(const HostOptions& o, const std::string& program, int* status) {
    std::string error;
    if (o.headless) {
        HostFactory factory = FindHostFactory("headless");
        std::unique_ptr<Host> host = factory ? factory(o, &error) : nullptr;
        // The headless host only fails for what a switch names (the
        // desktop picture), so that is a bad switch.
        if (!host) {
            Complain(program, factory ? error : "this build has no headless host");
            *status = factory ? runner::kStatusBadSwitch : runner::kStatusNoDisplay;
        }
        return host;
    }
    HostFactory factory = FindHostFactory("sdl");
    std::unique_ptr<Host> host = factory ? factory(o, &error) : nullptr;
    if (!host) {
        std::string why =
            factory ? (error.empty() ? std::string("no display") : error) : "this build has no display host";
        Complain(program, "cannot open a display (" + why + "); to run without one, use --headless --record=clip.gif");
        *status = runner::kStatusNoDisplay;
    }
    return host;
}

}  // namespace

int RunProgram(int argc, char** argv, WinMainProc winMain) {
    const std::string program = BaseName(argc > 0 ? argv[0] : nullptr);
    std::vector<std::string> words;
    for (int i = 1; i < argc; ++i) words.emplace_back(argv[i] ? argv[i] : "");

    runner::ParsedSwitches parsed = runner::ParseHostSwitches(words);
    if (parsed.status == runner::ParsedSwitches::Status::Help) {
        std::fputs(runner::HostSwitchHelp(program).c_str(), stdout);
        std::fflush(stdout);
        return 0;
    }
    if (parsed.status == runner::ParsedSwitches::Status::Error) {
        Complain(program, parsed.error + " (see --help)");
        return runner::kStatusBadSwitch;
    }
    const HostOptions& o = parsed.options;

    runner::ResetRunState();
    runner::SetOptions(o);
    ResetHandles();
    ResetFaults();

    if (!o.iniDir.empty()) {
        struct stat st {};
        if (stat(o.iniDir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
            Complain(program, "--ini-dir=" + o.iniDir + ": no such directory");
            return runner::kStatusBadSwitch;
        }
        kernel::SetProfileDirectory(o.iniDir);
    }
    if (!o.fail.empty()) {
        std::string error;
        if (!ArmFaults(o.fail, &error)) {
            Complain(program, "--fail=" + o.fail + ": " + error);
            return runner::kStatusBadSwitch;
        }
    }
    if (!o.script.empty()) {
        std::string error;
        std::unique_ptr<runner::Script> script = runner::Script::Load(o.script, &error);
        if (!script) {
            Complain(program, error);
            return runner::kStatusScriptError;
        }
        runner::SetRunScript(std::move(script));
    }

    int status = 0;
    std::unique_ptr<Host> host = OpenHost(o, program, &status);
    if (!host) {
        runner::ResetRunState();
        ResetFaults();
        return status;
    }
    // What the platform does for the program around its entry (starting
    // modules and USER, tearing them down) is not the program's doing: it
    // runs inside this scope, so it is neither traced nor made to fail.
    // The scope opens before the trace, so it never writes a line itself.
    ApiCall platformScope("RunProgram");
    if (!o.trace.empty() && !trace::Open(o.trace, o.traceMessages)) {
        Complain(program, "--trace=" + o.trace + ": cannot write the file");
        ResetFaults();
        return runner::kStatusBadSwitch;
    }

    auto wrapper = std::make_unique<runner::RecordingHost>(std::move(host));
    runner::RecordingHost* recording = wrapper.get();
    SetHost(std::move(wrapper));
    {
        std::string error;
        if (!recording->OpenRecorders(o, &error)) {
            Complain(program, error);
            recording->CloseRecorders(nullptr);
            SetHost(nullptr);
            trace::Close();
            ResetFaults();
            return runner::kStatusBadSwitch;
        }
    }

    kernel::StartModules();
    user::Startup();

    // One instance per program and user, in either mode: held to the end.
    runner::InstanceLock lock;
    std::string moduleName = kernel::ProgramModuleName();
    std::string lockError;
    bool another = lock.Acquire(moduleName.empty() ? program : moduleName, std::string(), &lockError);
    if (!lockError.empty()) Complain(program, "cannot tell whether another instance runs: " + lockError);
    HINSTANCE instance = kernel::ProgramInstance();
    HINSTANCE previous = another ? (instance ? instance : static_cast<HINSTANCE>(1)) : static_cast<HINSTANCE>(0);

    std::vector<char> commandLine(o.commandLine.begin(), o.commandLine.end());
    commandLine.push_back('\0');
    int exitCode = 0;
    {
        CallbackScope scope;
        exitCode = winMain(instance, previous, commandLine.data(), SW_SHOWNORMAL);
    }

    // The snapshot shows the screen as the program left it, before the
    // platform's tear-down takes the remaining windows away.
    bool filesOk = true;
    if (!o.snapshot.empty()) {
        std::string error;
        if (!WritePng(o.snapshot, gdi::Screen(), &error)) {
            Complain(program, "--snapshot: " + error);
            filesOk = false;
        }
    }

    // What the program left behind is counted before the platform's
    // tear-down frees it, when the program ended by itself. A run the host
    // cut short (time limit, signal) is counted after the tear-down, which
    // destroys the remaining windows and so runs the program's own clean-up.
    std::string leftByProgram = LiveReport();
    bool endedByItself = runner::EndReason() == runner::RunEnd::None;
    user::Shutdown();
    kernel::StopModules();
    {
        std::string error;
        if (!recording->CloseRecorders(&error)) {
            Complain(program, error);
            filesOk = false;
        }
    }
    lock.Release();

    std::string live = endedByItself ? leftByProgram : LiveReport();
    trace::WriteLine("# live objects: " + (live.empty() ? std::string("none") : live));
    if (CurrentHost()) CurrentHost()->Finish(exitCode);
    SetHost(nullptr);
    trace::Close();
    ResetFaults();

    switch (runner::EndReason()) {
        case runner::RunEnd::TimeLimit: return runner::kStatusTimeLimit;
        case runner::RunEnd::ScriptError: return runner::kStatusScriptError;
        default: break;
    }
    // A file the switches asked for that could not be written is not a
    // success, whatever the program said.
    if (!filesOk) return runner::kStatusBadSwitch;
    return exitCode;
}

}  // namespace platform
