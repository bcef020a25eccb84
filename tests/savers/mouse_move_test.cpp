// mouse_move_test.cpp - how each saver's window procedure treats a mouse
// move by its "mousemove" key: with 1 (or no key) moves are ignored, with 0
// or a hand-edited 2 a move ends the saver before the key press that
// follows it.
#include <gtest/gtest.h>

#include <string>

#include "savers/saver_run.h"

namespace savers_test {
namespace {

struct MoveCase {
    const char* name;
    const char* program;
    const char* section;
    const char* mouseMove;  // the key's text, "" for none
    bool ignored;           // the saver is still running when the key comes
};

class MouseMove : public ::testing::TestWithParam<MoveCase> {};

TEST_P(MouseMove, EndsTheSaverOnlyWhenTheKeySaysSo) {
    const MoveCase& p = GetParam();
    std::string profile = std::string("[") + p.section + "]\n";
    if (*p.mouseMove) profile += std::string("mousemove=") + p.mouseMove + "\n";
    // Moves far larger than any jitter, then a key.
    const std::string script = "at 200\nmove 10 10\nat 300\nmove 400 300\nat 400\nmove 100 400\n" + EndWithKeyAt(700);
    const RunResult run = RunSaver({p.program, profile, script, {"--for=3000"}});
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    size_t keys = 0, passedOn = 0;
    for (const Call& c : run.calls) {
        if (c.name == "DispatchMessage" && c.args.size() > 1 && c.args[1] == "WM_KEYDOWN") ++keys;
        if (c.name == "DefWindowProc" && c.args.size() > 1 && c.args[1] == "WM_MOUSEMOVE") ++passedOn;
    }
    EXPECT_EQ(keys, p.ignored ? 1u : 0u);
    EXPECT_EQ(passedOn == 0, p.ignored);
}

INSTANTIATE_TEST_SUITE_P(
    Savers, MouseMove,
    ::testing::Values(MoveCase{"BouncerDefault", "bouncer", "ScreenSaver.Kelvo's Scroller", "", true},
                      MoveCase{"BouncerOne", "bouncer", "ScreenSaver.Kelvo's Scroller", "1", true},
                      MoveCase{"BouncerZero", "bouncer", "ScreenSaver.Kelvo's Scroller", "0", false},
                      MoveCase{"BouncerTwo", "bouncer", "ScreenSaver.Kelvo's Scroller", "2", false},
                      // Like every flag of its settings, the solids saver's "mousemove" is on when not 0.
                      MoveCase{"SolidsDefault", "solids", "ScreenSaver.Kelvo's 3D Objects", "", true},
                      MoveCase{"SolidsZero", "solids", "ScreenSaver.Kelvo's 3D Objects", "0", false},
                      MoveCase{"SolidsTwo", "solids", "ScreenSaver.Kelvo's 3D Objects", "2", true},
                      MoveCase{"TorchDefault", "torch", "ScreenSaver.Kelvo's SpotLight", "", true},
                      MoveCase{"TorchZero", "torch", "ScreenSaver.Kelvo's SpotLight", "0", false},
                      MoveCase{"TorchTwo", "torch", "ScreenSaver.Kelvo's SpotLight", "2", false},
                      MoveCase{"MirrorsDefault", "mirrors", "ScreenSaver.Kelvo's Kaleidoscope", "", true},
                      MoveCase{"MirrorsZero", "mirrors", "ScreenSaver.Kelvo's Kaleidoscope", "0", false},
                      MoveCase{"PolyDefault", "poly", "ScreenSaver.Kelvo's Wild Polys", "", true},
                      MoveCase{"PolyZero", "poly", "ScreenSaver.Kelvo's Wild Polys", "0", false},
                      MoveCase{"PolyTwo", "poly", "ScreenSaver.Kelvo's Wild Polys", "2", false},
                      MoveCase{"PopcornDefault", "popcorn", "ScreenSaver.Kelvo's Popcorn", "", true},
                      MoveCase{"PopcornZero", "popcorn", "ScreenSaver.Kelvo's Popcorn", "0", false},
                      MoveCase{"OriginalDefault", "original", "ScreenSaver.Kelvo's Original", "", true},
                      MoveCase{"OriginalZero", "original", "ScreenSaver.Kelvo's Original", "0", false},
                      MoveCase{"OriginalTwo", "original", "ScreenSaver.Kelvo's Original", "2", false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace savers_test
