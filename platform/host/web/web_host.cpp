// web_host.cpp - the browser host's C++ half (see web_host.h): the screen
// sent to the canvas, the clocks, the sleep and the input, sound and the
// saving of the page's files. What it asks of the browser is the small
// set of calls below, answered by web_host.js.
#include "host/web/web_host.h"

#include <dirent.h>
#include <emscripten.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "host/common/beep.h"
#include "host/common/desktop_picture.h"
#include "host/common/present_timing.h"
#include "host/common/virtual_clock.h"
#include "kernel/api.h"
#include "user/host_windows.h"

// ---- The browser's half (web_host.js), one call each ---------------------

// Sizes the canvas and, unless the page is a preview or on the virtual
// clock, starts listening to its input.
EM_JS(void, kelvo_web_open, (int width, int height, int input), { Module.kelvoHost.open(width, height, !!input); });
// Waits for input or `ms` milliseconds (-1: for input only); 1 when input
// came, 2 when the page closed the run.
EM_ASYNC_JS(int, kelvo_web_wait, (int ms), { return await Module.kelvoHost.wait(ms); });
// The browser's turn (its events, a paint), without waiting for time.
EM_ASYNC_JS(void, kelvo_web_turn, (), { await Module.kelvoHost.turn(); });
// The next input event into out[0..6]; 0 when there is none.
EM_JS(int, kelvo_web_next_event, (int* out), { return Module.kelvoHost.nextEvent(out); });
// Whether the page has closed the run.
EM_JS(int, kelvo_web_closed, (), { return Module.kelvoHost.closed ? 1 : 0; });
// Puts the rectangle (x, y, w, h) of the RGBA image of the whole screen.
EM_JS(void, kelvo_web_put, (const uint32_t* rgba, int width, int height, int x, int y, int w, int h),
      { Module.kelvoHost.put(rgba, width, height, x, y, w, h); });
// Copies (x, y, w, h) of the canvas to (toX, toY).
EM_JS(void, kelvo_web_copy, (int x, int y, int w, int h, int toX, int toY),
      { Module.kelvoHost.copy(x, y, w, h, toX, toY); });
// Plays a RIFF WAVE image, cutting off the sound playing.
EM_JS(void, kelvo_web_play, (const uint8_t* data, int size), { Module.kelvoHost.play(data, size); });
// The same, returning when it has played.
EM_ASYNC_JS(void, kelvo_web_play_sync, (const uint8_t* data, int size), { await Module.kelvoHost.play(data, size); });
EM_JS(void, kelvo_web_stop, (), { Module.kelvoHost.stop(); });
// Saves the page's files (IndexedDB).
EM_JS(void, kelvo_web_save_files, (), { Module.kelvoHost.saveFiles(); });
// The program has finished with the screen.
EM_JS(void, kelvo_web_finish, (int exitCode), { Module.kelvoHost.finish(exitCode); });
// The run has ended with this status.
EM_JS(void, kelvo_web_exit, (int status), { Module.kelvoHost.exit(status); });

namespace platform::webhost {
namespace {

// The browser's clock in milliseconds, for the refresh and the page's turns.
uint32_t RealNow() { return static_cast<uint32_t>(static_cast<uint64_t>(emscripten_get_now())); }

// A display's refresh: what the page's frames come at.
constexpr uint32_t kRefreshMs = 16;
// How often the page's files are looked at for a change to save.
constexpr uint32_t kFilesLookMs = 250;

// 0x00RRGGBB as the canvas's bytes R, G, B, A (a little-endian word).
inline uint32_t CanvasPixel(uint32_t p) {
    return 0xFF000000u | ((p & 0xFFu) << 16) | (p & 0xFF00u) | ((p >> 16) & 0xFFu);
}

class WebHost;
WebHost* g_host = nullptr;

class WebHost : public Host {
public:
    explicit WebHost(const HostOptions& options)
        : width_(options.width),
          height_(options.height),
          depth_(options.depth),
          virtual_(options.headless),
          iniDir_(options.iniDir),
          rule_(RefreshOverrideMs().value_or(kRefreshMs)) {
        if (virtual_) {
            now_ = options.clock.value_or(kVirtualClockStart);
        } else {
            clockOffset_ = options.clock ? *options.clock - RealNow() : 0;
        }
        rgba_.resize(static_cast<size_t>(width_) * height_);
        g_host = this;
        filesSeen_ = FilesStamp();
        kelvo_web_open(width_, height_, virtual_ ? 0 : 1);
    }
    ~WebHost() override {
        if (g_host == this) g_host = nullptr;
    }

    const char* Name() const override { return "web"; }
    int ScreenWidth() const override { return width_; }
    int ScreenHeight() const override { return height_; }
    int ScreenDepth() const override { return depth_; }
    uint32_t Now() override { return virtual_ ? now_ : RealNow() + clockOffset_; }
    bool VirtualClock() const override { return virtual_; }
    bool OwnsInput() const override { return !Preview(); }

    void PaintDesktop(gdi::Surface& screen) override {
        // There is no desktop of the user's to capture in a page.
        desktop::PaintBuiltInDesktop(screen);
        // Scrolls of the whole screen are copies inside the canvas.
        screen.recordMoves = true;
        // Only pixels that really change are sent to the canvas.
        screen.compareCopies = true;
        screen_ = &screen;
    }

    void Present(gdi::Surface& screen) override {
        screen_ = &screen;
        rule_.EndDrawing();
        if (rule_.PresentNow(RealNow())) Send(screen);
    }

    // A long drawing is shown as it goes, and the browser gets its turn to
    // paint it; before the first present, only once the program has a
    // window up (as the SDL host does).
    void Drawn(gdi::Surface& screen, const RECT& /*changed*/) override {
        if (kept_ || closed_ || !rule_.PresentWhileDrawing(RealNow())) return;
        if (!presented_ && !ProgramWindowShown()) return;
        if (trace::Enabled()) trace::WriteLine("# presented while drawing");
        screen_ = &screen;
        Send(screen);
        kelvo_web_turn();
        if (kelvo_web_closed()) closed_ = true;
    }

    Woke Sleep(std::optional<uint32_t> until) override {
        rule_.EndDrawing();
        if (closed_) return Woke::Closed;
        LookAtFiles(false);
        return virtual_ ? SleepVirtual(until) : SleepReal(until);
    }

    // MessageBeep's tone, played as any other sound.
    void Beep(UINT /*type*/) override {
        const std::vector<uint8_t>& sound = BeepSound();
        PlayWave(sound.data(), sound.size(), true);
    }

    bool PlayWave(const uint8_t* data, size_t size, bool async) override {
        if (virtual_) {
            // As the headless host: a synchronous sound takes its time on
            // the clock, and nothing is heard.
            if (!async) now_ += WaveDurationMs(data, size);
            return true;
        }
        if (async)
            kelvo_web_play(data, static_cast<int>(size));
        else
            kelvo_web_play_sync(data, static_cast<int>(size));
        return true;
    }
    void StopWave() override {
        if (!virtual_) kelvo_web_stop();
    }

    void Finish(int exitCode) override {
        if (screen_ && rule_.Pending()) Send(*screen_);
        LookAtFiles(true);
        kelvo_web_finish(exitCode);
    }

    // The screen itself is sent as any present is, only what changed since
    // the last one: so the canvas equals the picture only when every
    // present before was right, and a test of it tests them all.
    void ShowAndKeep(const gdi::Surface& picture) {
        if (kept_ || picture.width != width_ || picture.height != height_) return;
        if (&picture == screen_)
            Send(*screen_);
        else
            Put(picture, RECT{0, 0, width_, height_});
        kept_ = true;
    }

private:
    bool Preview() const {
        return EM_ASM_INT({ return Module.kelvoPreview ? 1 : 0; }) != 0;
    }

    Woke SleepReal(std::optional<uint32_t> until) {
        int timeout = -1;
        if (until) timeout = std::max<int32_t>(0, static_cast<int32_t>(*until - Now()));
        if (rule_.Pending()) {
            const int due = rule_.SleepMs(RealNow(), std::nullopt, static_cast<int>(kFilesLookMs));
            timeout = timeout < 0 ? due : std::min(timeout, due);
        }
        // Files are looked at now and then even when nothing else is due.
        if (timeout < 0 || timeout > static_cast<int>(kFilesLookMs)) timeout = kFilesLookMs;
        const int woke = kelvo_web_wait(timeout);
        if (woke == 2 || kelvo_web_closed()) {
            closed_ = true;
            return Woke::Closed;
        }
        const bool input = TakeInput();
        if (screen_ && rule_.PendingDue(RealNow())) Send(*screen_);
        return input ? Woke::Input : Woke::Time;
    }

    Woke SleepVirtual(std::optional<uint32_t> until) {
        if (until && ClockLater(*until, now_)) now_ = *until;
        // The clock jumps; the page still gets a turn once a refresh of
        // real time, and sees what was drawn.
        const uint32_t real = RealNow();
        if (real - lastTurn_ >= rule_.RefreshMs()) {
            if (screen_ && rule_.Pending()) Send(*screen_);
            kelvo_web_turn();
            lastTurn_ = RealNow();
            if (kelvo_web_closed()) {
                closed_ = true;
                return Woke::Closed;
            }
        }
        if (screen_ && rule_.PendingDue(RealNow())) Send(*screen_);
        return Woke::Time;
    }

    // Pushes the input that came; true when there was any.
    bool TakeInput() {
        bool any = false;
        int e[7];
        while (kelvo_web_next_event(e)) {
            InputEvent in;
            in.type = static_cast<InputEvent::Type>(e[0]);
            in.virtualKey = e[1];
            in.alt = e[2] != 0;
            in.character = e[3];
            in.x = std::clamp(e[4], 0, width_ - 1);
            in.y = std::clamp(e[5], 0, height_ - 1);
            in.button = e[6];
            PushInput(in);
            any = true;
        }
        return any;
    }

    static constexpr int64_t kPutCost = 4096;

    // Sends what changed since the last present: the moves in order as
    // copies inside the canvas, then the changed rectangles.
    void Send(gdi::Surface& screen) {
        if (!kept_ && !presented_) {
            // The first present shows the whole screen, the desktop the
            // host painted included.
            Put(screen, RECT{0, 0, width_, height_});
        } else if (!kept_) {
            for (const gdi::Surface::Move& m : screen.moves) {
                const RECT& to = m.to;
                kelvo_web_copy(to.left - m.dx, to.top - m.dy, to.right - to.left, to.bottom - to.top, to.left, to.top);
            }
            // Each put is a call into the page, which costs about as much as
            // converting a few thousand pixels: neighbours merged while
            // cheaper than a call of their own.
            for (const RECT& r : gdi::CoarsenRects(screen.Dirty(), kPutCost)) Put(screen, r);
        }
        screen.ClearDirty();
        rule_.Sent(RealNow());
        presented_ = true;
    }

    void Put(const gdi::Surface& screen, RECT r) {
        r.left = std::max<int>(r.left, 0), r.top = std::max<int>(r.top, 0);
        r.right = std::min<int>(r.right, width_), r.bottom = std::min<int>(r.bottom, height_);
        if (r.left >= r.right || r.top >= r.bottom) return;
        for (int y = r.top; y < r.bottom; ++y) {
            const uint32_t* from = screen.Row(y) + r.left;
            uint32_t* to = rgba_.data() + static_cast<size_t>(y) * width_ + r.left;
            for (int x = 0; x < r.right - r.left; ++x) to[x] = CanvasPixel(from[x]);
        }
        kelvo_web_put(rgba_.data(), width_, height_, r.left, r.top, r.right - r.left, r.bottom - r.top);
    }

    // A stamp of the profile directory's files (names, sizes, times): a
    // change to any of them changes it.
    std::string FilesStamp() const {
        std::string stamp;
        if (iniDir_.empty()) return stamp;
        DIR* dir = opendir(iniDir_.c_str());
        if (!dir) return stamp;
        while (dirent* entry = readdir(dir)) {
            struct stat st {};
            const std::string path = iniDir_ + "/" + entry->d_name;
            if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
            stamp +=
                std::string(entry->d_name) + ":" + std::to_string(st.st_size) + ":" + std::to_string(st.st_mtime) + ";";
        }
        closedir(dir);
        return stamp;
    }

    // Saves the page's files when they changed (every kFilesLookMs, or now).
    void LookAtFiles(bool now) {
        if (iniDir_.empty()) return;
        const uint32_t real = RealNow();
        if (!now && real - filesLooked_ < kFilesLookMs) return;
        filesLooked_ = real;
        std::string stamp = FilesStamp();
        if (stamp == filesSeen_) return;
        filesSeen_ = std::move(stamp);
        kelvo_web_save_files();
    }

    const int width_, height_, depth_;
    const bool virtual_;
    const std::string iniDir_;
    PresentTiming rule_;
    uint32_t now_ = 0;          // the virtual clock
    uint32_t clockOffset_ = 0;  // the real clock's offset to --clock
    uint32_t lastTurn_ = 0;     // the page's last turn on the virtual clock
    uint32_t filesLooked_ = 0;
    std::string filesSeen_;
    std::vector<uint32_t> rgba_;  // the canvas's bytes of the whole screen
    gdi::Surface* screen_ = nullptr;
    bool presented_ = false;
    bool kept_ = false;
    bool closed_ = false;
};

}  // namespace

std::unique_ptr<Host> MakeWebHost(const HostOptions& options, std::string* error) {
    if (options.display != 0) {
        if (error) *error = "--display=" + std::to_string(options.display) + ": a page has one canvas (0)";
        return nullptr;
    }
    return std::make_unique<WebHost>(options);
}

void ProgramEnded(int status) { kelvo_web_exit(status); }

void ShowPictureAndKeep(const gdi::Surface& picture) {
    if (g_host) g_host->ShowAndKeep(picture);
}

}  // namespace platform::webhost
