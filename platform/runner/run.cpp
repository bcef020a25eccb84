// run.cpp - the platform's whole run of a program (platform::RunProgram).
//
// The main() every program links hands its command line here. The runner
// takes the host switches off the front and runs one session: it sets up
// the profile directory, the faults, the script, the host (from the host
// table, inside the run loop and the recorders), the trace, the platform's
// modules and the instance lock, calls the program's entry with the rest of
// the command line, and tears it all down again. Each set-up step leaves
// its undoing on the session's stack, so whichever step a run ends at, what
// was set up is undone in reverse order and nothing else. Its own exit
// statuses (2 bad switch, 3 time limit, 4 no display, 5 script error) are
// listed in host.h; a file a switch names that cannot be read or written
// is a bad switch whenever it is found out, and outranks the others.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "gdi/host_screen.h"
#include "gdi/surface.h"
#include "host/common/png.h"
#include "host/host.h"
#include "kernel/api.h"
#include "kernel/kernel_internal.h"
#include "runner/instance_lock.h"
#include "runner/options.h"
#include "runner/picture_desktop.h"
#include "runner/recording_host.h"
#include "runner/run.h"
#include "runner/run_loop.h"
#include "runner/run_state.h"
#include "runner/script.h"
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

class RunSession {
public:
    RunSession(std::string program, const HostOptions& options) : program_(std::move(program)), o_(options) {}
    ~RunSession() { Unwind(); }
    RunSession(const RunSession&) = delete;
    RunSession& operator=(const RunSession&) = delete;

    // The whole run: the program's exit code or one of the runner's
    // statuses.
    int Run(WinMainProc winMain) {
        if (!SetUp()) {
            Unwind();
            return status_;
        }
        int exitCode = CallProgram(winMain);
        TearDown(exitCode);
        // A file the switches asked for that could not be written is not a
        // success, whatever the program said or why the run ended.
        if (!filesOk_) return kStatusBadSwitch;
        switch (runner::EndReason()) {
            case runner::RunEnd::TimeLimit: return kStatusTimeLimit;
            case runner::RunEnd::Length: return 0;
            case runner::RunEnd::ScriptError: return kStatusScriptError;
            default: break;
        }
        return exitCode;
    }

private:
    // Notes how to undo the step just taken.
    void Then(std::function<void()> undo) { undo_.push_back(std::move(undo)); }

    // Undoes the steps taken, last first, down to `keep` of them.
    void Unwind(size_t keep = 0) {
        while (undo_.size() > keep) {
            std::function<void()> undo = std::move(undo_.back());
            undo_.pop_back();
            undo();
        }
    }

    // False with status_ when a step failed; the steps before it stay to be
    // undone.
    bool Fail(int status, const std::string& message) {
        Complain(program_, message);
        status_ = status;
        return false;
    }

    bool SetUp() {
        runner::ResetRunState();
        runner::SetOptions(o_);
        ResetHandles();
        ResetFaults();

        if (!o_.iniDir.empty()) {
            struct stat st {};
            if (stat(o_.iniDir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
                return Fail(kStatusBadSwitch, "--ini-dir=" + o_.iniDir + ": no such directory");
            kernel::SetProfileDirectory(o_.iniDir);
        }
        Then([] { ResetFaults(); });
        if (!o_.fail.empty()) {
            std::string error;
            if (!ArmFaults(o_.fail, &error)) return Fail(kStatusBadSwitch, "--fail=" + o_.fail + ": " + error);
        }
        // The snapshot is written at the end: a place it cannot go is
        // found out now, before the run, not after it.
        if (!o_.snapshot.empty()) {
            std::string why = WhyNotWritable(o_.snapshot);
            if (!why.empty()) return Fail(kStatusBadSwitch, "--snapshot=" + o_.snapshot + ": " + why);
        }
        if (!o_.script.empty()) {
            std::string error;
            bool unreadable = false;
            std::unique_ptr<runner::Script> script = runner::Script::Load(o_.script, &error, &unreadable);
            if (!script) return Fail(unreadable ? kStatusBadSwitch : kStatusScriptError, error);
            runner::SetRunScript(std::move(script));
            // Dropped here when no run loop took it.
            Then([] { runner::TakeRunScript(); });
        }

        std::unique_ptr<Host> host = OpenHost();
        if (!host) return false;
        // A window owner that keeps the input starts its savers with no
        // mode text and means run mode.
        commandLine_ = o_.commandLine;
        if (!host->OwnsInput() && commandLine_.empty()) commandLine_ = "/s";
        if (!o_.desktop.empty()) {
            std::string error;
            host = runner::PictureDesktop::Wrap(std::move(host), o_.desktop, &error);
            if (!host) return Fail(kStatusBadSwitch, error);
        }
        // What the platform does for the program around its entry (starting
        // modules and USER, tearing them down) is not the program's doing:
        // it runs inside this scope, so it is neither traced nor made to
        // fail. The scope opens before the trace, so it never writes a line
        // itself.
        platformScope_.emplace("RunProgram");
        Then([this] { platformScope_.reset(); });
        if (!o_.trace.empty()) {
            if (!trace::Open(o_.trace, o_.traceMessages))
                return Fail(kStatusBadSwitch, "--trace=" + o_.trace + ": cannot write the file");
            Then([this] {
                if (!trace::Close()) {
                    Complain(program_, "--trace=" + o_.trace + ": the trace could not be written completely");
                    filesOk_ = false;
                }
            });
        }

        auto recording = std::make_unique<runner::RecordingHost>(std::move(host));
        runner::RecordingHost* recorder = recording.get();
        if (!o_.snapshot.empty()) recorder->KeepScreenAtInput();
        SetHost(std::make_unique<runner::RunLoop>(std::move(recording), o_));
        Then([] { SetHost(nullptr); });
        withHost_ = undo_.size();
        {
            std::string error;
            if (!recorder->OpenRecorders(o_, &error)) {
                recorder->CloseRecorders(nullptr);
                return Fail(kStatusBadSwitch, error);
            }
        }
        Then([this, recorder] {
            std::string error;
            if (!recorder->CloseRecorders(&error)) {
                Complain(program_, error);
                filesOk_ = false;
            }
        });

        // A run the host ends (time limit, script's end, signal) is
        // pictured as the screen stood then, before WM_QUIT ends a dialog
        // that was open.
        if (!o_.snapshot.empty()) {
            runner::SetRunEndHandler([this] { TakeSnapshot(gdi::Screen()); });
            Then([] { runner::SetRunEndHandler(nullptr); });
            recorder_ = recorder;
            Then([this] { recorder_ = nullptr; });
        }

        kernel::StartModules();
        user::Startup();
        Then([] {
            user::Shutdown();
            kernel::StopModules();
        });
        if (!o_.settings.empty() && !GiveSettings()) return false;

        // One instance per program, display and user, in either mode: held
        // to the end.
        std::string moduleName = kernel::ProgramModuleName();
        std::string lockError;
        display_ = runner::InstanceLock::DisplayName(!displayHost_);
        if (std::string window = CurrentHost()->GivenWindow(); !window.empty()) display_ += "-" + window;
        another_ = lock_.Acquire(moduleName.empty() ? program_ : moduleName, display_, std::string(), &lockError);
        if (!lockError.empty()) Complain(program_, "cannot tell whether another instance runs: " + lockError);
        Then([this] { lock_.Release(); });
        return true;
    }

    // The --set-KEY values answer the saver's reads of its own section of
    // control.ini, which its string 1007 names (the framework's
    // SaverSection); nothing is written. A setting never read is warned of
    // at the end: a key the saver does not have.
    bool GiveSettings() {
        const void* data = nullptr;
        size_t size = 0;
        if (!kernel::FindResourceData(kernel::ProgramInstance(), MAKEINTRESOURCE(1007), RT_STRING, &data, &size) ||
            !size)
            return Fail(kStatusBadSwitch, "--set-" + o_.settings.front().first + ": " + program_ +
                                              " names no section of settings (string 1007)");
        std::string section(static_cast<const char*>(data), strnlen(static_cast<const char*>(data), size));
        kernel::SetProfileOverrides("control.ini", section, o_.settings);
        Then([this] {
            // A second instance ends before it reads anything.
            for (const std::string& key : another_ ? std::vector<std::string>() : kernel::UnreadProfileOverrides())
                Complain(program_, "warning: --set-" + key + ": " + program_ + " did not read a setting " + key +
                                       " (it has no such setting)");
            kernel::ClearProfileOverrides();
        });
        return true;
    }

    // Why a file cannot be written at `path`, or empty when it can be
    // tried: its directory must exist and be writable, and the path must
    // not name a directory.
    static std::string WhyNotWritable(const std::string& path) {
        struct stat st {};
        if (stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return "a directory, not a file";
        size_t slash = path.find_last_of('/');
        std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
        if (stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return "no such directory " + dir;
        if (access(dir.c_str(), W_OK | X_OK) != 0) return "the directory " + dir + " cannot be written";
        return std::string();
    }

    // Writes --snapshot of this picture of the screen, once.
    void TakeSnapshot(const gdi::Surface& shot) {
        if (snapshotTaken_) return;
        snapshotTaken_ = true;
        std::string error;
        if (!WritePng(o_.snapshot, shot, &error)) {
            Complain(program_, "--snapshot: " + error);
            filesOk_ = false;
        }
    }

    // Opens the host of the first row of the host table that wants these
    // switches, or says why none could be opened and which status that is.
    std::unique_ptr<Host> OpenHost() {
        std::string why = "this build has no display host";
        // The --desktop picture is painted over every host alike
        // (runner/picture_desktop.h): no host reads it by itself.
        HostOptions forHost = o_;
        forHost.desktop.clear();
        for (const HostRow& row : HostTable()) {
            if (!row.wants(o_)) continue;
            std::string error;
            if (std::unique_ptr<Host> host = row.make(forHost, &error)) {
                displayHost_ = row.display;
                return host;
            }
            // A host without a display only fails for what a switch names,
            // and a display host says so by naming the switch first
            // ("--display=3: ..."): both are bad switches.
            if (!row.display || error.rfind("--", 0) == 0) {
                Fail(kStatusBadSwitch, error);
                return nullptr;
            }
            why = error.empty() ? std::string("no display") : error;
            break;
        }
        Fail(kStatusNoDisplay,
             "cannot open a display (" + why + "); to run without one, use --headless --record=clip.gif");
        return nullptr;
    }

    int CallProgram(WinMainProc winMain) {
        HINSTANCE instance = kernel::ProgramInstance();
        HINSTANCE previous = another_ ? (instance ? instance : static_cast<HINSTANCE>(1)) : static_cast<HINSTANCE>(0);
        std::vector<char> commandLine(commandLine_.begin(), commandLine_.end());
        commandLine.push_back('\0');
        int exitCode;
        {
            CallbackScope scope;
            exitCode = winMain(instance, previous, commandLine.data(), SW_SHOWNORMAL);
        }
        // The previous-instance rule ends a second start at once and
        // without a word on the classic platform; here the user at least
        // hears why nothing appeared.
        if (another_ && user::TopLevelWindowsMade() == 0) {
            pid_t holder = lock_.Holder();
            // "x11-:0" is display :0 to the user.
            size_t dash = display_.find('-');
            std::string where = !displayHost_               ? "headless"
                                : dash == std::string::npos ? "display"
                                                            : "display " + display_.substr(dash + 1);
            Complain(program_, "another " + program_ + " runs for this user (" + where +
                                   (holder ? ", process " + std::to_string(holder) : std::string()) +
                                   "); this one ended without opening a window");
        }
        return exitCode;
    }

    // After the program's entry returned: the snapshot, the undoing of the
    // steps after the host's installing, the live objects, then the rest.
    void TearDown(int exitCode) {
        // The snapshot shows the screen as the program left it, before the
        // platform's tear-down takes the remaining windows away (unless
        // the run was ended, and pictured, before). A program that ended
        // after the user's input (the key that ends a saver, the click on
        // OK) is pictured as the screen stood when that input came, as a
        // run ended for it is pictured as it stood then.
        if (!o_.snapshot.empty()) {
            const gdi::Surface* atInput = recorder_ ? recorder_->ScreenAtInput() : nullptr;
            TakeSnapshot(atInput && runner::EndReason() == runner::RunEnd::None ? *atInput : gdi::Screen());
        }
        // What the program left behind is counted before the platform's
        // tear-down frees it, when the program ended by itself. A run the
        // host cut short (time limit, signal) is counted after the
        // tear-down, which destroys the remaining windows and so runs the
        // program's own clean-up.
        std::string leftByProgram = LiveReport();
        bool endedByItself = runner::EndReason() == runner::RunEnd::None;
        Unwind(withHost_);
        std::string live = endedByItself ? leftByProgram : LiveReport();
        trace::WriteLine("# live objects: " + (live.empty() ? std::string("none") : live));
        if (CurrentHost()) CurrentHost()->Finish(exitCode);
        Unwind();
    }

    const std::string program_;
    const HostOptions o_;
    std::string commandLine_;  // what the program's entry receives
    std::vector<std::function<void()>> undo_;
    std::optional<ApiCall> platformScope_;
    runner::InstanceLock lock_;
    std::string display_;  // the display the lock is for
    size_t withHost_ = 0;  // the steps up to the host's installing
    bool displayHost_ = false;
    bool another_ = false;
    bool filesOk_ = true;
    bool snapshotTaken_ = false;
    runner::RecordingHost* recorder_ = nullptr;  // while the host is set, with --snapshot
    int status_ = 0;
};

}  // namespace

int RunProgram(int argc, char** argv, WinMainProc winMain) {
    const std::string program = BaseName(argc > 0 ? argv[0] : nullptr);
    std::vector<std::string> words;
    for (int i = 1; i < argc; ++i) words.emplace_back(argv[i] ? argv[i] : "");

    const char* daemonWindow = std::getenv("XSCREENSAVER_WINDOW");
    runner::ParsedSwitches parsed = runner::ParseHostSwitches(words, daemonWindow && *daemonWindow);
    if (parsed.status == runner::ParsedSwitches::Status::Help) {
        std::fputs(runner::ProgramHelp(program, kernel::ProgramDescription()).c_str(), stdout);
        std::fflush(stdout);
        return 0;
    }
    if (parsed.status == runner::ParsedSwitches::Status::Error) {
        Complain(program, parsed.error + " (see --help)");
        return kStatusBadSwitch;
    }
    if (!parsed.warning.empty()) Complain(program, "warning: " + parsed.warning);
    if (!parsed.ignored.empty()) {
        std::string words;
        for (const std::string& word : parsed.ignored) words += (words.empty() ? "" : " ") + word;
        Complain(program, "warning: ignored " + words +
                              ": no switch of this program (in a given window only the "
                              "mode is the program's)");
    }
    std::string refusal = runner::ModeRefusal(parsed, program, kernel::ProgramDescription());
    if (!refusal.empty()) {
        Complain(program, refusal);
        return kStatusBadSwitch;
    }
    RunSession session(program, parsed.options);
    return session.Run(winMain);
}

}  // namespace platform
