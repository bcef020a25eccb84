// mouse_move_test.cpp - how each saver's window procedure treats a mouse
// move by its "mousemove" key, over the values a hand-edited profile can
// hold. Without the key, and at 1, moves never end a saver. mirrors,
// solids, original and poly count the key as on whenever it is not 0;
// popcorn, bouncer and torch only at 1. A value that reads as 0 (0, or
// text without digits) lets moves end every saver.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "savers/saver_run.h"

namespace savers_test {
namespace {

constexpr int kStillRunning = 3;  // the runner's status when --for ran out

struct Saver {
    const char* program;
    const char* section;
    bool onWhenNotZero;
};

const Saver kSavers[] = {
    {"mirrors", "ScreenSaver.Kelvo's Kaleidoscope", true}, {"solids", "ScreenSaver.Kelvo's 3D Objects", true},
    {"original", "ScreenSaver.Kelvo's Original", true},    {"poly", "ScreenSaver.Kelvo's Wild Polys", true},
    {"popcorn", "ScreenSaver.Kelvo's Popcorn", false},     {"bouncer", "ScreenSaver.Kelvo's Scroller", false},
    {"torch", "ScreenSaver.Kelvo's SpotLight", false},
};

struct Value {
    const char* name;
    const char* text;  // the key's text; nullptr for no key
    int reads;         // what GetPrivateProfileInt makes of it
};

const Value kValues[] = {
    {"None", nullptr, 1},   {"Zero", "0", 0},     {"One", "1", 1},     {"Two", "2", 2},
    {"MinusOne", "-1", -1}, {"Max", "65535", -1}, {"Junk", "junk", 0},
};

struct MoveCase {
    std::string name;
    Saver saver;
    Value value;
    bool ignored() const { return value.reads == 1 || (saver.onWhenNotZero && value.reads != 0); }
};

std::vector<MoveCase> Cases() {
    std::vector<MoveCase> cases;
    for (const Saver& s : kSavers)
        for (const Value& v : kValues) {
            std::string name = std::string(s.program) + v.name;
            name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
            cases.push_back({name, s, v});
        }
    return cases;
}

class MouseMove : public ::testing::TestWithParam<MoveCase> {};

TEST_P(MouseMove, EndsTheSaverOnlyWhenTheKeySaysSo) {
    const MoveCase& p = GetParam();
    std::string profile = std::string("[") + p.saver.section + "]\n";
    if (p.value.text) profile += std::string("mousemove=") + p.value.text + "\n";
    // The first move only takes the reference position; moves of 1, 2 and
    // 4 pixels from there put the pointer 7 pixels away, past any jitter.
    const std::string script =
        "at 200\nmove 100 100\nat 300\nmove 101 100\nat 400\nmove 103 100\nat 500\nmove 107 100\n";
    const RunResult run = RunSaver({p.saver.program, profile, script, {"--for=1500"}});
    EXPECT_EQ(run.exitCode, p.ignored() ? kStillRunning : 0) << run.stderrText;
    size_t passedOn = 0;
    for (const Call& c : run.calls)
        if (c.name == "DefWindowProc" && c.args.size() > 1 && c.args[1] == "WM_MOUSEMOVE") ++passedOn;
    EXPECT_EQ(passedOn == 0, p.ignored()) << passedOn;
}

INSTANTIATE_TEST_SUITE_P(Savers, MouseMove, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace savers_test
