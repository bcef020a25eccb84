// original_test.cpp - end-to-end runs of the line saver: every tick's pens
// and lines compared with a model of the chain worked out from the saver's
// rules, the figures of the blanker types erased as they were drawn, the
// loader's limits and defaults, wide and styled lines on the screen and
// each failure row, read from the trace and the screen of the real program
// run headless (its settings dialog: original_dialog_test.cpp).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "host/common/png.h"
#include "savers/saver_facts.h"
#include "savers/saver_run.h"

namespace savers_test {
namespace {

std::string Profile(const std::string& keys) { return ProfileOf("original", keys); }

std::string Screen(int w, int h) { return "--screen=" + std::to_string(w) + "x" + std::to_string(h); }

// A script that ends the run with a key once `ticks` ticks of 35 ms are
// over.
std::string EndAfterTicks(int ticks) { return EndWithKeyAt(ticks * 35 + 17); }

// The C run-time generator, written out again so the test does not lean on
// the saver's own copy.
struct Generator {
    uint32_t state = 1;
    int Next() {
        state = state * 214013u + 2531011u;
        return static_cast<int>((state >> 16) & 0x7FFF);
    }
};

// ---- The model -----------------------------------------------------------

struct Segment {
    int x1, y1, x2, y2;
};

std::string Point(int x, int y) { return std::to_string(x) + "," + std::to_string(y); }

// The chain as the saver's rules describe it. Each tick gives the calls it
// must make, as "pen N" (the pen's trace name), "MoveTo x,y" and
// "LineTo x,y".
struct LineModel {
    int w, h, length, minStep, maxStep;
    int type;  // the figure drawn: 0 Loose to 4 Puppet
    Generator random;
    std::vector<Segment> ring;
    int head = 0, tail = 0;
    int dx1, dy1, dx2, dy2;
    int colour = 0;
    std::vector<std::string> pens;  // slot 0 to 6, then the erase pen
    // What the run went through.
    int exactLandings = 0;      // coordinates that landed on W or H exactly
    int mostBounces = 0;        // the most bounces in one tick
    std::set<int> bounceSizes;  // the sizes of the steps bounces drew

    LineModel(int width, int height, int len, int minS, int maxS, int storedType, unsigned seed,
              std::vector<std::string> penNames)
        : w(width), h(height), length(len), minStep(minS), maxStep(maxS), pens(std::move(penNames)) {
        random.state = seed & 0xFFFFu;
        ring.assign(static_cast<size_t>(length), Segment{0, 0, 0, 0});
        ring[0] = {1, 300, 280, 1};
        type = storedType == 5 ? random.Next() % 6 : storedType;
        if (type < 1 || type > 4) type = 0;
        dx1 = dx2 = minStep;
        dy1 = dy2 = maxStep;
    }

    int Move(int value, int* step, int limit, int* bounces) {
        int v = value + *step;
        if (v == limit) ++exactLandings;
        if (v < 0 || v > limit) {
            colour = (colour + 1) % 7;
            v = v < 0 ? 0 : limit;
            const int m = minStep + random.Next() % (maxStep - minStep + 1);
            bounceSizes.insert(m);
            *step = *step > 0 ? -m : m;
            ++*bounces;
        }
        return v;
    }

    // The lines of the figure as the table of blanker types lists them:
    // for an erase "own" is the tail and "other" the segment after it, for
    // a draw "own" is the new segment and "other" the old head.
    std::vector<std::pair<std::string, std::string>> Lines(const Segment& own, const Segment& other, bool erase) const {
        const std::string p1 = Point(own.x1, own.y1), p2 = Point(own.x2, own.y2);
        const std::string c = Point(w / 2, h / 2);
        std::vector<std::pair<std::string, std::string>> lines = {{p1, p2}};
        switch (type) {
            case 1: lines.insert(lines.end(), {{p1, c}, {p2, c}}); break;
            case 2: lines.insert(lines.end(), {{p1, "0,0"}, {p2, Point(w, h)}}); break;
            case 3:
                if (erase) {
                    lines.insert(lines.end(), {{p1, Point(other.x1, other.y1)}, {p2, Point(other.x2, other.y2)}});
                } else {
                    lines.insert(lines.end(), {{Point(other.x1, other.y1), p1}, {Point(other.x2, other.y2), p2}});
                }
                break;
            case 4:
                lines.insert(lines.end(), {{p1, "0,0"}, {p1, Point(0, h)}, {p2, Point(w, 0)}, {p2, Point(w, h)}});
                break;
            default: break;
        }
        return lines;
    }

    static void Add(std::vector<std::string>* calls, const std::string& pen,
                    const std::vector<std::pair<std::string, std::string>>& lines) {
        calls->push_back("pen " + pen);
        for (const auto& [from, to] : lines) {
            calls->push_back("MoveTo " + from);
            calls->push_back("LineTo " + to);
        }
    }

    std::vector<std::string> Tick() {
        std::vector<std::string> calls;
        const int c = (head + 1) % length;
        if (c == tail) {
            const Segment t = ring[static_cast<size_t>(tail)];
            const Segment n = ring[static_cast<size_t>((tail + 1) % length)];
            Add(&calls, pens[7], Lines(t, n, true));
            tail = (tail + 1) % length;
        }
        const Segment before = ring[static_cast<size_t>(head)];
        int bounces = 0;
        Segment next;
        next.x1 = Move(before.x1, &dx1, w, &bounces);
        next.y1 = Move(before.y1, &dy1, h, &bounces);
        next.x2 = Move(before.x2, &dx2, w, &bounces);
        next.y2 = Move(before.y2, &dy2, h, &bounces);
        mostBounces = std::max(mostBounces, bounces);
        ring[static_cast<size_t>(c)] = next;
        // With one segment the old head is the slot just written.
        const Segment old = ring[static_cast<size_t>(head)];
        Add(&calls, pens[static_cast<size_t>(colour)], Lines(next, old, false));
        head = c;
        return calls;
    }
};

// The pen, MoveTo and LineTo calls of each tick of a run, in the model's
// form.
std::vector<std::vector<std::string>> TickCalls(const RunResult& run) {
    std::vector<std::vector<std::string>> ticks;
    bool inTick = false;
    for (const Call& c : run.calls) {
        if (c.name == "GetMessage") {
            inTick = c.args.size() == 4 && c.args[3] == "WM_TIMER";
            if (inTick) ticks.emplace_back();
            continue;
        }
        if (!inTick) continue;
        if (c.name == "SelectObject") ticks.back().push_back("pen " + c.args.at(1));
        if (c.name == "MoveTo" || c.name == "LineTo") ticks.back().push_back(c.name + " " + Point(c.Int(1), c.Int(2)));
    }
    return ticks;
}

std::vector<std::string> PenNames(const RunResult& run) {
    std::vector<std::string> names;
    for (const Call& c : run.Named("CreatePen")) names.push_back(c.result);
    return names;
}

unsigned Seed(const RunResult& run) {
    return static_cast<unsigned>(std::stoul(run.Named("GetCurrentTime").at(0).result));
}

struct ModelCase {
    const char* name;
    int width, height;
    const char* keys;
    int length, minStep, maxStep, blankerType;  // as the saver must load them
    int ticks;
};

class LineChain : public ::testing::TestWithParam<ModelCase> {};

TEST_P(LineChain, FollowsTheModelTickByTick) {
    const ModelCase& p = GetParam();
    const RunResult run = RunSaver({"original", Profile(p.keys), EndAfterTicks(p.ticks), {Screen(p.width, p.height)}});
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    EXPECT_EQ(run.LiveObjects(), "none");
    const std::vector<std::string> pens = PenNames(run);
    ASSERT_EQ(pens.size(), 8u);
    LineModel model(p.width, p.height, p.length, p.minStep, p.maxStep, p.blankerType, Seed(run), pens);
    const auto ticks = TickCalls(run);
    ASSERT_GE(ticks.size(), static_cast<size_t>(p.ticks));
    for (size_t t = 0; t < ticks.size(); ++t) ASSERT_EQ(ticks[t], model.Tick()) << "tick " << t + 1;
    // The bounces drew steps of min to max pixels.
    for (int size : model.bounceSizes) {
        EXPECT_GE(size, p.minStep);
        EXPECT_LE(size, p.maxStep);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Original, LineChain,
    ::testing::Values(ModelCase{"EmptyProfile", 640, 480, "", 200, 2, 5, 0, 260},
                      ModelCase{"LengthOne", 640, 480, "length=1\n", 1, 2, 5, 0, 150},
                      ModelCase{"Centered", 640, 480, "blankertype=1\nlength=20\n", 20, 2, 5, 1, 120},
                      ModelCase{"Cornered", 640, 480, "blankertype=2\nlength=20\n", 20, 2, 5, 2, 120},
                      ModelCase{"Connected", 640, 480, "blankertype=3\nlength=20\n", 20, 2, 5, 3, 120},
                      ModelCase{"Puppet", 640, 480, "blankertype=4\nlength=20\n", 20, 2, 5, 4, 120},
                      ModelCase{"ConnectedLengthOne", 640, 480, "blankertype=3\nlength=1\n", 1, 2, 5, 3, 60},
                      ModelCase{"AnyOtherTypeIsLoose", 640, 480, "blankertype=7\nlength=9\n", 9, 2, 5, 7, 60},
                      // W = 801: the centre's x is 400.
                      ModelCase{"CenteredOnAnOddWidth", 801, 600, "blankertype=1\nlength=30\n", 30, 2, 5, 1, 100},
                      // A small screen: bounces come often, two in one tick too.
                      ModelCase{"SmallScreen", 64, 48, "length=40\nminstep=3\nmaxstep=9\n", 40, 3, 9, 0, 400},
                      ModelCase{"EqualSteps", 300, 200, "minstep=4\nmaxstep=4\nlength=50\n", 50, 4, 4, 0, 400},
                      // Steps of one land on the edges exactly before they bounce.
                      ModelCase{"StepsOfOne", 300, 310, "minstep=1\nmaxstep=1\nlength=30\n", 30, 1, 1, 0, 400},
                      // A max step above 100 loads as 5; with min step 8 it becomes 8.
                      ModelCase{"MaxStepAbove100", 640, 480, "maxstep=150\n", 200, 2, 5, 0, 80},
                      ModelCase{"MaxStepBelowMin", 640, 480, "maxstep=150\nminstep=8\n", 200, 8, 8, 0, 80},
                      ModelCase{"MinStepBelowOne", 640, 480, "minstep=-3\nmaxstep=2\n", 200, 1, 2, 0, 80},
                      // An empty length is 0, and so 1; the limits compare
                      // the whole number.
                      ModelCase{"EmptyLength", 640, 480, "length=\n", 1, 2, 5, 0, 40},
                      ModelCase{"LengthAbove1000", 640, 480, "length=70000\n", 1000, 2, 5, 0, 40},
                      ModelCase{"SignsAndBlanks", 640, 480, "length= +12x\nminstep=\t3\n", 12, 3, 5, 0, 60},
                      // A hand-edited step beyond 16 bits is held as its 16-bit
                      // value: the chain sticks to the top-left corner, safely.
                      ModelCase{"HugeSteps", 640, 480, "minstep=40000\n", 200, -25536, -25536, 0, 40}),
    [](const auto& info) { return std::string(info.param.name); });

// The first segment on an empty profile is (3,305)-(282,6) in red, and
// tick 200 draws the never-drawn seed in black before the 200th segment.
TEST(Original, FirstSegmentAndTheSeedsErase) {
    const RunResult run = RunSaver({"original", "", EndAfterTicks(201), {}});
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    const auto pens = run.Named("CreatePen");
    ASSERT_EQ(pens.size(), 8u);
    EXPECT_EQ(pens[0].args, (std::vector<std::string>{"0", "0", "#ff0000"}));
    EXPECT_EQ(pens[7].args, (std::vector<std::string>{"0", "0", "#000000"}));
    EXPECT_EQ(run.Named("GlobalAlloc").at(0).args, (std::vector<std::string>{"2", "1600"}));
    const auto ticks = TickCalls(run);
    ASSERT_GE(ticks.size(), 200u);
    EXPECT_EQ(ticks[0], (std::vector<std::string>{"pen " + pens[0].result, "MoveTo 3,305", "LineTo 282,6"}));
    for (size_t t = 0; t < 199; ++t) EXPECT_EQ(ticks[t].size(), 3u) << "tick " << t + 1;
    ASSERT_EQ(ticks[199].size(), 6u);
    EXPECT_EQ(std::vector<std::string>(ticks[199].begin(), ticks[199].begin() + 3),
              (std::vector<std::string>{"pen " + pens[7].result, "MoveTo 1,300", "LineTo 280,1"}));
}

// The model's coverage: the cases above do go through the edge cases they
// are there for.
TEST(Original, TheModelMeetsTheEdgeCases) {
    const std::vector<std::string> pens = {"a", "b", "c", "d", "e", "f", "g", "erase"};
    LineModel small(64, 48, 40, 3, 9, 0, 10000, pens);
    for (int t = 0; t < 400; ++t) small.Tick();
    EXPECT_GE(small.mostBounces, 2);
    LineModel ones(300, 310, 30, 1, 1, 0, 10000, pens);
    for (int t = 0; t < 400; ++t) ones.Tick();
    EXPECT_GT(ones.exactLandings, 0);
    LineModel equal(300, 200, 50, 4, 4, 0, 10000, pens);
    for (int t = 0; t < 400; ++t) equal.Tick();
    EXPECT_EQ(equal.bounceSizes, (std::set<int>{4}));
}

// With all seven slots one colour the chain never changes colour.
TEST(Original, OneColourInEverySlot) {
    std::string keys;
    for (int i = 0; i < 7; ++i) keys += "COLOR" + std::to_string(i) + "=green\n";
    const RunResult run = RunSaver({"original",
                                    Profile(keys + "length=30\n"),
                                    "at 5000\nsnapshot shot.png\n" + EndWithKeyAt(5100),
                                    {Screen(200, 150)}});
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    const auto pens = run.Named("CreatePen");
    ASSERT_EQ(pens.size(), 8u);
    for (int i = 0; i < 7; ++i) EXPECT_EQ(pens[static_cast<size_t>(i)].args.at(2), "#00ff00") << i;
    platform::gdi::Surface shot;
    std::string error;
    ASSERT_TRUE(platform::ReadPng((run.dir / "shot.png").string(), &shot, &error)) << error;
    int green = 0;
    for (uint32_t pixel : shot.pixels) {
        ASSERT_TRUE(pixel == 0u || pixel == 0x00FF00u) << std::hex << pixel;
        green += pixel != 0;
    }
    EXPECT_GT(green, 100);
}

// Random draws one of six at start, from the generator the clock seeds, and
// keeps that figure to the end; 5 draws Loose.
TEST(Original, RandomKeepsTheFigureItChose) {
    std::set<int> chosen;
    for (int clock = 20000; clock < 20012; ++clock) {
        const RunResult run = RunSaver({"original",
                                        Profile("blankertype=5\nlength=12\n"),
                                        EndAfterTicks(40),
                                        {"--clock=" + std::to_string(clock)}});
        ASSERT_EQ(run.exitCode, 0) << run.stderrText;
        Generator first{Seed(run) & 0xFFFFu};
        const int choice = first.Next() % 6;
        chosen.insert(choice);
        LineModel model(640, 480, 12, 2, 5, 5, Seed(run), PenNames(run));
        ASSERT_EQ(model.type, choice == 5 ? 0 : choice);
        const auto ticks = TickCalls(run);
        ASSERT_GE(ticks.size(), 40u);
        for (size_t t = 0; t < ticks.size(); ++t)
            ASSERT_EQ(ticks[t], model.Tick()) << "clock " << clock << " tick " << t + 1;
        // The stored setting is not changed.
        EXPECT_EQ(run.Count("WritePrivateProfileString"), 0u);
    }
    EXPECT_GE(chosen.size(), 4u);
}

// Erasing redraws the very lines of a figure, in the same order and
// direction: for Connected the joining lines of the tail are those the next
// tick drew. Checked against the draws themselves, not the model.
class EraseMatchesDraw : public ::testing::TestWithParam<int> {};

TEST_P(EraseMatchesDraw, LineForLine) {
    const int type = GetParam();
    const int length = 6;
    const RunResult run =
        RunSaver({"original", Profile("blankertype=" + std::to_string(type) + "\nlength=6\n"), EndAfterTicks(80), {}});
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    const auto ticks = TickCalls(run);
    ASSERT_GE(ticks.size(), 80u);
    const int lines = type == 0 ? 1 : type == 4 ? 5 : 3;
    // Each tick: an erase (from tick `length` on), then the new figure.
    auto erased = [&](size_t t) {
        return std::vector<std::string>(ticks[t].begin() + 1, ticks[t].begin() + 1 + 2 * lines);
    };
    auto drawn = [&](size_t t) {
        const size_t at = ticks[t].size() - 2 * lines;
        return std::vector<std::string>(ticks[t].begin() + static_cast<long>(at), ticks[t].end());
    };
    for (size_t t = length; t < ticks.size(); ++t) {
        ASSERT_EQ(ticks[t].size(), static_cast<size_t>(2 + 4 * lines)) << "tick " << t + 1;
        // Tick t + 1 erases what tick t + 1 - length drew.
        const std::vector<std::string> before = drawn(t - length);
        std::vector<std::string> expected = before;
        if (type == 3) {
            // The segment itself from that tick, its joining lines from the next.
            const std::vector<std::string> next = drawn(t - length + 1);
            expected = {before[0], before[1], next[2], next[3], next[4], next[5]};
        }
        ASSERT_EQ(erased(t), expected) << "tick " << t + 1;
    }
}

std::string BlankerName(const ::testing::TestParamInfo<int>& info) {
    static const char* const kNames[] = {"Loose", "Centered", "Cornered", "Connected", "Puppet"};
    return kNames[info.param];
}

INSTANTIATE_TEST_SUITE_P(Original, EraseMatchesDraw, ::testing::Values(0, 1, 2, 3, 4), BlankerName);

// ---- Pens and the screen -------------------------------------------------------

// The distance from (px, py) to the segment from (ax, ay) to (bx, by).
double DistanceToSegment(double px, double py, double ax, double ay, double bx, double by) {
    const double dx = bx - ax, dy = by - ay;
    double t = ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy);
    t = t < 0 ? 0 : t > 1 ? 1 : t;
    return std::hypot(px - (ax + t * dx), py - (ay + t * dy));
}

// A width of 50 draws 50 pixels wide and solid, in any line style: the first
// segment covers every pixel within 24 of it and none beyond 26.
class WideLine : public ::testing::TestWithParam<const char*> {};

TEST_P(WideLine, IsFiftyPixelsWideAndSolid) {
    const RunResult run = RunSaver({"original",
                                    Profile(std::string("width=50\nlength=3\nlinetype=") + GetParam() + "\n"),
                                    "at 50\nsnapshot wide.png\n" + EndWithKeyAt(60),
                                    {}});
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    EXPECT_EQ(run.Named("CreatePen").at(0).args, (std::vector<std::string>{GetParam(), "50", "#ff0000"}));
    ASSERT_EQ(TickCalls(run).size(), 1u);
    platform::gdi::Surface shot;
    std::string error;
    ASSERT_TRUE(platform::ReadPng((run.dir / "wide.png").string(), &shot, &error)) << error;
    for (int y = 0; y < shot.height; ++y)
        for (int x = 0; x < shot.width; ++x) {
            const double d = DistanceToSegment(x + 0.5, y + 0.5, 3, 305, 282, 6);
            if (d <= 24) {
                ASSERT_EQ(shot.Row(y)[x], 0xFF0000u) << x << "," << y;
            } else if (d >= 26) {
                ASSERT_EQ(shot.Row(y)[x], 0u) << x << "," << y;
            }
        }
}

INSTANTIATE_TEST_SUITE_P(Original, WideLine, ::testing::Values("0", "1", "2", "4"),
                         [](const auto& info) { return std::string("Style") + info.param; });

// The window's DC draws with R2_COPYPEN and a TRANSPARENT background, so
// the gaps of a styled line leave what is under them; a thin dotted line
// is dotted on the screen.
TEST(Original, StyledLinesHaveTransparentGaps) {
    const RunResult run =
        RunSaver({"original", Profile("linetype=2\nlength=3\n"), "at 50\nsnapshot dots.png\n" + EndWithKeyAt(60), {}});
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    const auto modes = run.Named("SetBkMode");
    ASSERT_EQ(modes.size(), 1u);
    EXPECT_EQ(modes[0].args.at(1), "1");
    EXPECT_EQ(run.Named("SetROP2").at(0).args.at(1), "13");
    EXPECT_EQ(run.Named("CreatePen").at(0).args.at(0), "2");
    platform::gdi::Surface shot;
    std::string error;
    ASSERT_TRUE(platform::ReadPng((run.dir / "dots.png").string(), &shot, &error)) << error;
    // Along the first segment (3,305)-(282,6), which runs mostly upwards:
    // three rows lit, three dark.
    int lit = 0, dark = 0;
    for (int y = 6; y <= 305; ++y) {
        bool any = false;
        for (int x = 0; x < shot.width; ++x) any = any || shot.Row(y)[x] == 0xFF0000u;
        (any ? lit : dark) += 1;
    }
    EXPECT_EQ(lit, 150);
    EXPECT_EQ(dark, 150);
}

// ---- Failures ------------------------------------------------------------------

struct FailureCase {
    const char* name;
    const char* fail;
    bool warns;  // "Not enough memory for number of lines!"
    bool draws;  // the ticks draw lines
    bool timer;  // the timer is started
};

class LineFailure : public ::testing::TestWithParam<FailureCase> {};

TEST_P(LineFailure, LeavesNothingAllocated) {
    const FailureCase& p = GetParam();
    std::string script;
    if (p.warns)
        script =
            "wait-messagebox 1000\nexpect-messagebox \"Not enough memory for number of lines!\"\npress IDOK\n"
            "wait-gone messagebox 1000\n";
    script += "at 400\nsnapshot shot.png\n" + EndWithKeyAt(500);
    // A short chain, so that the ticks erase too.
    const RunResult run = RunSaver({"original", Profile("length=5\n"), script, {std::string("--fail=") + p.fail}});
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    EXPECT_EQ(run.LiveObjects(), "none");
    EXPECT_EQ(run.Count("MessageBox"), p.warns ? 1u : 0u);
    EXPECT_EQ(run.Count("KillTimer"), p.timer ? 1u : 0u);
    // No pen that could not be made is ever selected.
    for (const Call& c : run.Named("SelectObject")) EXPECT_NE(c.args.at(1), "0");
    EXPECT_EQ(run.Count("LineTo") > 0, p.draws);
    if (p.warns) {
        // Once, before the timer starts, and no pen made.
        ASSERT_EQ(run.Count("SetTimer"), 1u);
        EXPECT_LT(run.Named("MessageBox")[0].line, run.Named("SetTimer")[0].line);
        EXPECT_EQ(run.Count("CreatePen"), 0u);
        // The ticks touch nothing.
        for (const auto& tick : TickCalls(run)) EXPECT_TRUE(tick.empty());
    }
    if (!p.draws) {
        // The screen stays black.
        platform::gdi::Surface shot;
        std::string error;
        ASSERT_TRUE(platform::ReadPng((run.dir / "shot.png").string(), &shot, &error)) << error;
        for (uint32_t pixel : shot.pixels) ASSERT_EQ(pixel, 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(Original, LineFailure,
                         ::testing::Values(FailureCase{"RingAllocation", "GlobalAlloc", true, false, true},
                                           FailureCase{"RingLock", "GlobalLock", true, false, true},
                                           FailureCase{"FirstColourPen", "CreatePen@1", false, true, true},
                                           FailureCase{"ErasePen", "CreatePen@8", false, true, true},
                                           FailureCase{"AllPens", "CreatePen", false, false, true},
                                           FailureCase{"Timer", "SetTimer", false, false, false},
                                           FailureCase{"WindowDC", "GetDC@1", false, false, true},
                                           FailureCase{"ScreenDC", "GetDC@2", false, true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Without its screen DC the loader takes the display for a colour one.
TEST(Original, NoScreenDCMeansColourDefaults) {
    const RunResult run = RunSaver({"original", "", EndAfterTicks(2), {"--fail=GetDC@2", "--depth=1"}});
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    EXPECT_EQ(run.Named("CreatePen").at(3).args.at(2), "#0000ff");
}

// ---- The loader as the running saver sees it -------------------------------------

struct LoadCase {
    const char* name;
    const char* keys;
    std::vector<std::string> switches;
    std::vector<std::string> penArgs;  // style, width, colour of the seven colour pens, as "s w c"
};

class LineLoader : public ::testing::TestWithParam<LoadCase> {};

TEST_P(LineLoader, MakesThePensFromTheProfile) {
    const LoadCase& p = GetParam();
    const RunResult run = RunSaver({"original", Profile(p.keys), EndAfterTicks(2), p.switches});
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    std::vector<std::string> pens;
    for (const Call& c : run.Named("CreatePen")) pens.push_back(c.args.at(0) + " " + c.args.at(1) + " " + c.args.at(2));
    ASSERT_EQ(pens.size(), 8u);
    pens.pop_back();
    EXPECT_EQ(pens, p.penArgs);
    // Every text key is read into 8 characters.
    for (const Call& c : run.Named("GetPrivateProfileString")) EXPECT_EQ(c.args.at(4), "8");
}

std::vector<std::string> Pens(const char* style, const char* width, std::vector<const char*> colours) {
    std::vector<std::string> out;
    for (const char* c : colours) out.push_back(std::string(style) + " " + width + " " + c);
    return out;
}

INSTANTIATE_TEST_SUITE_P(
    Original, LineLoader,
    ::testing::Values(
        LoadCase{"EmptyOnColour",
                 "",
                 {},
                 Pens("0", "0", {"#ff0000", "#ff0000", "#ff0000", "#0000ff", "#0000ff", "#ff00ff", "#ff00ff"})},
        LoadCase{"EmptyOnMonochrome", "", {"--depth=1"}, Pens("0", "0", std::vector<const char*>(7, "#ffffff"))},
        // A 16-colour display is four planes: a colour one.
        LoadCase{"EmptyOnSixteenColours",
                 "",
                 {"--depth=4"},
                 Pens("0", "0", {"#ff0000", "#ff0000", "#ff0000", "#0000ff", "#0000ff", "#ff00ff", "#ff00ff"})},
        LoadCase{"WidthFifty",
                 "width=50\nlinetype=3\n",
                 {},
                 Pens("3", "50", {"#ff0000", "#ff0000", "#ff0000", "#0000ff", "#0000ff", "#ff00ff", "#ff00ff"})},
        LoadCase{"WidthLimits",
                 "width=70000\n",
                 {},
                 Pens("0", "100", {"#ff0000", "#ff0000", "#ff0000", "#0000ff", "#0000ff", "#ff00ff", "#ff00ff"})},
        // Names compare without regard to case; Purple draws red; Magentas
        // is read as its first seven characters.
        LoadCase{"ColourNames",
                 "COLOR0=white\nCOLOR1=CYAN\nCOLOR2=Green\nCOLOR3=Purple\nCOLOR4=yellow\nCOLOR5=Magentas\n"
                 "COLOR6=Blue\n",
                 {},
                 Pens("0", "0", {"#ffffff", "#00ffff", "#00ff00", "#ff0000", "#ffff00", "#ff00ff", "#0000ff"})},
        // An empty colour takes the slot's default.
        LoadCase{"EmptyColour",
                 "COLOR0=\nCOLOR6=Green\n",
                 {},
                 Pens("0", "0", {"#ff0000", "#ff0000", "#ff0000", "#0000ff", "#0000ff", "#ff00ff", "#00ff00"})}),
    [](const auto& info) { return std::string(info.param.name); });

// A hand-edited line type is passed to CreatePen as it is; a pen the
// platform refuses draws nothing, and nothing is left.
TEST(Original, UnknownLineTypeDrawsNothing) {
    const RunResult run = RunSaver({"original", Profile("linetype=9\nlength=5\n"), EndAfterTicks(20), {}});
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    const auto pens = run.Named("CreatePen");
    ASSERT_EQ(pens.size(), 8u);
    for (const Call& c : pens) EXPECT_EQ(c.args.at(0), "9");
    EXPECT_EQ(run.Count("LineTo"), 0u);
    EXPECT_EQ(run.LiveObjects(), "none");
}

// What the tests over every saver expect of this one (saver_facts.h).
[[maybe_unused]] const bool kFacts = RegisterFacts(
    "original",
    {.caption = "Kelvo's Original",
     .systemMenu = true,
     .controls = {{2004, "button", "&Moving mouse will not disable screen saver.", kAutoCheck, 4, 15, 161, 10},
                  {108, "button", "&Password Protected", kAutoCheck, 5, 43, 78, 10},
                  {109, "button", "&Set Password...", kPush, 111, 39, 66, 16},
                  {601, "edit", "200", ES_LEFT | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 111, 74, 20, 12},
                  {130, "edit", "0", ES_LEFT | WS_BORDER | WS_TABSTOP, 202, 74, 14, 12},
                  {123, "edit", "2", ES_LEFT | WS_BORDER | WS_TABSTOP, 112, 89, 14, 12},
                  {126, "edit", "5", ES_LEFT | WS_BORDER | WS_TABSTOP, 202, 89, 14, 12},
                  {-1, "static", "Number of Line Segments:", SS_LEFT, 21, 76, 87, 12},
                  {121, "listbox", "", LBS_NOTIFY | LBS_SORT | WS_BORDER | WS_TABSTOP, 3, 117, 93, 41},
                  {610, "button", "So&lid", BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 135, 125, 28, 12},
                  {611, "button", "&Dash", BS_AUTORADIOBUTTON | WS_TABSTOP, 173, 125, 28, 12},
                  {612, "button", "Do&t", BS_AUTORADIOBUTTON | WS_TABSTOP, 209, 125, 25, 12},
                  {613, "button", "Das&hDot", BS_AUTORADIOBUTTON | WS_TABSTOP, 135, 138, 47, 12},
                  {614, "button", "DashD&otDot", BS_AUTORADIOBUTTON | WS_TABSTOP, 186, 138, 53, 12},
                  {602, "listbox", "", LBS_NOTIFY | WS_BORDER | WS_GROUP | WS_TABSTOP, 17, 175, 90, 57},
                  {604, "button", "Red", BS_PUSHBUTTON | WS_GROUP | WS_TABSTOP, 122, 177, 33, 14},
                  {603, "button", "Blue", kPush, 160, 177, 33, 14},
                  {609, "button", "White", kPush, 198, 177, 33, 14},
                  {606, "button", "Green", kPush, 122, 194, 33, 14},
                  {607, "button", "Yellow", kPush, 160, 194, 33, 14},
                  {605, "button", "Magenta", kPush, 198, 194, 33, 14},
                  {608, "button", "Cyan", kPush, 160, 211, 33, 14},
                  {-1, "static", "Color Order:  (select color, then press button to change)", SS_LEFT | WS_GROUP, 17,
                   164, 185, 9},
                  {-1, "button", "Line Style", BS_GROUPBOX | WS_TABSTOP, 118, 113, 135, 44},
                  {-1, "static", "Blanker Type:", SS_LEFT, 3, 107, 96, 8},
                  {0, "static", "Minimum speed:", SS_RIGHT, 48, 90, 59, 9},
                  {-1, "static", "Maximum speed:", SS_RIGHT, 135, 92, 62, 8},
                  {-1, "static", "Line Thickness:", SS_RIGHT, 139, 76, 57, 8},
                  {-1, "static", "", SS_BLACKFRAME, 3, 69, 250, 38},
                  {-1, "static", "", SS_BLACKFRAME, 3, 161, 250, 78},
                  {1, "button", "OK", kDefault, 189, 6, 67, 16},
                  {2, "button", "Cancel", kPush, 189, 25, 67, 16},
                  {-1, "button", "Password Options", BS_GROUPBOX, 3, 30, 179, 30},
                  {2005, "button", "&About...", kPush, 189, 44, 67, 16}},
     .create = Join({{"GetCurrentTime", "GetDC"},
                     kScreenSize,
                     kStrings,
                     {"GetPrivateProfileInt \"mousemove\"", "GetPrivateProfileInt \"PWProtected\"", "GetDC",
                      "GetDeviceCaps 14", "GetDeviceCaps 12", "ReleaseDC"},
                     Repeat({"CreatePen"}, 8),
                     {"SetTimer"}}),
     .destroy = Join({{"KillTimer", "SelectObject"}, Repeat({"DeleteObject"}, 8), {"ReleaseDC"}}),
     .flagOnWhenNotZero = true});

}  // namespace
}  // namespace savers_test
