// preview.cpp - the preview window: recording a saver headless and playing
// the recording (see preview.h).
//
// A recording is the saver's own program, run with the headless host and a
// script that ends it after kClipMs of its virtual clock, so it takes a
// moment of real time and shows what the saver shows, with the user's
// settings. It runs on a screen the saver can fill as on a real one: the
// preview's size times the whole factor that makes it at least 640 pixels
// wide (640x484 for the 160x121 preview), and the preview shows it scaled
// down by that factor, each of its pixels the average of its block, as a
// small picture of the whole screen rather than the saver crowded into a
// screen of 160 pixels. It runs
// with a runtime folder of its own, so its instance lock never keeps the
// same saver from starting for real (Test, Setup, the idle watch) while it
// records. It is started with the platform's SpawnProcess and an
// argument vector, never through a shell, and its output goes nowhere: a
// recording that fails shows as "No preview".
//
// Playing: the GIF's frames are the changed rectangles, each laid over the
// ones before. The window keeps the picture in a memory bitmap; each frame
// is put into the picture and only its rectangle is copied to the screen,
// then the timer waits for the frame's delay. After the last frame the
// recording starts again from its first, which covers the whole picture.
#include "preview.h"

#include <gif_lib.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "desktop.h"
#include "kernel/spawn.h"
#include "proc_cast.h"

extern char** environ;

extern "C" {
LRESULT PREVIEWWNDPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
}

namespace desktop {
namespace {

namespace fs = std::filesystem;

constexpr uint32_t kClipMs = 5000;  // clock time a recording covers
constexpr UINT kPlayTimer = 1;
constexpr UINT kPollTimer = 2;
constexpr UINT kPollMs = 100;         // between looks at a running recording
constexpr int kShortestFrameMs = 20;  // a frame without a delay still shows
constexpr auto kLongestRecording = std::chrono::seconds(30);
constexpr int kRecordedWidth = 640;  // at least, on the screen a saver runs on

// One frame of a recording: a rectangle of the picture and its pixels.
struct Frame {
    RECT rect{};
    std::vector<uint32_t> pixels;  // 0x00RRGGBB, row by row, rect-sized
    int delayMs = 0;
};

struct Recording {
    enum class Stage { Recording, Ready, Failed };
    Stage stage = Stage::Recording;
    std::vector<Frame> frames;
};

struct PreviewState {
    HWND window = 0;
    int width = 0, height = 0;
    int scale = 1;  // the recording is `scale` times the preview each way
    HDC pictureDC = 0;
    HBITMAP picture = 0;
    HGDIOBJ oldBitmap = 0;
    std::vector<uint32_t> canvas;                 // the picture as the frames so far left it
    std::string folder;                           // the private folder of the recordings, made on first need
    std::map<std::string, Recording> recordings;  // by saver file
    std::string current;                          // the saver shown
    size_t nextFrame = 0;
    bool playing = false;
    // The recording under way, if any.
    pid_t pid = -1;
    std::string recordingSaver;
    std::string recordingFile;
    std::chrono::steady_clock::time_point recordingStart;
    int serial = 0;
};
PreviewState Preview;

bool MakeFolder() {
    if (!Preview.folder.empty()) return true;
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp == '/' ? tmp : "/tmp") + "/kelvo-preview-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (!mkdtemp(name.data())) return false;
    Preview.folder = name.data();
    std::ofstream(Preview.folder + "/clip.script") << "# ends the recording of a preview\nat " << kClipMs << "\nend\n";
    std::error_code error;
    fs::create_directory(Preview.folder + "/run", error);
    fs::permissions(Preview.folder + "/run", fs::perms::owner_all, error);
    return !error;
}

// Starts recording `saver`; false when it could not be started.
bool StartRecording(const std::string& saver) {
    if (!MakeFolder()) return false;
    std::string gif = Preview.folder + "/clip" + std::to_string(++Preview.serial) + ".gif";
    std::vector<std::string> args = {saver, "--headless",
                                     "--screen=" + std::to_string(Preview.width * Preview.scale) + "x" +
                                         std::to_string(Preview.height * Preview.scale),
                                     "--script=" + Preview.folder + "/clip.script", "--record=" + gif};
    if (!CurrentOptions().iniDir.empty()) args.push_back("--ini-dir=" + CurrentOptions().iniDir);
    args.push_back("--");
    args.push_back("/s");
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "XDG_RUNTIME_DIR=", 16) != 0) env.emplace_back(*e);
    env.push_back("XDG_RUNTIME_DIR=" + Preview.folder + "/run");
    platform::kernel::SpawnOptions options;
    options.environment = &env;
    options.quiet = true;
    pid_t pid = -1;
    int error = platform::kernel::SpawnProcess(saver, args, options, &pid);
    if (error != 0) return false;
    Preview.pid = pid;
    Preview.recordingSaver = saver;
    Preview.recordingFile = gif;
    Preview.recordingStart = std::chrono::steady_clock::now();
    return true;
}

// Ends a recording that is still running (the dialog is closing, or it
// takes far too long): the saver ends on SIGTERM as on any signal; one that
// does not within a second is killed.
void StopRecording() {
    if (Preview.pid < 0) return;
    kill(Preview.pid, SIGTERM);
    int status = 0;
    for (int i = 0; i < 100 && waitpid(Preview.pid, &status, WNOHANG) == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (waitpid(Preview.pid, &status, WNOHANG) == 0) {
        kill(Preview.pid, SIGKILL);
        waitpid(Preview.pid, &status, 0);
    }
    Preview.pid = -1;
    std::error_code error;
    fs::remove(Preview.recordingFile, error);
}

// The recording's picture while its frames are read, at its own size, and
// the preview's smaller picture of a part of it.
struct FullCanvas {
    int width = 0, height = 0, scale = 1;
    std::vector<uint32_t> pixels;

    // The part of the preview that a rectangle of the recording falls in.
    RECT Shrunk(const RECT& r) const {
        return RECT{r.left / scale, r.top / scale, (r.right + scale - 1) / scale, (r.bottom + scale - 1) / scale};
    }
    // The preview's pixel (x, y): the average of its block.
    uint32_t Average(int x, int y) const {
        uint32_t red = 0, green = 0, blue = 0, count = 0;
        for (int j = y * scale; j < std::min(height, (y + 1) * scale); ++j)
            for (int i = x * scale; i < std::min(width, (x + 1) * scale); ++i) {
                const uint32_t p = pixels[static_cast<size_t>(j) * width + i];
                red += (p >> 16) & 0xFF;
                green += (p >> 8) & 0xFF;
                blue += p & 0xFF;
                ++count;
            }
        if (count == 0) return 0;
        return ((red / count) << 16) | ((green / count) << 8) | (blue / count);
    }
};

// Lays one GIF image over the recording's picture; the rectangle it
// covered, or an empty one. False when the image is broken.
bool LayOver(const GifFileType* gif, const SavedImage& image, FullCanvas* canvas, RECT* covered) {
    const GifImageDesc& d = image.ImageDesc;
    const ColorMapObject* map = d.ColorMap ? d.ColorMap : gif->SColorMap;
    if (!map || d.Width <= 0 || d.Height <= 0 || !image.RasterBits) return false;
    *covered = {std::max(0, d.Left), std::max(0, d.Top), std::min(canvas->width, d.Left + d.Width),
                std::min(canvas->height, d.Top + d.Height)};
    for (int y = covered->top; y < covered->bottom; ++y) {
        for (int x = covered->left; x < covered->right; ++x) {
            int index = image.RasterBits[(y - d.Top) * d.Width + (x - d.Left)];
            GifColorType c = index < map->ColorCount ? map->Colors[index] : GifColorType{0, 0, 0};
            canvas->pixels[static_cast<size_t>(y) * canvas->width + x] =
                (static_cast<uint32_t>(c.Red) << 16) | (static_cast<uint32_t>(c.Green) << 8) | c.Blue;
        }
    }
    return true;
}

// The frames of a recorded GIF, scaled down to the preview; false when
// the file is missing, cut short or empty.
bool LoadClip(const std::string& file, std::vector<Frame>* frames) {
    int error = 0;
    GifFileType* gif = DGifOpenFileName(file.c_str(), &error);
    if (!gif) return false;
    bool ok = DGifSlurp(gif) == GIF_OK && gif->ImageCount > 0;
    FullCanvas canvas;
    canvas.scale = Preview.scale;
    canvas.width = Preview.width * Preview.scale;
    canvas.height = Preview.height * Preview.scale;
    canvas.pixels.assign(static_cast<size_t>(canvas.width) * canvas.height, 0);
    for (int i = 0; ok && i < gif->ImageCount; ++i) {
        RECT covered{};
        if (!(ok = LayOver(gif, gif->SavedImages[i], &canvas, &covered))) break;
        Frame frame;
        frame.rect = canvas.Shrunk(covered);
        GraphicsControlBlock gcb{};
        if (DGifSavedExtensionToGCB(gif, i, &gcb) == GIF_OK) frame.delayMs = gcb.DelayTime * 10;
        frame.delayMs = std::max(frame.delayMs, kShortestFrameMs);
        for (int y = frame.rect.top; y < frame.rect.bottom; ++y)
            for (int x = frame.rect.left; x < frame.rect.right; ++x) frame.pixels.push_back(canvas.Average(x, y));
        frames->push_back(std::move(frame));
    }
    DGifCloseFile(gif, &error);
    return ok;
}

// Looks at the recording under way; true when it has ended, and what it
// recorded is kept.
bool PollRecording() {
    if (Preview.pid < 0) return false;
    int status = 0;
    pid_t done = waitpid(Preview.pid, &status, WNOHANG);
    bool tooLong = std::chrono::steady_clock::now() - Preview.recordingStart > kLongestRecording;
    if (done == 0 && !tooLong) return false;
    Recording result;
    result.stage = Recording::Stage::Failed;
    if (done == Preview.pid && WIFEXITED(status) && LoadClip(Preview.recordingFile, &result.frames))
        result.stage = Recording::Stage::Ready;
    if (done == 0) StopRecording();
    std::error_code error;
    fs::remove(Preview.recordingFile, error);
    Preview.pid = -1;
    // A recording that was forgotten meanwhile is not kept.
    auto it = Preview.recordings.find(Preview.recordingSaver);
    if (it != Preview.recordings.end()) it->second = std::move(result);
    KillTimer(Preview.window, kPollTimer);
    return true;
}

// Records the shown saver if it has no recording yet and none is under way.
void RecordWhatIsWanted() {
    if (Preview.pid >= 0 || Preview.current.empty() || Preview.recordings.count(Preview.current)) return;
    Recording& recording = Preview.recordings[Preview.current];
    if (!SetTimer(Preview.window, kPollTimer, kPollMs, nullptr) || !StartRecording(Preview.current)) {
        KillTimer(Preview.window, kPollTimer);
        recording.stage = Recording::Stage::Failed;
    }
}

const Recording* Shown() {
    auto it = Preview.recordings.find(Preview.current);
    return it == Preview.recordings.end() ? nullptr : &it->second;
}

void PutFrame(const Frame& frame) {
    int width = frame.rect.right - frame.rect.left;
    for (int y = frame.rect.top; y < frame.rect.bottom; ++y)
        std::copy_n(frame.pixels.begin() + (y - frame.rect.top) * width, width,
                    Preview.canvas.begin() + y * Preview.width + frame.rect.left);
}

// Copies a part of the picture into the memory bitmap (its rows) and to
// the screen.
void ShowPicture(const RECT& part) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = Preview.width;
    info.bmiHeader.biHeight = -Preview.height;  // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    SetDIBits(Preview.pictureDC, Preview.picture, static_cast<UINT>(part.top),
              static_cast<UINT>(part.bottom - part.top),
              Preview.canvas.data() + static_cast<size_t>(part.top) * Preview.width, &info, DIB_RGB_COLORS);
    HDC dc = GetDC(Preview.window);
    if (!dc) return;
    BitBlt(dc, part.left, part.top, part.right - part.left, part.bottom - part.top, Preview.pictureDC, part.left,
           part.top, SRCCOPY);
    ReleaseDC(Preview.window, dc);
}

void NextFrame() {
    const Recording* recording = Shown();
    if (!recording || recording->stage != Recording::Stage::Ready || !Preview.picture) {
        Preview.playing = false;
        KillTimer(Preview.window, kPlayTimer);
        return;
    }
    if (Preview.nextFrame >= recording->frames.size()) Preview.nextFrame = 0;
    const Frame& frame = recording->frames[Preview.nextFrame++];
    PutFrame(frame);
    ShowPicture(frame.rect);
    SetTimer(Preview.window, kPlayTimer, static_cast<UINT>(frame.delayMs), nullptr);
}

void StartPlaying() {
    KillTimer(Preview.window, kPlayTimer);
    Preview.playing = false;
    std::fill(Preview.canvas.begin(), Preview.canvas.end(), 0);
    Preview.nextFrame = 0;
    InvalidateRect(Preview.window, nullptr, TRUE);
    const Recording* recording = Shown();
    if (recording && recording->stage == Recording::Stage::Ready) {
        Preview.playing = true;
        NextFrame();
    }
}

void Create(HWND hwnd) {
    Preview = PreviewState();
    Preview.window = hwnd;
    RECT client;
    GetClientRect(hwnd, &client);
    Preview.width = std::max(1, static_cast<int>(client.right));
    Preview.height = std::max(1, static_cast<int>(client.bottom));
    Preview.scale = std::max(1, (kRecordedWidth + Preview.width - 1) / Preview.width);
    Preview.canvas.assign(static_cast<size_t>(Preview.width) * Preview.height, 0);
    HDC dc = GetDC(hwnd);
    if (dc) {
        Preview.pictureDC = CreateCompatibleDC(dc);
        Preview.picture = CreateCompatibleBitmap(dc, Preview.width, Preview.height);
        ReleaseDC(hwnd, dc);
    }
    if (Preview.pictureDC && Preview.picture) {
        Preview.oldBitmap = SelectObject(Preview.pictureDC, Preview.picture);
    } else {
        // Without its bitmap the preview shows nothing but its black.
        if (Preview.picture) DeleteObject(Preview.picture);
        if (Preview.pictureDC) DeleteDC(Preview.pictureDC);
        Preview.picture = 0;
        Preview.pictureDC = 0;
    }
}

void Destroy() {
    KillTimer(Preview.window, kPlayTimer);
    if (Preview.pid >= 0) KillTimer(Preview.window, kPollTimer);
    StopRecording();
    if (Preview.pictureDC) {
        SelectObject(Preview.pictureDC, Preview.oldBitmap);
        DeleteDC(Preview.pictureDC);
    }
    if (Preview.picture) DeleteObject(Preview.picture);
    if (!Preview.folder.empty()) {
        std::error_code error;
        fs::remove_all(Preview.folder, error);
    }
    Preview = PreviewState();
}

void Paint(HWND hwnd) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(hwnd, &paint);
    RECT client;
    GetClientRect(hwnd, &client);
    const Recording* recording = Shown();
    if (recording && recording->stage == Recording::Stage::Ready && Preview.pictureDC) {
        BitBlt(dc, 0, 0, Preview.width, Preview.height, Preview.pictureDC, 0, 0, SRCCOPY);
    } else {
        FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        if (recording && recording->stage == Recording::Stage::Failed) {
            SetBkMode(dc, TRANSPARENT);
            SetTextColor(dc, RGB(255, 255, 255));
            DrawText(dc, "No preview", -1, &client, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        }
    }
    EndPaint(hwnd, &paint);
}

}  // namespace

BOOL RegisterPreviewClass(HINSTANCE instance) {
    WNDCLASS wc{};
    wc.lpfnWndProc = ProcCast<WNDPROC>(PREVIEWWNDPROC);
    wc.hInstance = instance;
    wc.hCursor = LoadCursor(0, IDC_ARROW);
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    wc.lpszClassName = kPreviewClass;
    return RegisterClass(&wc) != 0;
}

void UnregisterPreviewClass(HINSTANCE instance) { UnregisterClass(kPreviewClass, instance); }

void ShowPreview(HWND preview, const std::string& saverFile) {
    if (!preview || preview != Preview.window) return;
    if (saverFile == Preview.current && Preview.playing) return;
    Preview.current = saverFile;
    RecordWhatIsWanted();
    StartPlaying();
}

void ForgetPreview(HWND preview, const std::string& saverFile) {
    if (!preview || preview != Preview.window) return;
    Preview.recordings.erase(saverFile);
    if (saverFile == Preview.current) Preview.playing = false;
}

}  // namespace desktop

extern "C" LRESULT PREVIEWWNDPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    using namespace desktop;
    switch (message) {
        case WM_CREATE: Create(hwnd); return 0;
        case WM_DESTROY: Destroy(); return 0;
        case WM_PAINT: Paint(hwnd); return 0;
        case WM_ERASEBKGND: return 1;  // WM_PAINT covers the whole window
        case WM_TIMER:
            if (wParam == kPlayTimer) {
                NextFrame();
            } else if (wParam == kPollTimer && PollRecording()) {
                RecordWhatIsWanted();
                StartPlaying();
            }
            return 0;
        default: return DefWindowProc(hwnd, message, wParam, lParam);
    }
}
