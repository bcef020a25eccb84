// popcorn_test.cpp - end-to-end runs of the popcorn saver: its start layout
// and every tick compared with a model worked out from the saver's rules
// (what each tick erases, which boxes it tests for overlap and with what
// result, where it draws, what it copies to the screen and how often it
// pops), the edge cases the model finds on chosen screens, the screen's
// picture, the recorded sound, each failure row and the settings dialog.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "host/common/png.h"
#include "savers/popcorn_model.h"
#include "savers/saver_facts.h"
#include "savers/saver_run.h"

namespace savers_test {
namespace {

using popcorn_model::Box;
using popcorn_model::Model;
using popcorn_model::TickRecord;

const char kSection[] = "[ScreenSaver.Kelvo's Popcorn]\n";
const char kNoSaveDC[] = "Couldn't create hSaveDC";
const char kNoBitmaps[] = "Not enough memory for screen saver bitmaps...";
const std::string kSrcPaint = "15597702";  // SRCPAINT
const std::string kSrcCopy = "13369376";   // SRCCOPY

std::string Screen(int w, int h) { return "--screen=" + std::to_string(w) + "x" + std::to_string(h); }

// "{l,t,r,b}" of a trace argument.
Box BoxArg(const std::string& text) {
    Box b{};
    std::sscanf(text.c_str(), "{%d,%d,%d,%d}", &b.left, &b.top, &b.right, &b.bottom);
    return b;
}

// ---- Reading a run -----------------------------------------------------------

// What one tick did, read from the calls between its GetDC and ReleaseDC.
struct SeenTick {
    std::vector<Box> erased, drawn, copied;
    std::vector<popcorn_model::Test> tests;
    int sounds = 0;
    bool copiesFromSave = true;  // every screen copy reads the same place of the save picture
};

// The visits of the window's device context that are ticks: those that copy
// union rectangles (the start's visit and the transition's copy none).
std::vector<SeenTick> Ticks(const RunResult& run) {
    std::vector<SeenTick> ticks;
    std::optional<SeenTick> open;
    bool isTick = false;
    for (const Call& c : run.calls) {
        if (c.name == "GetDC") {
            open = SeenTick{};
            isTick = false;
            continue;
        }
        if (!open) continue;
        if (c.name == "ReleaseDC") {
            if (isTick) ticks.push_back(*open);
            open.reset();
        } else if (c.name == "UnionRect") {
            isTick = true;
        } else if (c.name == "ExtTextOut") {
            open->erased.push_back(BoxArg(c.args.at(4)));
        } else if (c.name == "IntersectRect") {
            open->tests.push_back({BoxArg(c.args.at(0)), BoxArg(c.args.at(1)), c.result == "1"});
        } else if (c.name == "sndPlaySound") {
            ++open->sounds;
        } else if (c.name == "BitBlt" && c.args.at(8) == kSrcPaint) {
            open->drawn.push_back({c.Int(1), c.Int(2), c.Int(1) + c.Int(3), c.Int(2) + c.Int(4)});
        } else if (c.name == "BitBlt" && c.args.at(8) == kSrcCopy) {
            open->copied.push_back({c.Int(1), c.Int(2), c.Int(3), c.Int(4)});
            if (c.Int(6) != c.Int(1) || c.Int(7) != c.Int(2)) open->copiesFromSave = false;
        }
    }
    return ticks;
}

std::string Boxes(const std::vector<Box>& boxes) {
    std::string out;
    for (const Box& b : boxes) out += b.Text();
    return out;
}

std::string Tests(const std::vector<popcorn_model::Test>& tests) {
    std::string out;
    for (const auto& t : tests) out += t.a.Text() + "x" + t.b.Text() + (t.hit ? "=1 " : "=0 ");
    return out;
}

// Holds the first `count` ticks of a run against the model's.
void ExpectTicksFollowTheModel(const RunResult& run, Model& model, size_t count, bool sound = true) {
    const std::vector<SeenTick> seen = Ticks(run);
    ASSERT_GE(seen.size(), count);
    for (size_t t = 0; t < count; ++t) {
        const TickRecord want = model.Tick();
        SCOPED_TRACE("tick " + std::to_string(t + 1));
        ASSERT_EQ(Boxes(seen[t].erased), Boxes(want.erased));
        ASSERT_EQ(Tests(seen[t].tests), Tests(want.tests));
        ASSERT_EQ(Boxes(seen[t].drawn), Boxes(want.drawn));
        ASSERT_EQ(Boxes(seen[t].copied), Boxes(want.copied));
        ASSERT_TRUE(seen[t].copiesFromSave);
        ASSERT_EQ(seen[t].sounds, sound ? want.hits : 0);
    }
}

// The start: the save picture cleared, every sprite drawn at its place
// from the unseeded generator, then each copied to the screen.
void ExpectStartFollowsTheModel(const RunResult& run, const Model& model, int width, int height) {
    const std::string window = run.Named("GetDC").at(0).result;
    const auto timers = run.Named("SetTimer");
    ASSERT_EQ(timers.size(), 1u);
    std::vector<Box> drawn, copied;
    std::vector<Call> fills;
    for (const Call& c : run.calls) {
        if (c.line > timers[0].line) break;
        if (c.name == "ExtTextOut") fills.push_back(c);
        if (c.name == "BitBlt" && c.args.at(8) == kSrcPaint)
            drawn.push_back({c.Int(1), c.Int(2), c.Int(1) + c.Int(3), c.Int(2) + c.Int(4)});
        if (c.name == "BitBlt" && c.args.at(8) == kSrcCopy && c.args.at(0) == window)
            copied.push_back({c.Int(1), c.Int(2), c.Int(1) + c.Int(3), c.Int(2) + c.Int(4)});
    }
    std::vector<Box> want;
    for (int i = 0; i < popcorn_model::kCount; ++i)
        if (model.Flies(i)) want.push_back(model.StartBox(i));
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_EQ(fills[0].args.at(4), (Box{0, 0, width, height}.Text()));
    EXPECT_EQ(Boxes(drawn), Boxes(want));
    EXPECT_EQ(Boxes(copied), Boxes(want));
}

std::string EndAfterTicks(int ticks) { return EndWithKeyAt(ticks * 50 + 25); }

// ---- The start and the path ----------------------------------------------------

TEST(PopcornModel, StartLayoutOfTheUnseededGenerator) {
    // The first four draws of the run time's generator are 41, 18467, 6334
    // and 26500: sprite 0 moves at 41 % 11 + 25 = 33 and 18467 % 11 + 25 =
    // 31 pixels per tick from 6334 % 601 = 324, 26500 % 301 = 12.
    const Model model(640, 480);
    EXPECT_EQ(model.StartBox(0), (Box{324, 12, 356, 44}));
    // Sprites 2 and 5 start overlapping.
    const Box a = model.StartBox(2), b = model.StartBox(5);
    EXPECT_TRUE(a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom);
}

struct PathCase {
    const char* name;
    int width, height;
    int ticks;
};

class PopcornPath : public ::testing::TestWithParam<PathCase> {};

TEST_P(PopcornPath, EveryTickFollowsTheModel) {
    const PathCase& p = GetParam();
    const RunResult run = RunSaver({"popcorn", "", EndAfterTicks(p.ticks), {Screen(p.width, p.height)}});
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    Model model(p.width, p.height);
    ExpectStartFollowsTheModel(run, model, p.width, p.height);
    ExpectTicksFollowTheModel(run, model, static_cast<size_t>(p.ticks));
    EXPECT_EQ(run.LiveObjects(), "none");
}

INSTANTIATE_TEST_SUITE_P(Popcorn, PopcornPath,
                         ::testing::Values(PathCase{"Vga", 640, 480, 300}, PathCase{"Wide", 1920, 1080, 200},
                                           // Smaller than the start area: sprites start off the
                                           // screen and are brought back one edge at a time.
                                           PathCase{"Small", 320, 200, 200}),
                         [](const auto& info) { return std::string(info.param.name); });

// Screens on which the model shows each edge case, found by running it,
// then checked against the program up to the tick where it happens.
struct EdgeCase {
    const char* name;
    bool (*happens)(const TickRecord&);
};

class PopcornEdge : public ::testing::TestWithParam<EdgeCase> {};

TEST_P(PopcornEdge, HappensAsTheModelSays) {
    const EdgeCase& p = GetParam();
    int width = 0, height = 0, tick = 0;
    for (int w = 400; w <= 1000 && !tick; w += 7) {
        for (int h : {300, 480, 600}) {
            Model model(w, h);
            for (int t = 1; t <= 150 && !tick; ++t)
                if (p.happens(model.Tick())) width = w, height = h, tick = t;
            if (tick) break;
        }
    }
    ASSERT_NE(tick, 0) << "no screen shows it";
    const RunResult run = RunSaver({"popcorn", "", EndAfterTicks(tick + 1), {Screen(width, height)}});
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    Model model(width, height);
    ExpectTicksFollowTheModel(run, model, static_cast<size_t>(tick));
}

INSTANTIATE_TEST_SUITE_P(Popcorn, PopcornEdge,
                         ::testing::Values(
                             // Boxes that only meet edge to edge are tested and do not collide.
                             EdgeCase{"TouchingIsNoCollision", [](const TickRecord& t) { return t.touched; }},
                             // The right edge: the sprite stands at W - w with a new speed to the left.
                             EdgeCase{"RightEdge", [](const TickRecord& t) { return t.rightWall; }},
                             // Right and bottom at once: put back at the right edge only, its y
                             // past the bottom until a later tick.
                             EdgeCase{"RightAndBottomInOneTick", [](const TickRecord& t) { return t.rightAndBottom; }},
                             // One move that overlaps two sprites: moved back twice, two bounces,
                             // two pops.
                             EdgeCase{"OverlappingTwoSprites", [](const TickRecord& t) { return t.doubleHit; }}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Popcorn, TwoRunsShowTheSameAnimation) {
    const RunResult first = RunSaver({"popcorn", "", EndAfterTicks(100), {}});
    const RunResult second = RunSaver({"popcorn", "", EndAfterTicks(100), {"--clock=77777"}});
    ASSERT_EQ(first.exitCode, 0) << first.stderrText;
    ASSERT_EQ(second.exitCode, 0) << second.stderrText;
    std::vector<std::string> a, b;
    for (const Call& c : first.Named("BitBlt")) a.push_back(first.lines[c.line]);
    for (const Call& c : second.Named("BitBlt")) b.push_back(second.lines[c.line]);
    EXPECT_GT(a.size(), 2000u);
    EXPECT_EQ(a, b);
}

// ---- The pictures ----------------------------------------------------------------

// A 4-bit .bmp of the saver's folder, read here on its own: its palette
// indices top row first, and its colour table.
struct Bmp {
    int width = 0, height = 0, bits = 0, compression = -1;
    std::vector<uint32_t> palette;  // 0x00RRGGBB
    std::vector<int> index;         // width * height
    uint32_t Pixel(int x, int y) const { return palette.at(static_cast<size_t>(index[y * width + x])); }
};

uint32_t Le32(const std::string& d, size_t at) {
    return static_cast<uint8_t>(d[at]) | (static_cast<uint8_t>(d[at + 1]) << 8) |
           (static_cast<uint8_t>(d[at + 2]) << 16) | (static_cast<uint32_t>(static_cast<uint8_t>(d[at + 3])) << 24);
}

Bmp ReadBmp(const std::string& name) {
    std::ifstream in(SourceDir() / "savers" / "popcorn" / (name + ".bmp"), std::ios::binary);
    const std::string d((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Bmp bmp;
    if (d.size() < 54 || d.compare(0, 2, "BM") != 0) return bmp;
    bmp.width = static_cast<int>(Le32(d, 18));
    bmp.height = static_cast<int>(Le32(d, 22));
    bmp.bits = static_cast<uint8_t>(d[28]);
    bmp.compression = static_cast<int>(Le32(d, 30));
    for (size_t i = 0; i < 16; ++i) bmp.palette.push_back(Le32(d, 54 + 4 * i) & 0xFFFFFFu);
    const size_t offset = Le32(d, 10), stride = 16;
    if (bmp.width != 32 || bmp.height != 32 || bmp.bits != 4 || d.size() < offset + stride * 32) return bmp;
    bmp.index.resize(32 * 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const uint8_t byte = static_cast<uint8_t>(d[offset + (31 - y) * stride + x / 2]);
            bmp.index[y * 32 + x] = x % 2 ? byte & 0x0F : byte >> 4;
        }
    return bmp;
}

const char* const kPictures[] = {"pipa", "toko", "grumo", "bluva"};

TEST(PopcornPictures, AreSixteenColourFiguresOnBlackEachOfItsOwnColour) {
    const std::vector<uint32_t> standard = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080,
                                            0x008080, 0xC0C0C0, 0x808080, 0xFF0000, 0x00FF00, 0xFFFF00,
                                            0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
    std::set<int> mainColours;
    for (const char* name : kPictures) {
        SCOPED_TRACE(name);
        const Bmp bmp = ReadBmp(name);
        ASSERT_EQ(bmp.width, 32);
        ASSERT_EQ(bmp.height, 32);
        ASSERT_EQ(bmp.bits, 4);
        EXPECT_EQ(bmp.compression, 0);
        EXPECT_EQ(bmp.palette, standard);
        ASSERT_EQ(bmp.index.size(), 32u * 32u);
        // Black all round the figure, and a figure of some size.
        for (int i = 0; i < 32; ++i) {
            EXPECT_EQ(bmp.index[i], 0);
            EXPECT_EQ(bmp.index[31 * 32 + i], 0);
            EXPECT_EQ(bmp.index[i * 32], 0);
            EXPECT_EQ(bmp.index[i * 32 + 31], 0);
        }
        int counts[16] = {};
        for (int index : bmp.index) ++counts[index];
        EXPECT_GT(32 * 32 - counts[0], 300);
        int main = 1;
        for (int c = 1; c < 16; ++c)
            if (counts[c] > counts[main]) main = c;
        mainColours.insert(main);
    }
    EXPECT_EQ(mainColours.size(), 4u);
}

// Ten ticks in, the screen is black but for the ten pictures at the model's
// places, each ORed onto what is under it: the 4-bit pictures load, and
// nothing but the sprites reaches the screen.
TEST(Popcorn, TheScreenShowsThePicturesAtTheirPlaces) {
    const RunResult run = RunSaver({"popcorn", "", "at 525\nsnapshot shot.png\n" + EndWithKeyAt(600), {}});
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    platform::gdi::Surface shot;
    std::string error;
    ASSERT_TRUE(platform::ReadPng((run.dir / "shot.png").string(), &shot, &error)) << error;
    ASSERT_EQ(shot.width, 640);
    ASSERT_EQ(shot.height, 480);
    Model model(640, 480);
    for (int t = 0; t < 10; ++t) model.Tick();
    std::vector<uint32_t> want(640 * 480, 0);
    const int pictureOf[] = {0, 1, 2, 3, 0, 1, 2, 3, 0, 1};
    for (int i = 0; i < popcorn_model::kCount; ++i) {
        const Bmp bmp = ReadBmp(kPictures[pictureOf[i]]);
        ASSERT_EQ(bmp.index.size(), 32u * 32u);
        const Box at = model.BoxAt(i);
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                const int sx = at.left + x, sy = at.top + y;
                if (sx >= 0 && sx < 640 && sy >= 0 && sy < 480) want[sy * 640 + sx] |= bmp.Pixel(x, y);
            }
    }
    int differing = 0;
    for (size_t i = 0; i < want.size(); ++i) differing += shot.pixels[i] != want[i];
    EXPECT_EQ(differing, 0);
}

// ---- The sound -------------------------------------------------------------------

// The samples of a mono 8-bit recording, or of the saver's own sound.
std::vector<uint8_t> ReadSamples(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    const std::string d((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (d.size() < 44 || d.compare(0, 4, "RIFF") != 0 || d.compare(36, 4, "data") != 0) return {};
    const size_t bytes = Le32(d, 40);
    if (d.size() < 44 + bytes) return {};
    return std::vector<uint8_t>(d.begin() + 44, d.begin() + 44 + static_cast<long>(bytes));
}

// The recording of a run is silence but for the pop, started afresh at the
// clock time of every tick with a collision (tick n at n x 50 ms) and cut
// off by the next one; the pops are found in it by their first samples.
TEST(PopcornSound, TheRecordingPopsAtTheTicksOfTheCollisions) {
    const int ticks = 120;
    const RunResult run = RunSaver({"popcorn", "", EndAfterTicks(ticks), {"--audio-out=pops.wav"}});
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    const std::vector<uint8_t> pop = ReadSamples(SourceDir() / "savers" / "popcorn" / "bluva.wav");
    ASSERT_EQ(pop.size(), 19685u);
    const std::vector<uint8_t> heard = ReadSamples(run.dir / "pops.wav");
    ASSERT_EQ(heard.size(), static_cast<size_t>((ticks * 50 + 25) * 22050 / 1000));

    Model model(640, 480);
    std::vector<size_t> starts;
    for (int t = 1; t <= ticks; ++t)
        if (model.Tick().hits > 0) starts.push_back(static_cast<size_t>(t) * 50 * 22050 / 1000);
    ASSERT_GE(starts.size(), 5u);

    const size_t probe = 64;
    std::vector<size_t> found;
    for (size_t i = 0; i + probe <= heard.size(); ++i)
        if (std::memcmp(heard.data() + i, pop.data(), probe) == 0) found.push_back(i);
    EXPECT_EQ(found, starts);

    std::vector<uint8_t> want(heard.size(), 128);
    for (size_t k = 0; k < starts.size(); ++k) {
        const size_t end = k + 1 < starts.size() ? starts[k + 1] : want.size();
        for (size_t i = starts[k]; i < end && i - starts[k] < pop.size(); ++i) want[i] = pop[i - starts[k]];
    }
    EXPECT_TRUE(heard == want);
}

struct SoundCase {
    const char* name;
    const char* sound;  // the "Sound" key, "" for none
    bool plays;
};

class PopcornSoundKey : public ::testing::TestWithParam<SoundCase> {};

// Every collision plays the locked image from the start, asynchronously;
// with "Sound" 0 only the stop at the end is called. A hand-edited 2 plays.
TEST_P(PopcornSoundKey, PlaysEachCollisionOrNone) {
    const SoundCase& p = GetParam();
    const std::string profile = *p.sound ? std::string(kSection) + "Sound=" + p.sound + "\n" : "";
    const RunResult run = RunSaver({"popcorn", profile, EndAfterTicks(60), {"--audio-out=pops.wav"}});
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    Model model(640, 480);
    ExpectTicksFollowTheModel(run, model, 60, p.plays);
    const auto calls = run.Named("sndPlaySound");
    ASSERT_GE(calls.size(), 1u);
    for (size_t i = 0; i + 1 < calls.size(); ++i)
        EXPECT_EQ(calls[i].args, (std::vector<std::string>{"wave[19730]", "7"}));
    EXPECT_EQ(calls.back().args, (std::vector<std::string>{"NULL", "0"}));
    EXPECT_EQ(calls.size() > 1, p.plays);
    const std::vector<uint8_t> heard = ReadSamples(run.dir / "pops.wav");
    ASSERT_FALSE(heard.empty());
    bool silent = true;
    for (uint8_t s : heard) silent = silent && s == 128;
    EXPECT_EQ(silent, !p.plays);
    EXPECT_EQ(run.Count("GlobalUnlock"), 1u);
    EXPECT_EQ(run.Count("FreeResource"), 1u);
    EXPECT_EQ(run.LiveObjects(), "none");
}

INSTANTIATE_TEST_SUITE_P(Popcorn, PopcornSoundKey,
                         ::testing::Values(SoundCase{"OnByDefault", "", true}, SoundCase{"On", "1", true},
                                           SoundCase{"Off", "0", false}, SoundCase{"HandEditedTwo", "2", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Failure rows ----------------------------------------------------------------

struct FailureCase {
    const char* name;
    const char* fail;
    std::vector<const char*> messages;  // the warnings, in order
    std::set<int> missing;              // sprites left without a picture
    bool moves;                         // the ticks animate (the rest stay black)
    bool timer;                         // SetTimer was called and succeeded
    bool sound;                         // the collisions pop
};

class PopcornFailure : public ::testing::TestWithParam<FailureCase> {};

TEST_P(PopcornFailure, GoesOnAsItCanAndFreesWhatWasMade) {
    const FailureCase& p = GetParam();
    // One warning follows the other at once.
    std::string script;
    for (const char* message : p.messages)
        script += std::string("wait-messagebox 1000\nexpect-messagebox \"") + message + "\"\npress IDOK\n";
    if (!p.messages.empty()) script += "wait-gone messagebox 1000\n";
    script += "at 1025\nsnapshot shot.png\n" + EndWithKeyAt(1100);
    const RunResult run = RunSaver({"popcorn", "", script, {std::string("--fail=") + p.fail}});
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;

    std::vector<std::string> shown;
    for (const Call& c : run.Named("MessageBox")) shown.push_back(c.args.at(1));
    std::vector<std::string> expected;
    for (const char* message : p.messages) expected.push_back(std::string("\"") + message + "\"");
    EXPECT_EQ(shown, expected);

    if (p.moves) {
        Model model(640, 480, p.missing);
        ExpectTicksFollowTheModel(run, model, 20, p.sound);
    } else {
        EXPECT_TRUE(Ticks(run).empty());
        platform::gdi::Surface shot;
        std::string error;
        ASSERT_TRUE(platform::ReadPng((run.dir / "shot.png").string(), &shot, &error)) << error;
        for (uint32_t pixel : shot.pixels) ASSERT_EQ(pixel, 0u);
    }
    EXPECT_EQ(run.Count("KillTimer"), p.timer ? 1u : 0u);
    EXPECT_EQ(run.LiveObjects(), "none");
}

INSTANTIATE_TEST_SUITE_P(Popcorn, PopcornFailure,
                         ::testing::Values(
                             // The four pictures' device contexts come first, then hSaveDC.
                             FailureCase{
                                 "SaveDC", "CreateCompatibleDC@5", {kNoSaveDC, kNoBitmaps}, {}, false, true, true},
                             FailureCase{"SaveBitmap", "CreateCompatibleBitmap", {kNoBitmaps}, {}, false, true, true},
                             FailureCase{"FindWave", "FindResource", {}, {}, true, true, false},
                             FailureCase{"LoadWave", "LoadResource", {}, {}, true, true, false},
                             FailureCase{"LockWave", "LockResource", {}, {}, true, true, false},
                             FailureCase{"Timer", "SetTimer", {}, {}, false, false, true},
                             // Left to the implementer: a sprite without its picture takes no part,
                             // nor do the sprites that share that picture.
                             FailureCase{"SecondPicture", "LoadBitmap@2", {}, {1, 5, 9}, true, true, true},
                             FailureCase{"FirstPicturesDC", "CreateCompatibleDC@1", {}, {0, 4, 8}, true, true, true},
                             FailureCase{"ThirdPictureObject", "LocalAlloc@3", {}, {2, 6}, true, true, true},
                             FailureCase{"ACopysObject", "LocalAlloc@7", {}, {6}, true, true, true},
                             // Without the engine nothing can move: no timer, no warning.
                             FailureCase{"Engine", "LocalAlloc@11", {}, {}, false, false, true},
                             FailureCase{"WindowDC", "GetDC@1", {}, {}, false, false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// How the sound resource is given back for each step that failed.
TEST(Popcorn, TheSoundIsGivenBackAsFarAsItWasTaken) {
    const struct {
        const char* fail;
        size_t unlocks, frees;
    } cases[] = {{"FindResource", 0, 0}, {"LoadResource", 0, 0}, {"LockResource", 0, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fail);
        const RunResult run = RunSaver({"popcorn", "", EndAfterTicks(5), {std::string("--fail=") + c.fail}});
        ASSERT_EQ(run.exitCode, 0) << run.stderrText;
        EXPECT_EQ(run.Count("GlobalUnlock"), c.unlocks);
        EXPECT_EQ(run.Count("FreeResource"), c.frees);
        EXPECT_EQ(run.Count("sndPlaySound"), 1u);  // the stop at the end
    }
}

// ---- The settings dialog ---------------------------------------------------------

struct DialogCase {
    const char* name;
    const char* sound;    // in the profile, "" for none
    const char* script;   // after the dialog is open
    const char* written;  // the "Sound" the profile holds afterwards
};

class PopcornDialog : public ::testing::TestWithParam<DialogCase> {};

TEST_P(PopcornDialog, ShowsSoundAndWritesItLast) {
    const DialogCase& p = GetParam();
    const std::string profile = *p.sound ? std::string(kSection) + "Sound=" + p.sound + "\n" : "";
    const RunResult run = RunSaver({"popcorn", profile, std::string("wait-dialog 2003 1000\n") + p.script, {}, ""});
    ASSERT_EQ(run.exitCode, 1) << run.stderrText;
    std::vector<std::string> keys;
    for (const Call& c : run.Named("WritePrivateProfileString")) keys.push_back(c.args.at(1));
    const std::vector<std::string> expected = {"\"mousemove\"", "\"PWProtected\"", "\"Sound\""};
    EXPECT_EQ(keys, expected);
    EXPECT_NE(run.Profile().find(std::string("Sound=") + p.written), std::string::npos) << run.Profile();
}

INSTANTIATE_TEST_SUITE_P(Popcorn, PopcornDialog,
                         ::testing::Values(DialogCase{"OnByDefault", "", "expect-checked 106 on\npress IDOK\n", "1"},
                                           DialogCase{"Off", "0", "expect-checked 106 off\npress IDOK\n", "0"},
                                           DialogCase{"TurnedOff", "1", "check 106 off\npress IDOK\n", "0"},
                                           DialogCase{"TurnedOn", "0", "check 106 on\npress IDOK\n", "1"},
                                           DialogCase{"HandEditedTwoShowsOn", "2",
                                                      "expect-checked 106 on\npress IDOK\n", "1"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Popcorn, CancelWritesNothing) {
    const RunResult run = RunSaver({"popcorn",
                                    std::string(kSection) + "Sound=0\n",
                                    "wait-dialog 2003 1000\ncheck 106 on\npress IDCANCEL\n",
                                    {},
                                    ""});
    ASSERT_EQ(run.exitCode, 1) << run.stderrText;
    EXPECT_EQ(run.Count("WritePrivateProfileString"), 0u);
    EXPECT_NE(run.Profile().find("Sound=0"), std::string::npos);
}

// What the tests over every saver expect of this one (saver_facts.h).
[[maybe_unused]] const bool kFacts = RegisterFacts(
    "popcorn",
    {.caption = "Kelvo's Popcorn",
     .systemMenu = true,
     .controls = {{106, "button", "Sound", kAutoCheck, 5, 6, 40, 10},
                  {2004, "button", "Moving mouse will not disable screen saver.", kAutoCheck, 5, 18, 161, 10},
                  {108, "button", "&Password Protected", kAutoCheck, 9, 43, 78, 10},
                  {109, "button", "&Set Password...", kPush, 115, 39, 66, 16},
                  {1, "button", "OK", kDefault, 204, 6, 67, 16},
                  {2, "button", "Cancel", kPush, 204, 25, 67, 16},
                  {-1, "button", "Password Options", BS_GROUPBOX, 5, 30, 179, 30},
                  {2005, "button", "&About...", kPush, 204, 44, 67, 16}},
     .create = Join({{"GetDC"},
                     kScreenSize,
                     kStrings,
                     {"GetPrivateProfileInt \"mousemove\"", "GetPrivateProfileInt \"PWProtected\"",
                      "GetPrivateProfileInt \"Sound\""},
                     Repeat({"LocalAlloc", "LocalLock", "CreateCompatibleDC", "SelectObject"}, 4),
                     Repeat({"LocalAlloc", "LocalLock"}, 7),
                     {"CreateCompatibleDC", "SetBkColor", "CreateCompatibleBitmap", "SelectObject", "ExtTextOut"},
                     Repeat({"BitBlt"}, 20),
                     {"SetTimer", "ReleaseDC"}}),
     .destroy = Join({{"KillTimer"},
                      Repeat({"DeleteDC", "DeleteObject", "LocalUnlock", "LocalFree"}, 4),
                      Repeat({"LocalUnlock", "LocalFree"}, 6),
                      {"DeleteDC", "DeleteObject", "LocalUnlock", "LocalFree"}})});

}  // namespace
}  // namespace savers_test
