// sdl_host.cpp - the SDL2 host: the platform on a real display.
//
// The platform draws into its screen surface in CPU memory; this host shows
// it in one SDL window, full screen (borderless, on the chosen monitor) or
// as an ordinary window, each platform pixel drawn as scale x scale display
// pixels.
//
// Full screen is not taken when the program shows only windows that leave
// the screen uncovered (a saver's settings dialog): at the first present
// the window becomes an ordinary one the size of their bounding box times
// the scale, centred on the display and showing only that part of the
// screen (input positions are offset by its top left); it grows to take in
// later top-level windows, never shrinks, and turns full screen when a
// window covering the screen appears. --window keeps an ordinary window
// showing the whole screen.
//
// Only the rectangles drawn since the last present are converted and sent,
// through SDL's window surface with framebuffer acceleration off: measured
// under X, SDL's GL route costs a whole frame's upload for every change,
// while the window surface sends just the rectangles (see the README for
// the figures). Presents come at most once per display refresh; a change
// made sooner waits in the surface's dirty list and is sent from Wait when
// the refresh interval is over.
//
// Time is SDL's millisecond clock (wrapping at 2^32 like the classic tick
// count), offset to start at --clock when given. Wait sleeps in
// SDL_WaitEventTimeout until input, the deadline, the next step of a script
// or a pending present; SIGINT and SIGTERM arrive as SDL's quit event and
// end the run cleanly. Sound goes through an SDL audio device opened on the
// first sound; no device means no sound, quietly.
//
// Recording (--record, --audio-out) is the runner's, around every host.
//
// Limits: one window and one monitor; the picture is not resized when the
// window manager resizes the window (the rest of the window stays black);
// SND_SYNC blocks input while the sound plays, as the classic call did.
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "gdi/surface.h"
#include "runner/png.h"
#include "runner/run_state.h"
#include "runner/script.h"
#include "host/headless/desktop.h"
#include "host/host.h"
#include "host/sdl/keymap.h"
#include "host/sdl/layout.h"
#include "host/sdl/x11_desktop.h"
#include "mmsystem/wave.h"
#include "user/user_internal.h"

namespace platform::sdlhost {
namespace {

// The longest single sleep. SDL turns SIGTERM and SIGINT into its quit
// event when it next looks at its events; a signal that lands on another
// of SDL's threads does not wake the main one, so it looks at least this
// often. Two wake-ups a second cost nothing measurable.
constexpr int kLongestSleepMs = 500;

int ButtonOf(Uint8 sdlButton) {
    switch (sdlButton) {
        case SDL_BUTTON_LEFT: return 0;
        case SDL_BUTTON_RIGHT: return 1;
        case SDL_BUTTON_MIDDLE: return 2;
        default: return -1;
    }
}

class SdlHost : public Host {
public:
    SdlHost(const HostOptions& options, SDL_Window* window, const SDL_Rect& bounds, const Layout& layout, int refreshHz)
        : options_(options),
          window_(window),
          bounds_(bounds),
          layout_(layout),
          full_(layout),
          view_{0, 0, layout.screenWidth, layout.screenHeight},
          refreshMs_(1000 / std::max(refreshHz, 1)) {
        clockOffset_ = options.clock ? *options.clock - SDL_GetTicks() : 0;
        startMs_ = Now();
        script_ = runner::TakeRunScript();
        if (script_) script_->Begin(startMs_);
        SDL_StartTextInput();
    }

    ~SdlHost() override {
        if (audio_) SDL_CloseAudioDevice(audio_);
        // With the display server gone, SDL's tear-down would wait forever
        // for its answer: leave it to the process's end.
        if (!DisplayAlive()) return;
        if (window_) {
            SetGrab(false);
            SDL_DestroyWindow(window_);
        }
        SDL_Quit();
    }

    bool DisplayAlive() const { return !window_ || DisplayConnectionAlive(window_); }

    const char* Name() const override { return "sdl"; }
    int ScreenWidth() const override { return layout_.screenWidth; }
    int ScreenHeight() const override { return layout_.screenHeight; }
    int ScreenDepth() const override { return options_.depth; }

    uint32_t Now() override { return SDL_GetTicks() + clockOffset_; }

    void PaintDesktop(gdi::Surface& screen) override {
        // The capture comes first: the host's own window is still unmapped.
        bool painted = false;
        const char* driver = SDL_GetCurrentVideoDriver();
        if (driver && std::strcmp(driver, "x11") == 0)
            painted = CaptureX11Desktop(bounds_.x, bounds_.y, bounds_.w, bounds_.h, layout_.scale, layout_.offsetX,
                                        layout_.offsetY, &screen);
        if (!painted && !options_.desktop.empty()) painted = PaintPicture(screen);
        if (!painted) headless::PaintBuiltInDesktop(screen);
        screen_ = &screen;
    }

    void Present(gdi::Surface& screen) override {
        screen_ = &screen;
        if (!shown_)
            Show();
        else if (fitted_)
            Refit();
        UpdateGrab();
        if (lastPresent_ && SDL_GetTicks() - *lastPresent_ < refreshMs_) {
            // Too soon after the last one: Wait sends it when the refresh is due.
            pending_ = true;
            return;
        }
        Upload(screen);
    }

    bool Wait(std::optional<uint32_t> deadline) override {
        // A program whose visible windows draw nothing is shown all the same.
        RECT box;
        if (!shown_ && WhatWindowsNeed(&box) != Need::Nothing) Show();
        UpdateGrab();
        for (;;) {
            if (quit_) return false;
            std::optional<uint32_t> wake = deadline;
            auto earlier = [&](uint32_t at) {
                if (!wake || static_cast<int32_t>(at - *wake) < 0) wake = at;
            };
            if (script_) {
                runner::Script::Step step = script_->Run(Now());
                switch (step.kind) {
                    case runner::Script::Step::Kind::Input: return true;
                    case runner::Script::Step::Kind::Sleep: earlier(step.wakeAt); break;
                    case runner::Script::Step::Kind::Finished: script_.reset(); break;
                    case runner::Script::Step::Kind::End: return End(runner::RunEnd::ScriptEnd, std::string());
                    case runner::Script::Step::Kind::Error: return End(runner::RunEnd::ScriptError, step.message);
                }
            }
            if (options_.runFor) {
                uint32_t limit = startMs_ + *options_.runFor;
                if (static_cast<int32_t>(Now() - limit) >= 0)
                    return End(runner::RunEnd::TimeLimit, "the run gave up after " + std::to_string(*options_.runFor) +
                                                              " ms (--for=" + std::to_string(*options_.runFor) + ")");
                earlier(limit);
            }
            std::optional<uint32_t> flushAt;
            if (pending_ && lastPresent_) flushAt = *lastPresent_ + refreshMs_;

            int timeout = -1;
            if (wake) timeout = std::max<int32_t>(0, static_cast<int32_t>(*wake - Now()));
            if (flushAt) {
                int untilFlush = std::max<int32_t>(0, static_cast<int32_t>(*flushAt - SDL_GetTicks()));
                timeout = timeout < 0 ? untilFlush : std::min(timeout, untilFlush);
            }
            SDL_Event event;
            bool gotInput = false;
            if (timeout < 0 || timeout > kLongestSleepMs) timeout = kLongestSleepMs;
            if (SDL_WaitEventTimeout(&event, timeout)) {
                gotInput = Handle(event);
                while (SDL_PollEvent(&event)) gotInput = Handle(event) || gotInput;
            }
            if (quit_) return End(runner::RunEnd::Signal, std::string());
            if (pending_ && screen_ && lastPresent_ && SDL_GetTicks() - *lastPresent_ >= refreshMs_) Upload(*screen_);
            if (gotInput) return true;
            if (deadline && static_cast<int32_t>(Now() - *deadline) >= 0) return true;
        }
    }

    void WarpPointer(int x, int y) override {
        int s = layout_.scale;
        int wx = layout_.offsetX + (x - view_.left) * s + s / 2, wy = layout_.offsetY + (y - view_.top) * s + s / 2;
        SDL_WarpMouseInWindow(window_, wx, wy);
        // SetCursorPos makes no WM_MOUSEMOVE: the motion SDL reports for the
        // warp is not the user's.
        warpedTo_ = SDL_Point{wx, wy};
    }

    void ShowPointer(bool visible) override { SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE); }

    bool PlayWave(const uint8_t* data, size_t size, bool async) override {
        mmsystem::WaveImage image;
        if (!mmsystem::ParseWave(data, size, &image)) return false;
        if (!OpenAudio()) return false;
        SDL_AudioCVT cvt;
        SDL_AudioFormat from = image.format.bits == 8 ? AUDIO_U8 : AUDIO_S16LSB;
        if (SDL_BuildAudioCVT(&cvt, from, static_cast<Uint8>(image.format.channels), image.format.rate,
                              audioSpec_.format, audioSpec_.channels, audioSpec_.freq) < 0)
            return false;
        cvt.len = static_cast<int>(image.sampleBytes);
        std::vector<Uint8> buffer(static_cast<size_t>(cvt.len) * std::max(cvt.len_mult, 1));
        std::memcpy(buffer.data(), image.samples, image.sampleBytes);
        cvt.buf = buffer.data();
        if (cvt.needed && SDL_ConvertAudio(&cvt) < 0) return false;
        int bytes = cvt.needed ? cvt.len_cvt : cvt.len;
        SDL_ClearQueuedAudio(audio_);
        if (SDL_QueueAudio(audio_, buffer.data(), static_cast<Uint32>(bytes)) < 0) return false;
        SDL_PauseAudioDevice(audio_, 0);
        if (!async) {
            // Sleep for the sound's length, then for what the device still holds.
            SDL_Delay(image.DurationMs());
            for (int i = 0; i < 100 && SDL_GetQueuedAudioSize(audio_) > 0; ++i) SDL_Delay(10);
        }
        return true;
    }

    void StopWave() override {
        if (audio_) SDL_ClearQueuedAudio(audio_);
    }

    void Finish(int /*exitCode*/) override {
        if (screen_ && pending_) Upload(*screen_);
        SetGrab(false);
    }

private:
    bool End(runner::RunEnd reason, const std::string& message) {
        runner::EndRun(reason, message);
        quit_ = true;
        return false;
    }

    bool PaintPicture(gdi::Surface& screen) {
        gdi::Surface picture;
        std::string error;
        if (!ReadPng(options_.desktop, &picture, &error) || picture.width <= 0 || picture.height <= 0) {
            std::fprintf(stderr, "--desktop: %s\n", error.c_str());
            return false;
        }
        headless::PaintDesktopPicture(screen, picture);
        return true;
    }

    // Keys reach the program and not the desktop while one of its windows
    // fills the screen: the full-screen window is the top-level window.
    void UpdateGrab() { SetGrab(!options_.window && !fitted_ && shown_ && !user::TopLevelWindows().empty()); }

    // What the program's visible top-level windows need: the whole screen
    // (one of them covers it), only their bounding box (*box, clipped to
    // the screen), or nothing yet (none is up).
    enum class Need { Nothing, Box, Screen };
    Need WhatWindowsNeed(RECT* box) const {
        const int w = layout_.screenWidth, h = layout_.screenHeight;
        bool any = false;
        for (HWND hwnd : user::TopLevelWindows()) {
            if (!IsWindowVisible(hwnd) || (GetWindowLong(hwnd, GWL_STYLE) & WS_MINIMIZE)) continue;
            RECT r;
            GetWindowRect(hwnd, &r);
            if (r.left <= 0 && r.top <= 0 && r.right >= w && r.bottom >= h) return Need::Screen;
            RECT c{std::max<int>(r.left, 0), std::max<int>(r.top, 0), std::min<int>(r.right, w),
                   std::min<int>(r.bottom, h)};
            if (c.left >= c.right || c.top >= c.bottom) continue;
            if (any) c = Union(*box, c);
            *box = c;
            any = true;
        }
        return any ? Need::Box : Need::Nothing;
    }

    static RECT Union(const RECT& a, const RECT& b) {
        return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                    std::max(a.bottom, b.bottom)};
    }

    // The first show. Full screen unless --window, or unless the program's
    // windows are up and none of them covers the screen (a settings
    // dialog): the window is then an ordinary one showing only their box.
    void Show() {
        RECT box;
        if (!options_.window && WhatWindowsNeed(&box) == Need::Box) Fit(box);
        SDL_ShowWindow(window_);
        shown_ = true;
        fullRedraw_ = true;
    }

    // Later presents of a fitted window: it grows to take in new windows
    // (never shrinks), and turns full screen when one covers the screen.
    void Refit() {
        RECT box;
        switch (WhatWindowsNeed(&box)) {
            case Need::Nothing: return;
            case Need::Screen: FillScreen(); return;
            case Need::Box: {
                RECT grown = Union(view_, box);
                if (grown.left != view_.left || grown.top != view_.top || grown.right != view_.right ||
                    grown.bottom != view_.bottom)
                    Fit(grown);
                return;
            }
        }
    }

    // Shows only `box` of the screen in an ordinary window of its size times
    // the scale: centred on the display at first, then kept where the part
    // already shown is (within the display) as it grows.
    void Fit(const RECT& box) {
        const int s = layout_.scale;
        const int w = (box.right - box.left) * s, h = (box.bottom - box.top) * s;
        int x = 0, y = 0;
        if (fitted_) {
            SDL_GetWindowPosition(window_, &x, &y);
            x = std::clamp(x + (box.left - view_.left) * s, bounds_.x, std::max(bounds_.x, bounds_.x + bounds_.w - w));
            y = std::clamp(y + (box.top - view_.top) * s, bounds_.y, std::max(bounds_.y, bounds_.y + bounds_.h - h));
        } else {
            SDL_SetWindowFullscreen(window_, 0);
            SDL_SetWindowBordered(window_, SDL_TRUE);
            x = bounds_.x + std::max(0, (bounds_.w - w) / 2);
            y = bounds_.y + std::max(0, (bounds_.h - h) / 2);
        }
        view_ = box;
        layout_.offsetX = layout_.offsetY = 0;
        layout_.windowWidth = w;
        layout_.windowHeight = h;
        fitted_ = true;
        SetGrab(false);
        SDL_SetWindowSize(window_, w, h);
        SDL_SetWindowPosition(window_, x, y);
        fullRedraw_ = true;
    }

    // From a fitted window to the normal full screen.
    void FillScreen() {
        fitted_ = false;
        layout_ = full_;
        view_ = RECT{0, 0, layout_.screenWidth, layout_.screenHeight};
        SDL_SetWindowBordered(window_, SDL_FALSE);
        SDL_SetWindowPosition(window_, bounds_.x, bounds_.y);
        SDL_SetWindowSize(window_, layout_.windowWidth, layout_.windowHeight);
        SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
        fullRedraw_ = true;
    }

    void SetGrab(bool grab) {
        if (grab == grabbed_ || !window_) return;
        grabbed_ = grab;
        SDL_SetWindowGrab(window_, grab ? SDL_TRUE : SDL_FALSE);
        SDL_SetWindowKeyboardGrab(window_, grab ? SDL_TRUE : SDL_FALSE);
        if (grab) SDL_RaiseWindow(window_);
    }

    // Converts and sends the screen's changed rectangles (all of it after an
    // expose), then forgets them.
    void Upload(gdi::Surface& screen) {
        SDL_Surface* target = SDL_GetWindowSurface(window_);
        if (target) {
            std::vector<RECT> rects;
            if (fullRedraw_) {
                SDL_FillRect(target, nullptr, SDL_MapRGB(target->format, 0, 0, 0));
                rects.push_back(RECT{0, 0, screen.width, screen.height});
            } else {
                rects = screen.dirty;
            }
            std::vector<SDL_Rect> sent;
            bool locked = !SDL_MUSTLOCK(target) || SDL_LockSurface(target) == 0;
            if (locked) {
                for (const RECT& r : rects) Blit(screen, r, target, &sent);
                if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
            }
            if (fullRedraw_) sent.assign(1, SDL_Rect{0, 0, target->w, target->h});
            if (!sent.empty()) SDL_UpdateWindowSurfaceRects(window_, sent.data(), static_cast<int>(sent.size()));
            fullRedraw_ = false;
        }
        screen.ClearDirty();
        pending_ = false;
        lastPresent_ = SDL_GetTicks();
    }

    // One rectangle of the platform's screen, the part of it in the
    // viewport, scaled, into the window.
    void Blit(const gdi::Surface& screen, RECT r, SDL_Surface* target, std::vector<SDL_Rect>* sent) {
        int s = layout_.scale, ox = layout_.offsetX, oy = layout_.offsetY, vx = view_.left, vy = view_.top;
        r.left = std::max<int>({r.left, 0, vx}), r.top = std::max<int>({r.top, 0, vy});
        r.right = std::min<int>({r.right, screen.width, view_.right, vx + (target->w - ox + s - 1) / s});
        r.bottom = std::min<int>({r.bottom, screen.height, view_.bottom, vy + (target->h - oy + s - 1) / s});
        if (r.left >= r.right || r.top >= r.bottom) return;
        int dx = ox + (r.left - vx) * s, dy = oy + (r.top - vy) * s;
        int w = std::min((r.right - r.left) * s, target->w - dx), h = std::min((r.bottom - r.top) * s, target->h - dy);
        if (w <= 0 || h <= 0) return;
        auto* pixels = static_cast<uint8_t*>(target->pixels);
        int bpp = target->format->BytesPerPixel;
        bool same =
            target->format->format == SDL_PIXELFORMAT_RGB888 || target->format->format == SDL_PIXELFORMAT_ARGB8888;
        row_.resize(static_cast<size_t>(w));
        for (int y = r.top; y < r.bottom; ++y) {
            const uint32_t* from = screen.Row(y) + r.left;
            const uint32_t* source = from;
            int firstLine = dy + (y - r.top) * s;
            uint8_t* line = pixels + static_cast<size_t>(firstLine) * target->pitch + static_cast<size_t>(dx) * bpp;
            if (s > 1) {
                // Each pixel s times, straight into the window when the
                // formats agree; the last may be cut at the window's edge.
                uint32_t* out = same ? reinterpret_cast<uint32_t*>(line) : row_.data();
                int x = 0;
                for (const uint32_t* p = from; x + s <= w; ++p)
                    for (int k = 0; k < s; ++k) out[x++] = *p;
                if (x < w)
                    for (const uint32_t p = from[x / s]; x < w; ++x) out[x] = p;
                source = out;
            }
            if (same) {
                if (s == 1) std::memcpy(line, source, static_cast<size_t>(w) * 4);
            } else {
                SDL_ConvertPixels(w, 1, SDL_PIXELFORMAT_RGB888, source, w * 4, target->format->format, line,
                                  target->pitch);
            }
            for (int k = 1; k < s && firstLine + k < dy + h; ++k)
                std::memcpy(line + static_cast<size_t>(k) * target->pitch, line, static_cast<size_t>(w) * bpp);
        }
        sent->push_back(SDL_Rect{dx, dy, w, h});
    }

    // Turns one SDL event into platform input; true when it was input.
    bool Handle(const SDL_Event& event) {
        InputEvent in;
        switch (event.type) {
            case SDL_QUIT: quit_ = true; return false;
            case SDL_WINDOWEVENT:
                if (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
                    event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                    fullRedraw_ = true;
                    if (screen_) Upload(*screen_);
                }
                return false;
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                int vk = VirtualKeyFromSdl(event.key.keysym.sym);
                if (!vk) return false;
                in.type = event.type == SDL_KEYDOWN ? InputEvent::Type::KeyDown : InputEvent::Type::KeyUp;
                in.virtualKey = vk;
                in.alt = (event.key.keysym.mod & KMOD_ALT) != 0 || (vk == VK_MENU && event.type == SDL_KEYDOWN);
                PushInput(in);
                return true;
            }
            case SDL_TEXTINPUT: {
                bool any = false;
                for (int code : CharsWithoutKey(event.text.text)) {
                    in.type = InputEvent::Type::Char;
                    in.character = code;
                    PushInput(in);
                    any = true;
                }
                return any;
            }
            case SDL_MOUSEMOTION:
                if (warpedTo_ && event.motion.x == warpedTo_->x && event.motion.y == warpedTo_->y) {
                    warpedTo_.reset();
                    return false;
                }
                warpedTo_.reset();
                in.type = InputEvent::Type::MouseMove;
                Position(event.motion.x, event.motion.y, &in);
                PushInput(in);
                return true;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                in.button = ButtonOf(event.button.button);
                if (in.button < 0) return false;
                in.type = event.type == SDL_MOUSEBUTTONDOWN ? InputEvent::Type::ButtonDown : InputEvent::Type::ButtonUp;
                Position(event.button.x, event.button.y, &in);
                PushInput(in);
                return true;
            default: return false;
        }
    }

    // A window position in screen pixels: divided by the scale, from the
    // viewport's origin.
    void Position(int windowX, int windowY, InputEvent* in) const {
        auto down = [s = layout_.scale](int v) { return v >= 0 ? v / s : -((-v + s - 1) / s); };
        int x = down(windowX - layout_.offsetX) + view_.left, y = down(windowY - layout_.offsetY) + view_.top;
        in->x = std::clamp(x, 0, layout_.screenWidth - 1);
        in->y = std::clamp(y, 0, layout_.screenHeight - 1);
    }

    bool OpenAudio() {
        if (audio_) return true;
        if (audioFailed_) return false;
        audioFailed_ = true;
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) < 0) return false;
        SDL_AudioSpec want{};
        want.freq = 44100;
        want.format = AUDIO_S16SYS;
        want.channels = 2;
        want.samples = 1024;
        audio_ = SDL_OpenAudioDevice(nullptr, 0, &want, &audioSpec_, SDL_AUDIO_ALLOW_ANY_CHANGE);
        if (!audio_) return false;
        audioFailed_ = false;
        return true;
    }

    HostOptions options_;
    SDL_Window* window_;
    SDL_Rect bounds_;
    Layout layout_;        // as shown now
    Layout full_;          // full screen
    RECT view_;            // the part of the screen the window shows
    bool fitted_ = false;  // an ordinary window showing only view_
    Uint32 refreshMs_;
    uint32_t clockOffset_ = 0;
    uint32_t startMs_ = 0;
    std::unique_ptr<runner::Script> script_;
    gdi::Surface* screen_ = nullptr;
    bool shown_ = false;
    bool fullRedraw_ = true;
    bool pending_ = false;
    bool quit_ = false;
    bool grabbed_ = false;
    std::optional<Uint32> lastPresent_;
    std::optional<SDL_Point> warpedTo_;
    std::vector<uint32_t> row_;
    SDL_AudioDeviceID audio_ = 0;
    SDL_AudioSpec audioSpec_{};
    bool audioFailed_ = false;
};

// Opens SDL's video on a real display. SDL would fall back to its
// off-screen driver when there is none, which shows nothing to anyone: the
// runner must hear that no display is there instead. A driver named in
// SDL_VIDEODRIVER is used as asked.
bool OpenVideo() {
    const char* forced = SDL_getenv("SDL_VIDEODRIVER");
    if (forced && *forced) return SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0;
    std::vector<const char*> drivers;
    // Only drivers that have a display to talk to are tried, so that no
    // library complains on stderr about one that is not there.
    if (SDL_getenv("DISPLAY")) drivers.push_back("x11");
    if (SDL_getenv("WAYLAND_DISPLAY")) drivers.push_back("wayland");
    if (drivers.empty()) {
        SDL_SetError("no X11 or Wayland display is set (DISPLAY, WAYLAND_DISPLAY)");
        return false;
    }
    std::string errors;
    for (const char* driver : drivers) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, driver);
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0) return true;
        errors += std::string(errors.empty() ? "" : "; ") + driver + ": " + SDL_GetError();
        SDL_Quit();
    }
    SDL_SetError("%s", errors.c_str());
    return false;
}

std::unique_ptr<Host> MakeSdlHost(const HostOptions& options, std::string* error) {
    auto fail = [&](const std::string& what) -> std::unique_ptr<Host> {
        if (error) *error = what;
        SDL_Quit();
        return nullptr;
    };
    // The window surface, not GL: see the README's measurements.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_SetHint(SDL_HINT_GRAB_KEYBOARD, "1");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    if (!OpenVideo()) return fail(SDL_GetError());
    int displays = SDL_GetNumVideoDisplays();
    if (displays < 1) return fail(SDL_GetError());
    if (options.display < 0 || options.display >= displays)
        return fail("--display=" + std::to_string(options.display) + ": there are only " + std::to_string(displays) +
                    " displays (0 to " + std::to_string(displays - 1) + ")");
    SDL_Rect bounds;
    if (SDL_GetDisplayBounds(options.display, &bounds) < 0) return fail(SDL_GetError());
    SDL_DisplayMode mode{};
    int refresh =
        SDL_GetDesktopDisplayMode(options.display, &mode) == 0 && mode.refresh_rate > 0 ? mode.refresh_rate : 60;
    Layout layout = ChooseLayout(bounds.w, bounds.h, options);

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
    return std::make_unique<SdlHost>(options, window, bounds, layout, refresh);
}

// Registered before main runs, so the runner finds it by name.
const bool g_registered = [] {
    RegisterHostFactory("sdl", &MakeSdlHost);
    return true;
}();

}  // namespace
}  // namespace platform::sdlhost
