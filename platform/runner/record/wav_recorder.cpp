// wav_recorder.cpp - --audio-out=FILE.wav: what the run would have sounded
// like.
//
// The file is PCM in the format of the first sound played (later sounds in
// other formats are converted to it), streamed as the run goes: silence
// while nothing plays, each sound from its clock time on, cut off where the
// next sound starts or a stop comes, and cut at the end of the run. Sample
// positions are computed from the clock times directly, so they never
// drift. The RIFF sizes are filled in when the recording closes.
#include <cstdio>
#include <optional>
#include <vector>

#include "runner/record/recorder.h"
#include "mmsystem/wave.h"

namespace platform {
namespace {

using mmsystem::WaveFormat;

// The format of a recording in which nothing played.
constexpr WaveFormat kQuietFormat{1, 22050, 8};
constexpr long kHeaderBytes = 44;

class WavRecorder : public AudioRecorder {
public:
    WavRecorder(FILE* file, std::string path, std::optional<uint32_t> startMs)
        : file_(file), path_(std::move(path)), startMs_(startMs) {}
    ~WavRecorder() override {
        if (file_) Close(lastMs_.value_or(startMs_.value_or(0)));
    }

    void Play(const uint8_t* wave, size_t size, uint32_t nowMs) override {
        mmsystem::WaveImage image;
        if (!file_ || !mmsystem::ParseWave(wave, size, &image)) return;
        Begin(image.format, nowMs);
        AdvanceTo(FrameAt(nowMs));
        sound_ = mmsystem::ConvertSamples(image, format_);
        soundPos_ = 0;
    }

    void Stop(uint32_t nowMs) override {
        Note(nowMs);
        if (!file_ || !begun_) return;
        AdvanceTo(FrameAt(nowMs));
        sound_.clear();
        soundPos_ = 0;
    }

    bool Close(uint32_t endMs) override {
        if (!file_) return !failed_;
        Begin(kQuietFormat, endMs);
        AdvanceTo(FrameAt(endMs));
        Flush();
        uint64_t dataBytes = written_ * static_cast<uint64_t>(format_.BlockBytes());
        if (dataBytes > 0xFFFFFFFFu - kHeaderBytes) failed_ = true;
        if (dataBytes & 1) {
            uint8_t pad = 0;
            if (std::fwrite(&pad, 1, 1, file_) != 1) failed_ = true;
        }
        WriteHeader(static_cast<uint32_t>(dataBytes));
        if (std::fclose(file_) != 0) failed_ = true;
        file_ = nullptr;
        return !failed_;
    }

private:
    void Note(uint32_t nowMs) {
        if (!startMs_) startMs_ = nowMs;
        lastMs_ = nowMs;
    }

    // Fixes the file's format with the first sound (or at the end when
    // nothing played) and writes a header to be completed on close.
    void Begin(const WaveFormat& format, uint32_t nowMs) {
        Note(nowMs);
        if (begun_) return;
        begun_ = true;
        format_ = format;
        WriteHeader(0);
    }

    uint64_t FrameAt(uint32_t ms) const {
        uint32_t elapsed = ms - *startMs_;
        if (elapsed > 0x80000000u) elapsed = 0;  // earlier than the start
        return static_cast<uint64_t>(elapsed) * format_.rate / 1000;
    }

    // Writes what is heard up to frame `to`: the rest of the current sound,
    // then silence.
    void AdvanceTo(uint64_t to) {
        size_t channels = static_cast<size_t>(format_.channels);
        while (written_ < to) {
            if (soundPos_ + channels <= sound_.size()) {
                for (size_t c = 0; c < channels; ++c) Put(sound_[soundPos_ + c]);
                soundPos_ += channels;
            } else {
                for (size_t c = 0; c < channels; ++c) Put(0);
            }
            ++written_;
        }
        // A sound not yet finished goes on from here unless cut off later.
    }

    void Put(int16_t sample) {
        if (format_.bits == 8) {
            buffer_.push_back(static_cast<uint8_t>((sample >> 8) + 128));
        } else {
            buffer_.push_back(static_cast<uint8_t>(sample));
            buffer_.push_back(static_cast<uint8_t>(static_cast<uint16_t>(sample) >> 8));
        }
        if (buffer_.size() >= 65536) Flush();
    }

    void Flush() {
        if (!buffer_.empty() && std::fwrite(buffer_.data(), 1, buffer_.size(), file_) != buffer_.size()) failed_ = true;
        buffer_.clear();
    }

    void WriteHeader(uint32_t dataBytes) {
        std::vector<uint8_t> header = mmsystem::MakeWave(format_, {});
        uint32_t riff = static_cast<uint32_t>(kHeaderBytes - 8 + dataBytes + (dataBytes & 1));
        for (int i = 0; i < 4; ++i) {
            header[4 + i] = static_cast<uint8_t>(riff >> (8 * i));
            header[40 + i] = static_cast<uint8_t>(dataBytes >> (8 * i));
        }
        if (std::fseek(file_, 0, SEEK_SET) != 0 ||
            std::fwrite(header.data(), 1, header.size(), file_) != header.size() || std::fseek(file_, 0, SEEK_END) != 0)
            failed_ = true;
    }

    FILE* file_;
    std::string path_;
    std::optional<uint32_t> startMs_;
    std::optional<uint32_t> lastMs_;
    bool begun_ = false;
    bool failed_ = false;
    WaveFormat format_ = kQuietFormat;
    uint64_t written_ = 0;
    std::vector<int16_t> sound_;
    size_t soundPos_ = 0;
    std::vector<uint8_t> buffer_;
};

std::unique_ptr<AudioRecorder> Open(const std::string& path, std::optional<uint32_t> startMs, std::string* error) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        if (error) *error = "cannot write " + path;
        return nullptr;
    }
    return std::make_unique<WavRecorder>(file, path, startMs);
}

}  // namespace

std::unique_ptr<AudioRecorder> AudioRecorder::OpenWav(const std::string& path, std::string* error) {
    return Open(path, std::nullopt, error);
}

std::unique_ptr<AudioRecorder> AudioRecorder::OpenWav(const std::string& path, uint32_t startMs, std::string* error) {
    return Open(path, startMs, error);
}

}  // namespace platform
