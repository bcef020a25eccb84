// solids_test.cpp - end-to-end runs of the 3D objects saver: every line of
// its start picture and of each tick compared, call for call, with a model
// worked out from the saver's rules; the edge cases of its movement found by
// running the model; the border's colour cycle; and its failure rows (its
// settings dialog: solids_dialog_test.cpp).
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "gdi/surface.h"
#include "host/common/png.h"
#include "savers/saver_facts.h"
#include "savers/saver_run.h"

namespace savers_test {
namespace {

// The unseeded C run-time generator, written out again so the test does not
// lean on the saver's own copy.
struct Generator {
    uint32_t state = 1;
    int Next() {
        state = state * 214013u + 2531011u;
        return static_cast<int>((state >> 16) & 0x7FFF);
    }
};

// ---- The model -----------------------------------------------------------

// The settings as the saver reads them from a profile's keys.
struct ModelSettings {
    bool border = true, mirror = false, connected = false;
    bool kinds[4] = {true, true, true, true};  // box, cylinder, triangle, cross
    int delay = 20;

    static ModelSettings From(const std::map<std::string, int>& keys) {
        auto get = [&](const char* key, int otherwise) {
            auto it = keys.find(key);
            return it == keys.end() ? otherwise : it->second;
        };
        ModelSettings s;
        s.border = get("border", 1) != 0;
        s.connected = get("Connected", 0) != 0;
        s.mirror = get("2DMirror", 0) != 0 || s.connected;
        const char* kindKeys[4] = {"box", "cylinder", "triangle", "cross"};
        for (int k = 0; k < 4; ++k) s.kinds[k] = get(kindKeys[k], 1) != 0;
        s.delay = get("bdelay", 20);
        if (s.delay < 0 || s.delay > 1000) s.delay = 20;
        return s;
    }
};

std::string Profile(const std::map<std::string, int>& keys) { return ProfileOf("solids", keys); }

// What the model saw happen, to show that a run covered an edge case.
struct Events {
    int topBounces = 0, leftBounces = 0, rightBounces = 0, bottomBounces = 0;
    int exactRight = 0, exactBottom = 0;  // an edge landed on W or H itself
    int zeroLeft = 0, zeroTop = 0;        // an edge landed on 0 and did not bounce
    int far = 0, near = 0;                // the depth limits
    int corners = 0;                      // both walls in one tick
    int cylinderTopBounceTick = 0;        // the cylinder's first bounce off the top
};

// The saver's drawing as a list of calls: "SelectObject(pen)",
// "MoveTo(x,y)", "LineTo(x,y)", "Polyline([{x,y},...])".
using Calls = std::vector<std::string>;

class Model {
public:
    // `pens` names the yellow, green, blue, red and dotted pens as the trace
    // does. With `sixteenBitProducts` the kinds' sizes are computed with
    // 16-bit products, which overflow on large screens.
    Model(int width, int height, const ModelSettings& settings, std::vector<std::string> pens,
          bool sixteenBitProducts = false)
        : w_(width), h_(height), s_(settings), pens_(std::move(pens)), sixteen_(sixteenBitProducts) {
        cx_ = 50LL * w_;
        cy_ = 50LL * h_;
        for (int kind = 0; kind < 4; ++kind) {
            if (!s_.kinds[kind]) continue;
            Slot slot;
            slot.kind = kind;
            MakeKind(kind, &slot);
            const int i = static_cast<int>(slots_.size());
            slot.vx = i + 3;
            slot.vy = i + 5;
            slot.vz = 10;
            slot.z = 0;
            slots_.push_back(slot);
        }
        const int64_t s = 400;
        wall_[0] = (cx_ + (-100 * cx_) / s) / 100;
        wall_[1] = (cy_ + (-100 * cy_) / s) / 100;
        wall_[2] = (cx_ + ((100LL * w_ - cx_) * 100) / s) / 100;
        wall_[3] = (cy_ + ((100LL * h_ - cy_) * 100) / s) / 100;
    }

    Calls Start() {
        Calls out = {"SelectObject(NULL_BRUSH)", "SelectObject(WHITE_PEN)"};
        if (s_.border) Border(0, &out);
        for (Slot& slot : slots_) {
            if (s_.mirror) Outline(slot.x, slot.y, &out);
            slot.left = slot.top = INT64_MAX;
            slot.right = slot.bottom = INT64_MIN;
            for (size_t k = 0; k < slot.x.size(); ++k) {
                slot.left = std::min(slot.left, slot.x[k] / 100);
                slot.right = std::max(slot.right, slot.x[k] / 100);
                slot.top = std::min(slot.top, slot.y[k] / 100);
                slot.bottom = std::max(slot.bottom, slot.y[k] / 100);
            }
            Project(&slot);
            Solid(slot, &out);
        }
        return out;
    }

    Calls Tick() {
        ++tick_;
        Calls out;
        for (Slot& slot : slots_) {
            out.push_back("SelectObject(BLACK_PEN)");
            if (s_.mirror) Outline(slot.x, slot.y, &out);
            if (s_.mirror && s_.connected) Connectors(slot, &out);
            Move(&slot);
            Solid(slot, &out);
            Project(&slot);
            out.push_back("SelectObject(" + pens_[slot.kind] + ")");
            Solid(slot, &out);
            if (s_.mirror) Outline(slot.x, slot.y, &out);
            if (s_.mirror && s_.connected) {
                out.push_back("SelectObject(" + pens_[4] + ")");
                Connectors(slot, &out);
            }
        }
        if (s_.border) {
            if (++borderTicks_ > s_.delay) {
                borderTicks_ = 0;
                colour_ = (colour_ + 1) % 4;
            }
            Border(colour_, &out);
        }
        return out;
    }

    // A tick's movement alone, without its drawing: for searching screens.
    void Step() {
        ++tick_;
        for (Slot& slot : slots_) Move(&slot);
    }

    const Events& events() const { return events_; }

private:
    struct Slot {
        int kind = 0;
        std::vector<int64_t> x, y;  // hundredths of a pixel
        int64_t depth = 0;
        std::vector<int64_t> fx, fy, bx, by;  // the faces as last projected
        int64_t left = 0, top = 0, right = 0, bottom = 0;
        int64_t z = 0, vz = 0;
        int vx = 0, vy = 0;
    };

    // k * v, as a 16-bit product when asked.
    int64_t Times(int k, int v) const {
        const int64_t p = int64_t{k} * v;
        return sixteen_ ? static_cast<int16_t>(p) : p;
    }

    void MakeKind(int kind, Slot* slot) const {
        std::vector<std::pair<int64_t, int64_t>> v;
        const int64_t W = w_, H = h_;
        switch (kind) {
            case 0: {
                const int64_t a = Times(10, w_) / 64, b = Times(10, h_) / 48, side = W / 8, tall = H / 6;
                v = {{a, b}, {a + side, b}, {a + side, b + tall}, {a, b + tall}};
                slot->depth = 30;
                break;
            }
            case 1: {
                const int64_t t = Times(15, h_) / 480, c = Times(3, w_) / 64, e = Times(3, h_) / 48;
                v = {{0, t},         {c, t - e},         {2 * c, t - e}, {3 * c, t},
                     {3 * c, t + e}, {2 * c, t + 2 * e}, {c, t + 2 * e}, {0, t + e}};
                slot->depth = 20;
                break;
            }
            case 2: {
                const int64_t a = Times(5, w_) / 64, b = Times(5, h_) / 48, c = Times(4, w_) / 64,
                              tall = Times(8, h_) / 48;
                v = {{a, b}, {a + c, b + tall}, {a - c, b + tall}};
                slot->depth = 20;
                break;
            }
            default: {
                const int64_t a = W / 32, p = H / 12, q = H / 24, r = H / 8;
                v = {{a, 0},
                     {2 * a, 0},
                     {2 * a, p},
                     {3 * a, p},
                     {3 * a, p + q},
                     {2 * a, p + q},
                     {2 * a, r + p + q},
                     {a, r + p + q},
                     {a, p + q},
                     {0, p + q},
                     {0, p},
                     {a, p}};
                slot->depth = 10;
                break;
            }
        }
        for (const auto& [px, py] : v) {
            slot->x.push_back(px * 100);
            slot->y.push_back(py * 100);
        }
    }

    int Reverse(int v) {
        const int m = 3 + r_.Next() % 5;
        return v > 0 ? -m : m;
    }
    int64_t NewDepth(int64_t v) {
        const int64_t m = r_.Next() % 10 + 1;
        return v > 0 ? -m : m;
    }

    void Move(Slot* s) {
        int64_t left = s->left + s->vx, right = s->right + s->vx;
        int64_t top = s->top + s->vy, bottom = s->bottom + s->vy;
        bool sideways = false, upright = false;
        if (left == 0) ++events_.zeroLeft;
        if (top == 0) ++events_.zeroTop;
        if (left < 0) {
            s->vx = Reverse(s->vx);
            s->vz = NewDepth(-s->vz);
            right -= left, left = 0;
            ++events_.leftBounces, sideways = true;
        } else if (right >= w_) {
            if (right == w_) ++events_.exactRight;
            s->vx = Reverse(s->vx);
            s->vz = NewDepth(-s->vz);
            left -= right - w_, right = w_;
            ++events_.rightBounces, sideways = true;
        }
        if (top < 0) {
            s->vy = Reverse(s->vy);
            s->vz = NewDepth(-s->vz);
            bottom -= top, top = 0;
            ++events_.topBounces, upright = true;
            if (s->kind == 1 && !events_.cylinderTopBounceTick) events_.cylinderTopBounceTick = tick_;
        } else if (bottom >= h_) {
            if (bottom == h_) ++events_.exactBottom;
            s->vy = Reverse(s->vy);
            s->vz = NewDepth(-s->vz);
            top -= bottom - h_, bottom = h_;
            ++events_.bottomBounces, upright = true;
        }
        if (sideways && upright) ++events_.corners;
        for (size_t k = 0; k < s->x.size(); ++k) {
            s->x[k] += (left - s->left) * 100;
            s->y[k] += (top - s->top) * 100;
        }
        s->left = left, s->right = right, s->top = top, s->bottom = bottom;
        s->z += s->vz;
        if (s->z >= 300) {
            s->z = 300;
            s->vz = NewDepth(s->vz);
            ++events_.far;
        } else if (s->z <= -60) {
            s->z = -60;
            s->vz = NewDepth(s->vz);
            ++events_.near;
        }
    }

    void Project(Slot* s) const {
        auto face = [&](int64_t z, std::vector<int64_t>* fx, std::vector<int64_t>* fy) {
            fx->clear();
            fy->clear();
            for (size_t k = 0; k < s->x.size(); ++k) {
                fx->push_back(cx_ + (s->x[k] - cx_) * 100 / (z + 100));
                fy->push_back(cy_ + (s->y[k] - cy_) * 100 / (z + 100));
            }
        };
        face(s->z, &s->fx, &s->fy);
        face(s->z + s->depth, &s->bx, &s->by);
    }

    static std::string At(const char* call, int64_t x, int64_t y) {
        return std::string(call) + "(" + std::to_string(x) + "," + std::to_string(y) + ")";
    }

    static void Outline(const std::vector<int64_t>& x, const std::vector<int64_t>& y, Calls* out) {
        out->push_back(At("MoveTo", x[0] / 100, y[0] / 100));
        for (size_t k = 1; k < x.size(); ++k) out->push_back(At("LineTo", x[k] / 100, y[k] / 100));
        out->push_back(At("LineTo", x[0] / 100, y[0] / 100));
    }

    static void Solid(const Slot& s, Calls* out) {
        Outline(s.fx, s.fy, out);
        Outline(s.bx, s.by, out);
        for (size_t k = 0; k < s.fx.size(); ++k) {
            out->push_back(At("MoveTo", s.fx[k] / 100, s.fy[k] / 100));
            out->push_back(At("LineTo", s.bx[k] / 100, s.by[k] / 100));
        }
    }

    static void Connectors(const Slot& s, Calls* out) {
        for (size_t k = 0; k < s.x.size(); ++k) {
            out->push_back(At("MoveTo", s.x[k] / 100, s.y[k] / 100));
            out->push_back(At("LineTo", s.fx[k] / 100, s.fy[k] / 100));
        }
    }

    void Border(int colour, Calls* out) const {
        const int64_t l = wall_[0], t = wall_[1], r = wall_[2], b = wall_[3];
        out->push_back("SelectObject(" + pens_[colour] + ")");
        out->push_back(At("MoveTo", 0, 0));
        out->push_back(At("LineTo", l, t));
        out->push_back(At("MoveTo", 0, h_));
        out->push_back(At("LineTo", l, b));
        out->push_back(At("MoveTo", w_, h_));
        out->push_back(At("LineTo", r, b));
        out->push_back(At("MoveTo", w_, 0));
        out->push_back(At("LineTo", r, t));
        auto p = [](int64_t x, int64_t y) { return "{" + std::to_string(x) + "," + std::to_string(y) + "}"; };
        out->push_back("Polyline([" + p(l, t) + "," + p(l, b) + "," + p(r, b) + "," + p(r, t) + "," + p(l, t) + "])");
    }

    int w_, h_;
    ModelSettings s_;
    std::vector<std::string> pens_;
    bool sixteen_;
    int64_t cx_, cy_;
    int64_t wall_[4];
    std::vector<Slot> slots_;
    Generator r_;
    int borderTicks_ = 0, colour_ = 0, tick_ = 0;
    Events events_;
};

TEST(SolidsModel, ProjectsTheBoxCornerAsWorkedOut) {
    // The box corner (100, 100) of a 640 x 480 screen at the depths of the
    // worked example, with the projection written out once more.
    auto at = [](int64_t v, int64_t centre, int64_t z) { return (centre + (v - centre) * 100 / (z + 100)) / 100; };
    const int64_t cx = 50 * 640, cy = 50 * 480;
    EXPECT_EQ(at(10000, cx, 0), 100);
    EXPECT_EQ(at(10000, cx, 300), 265);
    EXPECT_EQ(at(10000, cy, 300), 205);
    EXPECT_EQ(at(10000, cx, 330), 268);
    EXPECT_EQ(at(10000, cy, 330), 207);
    EXPECT_EQ(at(10000, cx, -60), -230);
    EXPECT_EQ(at(10000, cy, -60), -110);
}

// ---- Reading a run -------------------------------------------------------

// The saver's drawing calls on its window DC: the start picture, then one
// list per tick (a tick ends where WM_TIMER is passed on).
struct Drawing {
    Calls start;
    std::vector<Calls> ticks;
};

Drawing ReadDrawing(const RunResult& run) {
    Drawing d;
    const auto getDC = run.Named("GetDC");
    if (getDC.empty()) return d;
    const std::string dc = getDC[0].result;
    bool started = false;
    Calls current;
    for (const Call& c : run.calls) {
        if (c.name == "SetTimer" && !started) {
            d.start = current;
            current.clear();
            started = true;
        } else if (c.name == "DefWindowProc" && c.args.size() > 1 && c.args[1] == "WM_TIMER") {
            d.ticks.push_back(current);
            current.clear();
        }
        if (c.args.empty() || c.args[0] != dc) continue;
        if (c.name == "SelectObject") current.push_back("SelectObject(" + c.args.at(1) + ")");
        if (c.name == "MoveTo" || c.name == "LineTo")
            current.push_back(c.name + "(" + c.args.at(1) + "," + c.args.at(2) + ")");
        if (c.name == "Polyline") current.push_back("Polyline(" + c.args.at(1) + ")");
    }
    if (!started) d.start = current;
    return d;
}

// The pen names of a run, in the order the saver makes them.
std::vector<std::string> PenNames(const RunResult& run) {
    std::vector<std::string> names;
    for (const Call& c : run.Named("CreatePen")) names.push_back(c.result);
    return names;
}

// The first place two call lists differ, for a readable failure.
::testing::AssertionResult SameCalls(const Calls& expected, const Calls& actual) {
    for (size_t i = 0; i < std::max(expected.size(), actual.size()); ++i) {
        const std::string e = i < expected.size() ? expected[i] : "(nothing)";
        const std::string a = i < actual.size() ? actual[i] : "(nothing)";
        if (e != a)
            return ::testing::AssertionFailure() << "call " << i << ": expected " << e << ", the saver made " << a;
    }
    return ::testing::AssertionSuccess();
}

std::string Screen(int w, int h) { return "--screen=" + std::to_string(w) + "x" + std::to_string(h); }

// Runs the saver for `ticks` ticks and ends it with a key; with `snapshot`
// the screen is photographed just before the key.
RunResult RunSolids(int w, int h, const std::map<std::string, int>& keys, int ticks,
                    std::vector<std::string> switches = {}, const std::string& snapshot = "") {
    switches.push_back(Screen(w, h));
    switches.push_back("--for=" + std::to_string(ticks * 35 + 5000));
    const int end = ticks * 35 + 20;
    std::string script = EndWithKeyAt(end);
    if (!snapshot.empty()) script = "at " + std::to_string(end - 5) + "\nsnapshot " + snapshot + "\n" + script;
    return RunSaver({"solids", keys.empty() ? "" : Profile(keys), script, switches});
}

// Runs the saver and checks its start and its first `ticks` ticks against
// the model; returns the model's events.
Events CheckAgainstModel(int w, int h, const std::map<std::string, int>& keys, int ticks,
                         std::vector<std::string> switches = {}) {
    const RunResult run = RunSolids(w, h, keys, ticks, switches);
    EXPECT_EQ(run.exitCode, 0) << run.stderrText;
    EXPECT_EQ(run.LiveObjects(), "none");
    const std::vector<std::string> pens = PenNames(run);
    EXPECT_EQ(pens.size(), 5u);
    if (pens.size() != 5) return {};
    Model model(w, h, ModelSettings::From(keys), pens);
    const Drawing drawing = ReadDrawing(run);
    EXPECT_TRUE(SameCalls(model.Start(), drawing.start)) << "start";
    EXPECT_GE(drawing.ticks.size(), static_cast<size_t>(ticks));
    for (size_t t = 0; t < drawing.ticks.size() && t < static_cast<size_t>(ticks); ++t) {
        const auto same = SameCalls(model.Tick(), drawing.ticks[t]);
        EXPECT_TRUE(same) << "tick " << t + 1;
        if (!same) break;
    }
    return model.events();
}

// ---- The animation, call for call ----------------------------------------

struct ModelCase {
    const char* name;
    int width, height;
    std::map<std::string, int> keys;
    int ticks;
    std::vector<std::string> switches;
};

class SolidsAnimation : public ::testing::TestWithParam<ModelCase> {};

TEST_P(SolidsAnimation, DrawsWhatTheModelDraws) {
    const ModelCase& p = GetParam();
    CheckAgainstModel(p.width, p.height, p.keys, p.ticks, p.switches);
}

INSTANTIATE_TEST_SUITE_P(
    Solids, SolidsAnimation,
    ::testing::Values(
        ModelCase{"Wide", 1920, 1080, {}, 100, {}},
        // 10 x 3840 does not fit in 16 bits.
        ModelCase{"UltraHighDefinition", 3840, 2160, {}, 100, {}}, ModelCase{"TallAndNarrow", 300, 900, {}, 150, {}},
        ModelCase{"TriangleAndCross", 640, 480, {{"box", 0}, {"cylinder", 0}}, 100, {}},
        ModelCase{"MirrorOnly", 640, 480, {{"2DMirror", 1}}, 100, {}},
        // Connected draws the flat outlines even with 2D Mirror off.
        ModelCase{"ConnectedWithoutMirror", 640, 480, {{"Connected", 1}, {"2DMirror", 0}}, 100, {}},
        ModelCase{"NoBorder", 640, 480, {{"border", 0}}, 100, {}},
        ModelCase{"AllKindsOff", 640, 480, {{"box", 0}, {"cylinder", 0}, {"triangle", 0}, {"cross", 0}}, 100, {}},
        ModelCase{"HyperBorder", 640, 480, {{"bdelay", 0}}, 50, {}},
        ModelCase{"HandEditedDelays", 640, 480, {{"bdelay", 5000}}, 50, {}},
        ModelCase{"NegativeDelay", 640, 480, {{"bdelay", -3}}, 50, {}},
        ModelCase{"Monochrome", 640, 480, {}, 50, {"--depth=1"}},
        ModelCase{"SixteenColours", 640, 480, {}, 50, {"--depth=4"}},
        ModelCase{"TwoHundredFiftySixColours", 640, 480, {}, 50, {"--depth=8"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The default screen and settings, call for call; the run covers what it
// should: the cylinder, which starts above the top edge, bounces off it at
// once, and every depth limit and wall is reached.
TEST(Solids, DefaultsFollowTheModelToEveryWallAndDepthLimit) {
    const Events e = CheckAgainstModel(640, 480, {}, 400);
    EXPECT_EQ(e.cylinderTopBounceTick, 1);
    EXPECT_GT(e.leftBounces, 0);
    EXPECT_GT(e.rightBounces, 0);
    EXPECT_GT(e.bottomBounces, 0);
    EXPECT_GT(e.far, 0);
    EXPECT_GT(e.near, 0);
}

// A screen on which edges land exactly on W and on H (both hits) and on 0
// at the left and the top (no hits), and a corner bounce happens: found by
// running the model, then run.
TEST(Solids, ExactEdgesFoundByTheModelBounceAsTheyShould) {
    auto everything = [](const Events& e) {
        return e.exactRight > 0 && e.exactBottom > 0 && e.zeroLeft > 0 && e.zeroTop > 0 && e.corners > 0;
    };
    const int ticks = 200;
    int width = 0, height = 0;
    for (int h = 300; h < 700 && !width; ++h)
        for (int w = 400; w < 1000 && !width; ++w) {
            Model model(w, h, ModelSettings{}, {"a", "b", "c", "d", "e"});
            model.Start();
            for (int t = 0; t < ticks; ++t) model.Step();
            if (everything(model.events())) width = w, height = h;
        }
    ASSERT_NE(width, 0);
    EXPECT_TRUE(everything(CheckAgainstModel(width, height, {}, ticks))) << width << " x " << height;
}

// 16-bit products of the sizes overflow past 3276 pixels of width: on 3840 x 2160
// the box would start at x = -424; in 32 bits it starts at 600. Up to 3276 x
// 2184 the two agree.
TEST(Solids, KindSizesDoNotOverflowOnWideScreens) {
    const RunResult wide = RunSolids(3840, 2160, {{"border", 0}}, 1);
    ASSERT_EQ(wide.exitCode, 0) << wide.stderrText;
    const Drawing drawing = ReadDrawing(wide);
    ASSERT_GE(drawing.start.size(), 3u);
    EXPECT_EQ(drawing.start[2], "MoveTo(600,450)");
    Model overflowing(3840, 2160, ModelSettings::From({{"border", 0}}), PenNames(wide), true);
    EXPECT_EQ(overflowing.Start()[2], "MoveTo(-424,450)");

    const RunResult widest = RunSolids(3276, 2184, {}, 20);
    ASSERT_EQ(widest.exitCode, 0) << widest.stderrText;
    Model sixteen(3276, 2184, ModelSettings{}, PenNames(widest), true);
    const Drawing d = ReadDrawing(widest);
    EXPECT_TRUE(SameCalls(sixteen.Start(), d.start));
    ASSERT_GE(d.ticks.size(), 20u);
    for (size_t t = 0; t < 20; ++t) ASSERT_TRUE(SameCalls(sixteen.Tick(), d.ticks[t])) << "tick " << t + 1;
}

// On a screen 5000 pixels high the box starts at y = 1041, beyond 1000; it
// must still bounce off the top edge itself, not 41 pixels short of it.
TEST(Solids, TheBoundingBoxHoldsOnVeryLargeScreens) {
    const std::map<std::string, int> keys = {{"border", 0}, {"cylinder", 0}, {"triangle", 0}, {"cross", 0}};
    Model probe(200, 5000, ModelSettings::From(keys), {"a", "b", "c", "d", "e"});
    probe.Start();
    int ticks = 0;
    while (probe.events().topBounces == 0 && ticks < 5000) probe.Step(), ++ticks;
    ASSERT_LT(ticks, 5000);
    CheckAgainstModel(200, 5000, keys, ticks + 5);
}

// The start picture of a 640 x 480 screen, as the outlines are given: the
// front faces lie on the flat outlines at depth 0, and the back wall is
// (240, 180) to (400, 300).
TEST(Solids, StartPictureOnVga) {
    const RunResult run = RunSolids(640, 480, {}, 1);
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    const Drawing d = ReadDrawing(run);
    auto contains = [&](const Calls& part) {
        for (size_t i = 0; i + part.size() <= d.start.size(); ++i)
            if (Calls(d.start.begin() + static_cast<long>(i), d.start.begin() + static_cast<long>(i + part.size())) ==
                part)
                return true;
        return false;
    };
    EXPECT_TRUE(contains({"Polyline([{240,180},{240,300},{400,300},{400,180},{240,180}])"}));
    EXPECT_TRUE(
        contains({"MoveTo(100,100)", "LineTo(180,100)", "LineTo(180,180)", "LineTo(100,180)", "LineTo(100,100)"}));
    EXPECT_TRUE(contains({"MoveTo(0,15)", "LineTo(30,-15)", "LineTo(60,-15)", "LineTo(90,15)", "LineTo(90,45)",
                          "LineTo(60,75)", "LineTo(30,75)", "LineTo(0,45)", "LineTo(0,15)"}));
    EXPECT_TRUE(contains({"MoveTo(50,50)", "LineTo(90,130)", "LineTo(10,130)", "LineTo(50,50)"}));
    EXPECT_TRUE(contains({"MoveTo(20,0)", "LineTo(40,0)", "LineTo(40,40)", "LineTo(60,40)", "LineTo(60,60)",
                          "LineTo(40,60)", "LineTo(40,120)", "LineTo(20,120)", "LineTo(20,60)", "LineTo(0,60)",
                          "LineTo(0,40)", "LineTo(20,40)", "LineTo(20,0)"}));
    // The pens, in order, and the start picture drawn with the border's
    // yellow.
    const auto pens = run.Named("CreatePen");
    ASSERT_EQ(pens.size(), 5u);
    const std::vector<std::vector<std::string>> expected = {{"0", "0", "#ffff00"},
                                                            {"0", "0", "#00ff00"},
                                                            {"0", "0", "#0000ff"},
                                                            {"0", "0", "#ff0000"},
                                                            {"2", "0", "#ffffff"}};
    for (size_t i = 0; i < 5; ++i) EXPECT_EQ(pens[i].args, expected[i]);
    EXPECT_EQ(d.start.at(2), "SelectObject(" + pens[0].result + ")");
    const auto timers = run.Named("SetTimer");
    ASSERT_EQ(timers.size(), 1u);
    EXPECT_EQ(timers[0].args.at(1), "200");
    EXPECT_EQ(timers[0].args.at(2), "35");
}

// The border's colour lasts "bdelay" + 1 ticks: the pen each tick's border
// is drawn with, by the delay.
struct CycleCase {
    const char* name;
    std::optional<int> bdelay;
    int period;
};

class SolidsBorderCycle : public ::testing::TestWithParam<CycleCase> {};

TEST_P(SolidsBorderCycle, ChangesColourEveryPeriod) {
    const CycleCase& p = GetParam();
    std::map<std::string, int> keys = {{"box", 0}, {"cylinder", 0}, {"triangle", 0}, {"cross", 0}};
    if (p.bdelay) keys["bdelay"] = *p.bdelay;
    const int ticks = 4 * p.period + 3;
    const RunResult run = RunSolids(320, 240, keys, ticks);
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    const std::vector<std::string> pens = PenNames(run);
    ASSERT_EQ(pens.size(), 5u);
    const Drawing d = ReadDrawing(run);
    ASSERT_GE(d.ticks.size(), static_cast<size_t>(ticks));
    for (int t = 1; t <= ticks; ++t) {
        ASSERT_FALSE(d.ticks[t - 1].empty());
        EXPECT_EQ(d.ticks[t - 1][0], "SelectObject(" + pens[(t / p.period) % 4] + ")") << "tick " << t;
    }
}

INSTANTIATE_TEST_SUITE_P(Solids, SolidsBorderCycle,
                         ::testing::Values(CycleCase{"NoKey", std::nullopt, 21}, CycleCase{"Hyper", 0, 1},
                                           CycleCase{"Slow", 100, 101}, CycleCase{"Fast", 10, 11},
                                           CycleCase{"TooLong", 5000, 21}, CycleCase{"Negative", -3, 21}),
                         [](const auto& info) { return std::string(info.param.name); });

// With every kind off and no border the ticks draw nothing: the screen stays
// black.
TEST(Solids, NothingOnAndNoBorderStaysBlack) {
    const RunResult run = RunSolids(
        320, 240, {{"box", 0}, {"cylinder", 0}, {"triangle", 0}, {"cross", 0}, {"border", 0}}, 30, {}, "black.png");
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    const Drawing d = ReadDrawing(run);
    ASSERT_GE(d.ticks.size(), 30u);
    for (const Calls& tick : d.ticks) EXPECT_TRUE(tick.empty());
    platform::gdi::Surface shot;
    std::string error;
    ASSERT_TRUE(platform::ReadPng((run.dir / "black.png").string(), &shot, &error)) << error;
    for (uint32_t pixel : shot.pixels) ASSERT_EQ(pixel, 0u);
}

TEST(Solids, TwoRunsDrawTheSame) {
    const RunResult first = RunSolids(640, 480, {}, 60);
    const RunResult second = RunSolids(640, 480, {}, 60, {"--clock=99999"});
    ASSERT_EQ(first.exitCode, 0);
    ASSERT_EQ(second.exitCode, 0);
    const Drawing a = ReadDrawing(first), b = ReadDrawing(second);
    ASSERT_GE(a.ticks.size(), 60u);
    ASSERT_GE(b.ticks.size(), 60u);
    EXPECT_EQ(a.start, b.start);
    for (size_t t = 0; t < 60; ++t) ASSERT_EQ(a.ticks[t], b.ticks[t]) << "tick " << t + 1;
}

// On the low depths the picture holds only the display's own colours (the
// lines are those of the model, see the animation table). Ten ticks in, the
// border is still yellow, which even a two-colour display shows.
TEST(Solids, LowDepthsShowOnlyTheirPaletteColours) {
    for (int depth : {1, 4, 8}) {
        const RunResult run = RunSolids(320, 240, {}, 10, {"--depth=" + std::to_string(depth)}, "shot.png");
        ASSERT_EQ(run.exitCode, 0) << run.stderrText;
        platform::gdi::Surface shot;
        std::string error;
        ASSERT_TRUE(platform::ReadPng((run.dir / "shot.png").string(), &shot, &error)) << error;
        std::set<uint32_t> palette;
        for (COLORREF c : platform::gdi::PaletteForDepth(depth)) palette.insert(platform::gdi::PixelFromColour(c));
        size_t lit = 0;
        for (uint32_t pixel : shot.pixels) {
            ASSERT_TRUE(palette.count(pixel)) << "depth " << depth << ": " << std::hex << pixel;
            lit += pixel != 0;
        }
        EXPECT_GT(lit, 100u) << "depth " << depth;
    }
}

TEST(Solids, AFullRunFreesEverythingItMade) {
    const RunResult run = RunSolids(640, 480, {}, 20);
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    std::multiset<std::string> made, deleted;
    for (const Call& c : run.Named("CreatePen")) made.insert(c.result);
    for (const Call& c : run.Named("DeleteObject")) deleted.insert(c.args.at(0));
    EXPECT_EQ(made, deleted);
    EXPECT_EQ(run.Count("KillTimer"), 1u);
    EXPECT_EQ(run.Count("ReleaseDC"), run.Count("GetDC"));
    EXPECT_EQ(run.LiveObjects(), "none");
}

// ---- Failure rows --------------------------------------------------------

// A pen that cannot be made is not reported: its solid (or the border, or
// the connectors) is drawn with whatever pen is selected, every other pen is
// deleted at the end, and the animation follows the model with that pen
// missing.
TEST(Solids, AMissingPenIsNotReported) {
    const std::map<std::string, int> keys = {{"Connected", 1}};
    for (int n = 1; n <= 5; ++n) {
        const RunResult run = RunSolids(640, 480, keys, 25, {"--fail=CreatePen@" + std::to_string(n)});
        ASSERT_EQ(run.exitCode, 0) << run.stderrText;
        const std::vector<std::string> pens = PenNames(run);
        ASSERT_EQ(pens.size(), 5u);
        EXPECT_EQ(pens[static_cast<size_t>(n - 1)], "0");
        Model model(640, 480, ModelSettings::From(keys), pens);
        const Drawing d = ReadDrawing(run);
        EXPECT_TRUE(SameCalls(model.Start(), d.start)) << "pen " << n;
        ASSERT_GE(d.ticks.size(), 25u);
        for (size_t t = 0; t < 25; ++t) ASSERT_TRUE(SameCalls(model.Tick(), d.ticks[t])) << "pen " << n;
        EXPECT_EQ(run.Count("DeleteObject"), 4u) << "pen " << n;
        EXPECT_EQ(run.LiveObjects(), "none") << "pen " << n;
    }
}

struct FailureCase {
    const char* name;
    const char* fail;
    size_t pens;  // pens made
};

class SolidsFailure : public ::testing::TestWithParam<FailureCase> {};

// Without the timer (or without a device context) no tick draws: after the
// transition the screen stays black until input ends the saver, and
// nothing is left behind.
TEST_P(SolidsFailure, StaysBlackAndEndsOnInput) {
    const FailureCase& p = GetParam();
    const std::string script = "at 400\nsnapshot black.png\n" + EndWithKeyAt(500);
    const RunResult run = RunSaver({"solids", "", script, {std::string("--fail=") + p.fail}});
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    EXPECT_EQ(run.Count("CreatePen"), p.pens);
    EXPECT_EQ(run.Count("KillTimer"), 0u);
    EXPECT_TRUE(ReadDrawing(run).ticks.empty());
    EXPECT_EQ(run.LiveObjects(), "none");
    platform::gdi::Surface shot;
    std::string error;
    ASSERT_TRUE(platform::ReadPng((run.dir / "black.png").string(), &shot, &error)) << error;
    for (uint32_t pixel : shot.pixels) ASSERT_EQ(pixel, 0u);
}

INSTANTIATE_TEST_SUITE_P(Solids, SolidsFailure,
                         ::testing::Values(FailureCase{"Timer", "SetTimer", 5},
                                           FailureCase{"DeviceContext", "GetDC@1", 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// What the tests over every saver expect of this one (saver_facts.h).
[[maybe_unused]] const bool kFacts = RegisterFacts(
    "solids",
    {.caption = "Kelvo's 3D Objects",
     .systemMenu = true,
     .controls = {{117, "button", "Box", kAutoCheck, 14, 22, 40, 10},
                  {118, "button", "Cylinder", kAutoCheck, 14, 38, 40, 10},
                  {119, "button", "Triangle", kAutoCheck, 59, 22, 40, 10},
                  {120, "button", "Cross", kAutoCheck, 59, 38, 40, 10},
                  {116, "button", "&2D Mirror", kAutoCheck, 13, 76, 50, 12},
                  {115, "button", "Co&nnected", kAutoCheck, 13, 91, 61, 12},
                  {111, "button", "Show &Box Border", kAutoCheck, 94, 76, 68, 12},
                  {112, "button", "S&low", BS_AUTORADIOBUTTON | WS_TABSTOP, 82, 91, 27, 12},
                  {113, "button", "&Fast", BS_AUTORADIOBUTTON | WS_TABSTOP, 114, 91, 26, 12},
                  {114, "button", "&Hyper", BS_AUTORADIOBUTTON | WS_TABSTOP, 144, 91, 36, 12},
                  {2004, "button", "&Moving mouse will not disable screen saver.", kAutoCheck, 7, 118, 161, 10},
                  {-1, "button", "Password Options", BS_GROUPBOX, 6, 134, 179, 30},
                  {108, "button", "&Password Protected", kAutoCheck, 11, 147, 78, 10},
                  {109, "button", "&Set Password...", kPush, 114, 143, 66, 16},
                  {1, "button", "O&K", kDefault, 118, 5, 67, 16},
                  {2, "button", "&Cancel", kPush, 118, 24, 67, 16},
                  {2005, "button", "&About...", kPush, 118, 43, 67, 16},
                  {2006, "button", "Objects", BS_GROUPBOX, 7, 7, 102, 50},
                  {2009, "button", "Display Options", BS_GROUPBOX, 6, 63, 179, 47}},
     .create = Join(
         {{"GetDC"},
          kScreenSize,
          kStrings,
          {"GetPrivateProfileInt \"border\"", "GetPrivateProfileInt \"2DMirror\"", "GetPrivateProfileInt \"Connected\"",
           "GetPrivateProfileInt \"box\"", "GetPrivateProfileInt \"triangle\"", "GetPrivateProfileInt \"cross\"",
           "GetPrivateProfileInt \"cylinder\"", "GetPrivateProfileInt \"mousemove\"", "GetPrivateProfileInt \"bdelay\"",
           "GetPrivateProfileInt \"PWProtected\""},
          Repeat({"CreatePen"}, 5),
          {"SetBkColor", "SelectObject", "SelectObject", "SelectObject", "SetTimer"}}),
     .destroy = Join({{"KillTimer", "SelectObject"}, Repeat({"DeleteObject"}, 5), {"ReleaseDC"}}),
     .flagOnWhenNotZero = true});

}  // namespace
}  // namespace savers_test
