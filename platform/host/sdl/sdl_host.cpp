// sdl_host.cpp - the SDL2 host (see sdl_host.h): its parts put together,
// the clock and the sleep, and the opening of SDL's video.
#include "host/sdl/sdl_host.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gdi/surface.h"
#include "host/common/beep.h"
#include "host/common/desktop_picture.h"
#include "host/common/fps_overlay.h"
#include "host/common/present_timing.h"
#include "host/common/x11_desktop.h"
#include "host/sdl/display_density.h"
#include "host/sdl/layout.h"
#include "host/sdl/sdl_audio.h"
#include "host/sdl/sdl_covers.h"
#include "host/sdl/sdl_events.h"
#include "host/sdl/sdl_identity.h"
#include "host/sdl/sdl_owner.h"
#include "host/sdl/sdl_present.h"
#include "host/sdl/sdl_window.h"
#ifdef KELVO_WAYLAND_SEAT_CHECK
#include "host/sdl/wayland_seat.h"
#endif
#include "kernel/api.h"
#include "user/host_windows.h"

namespace platform::sdlhost {
namespace {

// The longest single sleep. A signal that lands on another of SDL's
// threads does not wake the main one, so the run loop looks at least this
// often. Two wake-ups a second cost nothing measurable.
constexpr int kLongestSleepMs = 500;

class SdlHost : public Host {
public:
    SdlHost(const HostOptions& options, SDL_Window* window, const SDL_Rect& bounds, const Layout& layout, int refreshHz)
        : options_(options),
          window_(window, bounds, layout, options.window),
          timing_(RefreshOverrideMs().value_or(1000 / std::max(refreshHz, 1))),
          pump_(window) {
        clockOffset_ = options.clock ? *options.clock - SDL_GetTicks() : 0;
        if (options.fps) {
            fps_ = std::make_unique<FpsOverlay>(window_.CurrentView().layout.screenHeight);
            presenter_.SetOverlay(fps_.get());
        }
        if (!options.window) covers_.Open(options.display);
        SDL_StartTextInput();
    }

    ~SdlHost() override {
        audio_.Close();
        // With the display server gone, SDL's tear-down would wait forever
        // for its answer: leave it to the process's end.
        if (!window_.DisplayAlive()) return;
        presenter_.ReleaseCopier();
        covers_.Close();
        window_.Destroy();
        SDL_Quit();
    }

    const char* Name() const override { return "sdl"; }
    int ScreenWidth() const override { return window_.CurrentView().layout.screenWidth; }
    int ScreenHeight() const override { return window_.CurrentView().layout.screenHeight; }
    int ScreenDepth() const override { return options_.depth; }

    uint32_t Now() override { return SDL_GetTicks() + clockOffset_; }

    void PaintDesktop(gdi::Surface& screen) override {
        // The capture comes first: the host's own window is still unmapped.
        // Where there is none (Wayland, a refused read) the built-in picture;
        // a --desktop picture is the runner's, painted over this.
        bool painted = false;
        // Only what changed is sent.
        screen.compareCopies = true;
        const char* driver = SDL_GetCurrentVideoDriver();
        if (driver && std::strcmp(driver, "x11") == 0) {
            // On X11 the screen keeps its scrolls as moves for the server.
            screen.recordMoves = true;
            const SDL_Rect& b = window_.Bounds();
            const Layout& l = window_.CurrentView().layout;
            painted = desktop::CaptureX11Desktop(b.x, b.y, b.w, b.h, l.scale, l.offsetX, l.offsetY, &screen);
        }
        if (!painted) desktop::PaintBuiltInDesktop(screen);
        screen_ = &screen;
    }

    void Present(gdi::Surface& screen) override {
        screen_ = &screen;
        window_.Fit();
        FollowWindow();
        if (timing_.PresentNow(Now())) Send(screen);
        timing_.EndDrawing();
    }

    // Within a long run of drawing: what the screen holds, once the drawing
    // has gone on for a refresh and a refresh has passed since the last
    // present (a short tick is presented once, at its end), and before the
    // first present at once, but only
    // once the program has a window up (a transition in the first paint of
    // a saver's window is seen from its first step). No event is read or
    // handled.
    void Drawn(gdi::Surface& screen, const RECT& /*changed*/) override {
        const bool due = timing_.PresentWhileDrawing(Now());
        if (closed_ || !due) return;
        if (!window_.Shown() && !ProgramWindowShown()) return;
        if (trace::Enabled()) trace::WriteLine("# presented while drawing");
        Present(screen);
    }

    Woke Sleep(std::optional<uint32_t> until) override {
        timing_.EndDrawing();
        if (closed_) return Woke::Closed;
        // A program whose visible windows draw nothing is shown all the
        // same, and the window follows windows that closed without drawing.
        window_.FollowWindows();
        FollowWindow();
        const int timeout = timing_.SleepMs(Now(), until, kLongestSleepMs);
        // One read of the display per wake (sdl_events.h).
        pump_.Wait(timeout);
        SDL_Event event;
        bool gotInput = false;
        while (pump_.Next(&event)) gotInput = Handle(event) || gotInput;
        if (closed_) return Woke::Closed;
        if (fps_ && fps_->Update(Now()) && screen_) presenter_.SendOverlay(*screen_, window_);
        if (screen_ && timing_.PendingDue(Now())) Send(*screen_);
        return gotInput ? Woke::Input : Woke::Time;
    }

    void WarpPointer(int x, int y) override {
        POINT at = WindowPoint(window_.CurrentView(), x, y);
        SDL_WarpMouseInWindow(window_.Get(), at.x, at.y);
        // SetCursorPos makes no WM_MOUSEMOVE: the motion SDL reports for the
        // warp is not the user's.
        events_.Warped(at);
    }

    void ShowPointer(bool visible) override { SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE); }

    unsigned long DisplayWindowId() const override { return NativeWindowId(window_.Get()); }

    // MessageBeep's tone through the audio device; silent without one.
    void Beep(UINT /*type*/) override {
        const std::vector<uint8_t>& sound = BeepSound();
        audio_.Play(sound.data(), sound.size(), true);
    }

    bool PlayWave(const uint8_t* data, size_t size, bool async) override { return audio_.Play(data, size, async); }
    void StopWave() override { audio_.Stop(); }

    void Finish(int /*exitCode*/) override {
        if (screen_ && timing_.Pending()) Send(*screen_);
        window_.ReleaseGrab();
    }

private:
    void Send(gdi::Surface& screen) {
        if (fps_) fps_->FrameSent(Now());
        presenter_.Send(screen, window_);
        timing_.Sent(Now());
    }

    // After the window was shown or fitted anew: drawn again whole, the
    // other monitors covered or not, and the input and the desktop's
    // blanking held or let go for what it is now.
    void FollowWindow() {
        if (window_.TakeMoved()) presenter_.RedrawAll();
        // The covers first: the grab then raises the host's window and
        // gives it the keyboard.
        covers_.Show(window_.FullScreen());
        window_.UpdateGrab();
    }

    // Handles one SDL event; true when it was input for the program.
    bool Handle(const SDL_Event& event) {
        if (event.type == SDL_WINDOWEVENT && covers_.Owns(event.window.windowID)) {
            covers_.Redraw(event.window.windowID);
            return false;
        }
        // The pointer is held in the host's window while the covers are up.
        if (event.type == SDL_MOUSEMOTION && covers_.Owns(event.motion.windowID)) return false;
        if ((event.type == SDL_MOUSEBUTTONDOWN || event.type == SDL_MOUSEBUTTONUP) &&
            covers_.Owns(event.button.windowID))
            return false;
        // A drag of the window by its caption, as the window system saw it.
        window_.Noticed(event);
        // The window manager's close (its button, its Alt+F4) asks the
        // program's active window to close, as Alt+F4 inside it does: a
        // help window closes alone, a settings dialog ends its program. SDL
        // sends no quit event after it (the hint at start).
        if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE) {
            InputEvent close;
            close.type = InputEvent::Type::Close;
            PushInput(close);
            return true;
        }
        switch (events_.Handle(event, window_.CurrentView())) {
            case EventReader::Result::Input: return true;
            case EventReader::Result::Quit: closed_ = true; return false;
            case EventReader::Result::Redraw:
                presenter_.RedrawAll();
                if (screen_) Send(*screen_);
                return false;
            case EventReader::Result::Nothing: return false;
        }
        return false;
    }

    HostOptions options_;
    SdlWindow window_;
    Presenter presenter_;
    PresentTiming timing_;
    EventReader events_;
    EventPump pump_;
    SdlAudio audio_;
    MonitorCovers covers_;
    std::unique_ptr<FpsOverlay> fps_;  // --fps
    uint32_t clockOffset_ = 0;
    gdi::Surface* screen_ = nullptr;
    bool closed_ = false;
};

// Opens SDL's video on a real display. SDL would fall back to its
// off-screen driver when there is none, which shows nothing to anyone: the
// runner must hear that no display is there instead. A driver named in
// SDL_VIDEODRIVER is used as asked.
bool OpenVideo() {
    const char* forced = SDL_getenv("SDL_VIDEODRIVER");
#ifdef KELVO_WAYLAND_SEAT_CHECK
    if (forced && std::strcmp(forced, "wayland") == 0) {
        std::string why;
        if (!WaylandSeatThere(&why)) {
            SDL_SetError("wayland: %s", why.c_str());
            return false;
        }
    }
#endif
    if (forced && *forced) return SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0;
    std::vector<const char*> drivers;
    // Only drivers that have a display to talk to are tried, so that no
    // library complains on stderr about one that is not there.
    if (SDL_getenv("DISPLAY")) drivers.push_back("x11");
    std::string errors;
    if (SDL_getenv("WAYLAND_DISPLAY")) {
        std::string why;
#ifdef KELVO_WAYLAND_SEAT_CHECK
        if (!WaylandSeatThere(&why)) errors = "wayland: " + why;
#endif
        if (why.empty()) drivers.push_back("wayland");
    }
    if (drivers.empty() && errors.empty()) {
        SDL_SetError("no X11 or Wayland display is set (DISPLAY, WAYLAND_DISPLAY)");
        return false;
    }
    for (const char* driver : drivers) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, driver);
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0) return true;
        errors += std::string(errors.empty() ? "" : "; ") + driver + ": " + SDL_GetError();
        SDL_Quit();
    }
    SDL_SetError("%s", errors.c_str());
    return false;
}

}  // namespace

std::unique_ptr<Host> MakeSdlHost(const HostOptions& options, std::string* error) {
    auto fail = [&](const std::string& what) -> std::unique_ptr<Host> {
        if (error) *error = what;
        SDL_Quit();
        return nullptr;
    };
    SDL_SetHint(SDL_HINT_GRAB_KEYBOARD, "1");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    // SDL holds off the desktop's blanking and locker for as long as video
    // is open; the window holds it off itself, only while the program fills
    // the screen (sdl_window.h).
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    if (!OpenVideo()) return fail(SDL_GetError());
    // The window surface, not GL, on X11: see the README's measurements.
    // Wayland has no window surface of its own: SDL's texture route (a
    // renderer of its choice) is the only one there.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver && std::strcmp(driver, "x11") == 0) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    int displays = SDL_GetNumVideoDisplays();
    if (displays < 1) return fail(SDL_GetError());
    if (options.display < 0 || options.display >= displays)
        return fail("--display=" + std::to_string(options.display) + ": " +
                    (displays == 1 ? std::string("there is only 1 monitor (0)")
                                   : "there are only " + std::to_string(displays) + " monitors (0 to " +
                                         std::to_string(displays - 1) + ")"));
    SDL_Rect bounds;
    if (SDL_GetDisplayBounds(options.display, &bounds) < 0) return fail(SDL_GetError());
    SDL_DisplayMode mode{};
    int refresh =
        SDL_GetDesktopDisplayMode(options.display, &mode) == 0 && mode.refresh_rate > 0 ? mode.refresh_rate : 60;
    Layout layout = ChooseLayout(bounds.w, bounds.h, DisplayDpi(options.display), options);

    Uint32 flags = SDL_WINDOW_HIDDEN;
    int x, y;
    if (options.window) {
        x = static_cast<int>(SDL_WINDOWPOS_CENTERED_DISPLAY(options.display));
        y = x;
    } else {
        flags |= SDL_WINDOW_BORDERLESS | SDL_WINDOW_FULLSCREEN_DESKTOP;
        x = bounds.x;
        y = bounds.y;
    }
    SDL_Window* window = SDL_CreateWindow("", x, y, layout.windowWidth, layout.windowHeight, flags);
    if (!window) return fail(std::string("no window: ") + SDL_GetError());
    SetProgramIdentity(window);
    return std::make_unique<SdlHost>(options, window, bounds, layout, refresh);
}

}  // namespace platform::sdlhost
