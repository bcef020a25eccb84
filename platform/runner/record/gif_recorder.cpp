// gif_recorder.cpp - --record=FILE.gif: the screen as an animated GIF.
//
// Each change becomes one frame that holds only the changed rectangle,
// placed at its position over the frames before (disposal "leave in
// place"). A frame is written when the next one arrives, because its delay
// is the clock time until then; delays are whole hundredths of a second
// counted from the start of the recording, so rounding never accumulates
// over a long run. Changes within the same hundredth are merged into one
// frame, and a frame's colours are chosen only when it is written, so a
// merged frame is worked out once. Colours: on 1-, 4- and 8-bit screens
// the global colour table is that depth's palette, so every pixel is
// exact; on a 24-bit screen a frame with at most 256 colours gets its own
// exact table, and a frame with more (a photograph of a desktop under the
// scroller or the light beam) gets a table of 256 chosen for that frame by
// libimagequant, dithered, so that it keeps its look rather than banding
// into a fixed cube. No index is transparent: a 256-entry palette leaves
// none to spare. The file is made with the mode the user's umask gives.
#include <fcntl.h>
#include <gif_lib.h>
#include <libimagequant.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <unordered_map>
#include <vector>

#include "gdi/surface.h"
#include "runner/record/recorder.h"

namespace platform {
namespace {

constexpr int kMaxDelay = 65535;  // hundredths: the largest delay a frame holds

struct PendingFrame {
    RECT rect{};
    uint32_t startMs = 0;
    std::vector<uint32_t> pixels;      // row-major, rect-sized, as captured
    std::vector<GifByteType> indices;  // the same, mapped to the table
    std::vector<GifColorType> local;   // empty: the global table
};

// libimagequant's speed, 1 (slowest, best) to 10. At 8 the palette of a
// full 640x480 frame of a noisy photograph takes about 30 ms from the
// sampled rows below and the dithered mapping about 75 ms, on one core.
constexpr int kQuantizeSpeed = 8;
// The palette is chosen from at most this many pixels, every few rows of
// a larger frame: the colours of a picture are all there in a sample, and
// the choosing costs with every pixel it looks at. Every pixel is mapped.
constexpr size_t kPaletteSample = 65536;

}  // namespace
}  // namespace platform

// libimagequant runs its loops on OpenMP threads when the library was built
// so. A recording is one program's background work on a possibly busy
// machine: one thread, whose spinning waits burn no other core and whose
// sums come out in one order, so a clip repeats. Declared weak, so that a
// build of the library without OpenMP needs nothing more.
extern "C" __attribute__((weak)) void omp_set_num_threads(int);

namespace platform {
namespace {

int BitsFor(size_t count) {
    int bits = 1;
    while ((size_t{1} << bits) < count) ++bits;
    return bits;
}

GifColorType ColourOf(uint32_t pixel) {
    return GifColorType{static_cast<GifByteType>(pixel >> 16), static_cast<GifByteType>(pixel >> 8),
                        static_cast<GifByteType>(pixel)};
}

// The global table of a 24-bit screen, and what a frame with many colours
// falls back to when the quantizer fails: a 6x7x6 cube (the eye tells
// greens apart best) and four extra greys.
constexpr int kRedLevels = 6, kGreenLevels = 7, kBlueLevels = 6;

int Level(int value, int levels) { return (value * (levels - 1) + 127) / 255; }
int LevelValue(int level, int levels) { return (level * 255 + (levels - 1) / 2) / (levels - 1); }

std::vector<GifColorType> CubeTable() {
    std::vector<GifColorType> table;
    for (int r = 0; r < kRedLevels; ++r)
        for (int g = 0; g < kGreenLevels; ++g)
            for (int b = 0; b < kBlueLevels; ++b)
                table.push_back(GifColorType{static_cast<GifByteType>(LevelValue(r, kRedLevels)),
                                             static_cast<GifByteType>(LevelValue(g, kGreenLevels)),
                                             static_cast<GifByteType>(LevelValue(b, kBlueLevels))});
    for (int v : {64, 96, 160, 192}) {
        auto g = static_cast<GifByteType>(v);
        table.push_back(GifColorType{g, g, g});
    }
    return table;
}

GifByteType CubeIndex(uint32_t pixel) {
    int r = Level((pixel >> 16) & 0xFF, kRedLevels), g = Level((pixel >> 8) & 0xFF, kGreenLevels),
        b = Level(pixel & 0xFF, kBlueLevels);
    return static_cast<GifByteType>((r * kGreenLevels + g) * kBlueLevels + b);
}

class GifRecorder : public ScreenRecorder {
public:
    GifRecorder(GifFileType* gif, const gdi::Surface& screen, uint32_t startMs)
        : gif_(gif), width_(screen.width), height_(screen.height), depth_(screen.depth), startMs_(startMs) {
        const std::vector<COLORREF>& palette = gdi::PaletteForDepth(depth_);
        if (palette.empty()) {
            global_ = CubeTable();
        } else {
            for (size_t i = 0; i < palette.size(); ++i) {
                uint32_t pixel = gdi::PixelFromColour(palette[i]);
                global_.push_back(ColourOf(pixel));
                paletteIndex_.emplace(pixel, static_cast<GifByteType>(i));  // the first of equal entries
            }
        }
    }

    ~GifRecorder() override {
        if (gif_) Close(pending_ ? pending_->startMs : startMs_);
    }

    bool Start(const gdi::Surface& screen) {
        ColorMapObject* map = MakeMap(global_);
        EGifSetGifVersion(gif_, true);
        bool ok = map && EGifPutScreenDesc(gif_, width_, height_, 8, 0, map) == GIF_OK;
        GifFreeMapObject(map);
        // Loop the clip forever, as players expect of a recording.
        static const GifByteType kApp[] = {'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'};
        static const GifByteType kLoop[] = {1, 0, 0};
        ok = ok && EGifPutExtensionLeader(gif_, APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
             EGifPutExtensionBlock(gif_, sizeof kApp, kApp) == GIF_OK &&
             EGifPutExtensionBlock(gif_, sizeof kLoop, kLoop) == GIF_OK && EGifPutExtensionTrailer(gif_) == GIF_OK;
        failed_ = !ok;
        Capture(screen, RECT{0, 0, width_, height_}, startMs_);
        return ok;
    }

    void Frame(const gdi::Surface& screen, const RECT& changed, uint32_t nowMs) override {
        if (!gif_ || screen.width != width_ || screen.height != height_) return;
        RECT rect{std::max<int>(changed.left, 0), std::max<int>(changed.top, 0), std::min<int>(changed.right, width_),
                  std::min<int>(changed.bottom, height_)};
        if (rect.left >= rect.right || rect.top >= rect.bottom) return;
        if (pending_ && Hundredths(nowMs) == Hundredths(pending_->startMs)) {
            // Too soon for a frame of its own: the two changes show together.
            RECT& p = pending_->rect;
            RECT merged{std::min(p.left, rect.left), std::min(p.top, rect.top), std::max(p.right, rect.right),
                        std::max(p.bottom, rect.bottom)};
            Capture(screen, merged, pending_->startMs);
            return;
        }
        WritePending(nowMs);
        Capture(screen, rect, nowMs);
    }

    bool Close(uint32_t endMs) override {
        if (!gif_) return !failed_;
        WritePending(endMs);
        int error = 0;
        if (EGifCloseFile(gif_, &error) != GIF_OK) failed_ = true;
        gif_ = nullptr;
        return !failed_;
    }

private:
    // Hundredths of a second since the recording began (wrap-safe).
    uint64_t Hundredths(uint32_t ms) const { return static_cast<uint32_t>(ms - startMs_) / 10; }

    // Keeps the rectangle's pixels; their table is chosen when the frame
    // is written.
    void Capture(const gdi::Surface& screen, const RECT& rect, uint32_t startMs) {
        PendingFrame frame;
        frame.rect = rect;
        frame.startMs = startMs;
        frame.pixels.reserve(static_cast<size_t>(rect.right - rect.left) * (rect.bottom - rect.top));
        for (int y = rect.top; y < rect.bottom; ++y) {
            const uint32_t* row = screen.Row(y);
            for (int x = rect.left; x < rect.right; ++x) frame.pixels.push_back(row[x] & 0xFFFFFFu);
        }
        pending_ = std::move(frame);
    }

    // Fills frame->indices and frame->local from frame->pixels.
    void MapColours(PendingFrame* frame) {
        frame->indices.resize(frame->pixels.size());
        if (!paletteIndex_.empty()) {
            MapToPalette(frame);
        } else if (!MapExactly(frame) && !Quantize(frame)) {
            for (size_t n = 0; n < frame->pixels.size(); ++n) frame->indices[n] = CubeIndex(frame->pixels[n]);
        }
    }

    // Fills frame->indices with the index `lookup` gives each pixel, asked
    // once for each run of equal pixels. False as soon as it has none.
    template <class Lookup>
    static bool IndexPixels(PendingFrame* frame, Lookup lookup) {
        uint32_t last = 0xFFFFFFFFu;
        GifByteType lastIndex = 0;
        for (size_t n = 0; n < frame->pixels.size(); ++n) {
            uint32_t pixel = frame->pixels[n];
            if (pixel != last) {
                std::optional<GifByteType> index = lookup(pixel);
                if (!index) return false;
                last = pixel;
                lastIndex = *index;
            }
            frame->indices[n] = lastIndex;
        }
        return true;
    }

    void MapToPalette(PendingFrame* frame) {
        IndexPixels(frame, [this](uint32_t pixel) -> std::optional<GifByteType> {
            auto it = paletteIndex_.find(pixel);
            return it != paletteIndex_.end() ? it->second : Nearest(pixel);
        });
    }

    // A pixel that is not in the depth's palette (a surface written behind
    // GDI's back): the nearest entry, remembered.
    GifByteType Nearest(uint32_t pixel) {
        long best = -1;
        GifByteType index = 0;
        for (size_t i = 0; i < global_.size(); ++i) {
            long dr = static_cast<long>((pixel >> 16) & 0xFF) - global_[i].Red;
            long dg = static_cast<long>((pixel >> 8) & 0xFF) - global_[i].Green;
            long db = static_cast<long>(pixel & 0xFF) - global_[i].Blue;
            long d = dr * dr + dg * dg + db * db;
            if (best < 0 || d < best) best = d, index = static_cast<GifByteType>(i);
        }
        paletteIndex_.emplace(pixel, index);
        return index;
    }

    // A local table of the frame's own colours when there are at most 256.
    static bool MapExactly(PendingFrame* frame) {
        std::unordered_map<uint32_t, GifByteType> seen;
        std::vector<GifColorType> table;
        bool fits = IndexPixels(frame, [&](uint32_t pixel) -> std::optional<GifByteType> {
            auto [it, added] = seen.emplace(pixel, static_cast<GifByteType>(table.size()));
            if (added) {
                if (table.size() == 256) return std::nullopt;
                table.push_back(ColourOf(pixel));
            }
            return it->second;
        });
        if (!fits) return false;
        frame->local = std::move(table);
        return true;
    }

    // A local table of 256 colours chosen for this frame by libimagequant,
    // the pixels dithered onto it. False when the library cannot (out of
    // memory); the frame then goes through the cube.
    static bool Quantize(PendingFrame* frame) {
        int w = frame->rect.right - frame->rect.left, h = frame->rect.bottom - frame->rect.top;
        std::vector<uint8_t> rgba(frame->pixels.size() * 4);
        for (size_t n = 0; n < frame->pixels.size(); ++n) {
            uint32_t p = frame->pixels[n];
            rgba[n * 4 + 0] = static_cast<uint8_t>(p >> 16);
            rgba[n * 4 + 1] = static_cast<uint8_t>(p >> 8);
            rgba[n * 4 + 2] = static_cast<uint8_t>(p);
            rgba[n * 4 + 3] = 255;
        }
        if (omp_set_num_threads) omp_set_num_threads(1);
        liq_attr* attr = liq_attr_create();
        if (!attr) return false;
        liq_set_speed(attr, kQuantizeSpeed);
        liq_image* image = liq_image_create_rgba(attr, rgba.data(), w, h, 0);
        // The sample: every step-th row.
        size_t step = (frame->pixels.size() + kPaletteSample - 1) / kPaletteSample;
        std::vector<void*> rows;
        for (int y = 0; y < h; y += static_cast<int>(step))
            rows.push_back(rgba.data() + static_cast<size_t>(y) * w * 4);
        liq_image* sample =
            step > 1 ? liq_image_create_rgba_rows(attr, rows.data(), w, static_cast<int>(rows.size()), 0) : nullptr;
        liq_result* result = nullptr;
        bool ok = image && (step == 1 || sample) &&
                  liq_image_quantize(sample ? sample : image, attr, &result) == LIQ_OK && result;
        ok = ok && liq_set_dithering_level(result, 1.0f) == LIQ_OK &&
             liq_write_remapped_image(result, image, frame->indices.data(), frame->indices.size()) == LIQ_OK;
        if (ok) {
            const liq_palette* palette = liq_get_palette(result);
            ok = palette && palette->count >= 1 && palette->count <= 256;
            if (ok) {
                frame->local.clear();
                for (unsigned i = 0; i < palette->count; ++i)
                    frame->local.push_back(
                        GifColorType{palette->entries[i].r, palette->entries[i].g, palette->entries[i].b});
            }
        }
        if (result) liq_result_destroy(result);
        if (sample) liq_image_destroy(sample);
        if (image) liq_image_destroy(image);
        liq_attr_destroy(attr);
        return ok;
    }

    static ColorMapObject* MakeMap(const std::vector<GifColorType>& colours) {
        int bits = BitsFor(colours.size());
        std::vector<GifColorType> padded = colours;
        padded.resize(size_t{1} << bits, GifColorType{0, 0, 0});
        return GifMakeMapObject(1 << bits, padded.data());
    }

    bool PutFrame(const PendingFrame& frame, int delay) {
        GraphicsControlBlock gcb{};
        gcb.DisposalMode = DISPOSE_DO_NOT;
        gcb.UserInputFlag = false;
        gcb.DelayTime = delay;
        gcb.TransparentColor = NO_TRANSPARENT_COLOR;
        GifByteType ext[4];
        size_t length = EGifGCBToExtension(&gcb, ext);
        if (EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), ext) != GIF_OK) return false;
        int w = frame.rect.right - frame.rect.left, h = frame.rect.bottom - frame.rect.top;
        ColorMapObject* local = frame.local.empty() ? nullptr : MakeMap(frame.local);
        bool ok = EGifPutImageDesc(gif_, frame.rect.left, frame.rect.top, w, h, false, local) == GIF_OK;
        GifFreeMapObject(local);
        for (int y = 0; ok && y < h; ++y)
            ok = EGifPutLine(gif_, const_cast<GifByteType*>(frame.indices.data()) + static_cast<size_t>(y) * w, w) ==
                 GIF_OK;
        return ok;
    }

    // Writes the pending frame, lasting until endMs. A delay longer than a
    // frame can hold is continued by one-pixel frames that change nothing.
    void WritePending(uint32_t endMs) {
        if (!pending_) return;
        PendingFrame frame = std::move(*pending_);
        pending_.reset();
        if (failed_) return;
        MapColours(&frame);
        uint64_t from = Hundredths(frame.startMs), to = std::max(Hundredths(endMs), from);
        uint64_t delay = to - from;
        bool ok = PutFrame(frame, static_cast<int>(std::min<uint64_t>(delay, kMaxDelay)));
        if (delay > kMaxDelay) {
            PendingFrame still;
            still.rect = RECT{frame.rect.left, frame.rect.top, frame.rect.left + 1, frame.rect.top + 1};
            still.indices = {frame.indices[0]};
            still.local = frame.local;
            for (delay -= kMaxDelay; ok && delay > 0; delay -= std::min<uint64_t>(delay, kMaxDelay))
                ok = PutFrame(still, static_cast<int>(std::min<uint64_t>(delay, kMaxDelay)));
        }
        if (!ok) failed_ = true;
    }

    GifFileType* gif_;
    int width_, height_, depth_;
    uint32_t startMs_;
    bool failed_ = false;
    std::vector<GifColorType> global_;
    std::unordered_map<uint32_t, GifByteType> paletteIndex_;
    std::optional<PendingFrame> pending_;
};

}  // namespace

std::unique_ptr<ScreenRecorder> ScreenRecorder::OpenGif(const std::string& path, const gdi::Surface& screen,
                                                        uint32_t nowMs, std::string* error) {
    if (screen.width <= 0 || screen.height <= 0 || screen.width > 65535 || screen.height > 65535) {
        if (error) *error = "the screen cannot be recorded as a GIF";
        return nullptr;
    }
    // giflib's own open makes the file 0600 whatever the umask: open it
    // here as every other file the platform writes is made.
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) {
        if (error) *error = "cannot write " + path + ": " + std::strerror(errno);
        return nullptr;
    }
    int code = 0;
    GifFileType* gif = EGifOpenFileHandle(fd, &code);
    if (!gif) {
        close(fd);
        if (error) *error = "cannot write " + path + ": " + GifErrorString(code);
        return nullptr;
    }
    auto recorder = std::make_unique<GifRecorder>(gif, screen, nowMs);
    if (!recorder->Start(screen)) {
        if (error) *error = "cannot write " + path;
        return nullptr;
    }
    return recorder;
}

}  // namespace platform
