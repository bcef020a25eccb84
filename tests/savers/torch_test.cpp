// torch_test.cpp - end-to-end runs of the light-beam saver: the light's
// start, its path and bounces compared tick by tick with a model worked out
// from the saver's rules, what reaches the screen, the three sizes, each
// failure row and the settings dialog.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "crand.h"
#include "host/common/png.h"
#include "savers/saver_facts.h"
#include "savers/saver_run.h"

namespace savers_test {
namespace {

// Runs the saver as a separate program with a profile, a timed input script and host switches,
// then judges it by its exit code, its logged calls, its snapshots and the profile it leaves.
// LightModel, fed by Generator, predicts the light's path. It agrees with the saver only if both
// draw the same random numbers in the same order, so the model must be stepped once per logged
// OffsetRgn, from the start of the run. The failure and dialog tests need no model and rest on
// call counts, handles and script expectations. The run tests end with a key press and expect exit
// code 0; the dialog tests pass an empty command line and expect 1.
const char kSection[] = "[ScreenSaver.Kelvo's SpotLight]\n";

// The unseeded C run-time generator, written out again so the test does not
// lean on the saver's own copy.
struct Generator {
    // An unseeded generator starts at 1, not 0. The first step gives 1 * 214013 + 2531011 =
    // 2745024, and 2745024 >> 16 is 41, the first value TorchGenerator expects.
    uint32_t state = 1;
    int Next() {
        // The arithmetic must stay unsigned and 32 bits wide: it relies on wrapping modulo 2^32,
        // which would be undefined for a signed int.
        state = state * 214013u + 2531011u;
        // The result is bits 16 to 30 of the state, so it lies in 0..32767 and is never negative,
        // which keeps the % in Bounce non-negative too.
        return static_cast<int>((state >> 16) & 0x7FFF);
    }
};

TEST(TorchGenerator, UnseededSequenceIsTheRunTimesOne) {
    Generator r;
    const int expected[] = {41, 18467, 6334, 26500, 19169};
    for (int value : expected) EXPECT_EQ(r.Next(), value);
}

// The savers' own copy of the generator: unseeded it starts as if seeded
// with 1, and a seed keeps only its low 16 bits.
TEST(SaverGenerator, MatchesTheRunTimesArithmetic) {
    Generator unseeded;
    // The comparison starts at the generator's very first value, so nothing may draw from or seed
    // crt's generator in this process before this loop.
    for (int i = 0; i < 1000; ++i) ASSERT_EQ(crt::rand(), unseeded.Next()) << i;
    // The seeds differ on purpose: 0x12345 cut to its low 16 bits is 0x2345, so the two sequences
    // agree only if the upper bits are dropped.
    crt::srand(0x12345u);
    Generator seeded{0x2345u};
    for (int i = 0; i < 1000; ++i) ASSERT_EQ(crt::rand(), seeded.Next()) << i;
}

// The light's path on a W x H screen.
struct LightModel {
    int width, height, size;
    int left, top, vx, vy;
    Generator r;
    bool touchedRight = false;  // some tick ended exactly at left + S == W
    bool corner = false;        // some tick bounced on both axes

    LightModel(int w, int h, int s) : width(w), height(h), size(s) {
        // Each half is divided separately, as integers. On 640x480 with size 50 the light starts
        // at left 320 - 25 = 295, top 240 - 25 = 215.
        left = w / 2 - s / 2;
        top = h / 2 - s / 2;
        // Passing -1 makes Bounce return a positive speed, so the light sets off to the right and
        // down. The horizontal speed takes the first draw and the vertical the second: 41 % 7 = 6
        // gives 9, and 18467 % 7 = 1 gives 4. Swapping the two lines would change the whole path.
        vx = Bounce(-1);
        vy = Bounce(-1);
    }
    // Turns the direction round but keeps nothing of the old speed: the new size, 3 to 9 pixels a
    // tick, comes from a fresh draw.
    int Bounce(int v) {
        const int m = 3 + r.Next() % 7;
        return v > 0 ? -m : m;
    }
    // Moves first, then puts the light back on the edge it passed. Numbers are drawn only on a
    // bounce, horizontal before vertical, so a corner takes two draws in that order. A light as
    // wide as the screen is put back to 0 on each tick and still uses up a draw each time.
    void Step() {
        left += vx;
        top += vy;
        bool h = false, v = false;
        // The edges are not treated alike: reaching the right or bottom edge exactly already
        // bounces, while on the left and top a position of 0 does not, only one below it.
        if (left + size >= width) {
            // Must be looked at before the next line moves the light, since afterwards left + size
            // equals width after any bounce on the right.
            if (left + size == width) touchedRight = true;
            left = width - size, vx = Bounce(vx), h = true;
        } else if (left < 0) {
            left = 0, vx = Bounce(vx), h = true;
        }
        if (top + size >= height) {
            top = height - size, vy = Bounce(vy), v = true;
        } else if (top < 0) {
            top = 0, vy = Bounce(vy), v = true;
        }
        if (h && v) corner = true;
    }
};

std::string Screen(int w, int h) { return "--screen=" + std::to_string(w) + "x" + std::to_string(h); }

// Right and bottom lie one past the last pixel, as usual for a RECT.
RECT Square(int left, int top, int s) { return RECT{left, top, left + s, top + s}; }

// One screen and setting, with the light expected from them. lightSize is the side after any
// shrinking: size "3" normally gives 150, but 120 on a screen 120 wide.
struct PathCase {
    const char* name;
    int width, height;
    const char* size;  // the "size" key, "" for none
    int lightSize;
    int ticks;
};

class TorchPath : public ::testing::TestWithParam<PathCase> {};

// Each tick moves the region by the model's step and copies exactly the
// union of the old and the new square (one pixel more each way) to the
// screen.
TEST_P(TorchPath, FollowsTheModelAndShowsOnlyTheTwoSquares) {
    const PathCase& p = GetParam();
    // Without a size the profile is left wholly empty, so the case also covers a missing section.
    const std::string profile = *p.size ? std::string(kSection) + "size=" + p.size + "\n" : "";
    // Ticks come every 50 on the script's clock. The extra 25 puts the key midway between two
    // ticks, so it cannot race with one: 300 ticks end at 15025.
    const RunResult run = RunSaver({"torch", profile, EndWithKeyAt(p.ticks * 50 + 25), {Screen(p.width, p.height)}});
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;

    LightModel model(p.width, p.height, p.lightSize);
    const auto regions = run.Named("CreateEllipticRgn");
    ASSERT_EQ(regions.size(), 1u);
    EXPECT_EQ(regions[0].Int(0), model.left);
    EXPECT_EQ(regions[0].Int(1), model.top);
    EXPECT_EQ(regions[0].Int(2), model.left + p.lightSize);
    EXPECT_EQ(regions[0].Int(3), model.top + p.lightSize);

    // GetDC's result is the handle of the screen's DC. BitBlt's first argument is its destination,
    // so matching the two leaves out copies made into memory DCs.
    const std::string window = run.Named("GetDC").at(0).result;
    std::vector<Call> shown;
    for (const Call& c : run.Named("BitBlt"))
        if (c.args.at(0) == window) shown.push_back(c);
    const auto moves = run.Named("OffsetRgn");
    // One tick fewer than planned is accepted; the loop then checks as many moves as were logged.
    ASSERT_GE(moves.size(), static_cast<size_t>(p.ticks - 1));
    // One copy to the screen per move is what lets the loop pair shown[t] with moves[t].
    ASSERT_EQ(shown.size(), moves.size());
    for (size_t t = 0; t < moves.size(); ++t) {
        const RECT before = Square(model.left, model.top, p.lightSize);
        model.Step();
        const RECT after = Square(model.left, model.top, p.lightSize);
        // Compares the distance really moved, not the speed. On 640x480 with size 50, tick 33
        // takes left from 583 to 592, which is put back to 590, so the region must move by 7
        // although the speed was 9.
        ASSERT_EQ(moves[t].Int(1), after.left - before.left) << "tick " << t + 1;
        ASSERT_EQ(moves[t].Int(2), after.top - before.top) << "tick " << t + 1;
        const RECT u = {std::min(before.left, after.left), std::min(before.top, after.top),
                        std::max(before.right, after.right), std::max(before.bottom, after.bottom)};
        const Call& blit = shown[t];
        EXPECT_EQ(blit.Int(1), u.left);
        EXPECT_EQ(blit.Int(2), u.top);
        // In the first tick left goes from 295 to 304 and top from 215 to 219, so the union is 59
        // by 54 and the copy must be 60 by 55.
        EXPECT_EQ(blit.Int(3), u.right - u.left + 1);
        EXPECT_EQ(blit.Int(4), u.bottom - u.top + 1);
        // The light never leaves the screen.
        ASSERT_GE(after.left, 0);
        ASSERT_GE(after.top, 0);
        ASSERT_LE(after.right, p.width);
        ASSERT_LE(after.bottom, p.height);
    }
}

// The sizes "1", "2" and "3" stand for lights of 50, 100 and 150 pixels; a missing key gives 50
// and "7" gives 100. The names become part of the test names, so they must be unique and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Torch, TorchPath,
                         ::testing::Values(PathCase{"PenLightByDefault", 640, 480, "", 50, 300},
                                           PathCase{"PenLight", 640, 480, "1", 50, 200},
                                           PathCase{"FlashLight", 640, 480, "2", 100, 200},
                                           PathCase{"SpotLight", 640, 480, "3", 150, 200},
                                           PathCase{"AnyOtherSizeIsFlashLight", 640, 480, "7", 100, 100},
                                           PathCase{"Wide", 1920, 1080, "3", 150, 300},
                                           // A screen narrower or lower than the light: the light
                                           // shrinks to the smaller side and stays on the screen.
                                           PathCase{"NarrowerThanTheLight", 120, 400, "3", 120, 100},
                                           PathCase{"LowerThanTheLight", 400, 90, "2", 90, 100}),
                         [](const auto& info) { return std::string(info.param.name); });

// Screens on which the path touches the right edge exactly and bounces in a
// corner: found by running the model, then checked against the program.
TEST(Torch, ExactTouchOfTheRightEdgeAndCornersBounce) {
    int touchWidth = 0, cornerWidth = 0;
    // Keeps the smallest width that shows each event and stops once both are found. Height 300 and
    // light size 50 must match the runs below, where the empty profile gives the 50 pixel light.
    for (int w = 300; w < 700 && (!touchWidth || !cornerWidth); ++w) {
        LightModel model(w, 300, 50);
        bool touched = false, corner = false;
        for (int t = 0; t < 300; ++t) {
            const bool before = model.touchedRight;
            model.Step();
            if (!before && model.touchedRight) touched = true;
            if (model.corner) corner = true;
        }
        if (touched && !touchWidth) touchWidth = w;
        if (corner && !cornerWidth) cornerWidth = w;
    }
    // Without these checks a search that found nothing would pass on a width of 0.
    ASSERT_NE(touchWidth, 0);
    ASSERT_NE(cornerWidth, 0);
    for (int w : {touchWidth, cornerWidth}) {
        const RunResult run = RunSaver({"torch", "", EndWithKeyAt(300 * 50 + 25), {Screen(w, 300)}});
        ASSERT_EQ(run.exitCode, 0) << run.stderrText;
        LightModel model(w, 300, 50);
        const auto moves = run.Named("OffsetRgn");
        ASSERT_GE(moves.size(), 299u);
        for (size_t t = 0; t < 299; ++t) {
            const int left = model.left, top = model.top;
            model.Step();
            ASSERT_EQ(moves[t].Int(1), model.left - left) << "width " << w << " tick " << t + 1;
            ASSERT_EQ(moves[t].Int(2), model.top - top) << "width " << w << " tick " << t + 1;
        }
    }
}

TEST(Torch, TheScreenIsBlackOutsideTheLight) {
    // By 1025 the ticks at 50, 100 and so on up to 1000 have run and the one at 1050 has not,
    // which is why the model takes 20 steps. The light is then at left 295 + 20 * 9 = 475, top 215
    // + 20 * 4 = 295.
    const RunResult run = RunSaver({"torch", "", "at 1025\nsnapshot light.png\n" + EndWithKeyAt(1100), {}});
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    platform::gdi::Surface shot;
    std::string error;
    ASSERT_TRUE(platform::ReadPng((run.dir / "light.png").string(), &shot, &error)) << error;
    LightModel model(640, 480, 50);
    for (int t = 0; t < 20; ++t) model.Step();
    // Outside the last square everything is black; inside the disc's
    // centre the desktop shows.
    int lit = 0;
    for (int y = 0; y < shot.height; ++y)
        for (int x = 0; x < shot.width; ++x) {
            const bool inside = x >= model.left && x < model.left + 50 && y >= model.top && y < model.top + 50;
            if (!inside) {
                ASSERT_EQ(shot.Row(y)[x], 0u) << x << "," << y;
            }
            // Lit pixels are only counted, not demanded everywhere in the square, because its
            // corners lie outside the disc and the desktop may hold black itself.
            if (inside && shot.Row(y)[x] != 0) ++lit;
        }
    EXPECT_GT(lit, 0);
    EXPECT_EQ(shot.Row(model.top)[model.left], 0u);  // the square's corner is outside the disc
}

TEST(Torch, TwoRunsFollowTheSamePath) {
    const RunResult first = RunSaver({"torch", "", EndWithKeyAt(2000), {}});
    // Only the clock switch differs, so equal paths show that the path does not depend on the
    // clock.
    const RunResult second = RunSaver({"torch", "", EndWithKeyAt(2000), {"--clock=99999"}});
    ASSERT_EQ(first.exitCode, 0);
    ASSERT_EQ(second.exitCode, 0);
    std::vector<std::string> a, b;
    // The region handle in argument 0 is left out, as it may differ between runs; only the two
    // distances are compared.
    for (const Call& c : first.Named("OffsetRgn")) a.push_back(c.args[1] + "," + c.args[2]);
    for (const Call& c : second.Named("OffsetRgn")) b.push_back(c.args[1] + "," + c.args[2]);
    // Two runs that never moved the light would also compare equal.
    EXPECT_FALSE(a.empty());
    EXPECT_EQ(a, b);
}

TEST(Torch, AFullRunFreesEverythingItMade) {
    const RunResult run = RunSaver({"torch", "", EndWithKeyAt(500), {}});
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    EXPECT_EQ(run.Count("GlobalCompact"), 1u);
    // Multisets count every creation and deletion, so a handle value that is used again, or
    // deleted twice, is not lost as it would be in a set.
    std::multiset<std::string> made, deleted;
    for (const Call& c : run.calls) {
        if ((c.name == "CreateCompatibleDC" || c.name == "CreateCompatibleBitmap" || c.name == "CreateEllipticRgn") &&
            c.result != "0")
            made.insert(c.result);
        if (c.name == "DeleteDC" || c.name == "DeleteObject") deleted.insert(c.args.at(0));
    }
    // Two DCs, two bitmaps and one region. The fixed number keeps the next comparison from passing
    // on two empty sets.
    EXPECT_EQ(made.size(), 5u);
    EXPECT_EQ(made, deleted);
    EXPECT_EQ(run.Count("KillTimer"), 1u);
    EXPECT_EQ(run.LiveObjects(), "none");
}

// Each failure row: the warning once, nothing drawn to the screen by the
// ticks, everything that was made deleted, and the saver ends on input.
struct FailureCase {
    const char* name;
    const char* fail;
    const char* message;
};

class TorchFailure : public ::testing::TestWithParam<FailureCase> {};

TEST_P(TorchFailure, WarnsOnceStaysBlackAndFreesWhatWasMade) {
    const FailureCase& p = GetParam();
    // The box has to be answered and gone before the snapshot and the closing key. The snapshot at
    // 400 leaves time for several ticks, so it would show anything they drew.
    const std::string script = std::string("wait-messagebox 1000\nexpect-messagebox \"") + p.message +
                               "\"\npress IDOK\nwait-gone messagebox 1000\nat 400\nsnapshot black.png\n" +
                               EndWithKeyAt(500);
    const RunResult run = RunSaver({"torch", "", script, {std::string("--fail=") + p.fail}});
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    EXPECT_EQ(run.Count("MessageBox"), 1u);
    std::multiset<std::string> made, deleted;
    for (const Call& c : run.calls) {
        if ((c.name == "CreateCompatibleDC" || c.name == "CreateCompatibleBitmap" || c.name == "CreateEllipticRgn") &&
            c.result != "0")
            made.insert(c.result);
        if (c.name == "DeleteDC" || c.name == "DeleteObject") deleted.insert(c.args.at(0));
    }
    // A failed creation returns 0 and is not in made, so this catches both a leaked object and a
    // delete that has no creation to match.
    EXPECT_EQ(made, deleted);
    EXPECT_EQ(run.Count("OffsetRgn"), 0u);
    // Since KillTimer is not expected without a timer (see NoTimerMeansNoKillTimer), one call here
    // means the timer was started despite the failure and the ticks have to do nothing by
    // themselves.
    EXPECT_EQ(run.Count("KillTimer"), 1u);
    EXPECT_EQ(run.LiveObjects(), "none");
    platform::gdi::Surface shot;
    std::string error;
    ASSERT_TRUE(platform::ReadPng((run.dir / "black.png").string(), &shot, &error)) << error;
    for (uint32_t pixel : shot.pixels) ASSERT_EQ(pixel, 0u);
}

// The five rows fail each creation in turn. The text tells only the stage: both screen rows share
// one message, and the page DC, the page bitmap and the region share the other.
INSTANTIATE_TEST_SUITE_P(
    Torch, TorchFailure,
    ::testing::Values(
        FailureCase{"ScreenDC", "CreateCompatibleDC@1", "Not enough memory to allocate screen bitmap"},
        FailureCase{"ScreenBitmap", "CreateCompatibleBitmap@1", "Not enough memory to allocate screen bitmap"},
        FailureCase{"PageDC", "CreateCompatibleDC@2", "Not enough memory to allocate page bitmap"},
        FailureCase{"PageBitmap", "CreateCompatibleBitmap@2", "Not enough memory to allocate page bitmap"},
        FailureCase{"Region", "CreateEllipticRgn", "Not enough memory to allocate page bitmap"}),
    [](const auto& info) { return std::string(info.param.name); });

// With no timer there are no ticks, so the light never moves, yet the key must still end the saver
// normally and everything must be freed.
TEST(Torch, NoTimerMeansNoKillTimer) {
    const RunResult run = RunSaver({"torch", "", EndWithKeyAt(300), {"--fail=SetTimer"}});
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    EXPECT_EQ(run.Count("OffsetRgn"), 0u);
    EXPECT_EQ(run.Count("KillTimer"), 0u);
    EXPECT_EQ(run.LiveObjects(), "none");
}

// The dialog: one mode button checked by "size", and "size" written first.
struct DialogCase {
    const char* name;
    const char* size;     // in the profile, "" for none
    const char* script;   // after the dialog is open
    const char* written;  // the "size" the profile holds afterwards
};

class TorchDialog : public ::testing::TestWithParam<DialogCase> {};

// The script's checks run while the dialog is open; the test then looks at the order of the
// profile writes and at the value left behind. Buttons 2005, 2006 and 2007 are the pen, flash and
// spot light, for sizes 1, 2 and 3.
TEST_P(TorchDialog, OpensOnTheSizeAndWritesItFirst) {
    const DialogCase& p = GetParam();
    const std::string profile = *p.size ? std::string(kSection) + "size=" + p.size + "\n" : "";
    const RunResult run = RunSaver({"torch", profile, std::string("wait-dialog 2003 1000\n") + p.script, {}, ""});
    ASSERT_EQ(run.exitCode, 1) << run.stderrText;
    std::vector<std::string> keys;
    for (const Call& c : run.Named("WritePrivateProfileString")) keys.push_back(c.args.at(1));
    // The call log keeps the quotes around string arguments, so the expected keys carry them too.
    const std::vector<std::string> expected = {"\"size\"", "\"mousemove\"", "\"PWProtected\""};
    EXPECT_EQ(keys, expected);
    EXPECT_NE(run.Profile().find(std::string("size=") + p.written), std::string::npos) << run.Profile();
}

// Pressing OK writes the size of the checked button, not the value that was read: a missing key
// becomes 1 and "7" becomes 2. The last row also checks that choosing one button clears the other.
INSTANTIATE_TEST_SUITE_P(
    Torch, TorchDialog,
    ::testing::Values(
        DialogCase{"PenLightByDefault", "",
                   "expect-checked 2005 on\nexpect-checked 2006 off\nexpect-checked 2007 off\npress IDOK\n", "1"},
        DialogCase{"SpotLight", "3", "expect-checked 2007 on\nexpect-checked 2005 off\npress IDOK\n", "3"},
        DialogCase{"OtherValueOpensOnFlashLight", "7",
                   "expect-checked 2006 on\nexpect-checked 2005 off\nexpect-checked 2007 off\npress IDOK\n", "2"},
        DialogCase{"ChoosingPenLight", "2", "check 2005 on\nexpect-checked 2006 off\npress IDOK\n", "1"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Torch, CancelWritesNothing) {
    // Another button is checked before cancelling, so there is a change to throw away and size=3
    // surviving means something.
    const RunResult run = RunSaver({"torch",
                                    std::string(kSection) + "size=3\n",
                                    "wait-dialog 2003 1000\ncheck 2005 on\npress IDCANCEL\n",
                                    {},
                                    ""});
    ASSERT_EQ(run.exitCode, 1) << run.stderrText;
    EXPECT_EQ(run.Count("WritePrivateProfileString"), 0u);
    EXPECT_NE(run.Profile().find("size=3"), std::string::npos);
}

// What the tests over every saver expect of this one (saver_facts.h).
[[maybe_unused]] const bool kFacts = RegisterFacts(
    "torch",
    {.caption = "Kelvo's SpotLight",
     .systemMenu = false,
     .controls = {{2005, "button", "P&en Light", BS_AUTORADIOBUTTON | WS_GROUP, 5, 10, 57, 10},
                  {2006, "button", "F&lash Light", BS_AUTORADIOBUTTON, 5, 25, 65, 10},
                  {2007, "button", "Sp&ot Light", BS_AUTORADIOBUTTON, 5, 41, 60, 10},
                  {2004, "button", "&Moving mouse will not disable screen saver.", kAutoCheck, 5, 63, 161, 10},
                  {108, "button", "&Password Protected", kAutoCheck, 9, 91, 78, 10},
                  {109, "button", "&Set Password...", kPush, 115, 87, 66, 16},
                  {1, "button", "O&K", kDefault, 117, 6, 67, 16},
                  {2, "button", "&Cancel", kPush, 117, 25, 67, 16},
                  {-1, "button", "Password Options", BS_GROUPBOX, 5, 78, 179, 30},
                  {2008, "button", "&About...", kPush, 117, 44, 67, 16}},
     .create = Join({kStrings,
                     {"GetPrivateProfileInt \"mousemove\"", "GetPrivateProfileInt \"PWProtected\"",
                      "GetPrivateProfileInt \"size\"", "GetDC"},
                     kScreenSize,
                     {"GlobalCompact", "CreateCompatibleDC", "CreateCompatibleBitmap", "SelectObject", "BitBlt",
                      "CreateCompatibleDC", "SetBkColor", "CreateCompatibleBitmap", "SelectObject", "ExtTextOut",
                      "CreateEllipticRgn", "SelectClipRgn", "SetTimer"}}),
     .destroy = {"KillTimer", "DeleteDC", "DeleteObject", "DeleteObject", "DeleteDC", "DeleteObject", "ReleaseDC"}});

}  // namespace
}  // namespace savers_test
