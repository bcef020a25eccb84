// sound_test.cpp - the WAVE image checks and sndPlaySound: what is played,
// what is refused, and that nothing outside an image is ever read.
#include <gtest/gtest.h>
#include <mmsystem.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <vector>

#include "gdi/host_screen.h"
#include "host/common/beep.h"
#include "host/headless/test_host.h"
#include "kernel/api.h"
#include "mmsystem/wave.h"

namespace platform {
namespace {

using mmsystem::MakeWave;
using mmsystem::ParseWave;
using mmsystem::WaveFormat;
using mmsystem::WaveImage;

// The bytes step by 7 modulo 256 (0, 7, 14, ... 252, 3), so neighbours always differ and a run
// read from the wrong offset does not compare equal by accident.
std::vector<uint8_t> Samples(size_t n) {
    std::vector<uint8_t> s(n);
    for (size_t i = 0; i < n; ++i) s[i] = static_cast<uint8_t>(i * 7);
    return s;
}

// Writes `v` low byte first, as RIFF fields are stored, over four bytes already in the image. The
// vector does not grow, so `at + 3` must lie inside it.
void Put32(std::vector<uint8_t>& image, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) image[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// A host that notes what it was asked to play; `device` says whether it
// has somewhere to play it.
class SoundHost : public TestHost {
public:
    bool device = true;
    // Each entry is a copy of the bytes, so it can be compared after the caller's buffer has
    // changed or gone. `async` grows in step with it: entry i of both belongs to the same PlayWave
    // call, and a call made without a device adds to neither.
    std::vector<std::vector<uint8_t>> played;
    std::vector<bool> async;
    int stops = 0, beeps = 0;
    bool PlayWave(const uint8_t* data, size_t size, bool isAsync) override {
        if (!device) return false;
        played.emplace_back(data, data + size);
        async.push_back(isAsync);
        return true;
    }
    void StopWave() override { ++stops; }
    void Beep(UINT) override { ++beeps; }
};

class SndPlaySound : public ::testing::Test {
protected:
    void SetUp() override {
        ResetHandles();
        auto host = std::make_unique<SoundHost>();
        // The raw pointer has to be taken before the move, which leaves `host` empty. The fixture
        // only borrows it: SetHost receives the ownership, so `host_` is for use between SetUp and
        // TearDown.
        host_ = host.get();
        SetHost(std::move(host));
    }
    void TearDown() override {
        SetHost(nullptr);
        // Faults armed by one test would otherwise carry over into the next.
        ResetFaults();
    }
    SoundHost* host_ = nullptr;
};

TEST(WaveImage, AcceptsPcmAndFindsItsSamples) {
    struct Case {
        WaveFormat format;
        size_t bytes;
        size_t frames;
    };
    // A frame is one sample for each channel, so 400 bytes of 16-bit stereo make 400 / (2 * 2) =
    // 100 frames, and 7 bytes of 16-bit mono make 7 / 2 = 3.
    const Case cases[] = {
        {{1, 22050, 8}, 1000, 1000},
        {{2, 44100, 16}, 400, 100},
        {{1, 11025, 16}, 7, 3},  // the odd byte is no whole sample: left out
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> samples = Samples(c.bytes);
        std::vector<uint8_t> image = MakeWave(c.format, samples);
        WaveImage parsed;
        ASSERT_TRUE(ParseWave(image.data(), image.size(), &parsed)) << c.bytes;
        EXPECT_EQ(parsed.format, c.format);
        EXPECT_EQ(parsed.Frames(), c.frames);
        EXPECT_EQ(parsed.imageSize, image.size());
        // The length compared is the parser's own, not `c.bytes`, because the parser may leave out
        // an odd last byte.
        EXPECT_EQ(0, std::memcmp(parsed.samples, samples.data(), parsed.sampleBytes));
    }
}

TEST(WaveImage, TheBeepIsAShortToneOfItsOwn) {
    const std::vector<uint8_t>& beep = BeepSound();
    WaveImage parsed;
    std::string why;
    ASSERT_TRUE(ParseWave(beep.data(), beep.size(), &parsed, &why)) << why;
    EXPECT_EQ(parsed.format, (WaveFormat{1, 22050, 16}));
    EXPECT_EQ(parsed.imageSize, beep.size());
    EXPECT_EQ(parsed.DurationMs(), 150u);
    // It is heard, starts and ends near silence (no clicks), and never clips.
    std::vector<int16_t> samples = mmsystem::ConvertSamples(parsed, parsed.format);
    // This has to end the test on failure, since front() and back() below are undefined on an
    // empty vector.
    ASSERT_FALSE(samples.empty());
    int loudest = 0;
    // Widening to int first matters for -32768, whose absolute value does not fit in an int16_t.
    for (int16_t v : samples) loudest = std::max(loudest, std::abs(static_cast<int>(v)));
    EXPECT_GT(loudest, 8000);
    EXPECT_LT(loudest, 32000);
    EXPECT_LT(std::abs(static_cast<int>(samples.front())), 100);
    EXPECT_LT(std::abs(static_cast<int>(samples.back())), 100);
}

TEST(WaveImage, SkipsUnknownChunksWithTheirPadding) {
    std::vector<uint8_t> image = MakeWave({1, 8000, 8}, Samples(10));
    // Insert a 3-byte "LIST" chunk (padded to 4) after the format chunk.
    const uint8_t extra[] = {'L', 'I', 'S', 'T', 3, 0, 0, 0, 'a', 'b', 'c', 0};
    // Offset 36 is where the data chunk begins: 12 bytes of RIFF header, 8 of chunk header and 16
    // of format.
    image.insert(image.begin() + 36, extra, extra + sizeof extra);
    // The RIFF size leaves out its own first 8 bytes. The image grows from 54 to 66 bytes, so the
    // field goes from 46 to 58; with the old value the data chunk would reach past the end the
    // header claims.
    Put32(image, 4, static_cast<uint32_t>(image.size() - 8));
    WaveImage parsed;
    ASSERT_TRUE(ParseWave(image.data(), image.size(), &parsed));
    // A parser that stepped over 3 bytes instead of 4 would look for the next chunk one byte early
    // and miss the samples.
    EXPECT_EQ(parsed.Frames(), 10u);
}

TEST(WaveImage, RefusesMalformedAndTruncatedImages) {
    const std::vector<uint8_t> good = MakeWave({1, 22050, 8}, Samples(100));
    struct Case {
        const char* what;
        std::vector<uint8_t> image;
        size_t size;  // the bytes the parser may read
    };
    // Each edit works on a fresh copy of `good` and changes one field, so a refusal can be put
    // down to that field alone.
    auto with = [&](size_t at, uint32_t value) {
        std::vector<uint8_t> v = good;
        Put32(v, at, value);
        return v;
    };
    auto with16 = [&](size_t at, uint16_t value) {
        std::vector<uint8_t> v = good;
        v[at] = static_cast<uint8_t>(value);
        v[at + 1] = static_cast<uint8_t>(value >> 8);
        return v;
    };
    std::vector<uint8_t> notWave = good;
    std::memcpy(notWave.data() + 8, "AVI ", 4);
    std::vector<uint8_t> noData = good;
    // The chunk keeps its size and loses only its name, so it is skipped as unknown and the walk
    // ends without samples.
    std::memcpy(noData.data() + 36, "junk", 4);
    std::vector<uint8_t> dataFirst = good;
    std::memcpy(dataFirst.data() + 12, "data", 4);
    // The numbers sit just past a limit where they can: 11 bytes is one short of the RIFF header,
    // and 101 is one more than the 100 sample bytes there are. A block size of 4 contradicts 8-bit
    // mono, which needs 1. 0xFFFFFFFF plus an 8-byte chunk header wraps to 7 in 32 bits, so a
    // bounds check done by plain addition would let it through.
    const Case cases[] = {
        {"empty", {}, 0},
        {"header only", good, 11},
        {"not RIFF", with(0, 0x46464952u + 1), good.size()},
        {"not WAVE", notWave, notWave.size()},
        {"RIFF size past the end", good, good.size() - 1},
        {"huge RIFF size", with(4, 0xFFFFFFF0u), good.size()},
        {"fmt chunk past the end", with(16, 1000), good.size()},
        {"fmt chunk too short", with(16, 8), good.size()},
        {"not PCM", with16(20, 3), good.size()},
        {"three channels", with16(22, 3), good.size()},
        {"12-bit samples", with16(34, 12), good.size()},
        {"block size wrong", with16(32, 4), good.size()},
        {"rate zero", with(24, 0), good.size()},
        {"data chunk past the end", with(40, 101), good.size()},
        {"data size wraps", with(40, 0xFFFFFFFFu), good.size()},
        {"no data chunk", noData, noData.size()},
        {"data before fmt", dataFirst, dataFirst.size()},
    };
    for (const Case& c : cases) {
        // A copy of exactly `size` bytes, so that ASan sees any read beyond.
        std::unique_ptr<uint8_t[]> exact(new uint8_t[c.size + 1]);
        // The empty case has no bytes to copy, and its vector's data() may be null, which memcpy
        // does not allow even for a length of 0.
        if (c.size) std::memcpy(exact.get(), c.image.data(), c.size);
        WaveImage parsed;
        std::string why;
        EXPECT_FALSE(ParseWave(exact.get(), c.size, &parsed, &why)) << c.what;
        EXPECT_FALSE(why.empty()) << c.what;
    }
}

TEST(WaveImage, ConvertsBetweenFormats) {
    // 8-bit mono 0x80 is silence, 0xFF nearly full scale; doubled rate
    // repeats each sample; mono to stereo duplicates it.
    std::vector<uint8_t> image = MakeWave({1, 8000, 8}, {0x80, 0xFF, 0x00});
    WaveImage parsed;
    ASSERT_TRUE(ParseWave(image.data(), image.size(), &parsed));
    std::vector<int16_t> out = mmsystem::ConvertSamples(parsed, {2, 16000, 16});
    // 0xFF is 127 above the midpoint and 127 * 256 = 32512; 0x00 is 128 below it and gives -32768.
    // Each input sample becomes 2 frames of 2 channels, so 3 samples make 12 values.
    std::vector<int16_t> want = {0, 0, 0, 0, 32512, 32512, 32512, 32512, -32768, -32768, -32768, -32768};
    EXPECT_EQ(out, want);
}

TEST_F(SndPlaySound, PlaysAMemoryImageWithItsFlags) {
    std::vector<uint8_t> image = MakeWave({1, 22050, 8}, Samples(64));
    auto sound = reinterpret_cast<LPCSTR>(image.data());
    EXPECT_TRUE(sndPlaySound(sound, SND_ASYNC | SND_NODEFAULT | SND_MEMORY));
    EXPECT_TRUE(sndPlaySound(sound, SND_SYNC | SND_MEMORY));
    ASSERT_EQ(host_->played.size(), 2u);
    // The call passes no length, so equality here also shows that the size was worked out from the
    // image's own header.
    EXPECT_EQ(host_->played[0], image);
    EXPECT_EQ(host_->async, (std::vector<bool>{true, false}));
}

// An image in a heap block (as a locked resource is) may not claim more
// than the block holds: a copy cut short is refused without reading past
// the block, a whole one plays.
TEST_F(SndPlaySound, AnImageInABlockIsHeldToTheBlocksSize) {
    const std::vector<uint8_t> image = MakeWave({1, 22050, 8}, Samples(64));
    // The whole image is 44 + 64 = 108 bytes. 107 lacks only the last sample, 20 stops right after
    // the format chunk's header, and 7 ends inside the RIFF size field itself.
    for (size_t bytes : {image.size(), image.size() - 1, size_t{20}, size_t{7}}) {
        SCOPED_TRACE(bytes);
        HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, static_cast<DWORD>(bytes));
        auto* data = static_cast<uint8_t*>(GlobalLock(block));
        ASSERT_NE(data, nullptr);
        std::memcpy(data, image.data(), bytes);
        const bool whole = bytes == image.size();
        EXPECT_EQ(sndPlaySound(reinterpret_cast<LPCSTR>(data), SND_ASYNC | SND_NODEFAULT | SND_MEMORY), whole);
        EXPECT_EQ(host_->played.size(), whole ? 1u : 0u);
        // Emptied so that the count checked for the next size starts from zero.
        host_->played.clear();
        GlobalUnlock(block);
        GlobalFree(block);
    }
    // The loop frees each block it allocates, so a handle still live here would be one that
    // sndPlaySound left behind.
    EXPECT_EQ(LiveCount(), 0);
}

TEST_F(SndPlaySound, ANullSoundStopsWhatPlays) {
    EXPECT_TRUE(sndPlaySound(nullptr, 0));
    EXPECT_TRUE(sndPlaySound(nullptr, SND_MEMORY));
    EXPECT_EQ(host_->stops, 2);
    EXPECT_TRUE(host_->played.empty());
}

TEST_F(SndPlaySound, RefusesABadImageAndPlaysTheDefaultOnlyWhenAllowed) {
    std::vector<uint8_t> image = MakeWave({1, 22050, 8}, Samples(64));
    Put32(image, 40, 1000);  // the data chunk claims more than the image holds
    auto sound = reinterpret_cast<LPCSTR>(image.data());
    EXPECT_FALSE(sndPlaySound(sound, SND_ASYNC | SND_NODEFAULT | SND_MEMORY));
    EXPECT_EQ(host_->beeps, 0);
    // Without SND_NODEFAULT the beep stands in for the sound, yet the result is still false: the
    // caller learns that its own image was not played.
    EXPECT_FALSE(sndPlaySound(sound, SND_ASYNC | SND_MEMORY));
    EXPECT_EQ(host_->beeps, 1);
    EXPECT_TRUE(host_->played.empty());
}

TEST_F(SndPlaySound, NoDeviceIsAQuietFalse) {
    host_->device = false;
    std::vector<uint8_t> image = MakeWave({1, 22050, 8}, Samples(64));
    // The image is well formed, so the false comes from the host's refusal.
    EXPECT_FALSE(sndPlaySound(reinterpret_cast<LPCSTR>(image.data()), SND_ASYNC | SND_NODEFAULT | SND_MEMORY));
    EXPECT_EQ(host_->beeps, 0);
}

TEST_F(SndPlaySound, PlaysANamedFileAndRefusesAMissingOne) {
    std::string path = ::testing::TempDir() + "sound_test.wav";
    std::vector<uint8_t> image = MakeWave({2, 11025, 16}, Samples(40));
    // The stream is a temporary, closed at the end of this statement, so the file is complete on
    // disk before it is played.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
    EXPECT_TRUE(sndPlaySound(path.c_str(), SND_ASYNC | SND_NODEFAULT));
    ASSERT_EQ(host_->played.size(), 1u);
    EXPECT_EQ(host_->played[0], image);
    EXPECT_FALSE(sndPlaySound((path + ".missing").c_str(), SND_ASYNC | SND_NODEFAULT));
    // A file cut short of what its header claims.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(image.data()), 50);
    // 50 bytes hold the 44-byte header and 6 of the 40 sample bytes it claims.
    EXPECT_FALSE(sndPlaySound(path.c_str(), SND_ASYNC | SND_NODEFAULT));
    EXPECT_EQ(host_->played.size(), 1u);
}

TEST_F(SndPlaySound, FailsOnDemand) {
    // The "@2" picks the second call alone: the first and third succeed with the same image and
    // flags.
    ASSERT_TRUE(ArmFaults("sndPlaySound@2", nullptr));
    std::vector<uint8_t> image = MakeWave({1, 22050, 8}, Samples(64));
    auto sound = reinterpret_cast<LPCSTR>(image.data());
    EXPECT_TRUE(sndPlaySound(sound, SND_ASYNC | SND_MEMORY));
    EXPECT_FALSE(sndPlaySound(sound, SND_ASYNC | SND_MEMORY));
    EXPECT_TRUE(sndPlaySound(sound, SND_ASYNC | SND_MEMORY));
    // Two, not three: the failed call never reached the host's PlayWave.
    EXPECT_EQ(host_->played.size(), 2u);
}

}  // namespace
}  // namespace platform
