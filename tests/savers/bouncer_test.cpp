// bouncer_test.cpp - end-to-end runs of the scroller saver: the refill
// sequences of its scroll step, both steps at once, steps it must not use,
// the snapshot failure path and its settings dialog, each read from the
// trace of the real program run headless.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "host/common/png.h"
#include "savers/saver_facts.h"
#include "savers/saver_run.h"
#include "sdl/loudness.h"

namespace savers_test {
namespace {

const char kSection[] = "[ScreenSaver.Kelvo's Scroller]\n";

std::string Profile(const std::string& keys) { return std::string(kSection) + keys; }

// The refill strips a run copied: the x (horizontal) or y (vertical) of the
// snapshot strip of every tick, in order. The window's DC is the first that
// GetDC returned and the snapshot's the first memory DC.
struct Strips {
    std::vector<int> columns;
    std::vector<int> rows;
    std::vector<std::string> order;  // "h" and "v" per ScrollDC, in order
};

Strips ReadStrips(const RunResult& run, int width, int height) {
    Strips strips;
    const auto getDC = run.Named("GetDC");
    const auto memory = run.Named("CreateCompatibleDC");
    if (getDC.empty() || memory.empty()) return strips;
    const std::string window = getDC[0].result;
    const std::string snapshot = memory[0].result;
    for (const Call& c : run.calls) {
        if (c.name == "ScrollDC" && c.args.size() >= 3) {
            strips.order.push_back(c.Int(1) != 0 ? "h" : "v");
        } else if (c.name == "BitBlt" && c.args.size() >= 8 && c.args[0] == window && c.args[5] == snapshot) {
            if (c.Int(3) == width && c.Int(4) == height) continue;  // the first full copy
            if (c.Int(4) == height) strips.columns.push_back(c.Int(6));
            if (c.Int(3) == width) strips.rows.push_back(c.Int(7));
        }
    }
    return strips;
}

// The refill positions a step produces from the start value: it falls by the
// step and restarts at size - step as soon as it would go negative.
std::vector<int> ExpectedRefill(int size, int step, size_t ticks) {
    std::vector<int> out;
    int position = size;
    for (size_t i = 0; i < ticks; ++i) {
        position -= step;
        if (position < 0) position = size - step;
        out.push_back(position);
    }
    return out;
}

struct RefillCase {
    const char* name;
    bool horizontal;
    int width, height, step;
    std::vector<int> expectedStart;  // the first values, as worked out by hand
};

class RefillSequence : public ::testing::TestWithParam<RefillCase> {};

TEST_P(RefillSequence, FollowsTheRestartRule) {
    const RefillCase& p = GetParam();
    const std::string keys = p.horizontal ? "scrollx=" + std::to_string(p.step) + "\nscrolly=0\n"
                                          : "scrollx=0\nscrolly=" + std::to_string(p.step) + "\n";
    // 85 ticks of 50 ms, then a key ends the saver.
    const RunResult run = RunSaver({"bouncer",
                                    Profile(keys),
                                    EndWithKeyAt(85 * 50 + 25),
                                    {"--screen=" + std::to_string(p.width) + "x" + std::to_string(p.height)}});
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    const Strips strips = ReadStrips(run, p.width, p.height);
    const std::vector<int>& seen = p.horizontal ? strips.columns : strips.rows;
    ASSERT_GE(seen.size(), 82u);
    EXPECT_TRUE((p.horizontal ? strips.rows : strips.columns).empty());
    EXPECT_EQ(std::vector<int>(seen.begin(), seen.begin() + p.expectedStart.size()), p.expectedStart);
    const int size = p.horizontal ? p.width : p.height;
    EXPECT_EQ(seen, ExpectedRefill(size, p.step, seen.size()));
}

INSTANTIATE_TEST_SUITE_P(Bouncer, RefillSequence,
                         ::testing::Values(
                             // W = 640, s = 8: 632 down to 0 on the 80th tick, then 632 again.
                             RefillCase{"h640by8", true, 640, 480, 8, {632, 624, 616, 608}},
                             // W = 640, s = 300: the restart at W - s skips the leftmost 40 columns.
                             RefillCase{"h640by300", true, 640, 480, 300, {340, 40, 340, 40, 340}},
                             // A width that s does not divide: 650 and 8 restart at 642.
                             RefillCase{"h650by8", true, 650, 480, 8, {642, 634}},
                             RefillCase{"v480by8", false, 640, 480, 8, {472, 464, 456}},
                             // H = 480, t = 300: 180, then 180 - 300 < 0 restarts at 180.
                             RefillCase{"v480by300", false, 640, 480, 300, {180, 180, 180}},
                             RefillCase{"v480by7", false, 640, 480, 7, {473, 466}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Bouncer, EightyTicksOfEightColumnsWrapOnTheEightiethAndEightyFirst) {
    const RunResult run = RunSaver({"bouncer", Profile("scrollx=8\nscrolly=0\n"), EndWithKeyAt(85 * 50 + 25), {}});
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    const Strips strips = ReadStrips(run, 640, 480);
    ASSERT_GE(strips.columns.size(), 81u);
    EXPECT_EQ(strips.columns[79], 0);    // columns 0-7 on the 80th tick
    EXPECT_EQ(strips.columns[80], 632);  // 632-639 again on the 81st
}

TEST(Bouncer, BothStepsScrollHorizontallyFirstOnEveryTick) {
    const RunResult run = RunSaver({"bouncer", Profile("scrollx=8\nscrolly=5\n"), EndWithKeyAt(10 * 50 + 25), {}});
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    const Strips strips = ReadStrips(run, 640, 480);
    ASSERT_GE(strips.order.size(), 20u);
    for (size_t i = 0; i + 1 < strips.order.size(); i += 2) {
        EXPECT_EQ(strips.order[i], "h") << "scroll " << i;
        EXPECT_EQ(strips.order[i + 1], "v") << "scroll " << i + 1;
    }
    EXPECT_EQ(strips.columns, ExpectedRefill(640, 8, strips.columns.size()));
    EXPECT_EQ(strips.rows, ExpectedRefill(480, 5, strips.rows.size()));
}

// Steps that only a hand-edited profile can hold: a negative step, or one
// not smaller than the screen, is ignored and its direction stands still.
struct StepCase {
    const char* name;
    const char* keys;
    int usedX, usedY;
};

class UsableSteps : public ::testing::TestWithParam<StepCase> {};

TEST_P(UsableSteps, OnlyStepsThatFitTheScreenAreUsed) {
    const StepCase& p = GetParam();
    const RunResult run = RunSaver({"bouncer", Profile(p.keys), EndWithKeyAt(6 * 50 + 25), {}});
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    std::vector<int> dx, dy;
    for (const Call& c : run.Named("ScrollDC")) {
        // No scroll and no strip ever leaves the screen.
        EXPECT_GE(c.Int(1), 0);
        EXPECT_GE(c.Int(2), 0);
        if (c.Int(1)) dx.push_back(c.Int(1));
        if (c.Int(2)) dy.push_back(c.Int(2));
    }
    EXPECT_EQ(dx.empty(), p.usedX == 0);
    EXPECT_EQ(dy.empty(), p.usedY == 0);
    for (int v : dx) EXPECT_EQ(v, p.usedX);
    for (int v : dy) EXPECT_EQ(v, p.usedY);
    for (const Call& c : run.Named("BitBlt")) {
        EXPECT_GE(c.Int(6), 0);
        EXPECT_GE(c.Int(7), 0);
        EXPECT_LE(c.Int(6) + c.Int(3), 640);
        EXPECT_LE(c.Int(7) + c.Int(4), 480);
    }
}

INSTANTIATE_TEST_SUITE_P(Bouncer, UsableSteps,
                         ::testing::Values(StepCase{"BothZero", "scrollx=0\nscrolly=0\n", 0, 0},
                                           StepCase{"Defaults", "", 0, 8},
                                           StepCase{"NegativeX", "scrollx=-5\nscrolly=0\n", 0, 0},
                                           StepCase{"NegativeYKeepsX", "scrollx=8\nscrolly=-1\n", 8, 0},
                                           StepCase{"XAsWideAsTheScreen", "scrollx=640\nscrolly=8\n", 0, 8},
                                           StepCase{"YAsHighAsTheScreen", "scrollx=8\nscrolly=480\n", 8, 0},
                                           StepCase{"UnsignedFormOfMinusOne", "scrollx=65535\nscrolly=3\n", 0, 3},
                                           StepCase{"LargestThatFits", "scrollx=639\nscrolly=479\n", 639, 479}),
                         [](const auto& info) { return std::string(info.param.name); });

// The snapshot cannot be made: the warning once, the created half deleted,
// no copy to the screen, and the saver still scrolls and ends on input.
struct SnapshotFailure {
    const char* name;
    const char* fail;
    const char* deletedCall;  // what deletes the half that was made
};

class SnapshotFails : public ::testing::TestWithParam<SnapshotFailure> {};

TEST_P(SnapshotFails, WarnsOnceAndLeavesNothingBehind) {
    const SnapshotFailure& p = GetParam();
    const std::string script =
        "wait-messagebox 1000\n"
        "expect-messagebox \"Not enough memory to allocate screen bitmap\"\n"
        "press IDOK\n"
        "wait-gone messagebox 1000\n" +
        EndWithKeyAt(500);
    const RunResult run =
        RunSaver({"bouncer", Profile("scrollx=0\nscrolly=8\n"), script, {std::string("--fail=") + p.fail}});
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    EXPECT_EQ(run.Count("MessageBox"), 1u);
    EXPECT_EQ(run.Count(p.deletedCall), 1u);
    // Nothing was copied from a snapshot: no BitBlt at all.
    EXPECT_EQ(run.Count("BitBlt"), 0u);
    // The ticks still scroll.
    EXPECT_GE(run.Count("ScrollDC"), 3u);
    EXPECT_EQ(run.Count("KillTimer"), 1u);
    EXPECT_EQ(run.LiveObjects(), "none");
}

INSTANTIATE_TEST_SUITE_P(Bouncer, SnapshotFails,
                         ::testing::Values(SnapshotFailure{"MemoryDC", "CreateCompatibleDC", "DeleteObject"},
                                           SnapshotFailure{"Bitmap", "CreateCompatibleBitmap", "DeleteDC"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Bouncer, AFullRunFreesTheSnapshotAndTheTimer) {
    const RunResult run = RunSaver({"bouncer", Profile(""), EndWithKeyAt(300), {}});
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    ASSERT_EQ(run.Count("CreateCompatibleDC"), 1u);
    ASSERT_EQ(run.Count("CreateCompatibleBitmap"), 1u);
    const std::string memory = run.Named("CreateCompatibleDC")[0].result;
    const std::string bitmap = run.Named("CreateCompatibleBitmap")[0].result;
    const auto deleteDC = run.Named("DeleteDC");
    const auto deleteObject = run.Named("DeleteObject");
    ASSERT_EQ(deleteDC.size(), 1u);
    ASSERT_EQ(deleteObject.size(), 1u);
    EXPECT_EQ(deleteDC[0].args[0], memory);
    EXPECT_EQ(deleteObject[0].args[0], bitmap);
    // The memory DC goes before its bitmap, and the window's DC last.
    EXPECT_LT(deleteDC[0].line, deleteObject[0].line);
    const auto release = run.Named("ReleaseDC");
    ASSERT_FALSE(release.empty());
    EXPECT_GT(release.back().line, deleteObject[0].line);
    EXPECT_EQ(run.Count("KillTimer"), 1u);
    EXPECT_EQ(run.LiveObjects(), "none");
}

TEST(Bouncer, EightyTicksBringTheSnapshotBackWithoutASeam) {
    // Snapshots before the first tick, after 40 ticks (half way) and after 80.
    const std::string script =
        "at 25\nsnapshot start.png\nat 2025\nsnapshot half.png\nat 4025\nsnapshot whole.png\n" + EndWithKeyAt(4100);
    const RunResult run = RunSaver({"bouncer", Profile("scrollx=8\nscrolly=0\n"), script, {}});
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    platform::gdi::Surface start, half, whole;
    std::string error;
    ASSERT_TRUE(platform::ReadPng((run.dir / "start.png").string(), &start, &error)) << error;
    ASSERT_TRUE(platform::ReadPng((run.dir / "half.png").string(), &half, &error)) << error;
    ASSERT_TRUE(platform::ReadPng((run.dir / "whole.png").string(), &whole, &error)) << error;
    EXPECT_EQ(whole.pixels, start.pixels);
    // Half way every row shows the picture moved by 320 columns.
    ASSERT_EQ(half.width, 640);
    for (int y = 0; y < half.height; y += 37)
        for (int x = 0; x < 640; x += 13) ASSERT_EQ(half.Row(y)[x], start.Row(y)[(x + 320) % 640]) << x << "," << y;
}

TEST(Bouncer, NoTimerMeansNoKillTimer) {
    const RunResult run = RunSaver({"bouncer", Profile(""), EndWithKeyAt(300), {"--fail=SetTimer"}});
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    EXPECT_EQ(run.Count("ScrollDC"), 0u);
    EXPECT_EQ(run.Count("KillTimer"), 0u);
    EXPECT_EQ(run.LiveObjects(), "none");
}

// The settings dialog, driven as a user would drive it.
struct DialogCase {
    const char* name;
    const char* keys;    // the profile before
    const char* script;  // after the dialog is open
    int beeps;           // -1: at least one
    const char* after;   // a line the profile must hold afterwards, or ""
};

class ScrollerDialog : public ::testing::TestWithParam<DialogCase> {};

TEST_P(ScrollerDialog, KeepsOneDirectionWithinItsLimit) {
    const DialogCase& p = GetParam();
    RunOptions options{"bouncer", Profile(p.keys), std::string("wait-dialog 2003 1000\n") + p.script, {}, ""};
    const RunResult run = RunSaver(options);
    ASSERT_EQ(run.exitCode, 1) << run.stderrText;
    if (p.beeps >= 0) {
        EXPECT_EQ(run.Count("MessageBeep"), static_cast<size_t>(p.beeps));
    } else {
        EXPECT_GE(run.Count("MessageBeep"), 1u);
    }
    for (const Call& c : run.Named("MessageBeep")) EXPECT_EQ(c.args.at(0), "0");
    if (*p.after) {
        EXPECT_NE(run.Profile().find(p.after), std::string::npos) << run.Profile();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Bouncer, ScrollerDialog,
    ::testing::Values(
        // Both steps non-zero in the profile: the vertical field opens as "0";
        // Cancel writes nothing.
        DialogCase{"OpensWithOneDirection", "scrollx=8\nscrolly=8\n",
                   "expect-text 150 \"8\"\nexpect-text 151 \"0\"\npress IDCANCEL\n", 0, "scrolly=8"},
        DialogCase{"DefaultsShowZeroAndEight", "", "expect-text 150 \"0\"\nexpect-text 151 \"8\"\npress IDOK\n", 0,
                   "scrolly=8"},
        // 350 beeps once, leaves "320" and zeroes the other field.
        DialogCase{"HorizontalAboveLimit", "",
                   "set-text 150 \"350\"\nexpect-text 150 \"320\"\nexpect-text 151 \"0\"\npress IDOK\n", 1,
                   "scrollx=320"},
        // A far larger value, from the profile, is cut to the limit as the
        // dialog opens.
        DialogCase{"HorizontalFarAboveLimit", "scrollx=32767\nscrolly=0\n",
                   "expect-text 150 \"320\"\nexpect-text 151 \"0\"\npress IDOK\n", 1, "scrollx=320"},
        DialogCase{"VerticalAboveLimit", "scrollx=4\nscrolly=0\n",
                   "set-text 151 \"241\"\nexpect-text 151 \"240\"\nexpect-text 150 \"0\"\npress IDOK\n", 1,
                   "scrolly=240"},
        DialogCase{"AtTheLimitNoBeep", "",
                   "set-text 150 \"320\"\nexpect-text 150 \"320\"\nexpect-text 151 \"0\"\npress IDOK\n", 0,
                   "scrolly=0"},
        // A letter brings the warning and leaves "1" in that field, "0" in
        // the other.
        DialogCase{"LetterWarns", "",
                   "set-text 151 \"x\"\nwait-messagebox 1000\n"
                   "expect-messagebox \"Need an integer value, setting to 1.\"\npress IDOK\n"
                   "wait-gone messagebox 1000\nexpect-text 151 \"1\"\nexpect-text 150 \"0\"\npress IDOK\n",
                   0, "scrolly=1"},
        // Emptying a field reads as 0 and leaves the other as it was.
        DialogCase{"EmptyingLeavesTheOther", "scrollx=5\nscrolly=0\n",
                   "set-text 151 \"\"\nexpect-text 150 \"5\"\npress IDOK\n", 0, "scrollx=5"}),
    [](const auto& info) { return std::string(info.param.name); });

// The warning's beep is a sound like any other: --audio-out records it.
TEST(Bouncer, TheWarningBeepIsRecorded) {
    const RunResult run = RunSaver({"bouncer",
                                    Profile(""),
                                    "wait-dialog 2003 1000\nset-text 150 \"350\"\nwait 300\npress IDOK\n",
                                    {"--audio-out=beep.wav"},
                                    ""});
    ASSERT_EQ(run.exitCode, 1) << run.stderrText;
    ASSERT_EQ(run.Count("MessageBeep"), 1u);
    std::ifstream in(run.dir / "beep.wav", std::ios::binary);
    const std::string wav((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(wav.size(), 44u);
    ASSERT_EQ(wav.compare(36, 4, "data"), 0);
    // 16-bit samples, the beep's own format: something louder than silence.
    EXPECT_GT(sdltest::LoudestOfRaw16(wav.substr(44)), 4000);
}

TEST(Bouncer, OkWritesTheCommonKeysThenTheSteps) {
    const RunResult run = RunSaver({"bouncer",
                                    Profile("scrollx=0\nscrolly=8\n"),
                                    "wait-dialog 2003 1000\nset-text 150 \"12\"\npress IDOK\n",
                                    {},
                                    ""});
    ASSERT_EQ(run.exitCode, 1) << run.stderrText;
    std::vector<std::string> keys;
    for (const Call& c : run.Named("WritePrivateProfileString")) keys.push_back(c.args.at(1));
    const std::vector<std::string> expected = {"\"mousemove\"", "\"PWProtected\"", "\"scrollx\"", "\"scrolly\""};
    EXPECT_EQ(keys, expected);
    const std::string profile = run.Profile();
    EXPECT_NE(profile.find("scrollx=12"), std::string::npos) << profile;
    EXPECT_NE(profile.find("scrolly=0"), std::string::npos) << profile;
}

// What the tests over every saver expect of this one (saver_facts.h).
[[maybe_unused]] const bool kFacts = RegisterFacts(
    "bouncer",
    {.caption = "Kelvo's Scroller Coaster",
     .systemMenu = true,
     .controls = {{150, "edit", "0", ES_LEFT | WS_BORDER | WS_TABSTOP, 59, 22, 23, 12},
                  {151, "edit", "8", ES_LEFT | WS_BORDER | WS_TABSTOP, 59, 43, 23, 12},
                  {-1, "static", "Horizontal:", SS_RIGHT, 8, 26, 41, 9},
                  {-1, "static", "Vertical:", SS_RIGHT, 11, 47, 38, 8},
                  {2004, "button", "&Moving mouse will not disable screen saver.", kAutoCheck, 5, 66, 161, 10},
                  {108, "button", "&Password Protected", kAutoCheck, 9, 96, 78, 10},
                  {109, "button", "&Set Password...", kPush, 115, 92, 66, 16},
                  {1, "button", "O&K", kDefault, 117, 6, 67, 16},
                  {2, "button", "&Cancel", kPush, 117, 25, 67, 16},
                  {2006, "button", "&About...", kPush, 117, 45, 67, 16},
                  {-1, "button", "Password Options", BS_GROUPBOX, 5, 83, 179, 30},
                  {2005, "button", "Scrolling Amount", BS_GROUPBOX, 5, 8, 106, 52}},
     .create = Join({{"GetDC"},
                     kScreenSize,
                     kStrings,
                     {"GetPrivateProfileInt \"mousemove\"", "GetPrivateProfileInt \"PWProtected\"",
                      "GetPrivateProfileInt \"scrollx\"", "GetPrivateProfileInt \"scrolly\""},
                     {"CreateCompatibleDC", "CreateCompatibleBitmap", "SelectObject", "BitBlt", "BitBlt", "SetTimer"}}),
     .destroy = {"KillTimer", "DeleteDC", "DeleteObject", "ReleaseDC"}});

}  // namespace
}  // namespace savers_test
