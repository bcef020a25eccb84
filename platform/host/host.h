// host.h - the host contract: the one interface between the platform and
// the hosts that put it on a screen (the rows of host/hosts.cpp: headless,
// X11, SDL2; docs/adding-a-host.md says what a new one brings).
//
// The platform draws everything into its own screen surface in CPU memory
// (gdi/surface.h); a host shows that surface, supplies the clock and the
// user's input, and plays sound. Every operation below states its contract;
// the defaults are the safe do-nothing a host without that ability gives.
// The test host (host/headless/test_host.h) is the least a host must do.
//
// The contract stands below every module (KERNEL and MMSYSTEM ask the
// current host too), so it includes nothing of the platform but windows.h.
// What the platform offers a host comes from the modules themselves: the
// screen from GDI (SetHost, gdi/host_screen.h), input and the program's
// windows from USER (user/host_windows.h); what hosts share, from
// host/common/.
//
// A host does only what is its own. What every run needs the same way is
// the runner's (platform/runner), which wraps whichever host it opened:
//
//   RunProgram (runner/run.h)
//     the first row of HostTable() that wants the switches makes the host
//     RunLoop (runner/run_loop.h) wraps it: USER's Wait comes here
//       steps the script, ends the run at its `end` or error
//       keeps the time limit (--for; by default 60 s on a virtual clock)
//       ends the run on SIGTERM, SIGINT and SIGHUP, and when the host's screen
//       goes away
//       asks the host to Sleep until the next thing due: input, a timer, the
//       script's next step or the limit
//     RecordingHost (runner/recording_host.h) records what is presented and
//       played (--record, --audio-out)
//     PictureDesktop (runner/picture_desktop.h) paints --desktop over what
//       the host painted first
//
// So a host implements the screen, Now, Sleep and what it can show or play,
// and never steps scripts, counts time limits or catches signals.
//
// Exit statuses. A program's process ends with the program's own exit code
// (WinMain's result) when the program ended by itself, or when the run was
// ended by a script's `end`, a signal (SIGTERM, SIGINT, SIGHUP) or the host's screen
// going away, unless one of the runner's own statuses (the constants below)
// applies; each of those comes with a line on the standard error saying why.
//
// A screen that is not the host's own. A host may be given its screen: a
// window of another program (a desktop's preview pane or saver window,
// named by a switch or the environment) that it neither made nor owns, and
// that can be resized or go away while the program runs. The platform
// expects there:
//   - The screen's size and depth are those of the window when the host
//     opens, and fixed for the whole run: ScreenWidth, ScreenHeight and
//     ScreenDepth never change after SetHost.
//   - A resize is the host's to handle: it shows the platform's screen in
//     the new size (scaled or cropped, the rest filled), or ends the run as
//     below so that the window's owner can start the program again at the
//     new size. It never changes the platform's screen.
//   - When the window goes away (destroyed, or the connection to its
//     display lost), Sleep returns Woke::Closed: the run ends as on a
//     signal (the platform posts WM_QUIT, the program's clean-up runs, the
//     status is the program's own). From then on the host never touches
//     the window: presents are dropped, and neither Finish nor its
//     destructor draws into it.
//   - The host draws only into the window: it does not move, raise or
//     resize it, holds no input (the window's owner has the keyboard) and
//     warps no pointer outside it.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace platform {

namespace gdi {
struct Surface;
}

// The runner's own exit statuses (see above).
constexpr int kStatusBadSwitch = 2;    // a bad switch, or a file a switch names could not be read or written
constexpr int kStatusTimeLimit = 3;    // the time limit (--for) ran out
constexpr int kStatusNoDisplay = 4;    // no host could open a display (and --headless was not given)
constexpr int kStatusScriptError = 5;  // a script could not be read, or one of its commands failed

// Clock times wrap at 2^32, so they are compared by their difference: true
// when clock time `a` is later than `b`.
inline bool ClockLater(uint32_t a, uint32_t b) { return static_cast<int32_t>(a - b) > 0; }

// One piece of user input, in platform terms. Positions are screen pixels
// of the platform's screen (a host that scales divides first).
// Close: the user closed the host's window from outside the program (the
// window manager's close, or its Alt+F4): the program's active window is
// asked to close, as Alt+F4 asks it. Focus: the host's window got or lost
// the display's keyboard focus, which the active window's caption shows.
struct InputEvent {
    enum class Type : uint8_t { KeyDown, KeyUp, Char, MouseMove, ButtonDown, ButtonUp, Quit, Close, Focus };
    Type type = Type::MouseMove;
    int virtualKey = 0;    // KeyDown/KeyUp: a VK_ code
    bool alt = false;      // KeyDown/KeyUp: Alt held (gives WM_SYSKEYDOWN)
    int character = 0;     // Char: a Windows-1252 character code
    int x = 0, y = 0;      // MouseMove, ButtonDown/Up: the pointer position
    int button = 0;        // ButtonDown/Up: 0 left, 1 right, 2 middle
    bool focused = false;  // Focus: got it (true) or lost it
};

struct HostConfig {
    int width = 640;
    int height = 480;
    int depth = 24;                      // 1, 4, 8 or 24 bits per pixel
    std::optional<uint32_t> clockStart;  // what the clock starts from
};

class Host {
public:
    virtual ~Host() = default;

    // A short name: "headless", "sdl", "test".
    virtual const char* Name() const = 0;

    // The screen the platform is to draw on, fixed for the whole run.
    virtual int ScreenWidth() const = 0;
    virtual int ScreenHeight() const = 0;
    virtual int ScreenDepth() const = 0;

    // Milliseconds on the host's clock; wraps at 2^32 like GetTickCount.
    virtual uint32_t Now() = 0;

    // Whether the clock is virtual: it moves only when the host is asked to
    // sleep, straight to the time asked for, so nothing outside the
    // program ever ends a run. The run loop then gives every run a time
    // limit (60 s unless --for says otherwise) and charges each poll a
    // millisecond, so that a polling program reaches it too.
    virtual bool VirtualClock() const { return false; }

    // What ended a Sleep.
    enum class Woke {
        Input,   // input arrived: the host pushed it (PushInput, user/host_windows.h) before returning
        Time,    // the clock reached `until`, or the host woke early for its own work
        Closed,  // the host's screen went away or its user closed it: the run ends
    };

    // Sleeps until input arrives or the clock reaches `until` (no value:
    // until input). Never spins: a real host sleeps in the operating
    // system; a virtual clock moves straight to `until` (never back). A host
    // may return Time before `until` (to present what waited for the
    // display's refresh, or to look at its events now and then); the caller
    // then asks again. Called by the run loop, which has already stepped the
    // script and chosen `until`.
    virtual Woke Sleep(std::optional<uint32_t> until) = 0;

    // What the platform calls when the program is idle (GetMessage,
    // WaitMessage, a PeekMessage that finds nothing): blocks until input is
    // available or the clock reaches `deadline` (no deadline: until input).
    // Returns false when the run must end; the platform then posts WM_QUIT.
    // In a run, the runner's RunLoop answers it (script, time limit,
    // signals) and a host does not override it. Outside a run (a test or a
    // benchmark that opens a host by itself) this plain version sleeps until
    // input or the deadline, and says false only when the screen went away.
    virtual bool Wait(std::optional<uint32_t> deadline);

    // Something was drawn on the screen surface since the last present; the
    // surface carries the changed rectangles. A host shows them (at most
    // once per display refresh) and clears the surface's dirty list.
    virtual void Present(gdi::Surface& screen) = 0;

    // The program drew `changed` on the screen and has not come back to its
    // message loop yet (called after each change the screen records, so it
    // must be cheap). A host that shows the screen presents what it holds
    // once the drawing has gone on for a display refresh and a refresh has
    // passed since its last present (host/common/present_timing.h), from
    // within the drawing: a long run of drawing (a transition's steps inside one
    // call, many calls between two waits) is then seen as it goes, not only
    // its end. It never reads input, sleeps or sends messages here, and
    // before the program's first present it shows nothing. Default: nothing
    // (what is drawn is shown at the next Present).
    virtual void Drawn(gdi::Surface& /*screen*/, const RECT& /*changed*/) {}

    // Fills the screen surface with what the screen shows before the
    // program draws: the captured desktop or the built-in desktop picture
    // (host/common has both). Called once at start. A --desktop picture
    // is not the host's: the runner paints it over what the host painted
    // (runner/picture_desktop.h) and hands the host its switches without
    // it, so a named picture wins on every host.
    virtual void PaintDesktop(gdi::Surface& screen) = 0;

    // Whether the program owns the keyboard and the pointer. A host whose
    // screen is a window another program owns (a screen-saver daemon's)
    // says false: it pushes no input at all, so a saver never closes on
    // input nor asks for its password there (the owner does both), and
    // the runner gives a program started without a command line the run
    // mode "/s", as such an owner starts it.
    virtual bool OwnsInput() const { return true; }

    // For a screen that is a window given to the host, a short name of it
    // ("window-0x2a00007"); empty for a screen of the host's own. The
    // instance lock counts each given window apart: a daemon that runs one
    // saver in the window of each monitor runs them all, while a second
    // start in the same window still finds the first.
    virtual std::string GivenWindow() const { return std::string(); }

    // The display's own id of the window that shows the program (an X11
    // window), for a program that starts another one whose windows are to
    // stay above its own, as owned windows do (KELVO_OWNER_WINDOW, see
    // host/sdl/README.md); 0 when the host has no such window.
    virtual unsigned long DisplayWindowId() const { return 0; }

    // The pointer: a host that owns a real pointer moves or hides it.
    virtual void WarpPointer(int /*x*/, int /*y*/) {}
    virtual void ShowPointer(bool /*visible*/) {}

    // MessageBeep.
    virtual void Beep(UINT /*type*/) {}

    // Plays a checked RIFF WAVE image (mmsystem validated it). A host
    // without sound returns false. `async`: return at once; otherwise
    // return when it has played. A new sound cuts off the one playing.
    virtual bool PlayWave(const uint8_t* /*data*/, size_t /*size*/, bool /*async*/) { return false; }
    virtual void StopWave() {}

    // Called by the platform when it has finished with the screen
    // (program end): a host sends what it still holds back.
    virtual void Finish(int /*exitCode*/) {}
};

// Every host switch of the command line, parsed by the runner
// (platform/runner). A host reads the ones that concern it.
struct HostOptions {
    bool headless = false;          // --headless
    bool window = false;            // --window (SDL: an ordinary window)
    int width = 640, height = 480;  // --screen=WxH
    bool screenGiven = false;
    int depth = 24;                         // --depth=1|4|8|24
    std::optional<uint32_t> clock;          // --clock=MS
    std::string iniDir;                     // --ini-dir=DIR
    std::string desktop;                    // --desktop=FILE.png
    std::string script;                     // --script=FILE
    std::string trace;                      // --trace=FILE
    bool traceMessages = false;             // --trace-messages
    std::string fail;                       // --fail=NAME[@N],...
    std::optional<uint32_t> runFor;         // --for=MS
    int scale = 0;                          // --scale=N, 0 = auto
    int display = 0;                        // --display=N
    bool root = false;                      // --root, -root: the X root window
    std::optional<unsigned long> windowId;  // --window-id=ID, -window-id ID: an X window
    bool fps = false;                       // --fps, -fps (--no-fps): the frame-rate overlay
    bool sync = false;                      // --sync, -sync: X11 requests answered one by one
    // --set-KEY VALUE: the saver's settings for this run, in order (a later
    // one of the same key wins).
    std::vector<std::pair<std::string, std::string>> settings;
    std::string record;       // --record=FILE.gif
    std::string snapshot;     // --snapshot=FILE.png
    std::string audioOut;     // --audio-out=FILE.wav
    std::string commandLine;  // the words after the switches, joined
};

// Makes a host for these switches, or null with *error saying why not.
using HostFactory = std::unique_ptr<Host> (*)(const HostOptions& options, std::string* error);

// One host of this build. A new host is a folder of its own and one row of
// the table (host/hosts.cpp; docs/adding-a-host.md).
struct HostRow {
    const char* name;
    // Whether this run is this host's to show, from the switches (and the
    // environment).
    bool (*wants)(const HostOptions& options);
    HostFactory make;
    // A display host: when it cannot be made, no display could be opened
    // (status 4, with the hint to run headless), unless its error begins
    // with the switch at fault ("--display=3: there are only 2 ..."): that
    // is a bad switch (status 2). A host without a display only fails for
    // what a switch names (status 2).
    bool display;
};

// The hosts of this build in the order the runner asks them: the first
// whose `wants` holds makes the run's host, and its failure is the run's.
// The headless host comes first, for --headless; then the display hosts.
std::span<const HostRow> HostTable();
// The factory of the host of that name, or null when this build has none.
HostFactory FindHostFactory(const char* name);

// The host of this run. Null before the runner sets one up.
Host* CurrentHost();
// Puts `host` where CurrentHost finds it and hands back the one there
// before. Only SetHost (gdi/host_screen.h) calls it, which builds the
// platform's screen from the new host.
std::unique_ptr<Host> ExchangeHost(std::unique_ptr<Host> host);

}  // namespace platform
