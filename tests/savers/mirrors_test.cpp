// mirrors_test.cpp - the kaleidoscope saver: its rotation arithmetic
// directly, and end-to-end runs of the real program compared tick by tick
// with a model of the walk worked out from the saver's rules.
//
// The saver seeds the generator with the low 16 bits of the clock at start,
// and the headless clock starts where --clock says, so a test picks the
// clock value whose pattern shows what it wants to see (points without
// shapes, an end exactly on an edge of the square, a pattern that runs to
// 1200 ticks) by running the model, then runs the program with it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "host/common/png.h"
#include "mirrors/rotation.h"
#include "savers/saver_facts.h"
#include "savers/saver_run.h"

namespace savers_test {
namespace {

// ---- The rotation --------------------------------------------------------

TEST(MirrorsRotation, FixedPointTrigonometryTruncates) {
    EXPECT_EQ(mirrors::Cos100(125), 31);
    EXPECT_EQ(mirrors::Sin100(125), 94);
    EXPECT_EQ(mirrors::Cos100(250), -80);
    EXPECT_EQ(mirrors::Sin100(250), 59);
    EXPECT_EQ(mirrors::Cos100(0), 100);
    EXPECT_EQ(mirrors::Sin100(0), 0);
}

TEST(MirrorsRotation, AngleStepsFallShortOfAFullTurn) {
    const LONG expected[] = {125, 104, 89, 78, 69, 62, 57, 52};
    for (LONG n = 5; n <= 12; ++n) EXPECT_EQ(mirrors::AngleStep(n), expected[n - 5]) << n;
}

// The marks of one point with n = 5 about (320, 240): the point, its mirror
// image, then each rotation of the point and of the mirror image.
std::vector<POINT> MarksOf(int x, int y, int cx, int cy, int n) {
    std::vector<POINT> marks = {{x, y}, {2 * cx - x, y}};
    LONG angle = 0;
    for (int k = 1; k < n; ++k) {
        angle += mirrors::AngleStep(n);
        const LONG c = mirrors::Cos100(angle), s = mirrors::Sin100(angle);
        marks.push_back(mirrors::RotatePoint(x, y, cx, cy, c, s));
        marks.push_back(mirrors::RotatePoint(2 * cx - x, y, cx, cy, c, s));
    }
    return marks;
}

TEST(MirrorsRotation, FivefoldMarksOfOnePointFallOnTheirWorkedOutPixels) {
    const std::vector<POINT> marks = MarksOf(400, 240, 320, 240, 5);
    const POINT expected[] = {{400, 240}, {240, 240}, {344, 315}, {295, 164}, {256, 287},
                              {384, 192}, {254, 194}, {385, 285}, {342, 164}, {297, 316}};
    ASSERT_EQ(marks.size(), 10u);
    for (size_t i = 0; i < marks.size(); ++i) {
        EXPECT_EQ(marks[i].x, expected[i].x) << i;
        EXPECT_EQ(marks[i].y, expected[i].y) << i;
    }
}

// ---- A model of the walk -------------------------------------------------

// The C run time's generator, written out again so the test does not lean
// on the saver's own copy.
struct Generator {
    uint32_t state;
    int Next() {
        state = state * 214013u + 2531011u;
        return static_cast<int>((state >> 16) & 0x7FFF);
    }
};

struct Model {
    int row = 0, axis = 0, points = 0, shapes = 0, n = 0, stepMin = 0, stepMax = 0;
    int minX = 0, maxX = 0, minY = 0, maxY = 0, cx = 0, cy = 0;
    std::vector<POINT> path;       // the point after each drawing tick of the first pattern
    int endTick = 0;               // the tick whose end test set the pause
    std::vector<int> firstShapes;  // the shape of each mark of the first tick (points with shapes)
};

Model RunModel(uint16_t seed, int width, int height) {
    Model m;
    Generator r{seed};
    m.row = r.Next() % 10;  // the colour set's constructor
    m.axis = r.Next() % 11;
    if (m.axis < 8) m.axis = 0;
    m.points = r.Next() % 11;
    if (m.points < 3) m.points = 0;
    m.shapes = r.Next() % 11;
    if (m.shapes < 5) m.shapes = 0;
    m.n = r.Next() % 8 + 5;
    if (!m.shapes && m.points) {
        m.stepMax = 11, m.stepMin = -12;
    } else {
        m.stepMax = 27, m.stepMin = -29;
    }
    m.cx = width / 2, m.cy = height / 2;
    const int side = std::min(width, height);
    m.minX = (width - side) / 2, m.maxX = width - m.minX;
    m.minY = (height - side) / 2, m.maxY = height - m.minY;
    int x = m.cx, y = m.cy, px = x, py = y;
    for (int tick = 1; tick <= 1200; ++tick) {
        if (m.axis) {
            const int a = r.Next() % 10 + 1;
            const int b = r.Next() % 10 + 1;
            const int step = (b > 6 ? m.stepMax : -m.stepMax - 10) + r.Next() % 11;
            if (a <= 5) {
                x += step, y = py;
            } else {
                y += step, x = px;
            }
            px = x, py = y;
        } else {
            x += r.Next() % (m.stepMax - m.stepMin + 1) + m.stepMin;
            y += r.Next() % (m.stepMax - m.stepMin + 1) + m.stepMin;
            if (m.points && m.shapes) {
                for (int i = 0; i < 2 * m.n; ++i) {
                    const int shape = r.Next() % 7;
                    if (tick == 1) m.firstShapes.push_back(shape);
                }
            }
            if (!m.points) px = x, py = y;
        }
        m.path.push_back({x, y});
        if (x >= m.maxX || y >= m.maxY || x <= m.minX || y <= m.minY || tick >= 1200) {
            m.endTick = tick;
            break;
        }
    }
    return m;
}

// The first seed from `from` on whose pattern `wanted` holds.
template <class Wanted>
std::optional<uint16_t> FindSeed(int width, int height, Wanted wanted, uint32_t from = 1) {
    for (uint32_t seed = from; seed < 65536; ++seed) {
        const Model m = RunModel(static_cast<uint16_t>(seed), width, height);
        if (wanted(m)) return static_cast<uint16_t>(seed);
    }
    return std::nullopt;
}

// ---- Reading a run -------------------------------------------------------

// One device-context visit of the saver: the calls between a GetDC and its
// ReleaseDC.
struct Visit {
    std::vector<Call> calls;
    bool Has(const std::string& name) const {
        for (const Call& c : calls)
            if (c.name == name) return true;
        return false;
    }
    const Call* First(const std::string& name) const {
        for (const Call& c : calls)
            if (c.name == name) return &c;
        return nullptr;
    }
};

// The visits of the ticks: every GetDC visit but the start's and those of
// the screen-clear transition (which draws rectangles).
std::vector<Visit> TickVisits(const RunResult& run) {
    std::vector<Visit> visits;
    std::optional<Visit> open;
    for (const Call& c : run.calls) {
        if (c.name == "GetDC") {
            open = Visit{};
            continue;
        }
        if (c.name == "ReleaseDC") {
            if (open) visits.push_back(*open);
            open.reset();
            continue;
        }
        if (open) open->calls.push_back(c);
    }
    std::vector<Visit> ticks;
    for (size_t i = 1; i < visits.size(); ++i)
        if (!visits[i].Has("Rectangle")) ticks.push_back(visits[i]);
    return ticks;
}

// Where a drawing tick put its point: the end of its first line, or its
// first mark.
std::optional<POINT> TickPoint(const Visit& v) {
    if (const Call* line = v.First("LineTo")) return POINT{line->Int(1), line->Int(2)};
    if (const Call* pixel = v.First("SetPixel")) return POINT{pixel->Int(1), pixel->Int(2)};
    return std::nullopt;
}

RunResult RunMirrors(uint16_t seed, int width, int height, int endMs, std::vector<std::string> extra = {}) {
    extra.push_back("--clock=" + std::to_string(seed));
    extra.push_back("--screen=" + std::to_string(width) + "x" + std::to_string(height));
    extra.push_back("--for=" + std::to_string(endMs + 5000));
    return RunSaver({"mirrors", "", EndWithKeyAt(endMs), extra});
}

// ---- The pattern, tick by tick -------------------------------------------

struct PatternCase {
    const char* name;
    int width, height;
    bool (*wanted)(const Model&);
};

bool LinesEndOnMaxX(const Model& m) { return !m.points && m.endTick && m.path.back().x == m.maxX; }
bool LinesEndOnMinX(const Model& m) { return !m.points && m.endTick && m.path.back().x == m.minX; }
bool LinesEndOnMaxY(const Model& m) { return !m.points && m.endTick && m.path.back().y == m.maxY; }
bool LinesEndOnMinY(const Model& m) { return !m.points && m.endTick && m.path.back().y == m.minY; }
bool AxisWalk(const Model& m) { return m.axis && m.endTick < 400; }
bool PointsUntil1200(const Model& m) { return m.points && !m.shapes && !m.axis && m.endTick == 1200; }
bool TallScreenLines(const Model& m) { return !m.points && m.endTick < 400; }

class MirrorsPattern : public ::testing::TestWithParam<PatternCase> {};

TEST_P(MirrorsPattern, DrawsTheModelsWalkThenPausesSixtyTicks) {
    const PatternCase& p = GetParam();
    const auto seed = FindSeed(p.width, p.height, p.wanted);
    ASSERT_TRUE(seed.has_value());
    const Model m = RunModel(*seed, p.width, p.height);
    const int end = m.endTick;
    const RunResult run = RunMirrors(*seed, p.width, p.height, (end + 62) * 50 + 25);
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    const std::vector<Visit> ticks = TickVisits(run);
    ASSERT_GE(ticks.size(), static_cast<size_t>(end + 61));
    for (int t = 0; t < end; ++t) {
        const auto point = TickPoint(ticks[t]);
        ASSERT_TRUE(point.has_value()) << "tick " << t + 1;
        ASSERT_EQ(point->x, m.path[t].x) << "tick " << t + 1;
        ASSERT_EQ(point->y, m.path[t].y) << "tick " << t + 1;
        // Every step but the last stays strictly inside the square.
        if (t + 1 < end) {
            EXPECT_GT(point->x, m.minX);
            EXPECT_LT(point->x, m.maxX);
            EXPECT_GT(point->y, m.minY);
            EXPECT_LT(point->y, m.maxY);
        }
    }
    // The pause: 59 ticks that draw nothing and move no colour, then the
    // screen is cleared on the 60th and the next tick draws again.
    for (int t = end; t < end + 59; ++t) EXPECT_TRUE(ticks[t].calls.empty()) << "pause tick " << t - end + 1;
    const Visit& clear = ticks[end + 59];
    const Call* fill = clear.First("ExtTextOut");
    ASSERT_NE(fill, nullptr);
    EXPECT_EQ(fill->args.at(4), "{0,0," + std::to_string(p.width) + "," + std::to_string(p.height) + "}");
    const Call* black = clear.First("SetBkColor");
    ASSERT_NE(black, nullptr);
    EXPECT_EQ(black->args.at(1), "#000000");
    EXPECT_TRUE(ticks[end + 60].Has("SelectObject"));
}

INSTANTIATE_TEST_SUITE_P(Mirrors, MirrorsPattern,
                         ::testing::Values(PatternCase{"EndsOnMaxX", 640, 480, LinesEndOnMaxX},
                                           PatternCase{"EndsOnMinX", 640, 480, LinesEndOnMinX},
                                           PatternCase{"EndsOnMaxY", 640, 480, LinesEndOnMaxY},
                                           PatternCase{"EndsOnMinY", 640, 480, LinesEndOnMinY},
                                           PatternCase{"AxisWalk", 640, 480, AxisWalk},
                                           PatternCase{"TallScreen", 480, 640, TallScreenLines},
                                           PatternCase{"EndsAt1200Ticks", 640, 480, PointsUntil1200}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Mirrors, BoundingSquareIsTheLargestCentredSquare) {
    const Model wide = RunModel(1, 640, 480);
    EXPECT_EQ(wide.minX, 80);
    EXPECT_EQ(wide.maxX, 560);
    EXPECT_EQ(wide.minY, 0);
    EXPECT_EQ(wide.maxY, 480);
    const Model tall = RunModel(1, 480, 640);
    EXPECT_EQ(tall.minX, 0);
    EXPECT_EQ(tall.maxX, 480);
    EXPECT_EQ(tall.minY, 80);
    EXPECT_EQ(tall.maxY, 560);
}

TEST(Mirrors, PointsModeMarksEveryCopyInOrder) {
    const auto seed = FindSeed(640, 480, [](const Model& m) { return m.points && !m.shapes && !m.axis && m.n == 5; });
    ASSERT_TRUE(seed.has_value());
    const Model m = RunModel(*seed, 640, 480);
    const RunResult run = RunMirrors(*seed, 640, 480, 3 * 50 + 25);
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    const std::vector<Visit> ticks = TickVisits(run);
    ASSERT_GE(ticks.size(), 3u);
    for (int t = 0; t < 3; ++t) {
        std::vector<POINT> seen;
        for (const Call& c : ticks[t].calls)
            if (c.name == "SetPixel") seen.push_back({c.Int(1), c.Int(2)});
        const std::vector<POINT> expected = MarksOf(m.path[t].x, m.path[t].y, 320, 240, 5);
        ASSERT_EQ(seen.size(), expected.size());
        for (size_t i = 0; i < seen.size(); ++i) {
            EXPECT_EQ(seen[i].x, expected[i].x) << "tick " << t + 1 << " mark " << i;
            EXPECT_EQ(seen[i].y, expected[i].y) << "tick " << t + 1 << " mark " << i;
        }
    }
}

// Points with shapes: each mark draws the shape its own draw picks, at the
// mark's position.
TEST(Mirrors, EveryMarkShapeIsDrawnAtItsMark) {
    std::set<int> shapes;
    uint32_t from = 1;
    // Clock values until the first ticks of the patterns have shown all seven
    // shape choices.
    for (int run = 0; run < 6 && shapes.size() < 7; ++run) {
        const auto seed = FindSeed(
            640, 480, [](const Model& m) { return m.points && m.shapes && !m.axis && m.endTick > 1; }, from);
        ASSERT_TRUE(seed.has_value());
        from = *seed + 1u;
        const Model m = RunModel(*seed, 640, 480);
        const RunResult result = RunMirrors(*seed, 640, 480, 75);
        ASSERT_EQ(result.exitCode, 0) << result.stderrText;
        const std::vector<Visit> ticks = TickVisits(result);
        ASSERT_GE(ticks.size(), 1u);
        std::vector<Call> drawn;
        for (const Call& c : ticks[0].calls)
            if (c.name == "Ellipse" || c.name == "Polygon" || c.name == "ExtTextOut") drawn.push_back(c);
        const std::vector<POINT> marks = MarksOf(m.path[0].x, m.path[0].y, m.cx, m.cy, m.n);
        ASSERT_EQ(drawn.size(), marks.size());
        ASSERT_EQ(m.firstShapes.size(), marks.size());
        for (size_t i = 0; i < marks.size(); ++i) {
            const int shape = m.firstShapes[i];
            shapes.insert(shape);
            const int x = marks[i].x, y = marks[i].y;
            if (shape == 0 || shape == 2) {
                ASSERT_EQ(drawn[i].name, "Ellipse") << i;
                EXPECT_EQ(drawn[i].args,
                          (std::vector<std::string>{drawn[i].args[0], std::to_string(x), std::to_string(y),
                                                    std::to_string(x + 10), std::to_string(y + 10)}));
            } else if (shape == 4) {
                ASSERT_EQ(drawn[i].name, "ExtTextOut") << i;
                EXPECT_EQ(drawn[i].args.at(4), "{" + std::to_string(x) + "," + std::to_string(y) + "," +
                                                   std::to_string(x + 10) + "," + std::to_string(y + 10) + "}");
            } else {
                ASSERT_EQ(drawn[i].name, "Polygon") << i;
                // The triangles of the marks table, by their corners.
                auto corner = [](int px, int py) { return "{" + std::to_string(px) + "," + std::to_string(py) + "}"; };
                std::string corners;
                switch (shape) {
                    case 1: corners = corner(x, y) + "," + corner(x - 5, y - 5) + "," + corner(x - 5, y + 5); break;
                    case 3: corners = corner(x, y) + "," + corner(x + 5, y - 5) + "," + corner(x + 5, y + 5); break;
                    case 5: corners = corner(x, y) + "," + corner(x + 5, y) + "," + corner(x + 5, y - 10); break;
                    default: corners = corner(x, y) + "," + corner(x + 5, y + 10) + "," + corner(x, y + 10); break;
                }
                EXPECT_EQ(drawn[i].args.at(1), "[" + corners + "]") << "shape " << shape;
                EXPECT_EQ(drawn[i].args.at(2), "3");
            }
        }
    }
    EXPECT_EQ(shapes.size(), 7u);
}

// The pens are made brush, pen, brush, pen ... for colours 0 to 6, so the
// pen a tick selects names its colour.
TEST(Mirrors, ColoursMoveOnePlaceEveryElevenDrawingTicks) {
    const auto seed = FindSeed(640, 480, [](const Model& m) { return m.row == 0 && m.endTick > 60; });
    ASSERT_TRUE(seed.has_value());
    const RunResult run = RunMirrors(*seed, 640, 480, 60 * 50 + 25);
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    std::vector<std::string> pens;
    for (const Call& c : run.Named("CreatePen")) pens.push_back(c.result);
    ASSERT_EQ(pens.size(), 7u);
    const std::vector<Visit> ticks = TickVisits(run);
    ASSERT_GE(ticks.size(), 55u);
    // Row 0 is red, blue. The start's step moved to blue at once; the 11th
    // tick moves to red, the 22nd to blue, and so on.
    for (int t = 1; t <= 55; ++t) {
        const Call* pen = ticks[t - 1].First("SelectObject");
        ASSERT_NE(pen, nullptr);
        const bool red = (t / 11) % 2 == 1;
        EXPECT_EQ(pen->args.at(1), red ? pens[0] : pens[2]) << "tick " << t;
    }
}

TEST(Mirrors, ShiftDuringThePauseStartsTheNextPatternAtOnce) {
    const auto seed = FindSeed(640, 480, [](const Model& m) { return m.endTick > 0 && m.endTick < 300; });
    ASSERT_TRUE(seed.has_value());
    const Model m = RunModel(*seed, 640, 480);
    const int shiftAt = (m.endTick + 10) * 50 + 25;
    const std::string script = "at " + std::to_string(shiftAt) + "\nkey shift\n" + EndWithKeyAt(shiftAt + 200);
    const RunResult run = RunSaver(
        {"mirrors", "", script, {"--clock=" + std::to_string(*seed), "--for=" + std::to_string(shiftAt + 5000)}});
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    const std::vector<Visit> visits = TickVisits(run);
    ASSERT_GE(visits.size(), static_cast<size_t>(m.endTick + 14));
    // Ten quiet pause ticks, then Shift's own visit clears the screen, and
    // the very next tick draws.
    for (int t = m.endTick; t < m.endTick + 10; ++t) EXPECT_TRUE(visits[t].calls.empty());
    const Visit& shift = visits[m.endTick + 10];
    ASSERT_TRUE(shift.Has("ExtTextOut"));
    EXPECT_FALSE(shift.Has("SelectObject"));
    EXPECT_TRUE(visits[m.endTick + 11].Has("SelectObject"));
}

TEST(Mirrors, MonochromeDrawsWithTheWhiteTwoPixelPen) {
    const auto seed = FindSeed(640, 480, [](const Model& m) { return !m.points && m.endTick > 20; });
    ASSERT_TRUE(seed.has_value());
    const RunResult run = RunMirrors(*seed, 640, 480, 10 * 50 + 25, {"--depth=1", "--snapshot=mono.png"});
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    // The picture holds only black and the white of the strokes.
    platform::gdi::Surface shot;
    std::string error;
    ASSERT_TRUE(platform::ReadPng((run.dir / "mono.png").string(), &shot, &error)) << error;
    size_t white = 0;
    for (uint32_t pixel : shot.pixels) {
        ASSERT_TRUE(pixel == 0 || pixel == 0xFFFFFFu) << std::hex << pixel;
        white += pixel != 0;
    }
    EXPECT_GT(white, 100u);
    const auto pens = run.Named("CreatePen");
    ASSERT_EQ(pens.size(), 8u);
    EXPECT_EQ(pens[7].args, (std::vector<std::string>{"0", "2", "#ffffff"}));
    const std::vector<Visit> ticks = TickVisits(run);
    ASSERT_GE(ticks.size(), 10u);
    for (size_t t = 0; t < 10; ++t) {
        int selects = 0;
        for (const Call& c : ticks[t].calls)
            if (c.name == "SelectObject") {
                ++selects;
                EXPECT_EQ(c.args.at(1), pens[7].result);
            }
        EXPECT_EQ(selects, 1) << "tick " << t + 1;
    }
}

// The drawing calls of a run, as trace lines (other lines may hold
// addresses that differ from run to run).
std::vector<std::string> DrawingLines(const RunResult& run) {
    static const std::set<std::string> kDrawing = {
        "GetDC",   "ReleaseDC",  "SelectObject", "MoveTo",    "LineTo",           "SetPixel",    "Ellipse",
        "Polygon", "ExtTextOut", "SetBkColor",   "CreatePen", "CreateSolidBrush", "DeleteObject"};
    std::vector<std::string> lines;
    for (const Call& c : run.calls)
        if (kDrawing.count(c.name)) lines.push_back(run.lines[c.line]);
    return lines;
}

TEST(Mirrors, TwoRunsWithTheSameClockDrawTheSame) {
    const RunResult first = RunMirrors(4242, 640, 480, 200 * 50 + 25);
    const RunResult second = RunMirrors(4242, 640, 480, 200 * 50 + 25);
    ASSERT_EQ(first.exitCode, 0) << first.stderrText;
    ASSERT_EQ(second.exitCode, 0) << second.stderrText;
    const std::vector<std::string> a = DrawingLines(first), b = DrawingLines(second);
    ASSERT_GT(a.size(), 1000u);
    EXPECT_EQ(a, b);
    // Another clock value seeds another pattern.
    const RunResult other = RunMirrors(4243, 640, 480, 200 * 50 + 25);
    EXPECT_NE(DrawingLines(other), a);
}

TEST(Mirrors, PensAndBrushesAreMadeOnceAndDeletedAtTheEnd) {
    const RunResult run = RunMirrors(77, 640, 480, 100 * 50 + 25);
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    EXPECT_EQ(run.Count("CreatePen"), 7u);
    EXPECT_EQ(run.Count("CreateSolidBrush"), 7u);
    std::vector<std::string> made, deleted;
    for (const Call& c : run.calls) {
        if (c.name == "CreatePen" || c.name == "CreateSolidBrush") made.push_back(c.result);
        if (c.name == "DeleteObject") deleted.push_back(c.args.at(0));
    }
    std::sort(made.begin(), made.end());
    std::sort(deleted.begin(), deleted.end());
    EXPECT_EQ(made, deleted);
    EXPECT_EQ(run.Count("KillTimer"), 1u);
    EXPECT_EQ(run.Count("LocalFree"), 1u);
    EXPECT_EQ(run.LiveObjects(), "none");
}

TEST(Mirrors, NoTimerMeansNoKillTimer) {
    const RunResult run = RunMirrors(77, 640, 480, 300, {"--fail=SetTimer"});
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    EXPECT_EQ(run.Count("KillTimer"), 0u);
    EXPECT_EQ(run.Count("LineTo") + run.Count("SetPixel"), 0u);
    EXPECT_EQ(run.Count("DeleteObject"), 14u);
    EXPECT_EQ(run.LiveObjects(), "none");
}

// The colour set cannot be allocated: the saver stays up, black, without a
// timer, and still ends on input; Shift does nothing.
TEST(Mirrors, WithoutAColourSetTheScreenStaysBlackUntilInput) {
    const std::string script = "at 200\nkey shift\n" + EndWithKeyAt(400);
    const RunResult run = RunSaver({"mirrors", "", script, {"--fail=LocalAlloc"}});
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    EXPECT_EQ(run.Count("CreatePen"), 0u);
    EXPECT_EQ(run.Count("SetTimer"), 0u);
    EXPECT_EQ(run.Count("KillTimer"), 0u);
    EXPECT_EQ(run.Count("ExtTextOut"), 0u);
    EXPECT_GE(run.Count("Rectangle"), 1u);  // the screen-clear transition still runs
    EXPECT_EQ(run.LiveObjects(), "none");
}

// What the tests over every saver expect of this one (saver_facts.h).
[[maybe_unused]] const bool kFacts = RegisterFacts(
    "mirrors",
    {.caption = "Kelvo's Kaleidoscope",
     .systemMenu = true,
     .controls = {{2004, "button", "&Moving mouse will not disable screen saver.", kAutoCheck, 10, 12, 161, 10},
                  {108, "button", "&Password Protected", kAutoCheck, 13, 50, 78, 10},
                  {109, "button", "&Set Password...", kPush, 119, 46, 66, 16},
                  {1, "button", "O&K", kDefault, 201, 6, 67, 16},
                  {2, "button", "&Cancel", kPush, 201, 25, 67, 16},
                  {2005, "button", "&About...", kPush, 201, 44, 67, 16},
                  {-1, "button", "Password Options", BS_GROUPBOX, 9, 37, 179, 30}},
     .create = Join(
         {{"GetDC"},
          kScreenSize,
          {"GetCurrentTime", "GetDeviceCaps 12", "GetDeviceCaps 14", "LocalAlloc", "LocalLock"},
          Repeat({"CreateSolidBrush", "CreatePen"}, 7),
          {"SelectObject", "SelectObject"},
          kStrings,
          {"GetPrivateProfileInt \"mousemove\"", "GetPrivateProfileInt \"PWProtected\"", "SetTimer", "ReleaseDC"}}),
     .destroy = Join({{"KillTimer"}, Repeat({"DeleteObject"}, 14), {"LocalUnlock", "LocalFree"}}),
     .flagOnWhenNotZero = true});

}  // namespace
}  // namespace savers_test
