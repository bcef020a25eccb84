// wave.cpp - the RIFF WAVE checks and sample conversion (see wave.h).
#include "mmsystem/wave.h"

#include <cstring>

namespace platform::mmsystem {
namespace {

// Built byte by byte, so the result depends neither on the host's byte order nor on the alignment
// of p. Each byte is widened before its shift, because p[3] << 24 in plain int would overflow from
// 0x80 up. The caller checks beforehand that four bytes are there.
uint32_t Le32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}
uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

void Put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void Put16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

bool Refuse(std::string* why, const char* reason) {
    if (why) *why = reason;
    return false;
}

// The largest image accepted: far above any sound a saver plays, and low
// enough that a corrupt RIFF size cannot make a host allocate gigabytes.
constexpr size_t kMaxImage = 64u << 20;

}  // namespace

uint32_t WaveImage::DurationMs() const {
    // 64 bits, since frames * 1000 passes 32 bits at about 4.3 million frames. Adding rate - 1
    // rounds up: one frame at 22050 gives 23049 / 22050 = 1 ms, not 0. The rate must not be zero,
    // which ParseWave's lower limit ensures for images it filled.
    uint64_t frames = Frames();
    return static_cast<uint32_t>((frames * 1000 + format.rate - 1) / format.rate);
}

size_t ClaimedSize(const uint8_t* data) {
    if (std::memcmp(data, "RIFF", 4) != 0) return 0;
    return static_cast<size_t>(Le32(data + 4)) + 8;
}

bool ParseWave(const uint8_t* data, size_t size, WaveImage* image, std::string* why) {
    if (!data || size < 12) return Refuse(why, "shorter than a RIFF header");
    if (std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0)
        return Refuse(why, "not a RIFF WAVE image");
    size_t claimed = ClaimedSize(data);
    if (claimed > size) return Refuse(why, "truncated: the RIFF size runs past the end");
    if (claimed > kMaxImage) return Refuse(why, "too large");
    // Bytes after the claimed end are ignored from here on. A claim below 12 is harmless: the loop
    // does not run and the image is refused for having no format chunk.
    size = claimed;

    bool haveFormat = false;
    WaveFormat format;
    size_t pos = 12;
    while (pos + 8 <= size) {
        const uint8_t* chunk = data + pos;
        size_t length = Le32(chunk + 4);
        // Compared with what is left instead of added to pos, so a huge length cannot wrap. The
        // loop condition keeps size - pos - 8 from going below zero.
        if (length > size - pos - 8) return Refuse(why, "a chunk runs past the end");
        const uint8_t* body = chunk + 8;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (length < 16) return Refuse(why, "format chunk too short");
            if (Le16(body) != 1) return Refuse(why, "not PCM");
            format.channels = Le16(body + 2);
            // Kept unsigned until the range check, so a value above INT_MAX is refused as too
            // large instead of turning negative.
            uint32_t rate = Le32(body + 4);
            uint16_t blockAlign = Le16(body + 12);
            format.bits = Le16(body + 14);
            if (format.channels < 1 || format.channels > 2) return Refuse(why, "unsupported channel count");
            if (format.bits != 8 && format.bits != 16) return Refuse(why, "unsupported sample size");
            if (rate < 1000 || rate > 192000) return Refuse(why, "unsupported sample rate");
            format.rate = static_cast<int>(rate);
            if (blockAlign != format.BlockBytes()) return Refuse(why, "block size does not match the format");
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (!haveFormat) return Refuse(why, "data before the format chunk");
            // *image is written only here, after the checks, so a refused image leaves it
            // unchanged. The samples pointer refers to the caller's bytes, which must outlive it.
            image->format = format;
            image->samples = body;
            // Cuts off a partial last block: 10 bytes of 4-byte blocks count as 8. An empty data
            // chunk is accepted with zero frames.
            image->sampleBytes = length - length % format.BlockBytes();
            image->imageSize = size;
            return true;
        }
        // Chunks are padded to an even length.
        pos += 8 + length + (length & 1);
    }
    return Refuse(why, haveFormat ? "no data chunk" : "no format chunk");
}

std::vector<int16_t> ConvertSamples(const WaveImage& image, const WaveFormat& to) {
    const WaveFormat& from = image.format;
    size_t inFrames = image.Frames();
    size_t outFrames = static_cast<size_t>(static_cast<uint64_t>(inFrames) * to.rate / from.rate);
    std::vector<int16_t> out;
    out.reserve(outFrames * to.channels);
    auto sample = [&](size_t frame, int channel) -> int {
        const uint8_t* p = image.samples + frame * from.BlockBytes() + channel * (from.bits / 8);
        // 8-bit samples are centred on 128: 0 becomes -32768, 128 becomes 0 and 255 becomes 32512.
        return from.bits == 8 ? (static_cast<int>(p[0]) - 128) * 256 : static_cast<int16_t>(Le16(p));
    };
    for (size_t i = 0; i < outFrames; ++i) {
        // Rounds down to an earlier source frame: from 11025 to 22050, outputs 0, 1, 2, 3 read
        // frames 0, 0, 1, 1.
        size_t src = static_cast<size_t>(static_cast<uint64_t>(i) * from.rate / to.rate);
        if (src >= inFrames) src = inFrames - 1;
        if (from.channels == to.channels) {
            for (int c = 0; c < to.channels; ++c) out.push_back(static_cast<int16_t>(sample(src, c)));
        } else if (to.channels == 2) {
            int16_t s = static_cast<int16_t>(sample(src, 0));
            out.push_back(s);
            out.push_back(s);
        } else {
            // The sum is made in int, so 30000 + 20000 does not overflow before it is halved.
            out.push_back(static_cast<int16_t>((sample(src, 0) + sample(src, 1)) / 2));
        }
    }
    return out;
}

std::vector<uint8_t> MakeWave(const WaveFormat& format, const std::vector<uint8_t>& samples) {
    std::vector<uint8_t> out;
    size_t pad = samples.size() & 1;
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    // 4 for "WAVE", 24 for the format chunk with its header, 8 for the data header. Three sample
    // bytes give 4 + 24 + 8 + 3 + 1 = 40. The pad byte counts here but not in the data chunk's own
    // length.
    Put32(out, static_cast<uint32_t>(4 + 24 + 8 + samples.size() + pad));
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    Put32(out, 16);
    Put16(out, 1);
    Put16(out, static_cast<uint16_t>(format.channels));
    Put32(out, static_cast<uint32_t>(format.rate));
    Put32(out, static_cast<uint32_t>(format.rate * format.BlockBytes()));
    Put16(out, static_cast<uint16_t>(format.BlockBytes()));
    Put16(out, static_cast<uint16_t>(format.bits));
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    Put32(out, static_cast<uint32_t>(samples.size()));
    out.insert(out.end(), samples.begin(), samples.end());
    if (pad) out.push_back(0);
    return out;
}

}  // namespace platform::mmsystem
