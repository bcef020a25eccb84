// gif_recorder.cpp - --record=FILE.gif: the screen as an animated GIF.
//
// Each change becomes one frame that holds only the changed rectangle,
// placed at its position over the frames before (disposal "leave in
// place"). A frame is written when the next one arrives, because its delay
// is the clock time until then; delays are whole hundredths of a second
// counted from the start of the recording, so rounding never accumulates
// over a long run. Changes within the same hundredth are merged into one
// frame. Colours: on 1-, 4- and 8-bit screens the global colour table is
// that depth's palette, so every pixel is exact; on a 24-bit screen a frame
// with at most 256 colours gets its own exact table, and any other frame
// is mapped to a fixed 6x7x6 colour cube. No index is transparent: a
// 256-entry palette leaves none to spare.
#include <gif_lib.h>

#include <algorithm>
#include <optional>
#include <unordered_map>
#include <vector>

#include "gdi/surface.h"
#include "host/record/recorder.h"

namespace platform {
namespace {

constexpr int kMaxDelay = 65535;  // hundredths: the largest delay a frame holds

struct PendingFrame {
    RECT rect{};
    uint32_t startMs = 0;
    std::vector<GifByteType> indices;  // row-major, rect-sized
    std::vector<GifColorType> local;   // empty: the global table
};

int BitsFor(size_t count) {
    int bits = 1;
    while ((size_t{1} << bits) < count) ++bits;
    return bits;
}

GifColorType ColourOf(uint32_t pixel) {
    return GifColorType{static_cast<GifByteType>(pixel >> 16), static_cast<GifByteType>(pixel >> 8),
                        static_cast<GifByteType>(pixel)};
}

// The fixed table for 24-bit frames with many colours: a 6x7x6 cube (the
// eye tells greens apart best) and four extra greys.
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

    void Capture(const gdi::Surface& screen, const RECT& rect, uint32_t startMs) {
        PendingFrame frame;
        frame.rect = rect;
        frame.startMs = startMs;
        int w = rect.right - rect.left, h = rect.bottom - rect.top;
        frame.indices.resize(static_cast<size_t>(w) * h);
        if (!paletteIndex_.empty()) {
            MapToPalette(screen, rect, &frame);
        } else if (!MapExactly(screen, rect, &frame)) {
            size_t n = 0;
            for (int y = rect.top; y < rect.bottom; ++y) {
                const uint32_t* row = screen.Row(y);
                for (int x = rect.left; x < rect.right; ++x) frame.indices[n++] = CubeIndex(row[x]);
            }
        }
        pending_ = std::move(frame);
    }

    // Fills frame->indices with the index `lookup` gives each pixel of the
    // rectangle, asked once for each run of equal pixels. False as soon as
    // it has none.
    template <class Lookup>
    static bool IndexPixels(const gdi::Surface& screen, const RECT& rect, PendingFrame* frame, Lookup lookup) {
        size_t n = 0;
        uint32_t last = 0xFFFFFFFFu;
        GifByteType lastIndex = 0;
        for (int y = rect.top; y < rect.bottom; ++y) {
            const uint32_t* row = screen.Row(y);
            for (int x = rect.left; x < rect.right; ++x) {
                uint32_t pixel = row[x] & 0xFFFFFFu;
                if (pixel != last) {
                    std::optional<GifByteType> index = lookup(pixel);
                    if (!index) return false;
                    last = pixel;
                    lastIndex = *index;
                }
                frame->indices[n++] = lastIndex;
            }
        }
        return true;
    }

    void MapToPalette(const gdi::Surface& screen, const RECT& rect, PendingFrame* frame) {
        IndexPixels(screen, rect, frame, [this](uint32_t pixel) -> std::optional<GifByteType> {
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
    bool MapExactly(const gdi::Surface& screen, const RECT& rect, PendingFrame* frame) {
        std::unordered_map<uint32_t, GifByteType> seen;
        std::vector<GifColorType> table;
        bool fits = IndexPixels(screen, rect, frame, [&](uint32_t pixel) -> std::optional<GifByteType> {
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
    int code = 0;
    GifFileType* gif = EGifOpenFileName(path.c_str(), false, &code);
    if (!gif) {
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
