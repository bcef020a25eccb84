// poly_test.cpp - end-to-end runs of the polygon saver: every outline it
// draws, erases and moves compared step by step with a model worked out from
// the saver's rules, the point counts a profile can hold, the failure rows
// with the fault switch, what reaches the screen, and the settings dialog
// with its four drop-down lists, driven by script.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "host/common/png.h"
#include "savers/saver_facts.h"
#include "savers/saver_run.h"

namespace savers_test {
namespace {

const char kSection[] = "[ScreenSaver.Kelvo's Wild Polys]\n";

constexpr uint32_t kColours[5] = {0xFF0000, 0xFFFF00, 0xFF00FF, 0x0000FF, 0x00FFFF};

// ---- A model of the polygons ---------------------------------------------

// The C run time's generator, written out again so the test does not lean
// on the saver's own copy.
struct Generator {
    uint32_t state = 1;
    void Seed(unsigned seed) { state = seed & 0xFFFFu; }
    int Next() {
        state = state * 214013u + 2531011u;
        return static_cast<int>((state >> 16) & 0x7FFF);
    }
};

struct Corner {
    int x, y, dx, dy;
};

struct ModelPolygon {
    int low, high;  // the speed range
    std::vector<Corner> corners;
};

// The four polygons on a W x H screen and the calls their steps make on the
// window's device context: "pen N" (0 black, 1 to 5 the colours in their
// order), "M x,y" for MoveTo and "L x,y" for LineTo.
struct Model {
    static constexpr int kLow[4] = {3, 4, 2, 10};
    static constexpr int kHigh[4] = {5, 7, 9, 15};

    int width, height;
    Generator r;
    std::array<std::optional<ModelPolygon>, 4> polygons;
    int colour = 0;
    std::vector<std::string> calls;
    int steps = 0;
    bool exactWidth = false, exactHeight = false;  // a corner came to rest on W or H

    // counts: the profile's values; present: the polygons whose record exists.
    Model(int w, int h, std::array<int, 4> counts, std::array<bool, 4> present = {true, true, true, true})
        : width(w), height(h) {
        for (int k = 0; k < 4; ++k) {
            if (!present[k]) continue;
            ModelPolygon p{kLow[k], kHigh[k], {}};
            // The profile holds 16-bit values: 65535 reads as -1.
            const int n = std::clamp(static_cast<int>(static_cast<int16_t>(counts[k])), 0, 25);
            r.Seed(200);
            for (int i = 0; i < n; ++i) {
                Corner c{};
                c.x = r.Next() % width;
                c.y = r.Next() % height;
                c.dx = Speed(p, 0);
                c.dy = Speed(p, 0);
                p.corners.push_back(c);
            }
            polygons[k] = p;
        }
        Step();  // the start draws every polygon once
    }

    int Speed(const ModelPolygon& p, int old) {
        int v = r.Next() % (p.high + 1);
        while (v < p.low) v = r.Next() % (p.high + 1);
        return old > 0 ? -v : v;
    }

    void Outline(const ModelPolygon& p) {
        const size_t n = p.corners.size();
        for (size_t i = 0; i < n; ++i) {
            const Corner& from = p.corners[i];
            const Corner& to = p.corners[(i + 1) % n];
            calls.push_back("M " + std::to_string(from.x) + "," + std::to_string(from.y));
            calls.push_back("L " + std::to_string(to.x) + "," + std::to_string(to.y));
        }
    }

    void Move(ModelPolygon& p, int& at, int& speed, int limit, bool& exact) {
        at += speed;
        if (at < 0) {
            at = 0;
            speed = Speed(p, speed);
        } else if (at > limit) {
            at = limit;
            speed = Speed(p, speed);
        } else if (at == limit) {
            exact = true;
        }
    }

    void Step() {
        for (int k = 0; k < 4; ++k) {
            if (!polygons[k]) continue;
            ModelPolygon& p = *polygons[k];
            calls.push_back("pen 0");
            Outline(p);
            for (Corner& c : p.corners) {
                Move(p, c.x, c.dx, width, exactWidth);
                Move(p, c.y, c.dy, height, exactHeight);
            }
            calls.push_back("pen " + std::to_string(1 + (colour + k) % 5));
            Outline(p);
        }
        colour = (colour + 1) % 5;
        ++steps;
    }
};

// ---- Reading a run -------------------------------------------------------

std::string Screen(int w, int h) { return "--screen=" + std::to_string(w) + "x" + std::to_string(h); }

std::string Profile(const std::string& keys) { return std::string(kSection) + keys; }

std::string Counts(std::array<int, 4> counts) {
    std::string keys;
    for (int k = 0; k < 4; ++k) keys += "polysides" + std::to_string(k) + "=" + std::to_string(counts[k]) + "\n";
    return keys;
}

// The saver's pens by their trace names, in the order it made them.
std::vector<std::string> Pens(const RunResult& run) {
    std::vector<std::string> pens;
    for (const Call& c : run.Named("CreatePen")) pens.push_back(c.result);
    return pens;
}

// The outline calls on the window's device context (the first GetDC), in
// the model's notation. The stock pen selected at the end is left out.
std::vector<std::string> Drawn(const RunResult& run) {
    std::vector<std::string> out;
    const auto getDC = run.Named("GetDC");
    if (getDC.empty()) return out;
    const std::string window = getDC[0].result;
    const std::vector<std::string> pens = Pens(run);
    for (const Call& c : run.calls) {
        if (c.args.empty() || c.args[0] != window) continue;
        if (c.name == "SelectObject") {
            const auto it = std::find(pens.begin(), pens.end(), c.args.at(1));
            if (it != pens.end()) out.push_back("pen " + std::to_string(it - pens.begin()));
        } else if (c.name == "MoveTo" || c.name == "LineTo") {
            out.push_back(std::string(c.name == "MoveTo" ? "M " : "L ") + c.args.at(1) + "," + c.args.at(2));
        }
    }
    return out;
}

// Steps the model until it has made as many calls as the run, then compares
// them call for call; the number of steps compared is returned.
int ExpectSameSteps(const RunResult& run, Model& model) {
    const std::vector<std::string> drawn = Drawn(run);
    while (model.calls.size() < drawn.size() && model.steps < 100000) model.Step();
    EXPECT_EQ(model.calls.size(), drawn.size());
    for (size_t i = 0; i < std::min(drawn.size(), model.calls.size()); ++i) {
        if (drawn[i] != model.calls[i]) {
            ADD_FAILURE() << "call " << i << " of step " << model.steps << ": drawn " << drawn[i] << ", expected "
                          << model.calls[i];
            break;
        }
    }
    return model.steps;
}

// ---- The motion ------------------------------------------------------------

// The first step's calls of polygon 0, and the first move of every
// polygon's first erase, on a 640 x 480 screen with the default counts.
const std::vector<std::string> kFirstStepOfPolygon0 = {"pen 0", "M 51,120", "L 346,151", "M 346,151", "L 51,120",
                                                       "pen 1", "M 55,125", "L 350,155", "M 350,155", "L 55,125"};

std::vector<std::string> FirstErases(const std::vector<std::string>& calls) {
    std::vector<std::string> out;
    for (size_t i = 0; i + 1 < calls.size() && out.size() < 4; ++i)
        if (calls[i] == "pen 0") out.push_back(calls[i + 1]);
    return out;
}

// The model agrees with the start worked out by hand: polygon 0 at (51, 120)
// and (346, 151) with speeds (4, 5) and (4, 4), erased there and back and
// drawn moved by those speeds in red; every polygon's point 0 at (51, 120).
TEST(PolyModel, DefaultStartOn640x480IsTheWorkedOutOne) {
    const Model m(640, 480, {2, 3, 4, 5});
    EXPECT_EQ(std::vector<std::string>(m.calls.begin(), m.calls.begin() + 10), kFirstStepOfPolygon0);
    EXPECT_EQ(FirstErases(m.calls), std::vector<std::string>(4, "M 51,120"));
}

struct MotionCase {
    const char* name;
    int width, height;
    std::array<int, 4> counts;  // the profile's values
    bool writeCounts;           // false: an empty profile (the defaults 2, 3, 4, 5)
    int ticks;
};

class PolyMotion : public ::testing::TestWithParam<MotionCase> {};

// Every outline of the start and of each tick, erased in black and drawn in
// its colour, matches the model; pens and records are freed at the end.
TEST_P(PolyMotion, DrawsTheModelsOutlinesTickByTick) {
    const MotionCase& p = GetParam();
    const std::string profile = p.writeCounts ? Profile(Counts(p.counts)) : "";
    const RunResult run = RunSaver({"poly",
                                    profile,
                                    EndWithKeyAt(p.ticks * 50 + 25),
                                    {Screen(p.width, p.height), "--for=" + std::to_string(p.ticks * 50 + 5000)}});
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    const auto pens = run.Named("CreatePen");
    ASSERT_EQ(pens.size(), 6u);
    EXPECT_EQ(pens[0].args, (std::vector<std::string>{"0", "1", "#000000"}));
    const char* colours[5] = {"#ff0000", "#ffff00", "#ff00ff", "#0000ff", "#00ffff"};
    for (int c = 0; c < 5; ++c) EXPECT_EQ(pens[c + 1].args, (std::vector<std::string>{"0", "1", colours[c]}));

    Model model(p.width, p.height, p.counts);
    const int steps = ExpectSameSteps(run, model);
    EXPECT_GE(steps, p.ticks);  // the start's step and one per tick
    EXPECT_EQ(run.Count("SetTimer"), 1u);
    EXPECT_EQ(run.Named("SetTimer").at(0).args.at(2), "50");
    EXPECT_EQ(run.Count("KillTimer"), 1u);
    EXPECT_EQ(run.Count("LocalFree"), 4u);
    EXPECT_EQ(run.LiveObjects(), "none");
}

INSTANTIATE_TEST_SUITE_P(
    Poly, PolyMotion,
    ::testing::Values(MotionCase{"Defaults640x480", 640, 480, {2, 3, 4, 5}, false, 600},
                      MotionCase{"Defaults1920x1080", 1920, 1080, {2, 3, 4, 5}, false, 300},
                      MotionCase{"SmallScreenManyBounces", 37, 23, {2, 3, 4, 5}, false, 300},
                      MotionCase{"TwentyPointsEach", 800, 600, {20, 20, 20, 20}, true, 200},
                      // A polygon of no point draws nothing; one of one point
                      // draws a line of no length from the point to itself.
                      MotionCase{"NoPointAndOnePoint", 640, 480, {0, 1, 2, 1}, true, 200},
                      MotionCase{"TwentyFivePoints", 640, 480, {25, 21, 0, 2}, true, 100},
                      // Counts only a hand-edited profile holds are limited to
                      // what a polygon has room for: above 25 it has 25
                      // points, below 0 (65535 reads as -1) none.
                      MotionCase{"HandEditedCountsAreLimited", 640, 480, {30, -3, 65535, 1000}, true, 100}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Poly, TheDefaultStartMatchesTheWorkedOutPoints) {
    const RunResult run = RunSaver({"poly", "", EndWithKeyAt(75), {}});
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    const std::vector<std::string> drawn = Drawn(run);
    ASSERT_GE(drawn.size(), 10u);
    EXPECT_EQ(std::vector<std::string>(drawn.begin(), drawn.begin() + 10), kFirstStepOfPolygon0);
    EXPECT_EQ(FirstErases(drawn), std::vector<std::string>(4, "M 51,120"));
}

// A corner that lands exactly on W or H stays there for that tick without a
// bounce: found by running the model, then checked against the program.
TEST(Poly, ACornerExactlyOnTheEdgeStaysWithoutABounce) {
    int width = 0;
    for (int w = 200; w < 400 && !width; ++w) {
        Model m(w, 150, {2, 3, 4, 5});
        for (int t = 0; t < 150; ++t) m.Step();
        if (m.exactWidth && m.exactHeight) width = w;
    }
    ASSERT_NE(width, 0);
    const RunResult run = RunSaver({"poly", "", EndWithKeyAt(150 * 50 + 25), {Screen(width, 150)}});
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    Model model(width, 150, {2, 3, 4, 5});
    EXPECT_GE(ExpectSameSteps(run, model), 150);
    EXPECT_TRUE(model.exactWidth);
    EXPECT_TRUE(model.exactHeight);
}

TEST(Poly, EveryRunOnTheSameScreenShowsTheSameMotion) {
    const RunResult first = RunSaver({"poly", "", EndWithKeyAt(2000), {}});
    const RunResult second = RunSaver({"poly", "", EndWithKeyAt(2000), {"--clock=99999"}});
    ASSERT_EQ(first.exitCode, 0);
    ASSERT_EQ(second.exitCode, 0);
    EXPECT_GT(Drawn(first).size(), 1000u);
    EXPECT_EQ(Drawn(first), Drawn(second));
}

// After a tick every lit pixel has one of the four colours that tick gave
// its polygons: each outline was erased before it was drawn again.
TEST(Poly, TheScreenShowsOnlyTheColoursOfTheLastTick) {
    const RunResult run = RunSaver({"poly", "", "at 1025\nsnapshot tick20.png\n" + EndWithKeyAt(1100), {}});
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    platform::gdi::Surface shot;
    std::string error;
    ASSERT_TRUE(platform::ReadPng((run.dir / "tick20.png").string(), &shot, &error)) << error;
    // The start used colour index 0 and tick t uses t mod 5: tick 20 gives
    // polygon k colour k, so cyan (4) is nowhere.
    std::map<uint32_t, size_t> seen;
    for (uint32_t pixel : shot.pixels) ++seen[pixel & 0xFFFFFF];
    EXPECT_GT(seen[0], 0u);
    for (int c = 0; c < 4; ++c) EXPECT_GT(seen[kColours[c]], 20u) << c;
    for (const auto& [pixel, count] : seen)
        EXPECT_TRUE(pixel == 0 || pixel == kColours[0] || pixel == kColours[1] || pixel == kColours[2] ||
                    pixel == kColours[3])
            << std::hex << pixel << " x" << std::dec << count;
}

// ---- Failures ------------------------------------------------------------

// A record that cannot be allocated leaves its polygon out of every step;
// the others are set up and move exactly as they would with it missing.
struct RecordCase {
    const char* name;
    const char* fail;
    std::array<bool, 4> present;
};

class PolyRecord : public ::testing::TestWithParam<RecordCase> {};

TEST_P(PolyRecord, LeavesThePolygonOutAndRunsTheOthers) {
    const RecordCase& p = GetParam();
    const RunResult run = RunSaver({"poly", "", EndWithKeyAt(200 * 50 + 25), {std::string("--fail=") + p.fail}});
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    const auto present = static_cast<size_t>(std::count(p.present.begin(), p.present.end(), true));
    Model model(640, 480, {2, 3, 4, 5}, p.present);
    if (present > 0) {
        EXPECT_GE(ExpectSameSteps(run, model), 200);
    } else {
        EXPECT_TRUE(Drawn(run).empty());
    }
    EXPECT_EQ(run.Count("MessageBox"), 0u);
    EXPECT_EQ(run.Count("LocalFree"), present);
    EXPECT_EQ(run.Count("KillTimer"), 1u);
    EXPECT_EQ(run.LiveObjects(), "none");
}

INSTANTIATE_TEST_SUITE_P(Poly, PolyRecord,
                         ::testing::Values(RecordCase{"First", "LocalAlloc@1", {false, true, true, true}},
                                           RecordCase{"Second", "LocalAlloc@2", {true, false, true, true}},
                                           RecordCase{"Fourth", "LocalAlloc@4", {true, true, true, false}},
                                           RecordCase{
                                               "TwoOfThem", "LocalAlloc@2,LocalAlloc@3", {true, false, false, true}},
                                           RecordCase{"All", "LocalAlloc", {false, false, false, false}}),
                         [](const auto& info) { return std::string(info.param.name); });

// The other failures: no message, nothing of the saver left when it ends
// on input, and the screen black wherever nothing could be drawn.
struct FailureCase {
    const char* name;
    const char* fail;
    size_t outlineCalls;  // MoveTo and LineTo calls of the whole run; SIZE_MAX: some
    size_t killTimers;
};

class PolyFailure : public ::testing::TestWithParam<FailureCase> {};

TEST_P(PolyFailure, EndsOnInputWithNothingLeft) {
    const FailureCase& p = GetParam();
    const std::string script = "at 400\nsnapshot shot.png\n" + EndWithKeyAt(500);
    const RunResult run = RunSaver({"poly", "", script, {std::string("--fail=") + p.fail}});
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    EXPECT_EQ(run.Count("MessageBox"), 0u);
    const size_t outlines = run.Count("MoveTo") + run.Count("LineTo");
    if (p.outlineCalls == SIZE_MAX) {
        EXPECT_GT(outlines, 0u);
    } else {
        EXPECT_EQ(outlines, p.outlineCalls);
    }
    EXPECT_EQ(run.Count("KillTimer"), p.killTimers);
    EXPECT_EQ(run.LiveObjects(), "none");
    if (p.outlineCalls == 0) {
        platform::gdi::Surface shot;
        std::string error;
        ASSERT_TRUE(platform::ReadPng((run.dir / "shot.png").string(), &shot, &error)) << error;
        for (uint32_t pixel : shot.pixels) ASSERT_EQ(pixel & 0xFFFFFF, 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(Poly, PolyFailure,
                         ::testing::Values(
                             // Without its device context the saver has nothing to draw with.
                             FailureCase{"WindowDC", "GetDC@1", 0, 1},
                             // The screen-clear transition's own device context: the window's
                             // background brush blackens the screen instead.
                             FailureCase{"TransitionDC", "GetDC@2", SIZE_MAX, 1},
                             // Without all six pens an erase could not be black: no polygon runs.
                             FailureCase{"BlackPen", "CreatePen@1", 0, 1},
                             FailureCase{"ColourPen", "CreatePen@4", 0, 1},
                             // No timer: the start's outlines stand still and no KillTimer comes.
                             FailureCase{"Timer", "SetTimer", 2 * 2 * (2 + 3 + 4 + 5), 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Poly, WithoutATimerThePolygonsStandStill) {
    const RunResult run = RunSaver({"poly", "", EndWithKeyAt(500), {"--fail=SetTimer"}});
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    Model model(640, 480, {2, 3, 4, 5});
    EXPECT_EQ(ExpectSameSteps(run, model), 1);
}

// ---- The settings dialog -------------------------------------------------

const std::vector<int> kBoxes = {2008, 2010, 2012, 2009};

struct DialogCase {
    const char* name;
    const char* keys;     // the saver's section, without its header
    const char* script;   // after the dialog is open
    const char* written;  // "polysides0" to "polysides3" written on OK, in order
};

class PolyDialog : public ::testing::TestWithParam<DialogCase> {};

TEST_P(PolyDialog, ShowsTheStoredCountsAndWritesTheChosenOnes) {
    const DialogCase& p = GetParam();
    const RunResult run =
        RunSaver({"poly", Profile(p.keys), std::string("wait-dialog 2003 1000\n") + p.script + "press IDOK\n", {}, ""});
    ASSERT_EQ(run.exitCode, 1) << run.stderrText;
    std::vector<std::string> keys, values;
    for (const Call& c : run.Named("WritePrivateProfileString")) {
        keys.push_back(c.args.at(1));
        values.push_back(c.args.at(2));
    }
    // The common keys first, then the dialog ends, then the four counts.
    const std::vector<std::string> expectedKeys = {"\"mousemove\"",  "\"PWProtected\"", "\"polysides0\"",
                                                   "\"polysides1\"", "\"polysides2\"",  "\"polysides3\""};
    ASSERT_EQ(keys, expectedKeys);
    std::string written;
    for (size_t i = 2; i < values.size(); ++i) written += (i > 2 ? " " : "") + values[i];
    EXPECT_EQ(written, p.written);
    const auto writes = run.Named("WritePrivateProfileString");
    const auto ends = run.Named("EndDialog");
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_LT(writes[1].line, ends[0].line);
    EXPECT_GT(writes[2].line, ends[0].line);
}

INSTANTIATE_TEST_SUITE_P(
    Poly, PolyDialog,
    ::testing::Values(
        DialogCase{"Defaults", "",
                   "expect-text 2008 \"2\"\nexpect-text 2010 \"3\"\nexpect-text 2012 \"4\"\nexpect-text 2009 \"5\"\n",
                   "\"2\" \"3\" \"4\" \"5\""},
        // 1 is no entry: the first entry that begins with "1" is "10".
        // 2 selects "2", not "20".
        DialogCase{"OneSelectsTen", "polysides0=1\npolysides1=2\npolysides2=20\npolysides3=0\n",
                   "expect-text 2008 \"10\"\nexpect-text 2010 \"2\"\nexpect-text 2012 \"20\"\nexpect-text 2009 \"0\"\n",
                   "\"10\" \"2\" \"20\" \"0\""},
        // 21 to 25 have no entry: the box stays empty and OK writes 1.
        DialogCase{"TwentyOneToTwentyFiveLeaveTheBoxEmpty",
                   "polysides0=21\npolysides1=23\npolysides2=24\npolysides3=25\n",
                   "expect-text 2008 \"\"\nexpect-text 2010 \"\"\nexpect-text 2012 \"\"\nexpect-text 2009 \"\"\n",
                   "\"1\" \"1\" \"1\" \"1\""},
        DialogCase{"HandEditedCountsLeaveTheBoxEmpty",
                   "polysides0=22\npolysides1=-3\npolysides2=30\npolysides3=65535\n",
                   "expect-text 2008 \"\"\nexpect-text 2010 \"\"\nexpect-text 2012 \"\"\nexpect-text 2009 \"\"\n",
                   "\"1\" \"1\" \"1\" \"1\""},
        DialogCase{"ChoosingCounts", "polysides1=22\n",
                   "select 2008 \"20\"\nselect 2010 \"7\"\nselect 2012 \"0\"\nselect 2009 \"2\"\n"
                   "expect-text 2010 \"7\"\n",
                   "\"20\" \"7\" \"0\" \"2\""}),
    [](const auto& info) { return std::string(info.param.name); });

// Each list holds "0", then "2" to "20", appended in that order although
// the lists sort.
TEST(Poly, EveryListHoldsZeroAndTwoToTwentyInOrder) {
    const std::string script =
        "wait-dialog 2003 1000\nselect 2008 \"20\"\nselect 2010 \"0\"\nselect 2012 \"9\"\nselect 2009 \"10\"\n"
        "dump tree.jsonl\npress IDCANCEL\n";
    const RunResult run = RunSaver({"poly", "", script, {}, ""});
    ASSERT_EQ(run.exitCode, 1) << run.stderrText;
    // The appends: 20 to each box, box by box, each at the end (-1 is 65535
    // as a 16-bit wParam), each landing at the next index.
    std::vector<Call> inserts, selects;
    for (const Call& c : run.Named("SendDlgItemMessage")) {
        if (c.Int(2) == CB_INSERTSTRING) inserts.push_back(c);
        if (c.Int(2) == CB_SELECTSTRING) selects.push_back(c);
    }
    ASSERT_EQ(inserts.size(), 80u);
    for (size_t i = 0; i < inserts.size(); ++i) {
        EXPECT_EQ(inserts[i].Int(1), kBoxes[i / 20]) << i;
        EXPECT_EQ(inserts[i].args.at(3), "65535") << i;
        EXPECT_EQ(inserts[i].result, std::to_string(i % 20)) << i;
        // The text itself is traced, not its address.
        const size_t n = i % 20;
        EXPECT_EQ(inserts[i].args.at(4), "\"" + std::to_string(n == 0 ? 0 : n + 1) + "\"") << i;
    }
    // The stored counts are looked for from the start of each list.
    ASSERT_EQ(selects.size(), 4u);
    for (size_t k = 0; k < 4; ++k) {
        EXPECT_EQ(selects[k].Int(1), kBoxes[k]);
        EXPECT_EQ(selects[k].args.at(3), "65535");
    }
    std::ifstream in(run.dir / "tree.jsonl");
    std::map<std::string, std::string> selection;  // id -> index
    for (std::string line; std::getline(in, line);) {
        const size_t id = line.find("\"id\":");
        const size_t sel = line.find("\"selection\":");
        if (line.find("COMBOBOX") == std::string::npos || id == std::string::npos || sel == std::string::npos) continue;
        EXPECT_NE(line.find("\"count\":20"), std::string::npos) << line;
        selection[line.substr(id + 5, 4)] = line.substr(sel + 12, line.find_first_of(",}", sel) - sel - 12);
    }
    EXPECT_EQ(selection["2008"], "19");
    EXPECT_EQ(selection["2010"], "0");
    EXPECT_EQ(selection["2012"], "8");
    EXPECT_EQ(selection["2009"], "9");
}

TEST(Poly, CancelWritesNothing) {
    const RunResult run = RunSaver({"poly",
                                    Profile("polysides0=7\n"),
                                    "wait-dialog 2003 1000\nselect 2008 \"3\"\ncheck 2004 off\npress IDCANCEL\n",
                                    {},
                                    ""});
    ASSERT_EQ(run.exitCode, 1) << run.stderrText;
    EXPECT_EQ(run.Count("WritePrivateProfileString"), 0u);
    EXPECT_NE(run.Profile().find("polysides0=7"), std::string::npos);
}

// Choosing "0" for a polygon takes it off the screen at the next start: it
// makes no line, and the others move as the model has them.
TEST(Poly, ChoosingZeroRemovesThePolygonAtTheNextStart) {
    const RunResult dialog = RunSaver({"poly", "", "wait-dialog 2003 1000\nselect 2012 \"0\"\npress IDOK\n", {}, ""});
    ASSERT_EQ(dialog.exitCode, 1) << dialog.stderrText;
    ASSERT_NE(dialog.Profile().find("polysides2=0"), std::string::npos) << dialog.Profile();
    const RunResult run = RunSaver({"poly", dialog.Profile(), EndWithKeyAt(100 * 50 + 25), {}});
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    Model model(640, 480, {2, 3, 0, 5});
    EXPECT_GE(ExpectSameSteps(run, model), 100);
    EXPECT_EQ(run.LiveObjects(), "none");
}

TEST(Poly, HelpAndAboutAnswerWithThePolygonSaversTexts) {
    const std::string script =
        "wait-dialog 2003 1000\nkey F1\nwait-messagebox 1000\nexpect-messagebox \"Insert your call to WinHelp() "
        "here.\"\npress IDOK\nwait-gone messagebox 1000\npress 2005\nwait-dialog 2000 1000\n"
        "expect-text 2005 \"Kelvo's Wild Polys, version 1.03\"\npress IDCANCEL\nwait-gone dialog 2000 1000\n"
        "press IDCANCEL\n";
    const RunResult run = RunSaver({"poly", "", script, {}, ""});
    ASSERT_EQ(run.exitCode, 1) << run.stderrText;
    const auto boxes = run.Named("MessageBox");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].args.at(2), "\"Kelvo's Wild Polys\"");
}

// What the tests over every saver expect of this one (saver_facts.h).
[[maybe_unused]] const bool kFacts = RegisterFacts(
    "poly", {.caption = "Kelvo's Wild Polys",
             .systemMenu = true,
             .controls = {{2008, "combobox", "", kDropDownList, 24, 21, 27, 69},
                          {2010, "combobox", "", kDropDownList, 65, 21, 27, 69},
                          {2012, "combobox", "", kDropDownList, 24, 39, 27, 69},
                          {2009, "combobox", "", kDropDownList, 65, 39, 27, 69},
                          {2004, "button", "Moving mouse will not disable screen saver.", kAutoCheck, 5, 66, 161, 10},
                          {108, "button", "&Password Protected", kAutoCheck, 9, 96, 78, 10},
                          {109, "button", "&Set Password...", kPush, 115, 92, 66, 16},
                          {1, "button", "OK", kDefault, 117, 6, 67, 16},
                          {2, "button", "Cancel", kPush, 117, 25, 67, 16},
                          {-1, "button", "Password Options", BS_GROUPBOX, 5, 83, 179, 30},
                          {2005, "button", "&About...", kPush, 117, 44, 67, 16},
                          {2007, "button", "Number of Points Per Polygon", BS_GROUPBOX, 6, 4, 105, 55}},
             .create = Join({{"GetDC"},
                             kScreenSize,
                             kStrings,
                             {"GetPrivateProfileInt \"mousemove\"", "GetPrivateProfileInt \"PWProtected\"",
                              "GetPrivateProfileInt \"polysides0\"", "GetPrivateProfileInt \"polysides1\"",
                              "GetPrivateProfileInt \"polysides2\"", "GetPrivateProfileInt \"polysides3\""},
                             Repeat({"CreatePen"}, 6),
                             Repeat({"LocalAlloc", "LocalLock"}, 4),
                             Repeat({"SelectObject"}, 8),
                             {"SetTimer"}}),
             .destroy = Join({{"KillTimer", "SelectObject"},
                              Repeat({"DeleteObject"}, 6),
                              Repeat({"LocalUnlock", "LocalFree"}, 4),
                              {"ReleaseDC"}}),
             .flagOnWhenNotZero = true});

}  // namespace
}  // namespace savers_test
