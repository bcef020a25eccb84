// popsound.cpp - writes the popcorn saver's collision sound, "BluvaSound":
// a RIFF WAVE file, PCM, mono, 8 bits, 22,050 samples per second, 19,685
// bytes of samples.
//
//     popsound OUT.wav
//
// The pop is synthesised from three parts: a click of noise that gives the
// sharp start, a tone that glides quickly down from a high pitch (the
// kernel bursting), and a low thump under both that dies away more slowly.
// The rest of the sound is silence. Every step is plain arithmetic on
// doubles with a generator and a sine of the program's own, in a fixed
// order, so the same file comes out on every machine; a test compares it
// with the one kept beside the saver's resource script.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

constexpr int kRate = 22050;
constexpr int kSamples = 19685;

constexpr double kPi = 3.14159265358979323846;

// sin(2 pi turns): the turn is brought into [-1/4, 1/4] by symmetry and
// the odd Taylor series to the 11th power does the rest (error below
// 1e-6, far under one step of an 8-bit sample).
double Sine(double turns) {
    turns -= std::floor(turns);      // [0, 1)
    if (turns >= 0.5) turns -= 1.0;  // [-1/2, 1/2)
    if (turns > 0.25) turns = 0.5 - turns;
    if (turns < -0.25) turns = -0.5 - turns;
    const double x = 2.0 * kPi * turns;
    const double x2 = x * x;
    double term = x, sum = x;
    for (int n = 1; n <= 5; ++n) {
        term *= -x2 / ((2.0 * n) * (2.0 * n + 1.0));
        sum += term;
    }
    return sum;
}

// A small generator of its own for the click's noise, so the sound does
// not depend on any library's random numbers.
struct Noise {
    uint32_t state = 0x5EED;
    // Uniform in [-1, 1).
    double Next() {
        state = state * 1664525u + 1013904223u;
        return static_cast<double>(state >> 8) / 8388608.0 - 1.0;
    }
};

// The factor that makes a level fall to 1/e in `ms` milliseconds, as a
// rational step rather than an exponential, so no library call is needed.
double DecayPerSample(double ms) { return 1.0 - 1000.0 / (ms * kRate); }

std::vector<uint8_t> MakePop() {
    std::vector<uint8_t> samples(kSamples, 128);
    Noise noise;
    double click = 0.45;  // the noise click's level
    double tone = 0.0;    // the gliding tone's level
    double glide = 1.0;   // 1 at the start, falling towards 0
    double thump = 0.0;   // the low thump's level
    double tonePhase = 0.0, thumpPhase = 0.0;
    const double clickDecay = DecayPerSample(1.6);
    const double toneDecay = DecayPerSample(28.0);
    const double glideDecay = DecayPerSample(22.0);
    const double thumpDecay = DecayPerSample(70.0);
    const int attack = kRate / 1000;  // the tone and the thump rise in 1 ms
    for (int i = 0; i < kSamples; ++i) {
        if (i < attack) {
            tone += 0.50 / attack;
            thump += 0.25 / attack;
        }
        const double frequency = 170.0 + 1150.0 * glide;
        tonePhase += frequency / kRate;
        thumpPhase += 120.0 / kRate;
        double v = click * noise.Next() + tone * Sine(tonePhase) + thump * Sine(thumpPhase);
        click *= clickDecay;
        glide *= glideDecay;
        if (i >= attack) {
            tone *= toneDecay;
            thump *= thumpDecay;
        }
        if (v > 1.0) v = 1.0;
        if (v < -1.0) v = -1.0;
        samples[static_cast<size_t>(i)] = static_cast<uint8_t>(std::floor(128.0 + 127.0 * v + 0.5));
    }
    return samples;
}

void Put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void Put16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

// The whole file: the RIFF header, the format chunk and the data chunk,
// padded to an even length as RIFF chunks are.
std::vector<uint8_t> WaveFile(const std::vector<uint8_t>& samples) {
    std::vector<uint8_t> out;
    const uint32_t pad = samples.size() & 1;
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    Put32(out, static_cast<uint32_t>(4 + 24 + 8 + samples.size() + pad));
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    Put32(out, 16);
    Put16(out, 1);  // PCM
    Put16(out, 1);  // mono
    Put32(out, kRate);
    Put32(out, kRate);  // bytes per second
    Put16(out, 1);      // bytes per sample
    Put16(out, 8);      // bits per sample
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    Put32(out, static_cast<uint32_t>(samples.size()));
    out.insert(out.end(), samples.begin(), samples.end());
    if (pad) out.push_back(0);
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: popsound OUT.wav\n");
        return 2;
    }
    const std::vector<uint8_t> file = WaveFile(MakePop());
    FILE* out = std::fopen(argv[1], "wb");
    if (!out) {
        std::fprintf(stderr, "popsound: cannot write %s\n", argv[1]);
        return 1;
    }
    const bool written = std::fwrite(file.data(), 1, file.size(), out) == file.size();
    if (std::fclose(out) != 0 || !written) {
        std::fprintf(stderr, "popsound: %s was not written completely\n", argv[1]);
        return 1;
    }
    return 0;
}
