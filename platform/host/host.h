// host.h - the one interface between the platform and the hosts that put it
// on a screen (headless, SDL2).
//
// The platform draws everything into its own screen surface in CPU memory
// (gdi/surface.h); a host shows that surface, supplies the clock and the
// user's input, and plays sound. Every operation below states its contract;
// the defaults are the safe do-nothing a host without that ability gives.
// The test host at the end is the least a host must do.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

namespace gdi {
struct Surface;
}

// One piece of user input, in platform terms. Positions are screen pixels
// of the platform's screen (a host that scales divides first).
struct InputEvent {
    enum class Type : uint8_t { KeyDown, KeyUp, Char, MouseMove, ButtonDown, ButtonUp, Quit };
    Type type = Type::MouseMove;
    int virtualKey = 0;  // KeyDown/KeyUp: a VK_ code
    bool alt = false;    // KeyDown/KeyUp: Alt held (gives WM_SYSKEYDOWN)
    int character = 0;   // Char: a Windows-1252 character code
    int x = 0, y = 0;    // MouseMove, ButtonDown/Up: the pointer position
    int button = 0;      // ButtonDown/Up: 0 left, 1 right, 2 middle
};

struct HostConfig {
    int width = 640;
    int height = 480;
    int depth = 24;  // 1, 4, 8 or 24 bits per pixel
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

    // Blocks until input is available or the clock reaches `deadline`
    // (no deadline: until input). Input arrives through PushInput calls the
    // host makes before returning. Never spins: a real host sleeps in the
    // operating system; the headless host moves its virtual clock straight
    // to the deadline. Returns false when the run must end (the host gave
    // up: time limit, script end, signal); the platform then posts WM_QUIT.
    virtual bool Wait(std::optional<uint32_t> deadline) = 0;

    // Something was drawn on the screen surface since the last present; the
    // surface carries the changed rectangles. A host shows them (at most
    // once per display refresh) and clears the surface's dirty list.
    virtual void Present(gdi::Surface& screen) = 0;

    // Fills the screen surface with what the screen shows before the
    // program draws: the captured desktop, a picture file, or the built-in
    // desktop picture. Called once at start.
    virtual void PaintDesktop(gdi::Surface& screen) = 0;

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
    // (program end): recording hosts flush their files.
    virtual void Finish(int /*exitCode*/) {}
};

// Every host switch of the command line, parsed by the runner
// (platform/runner). A host reads the ones that concern it.
struct HostOptions {
    bool headless = false;            // --headless
    bool window = false;              // --window (SDL: an ordinary window)
    int width = 640, height = 480;    // --screen=WxH
    bool screenGiven = false;
    int depth = 24;                   // --depth=1|4|8|24
    std::optional<uint32_t> clock;    // --clock=MS
    std::string iniDir;               // --ini-dir=DIR
    std::string desktop;              // --desktop=FILE.png
    std::string script;               // --script=FILE
    std::string trace;                // --trace=FILE
    bool traceMessages = false;       // --trace-messages
    std::string fail;                 // --fail=NAME[@N],...
    std::optional<uint32_t> runFor;   // --for=MS
    int scale = 0;                    // --scale=N, 0 = auto
    int display = 0;                  // --display=N
    std::string record;               // --record=FILE.gif
    std::string snapshot;             // --snapshot=FILE.png
    std::string audioOut;             // --audio-out=FILE.wav
    std::string commandLine;          // the words after the switches, joined
};

// Hosts register a factory under their name; the runner picks "headless"
// for --headless and otherwise the display host, falling back to a clear
// error when none can open a display.
using HostFactory = std::unique_ptr<Host> (*)(const HostOptions& options, std::string* error);
void RegisterHostFactory(const char* name, HostFactory factory);
HostFactory FindHostFactory(const char* name);

// The host of this run. Null before the runner sets one up.
Host* CurrentHost();
// Installs the host; the platform then builds its screen surface from the
// host's size and depth and paints the desktop. Passing null tears down.
void SetHost(std::unique_ptr<Host> host);

// The platform's whole run of a program, called by the main() that every
// program links (platform/main): parses the host switches, sets up the
// host, the instance lock, trace and faults, calls the program's entry and
// returns its exit code (or the runner's own status: 2 for a bad switch,
// 3 when --for ran out, 4 when no display could be opened).
using WinMainProc = int (*)(HINSTANCE, HINSTANCE, LPSTR, int);
int RunProgram(int argc, char** argv, WinMainProc winMain);

// Delivers input to USER's input queue (implemented by USER).
void PushInput(const InputEvent& event);

// The least a host does: a virtual clock that jumps to each deadline, no
// input, no display. Wait returns false once the clock passes `limit`, so a
// test can never hang. Tests queue input with Queue.
class TestHost : public Host {
public:
    explicit TestHost(HostConfig config = {}, uint32_t limit = 60000);
    const char* Name() const override { return "test"; }
    int ScreenWidth() const override { return config_.width; }
    int ScreenHeight() const override { return config_.height; }
    int ScreenDepth() const override { return config_.depth; }
    uint32_t Now() override { return now_; }
    bool Wait(std::optional<uint32_t> deadline) override;
    void Present(gdi::Surface& screen) override;
    void PaintDesktop(gdi::Surface& screen) override;

    // Input to deliver when the clock reaches `at`.
    void Queue(uint32_t at, const InputEvent& event);
    void Advance(uint32_t ms) { now_ += ms; }
    int Presents() const { return presents_; }

private:
    struct Pending {
        uint32_t at;
        InputEvent event;
    };
    HostConfig config_;
    uint32_t start_;
    uint32_t limit_;
    uint32_t now_;
    int presents_ = 0;
    std::vector<Pending> pending_;
};

}  // namespace platform
