// mouse_move_test.cpp - how the window procedure of each saver of
// savers/savers.list treats a mouse move by its "mousemove" key: with 1 (or
// no key) moves are ignored, with 0 a move ends the saver before the key
// press that follows it, and a hand-edited 2 is read as the saver reads its
// flags (saver_facts.h).
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <tuple>

#include "savers/saver_facts.h"
#include "savers/saver_run.h"
#include "support/saver_list.h"

namespace savers_test {
namespace {

// The key's text ("" for none) and whether mouse moves are then ignored:
// nullopt where that is the saver's way of reading a flag (saver_facts.h).
struct MoveCase {
    const char* name;
    const char* mouseMove;
    std::optional<bool> ignored;
};

constexpr MoveCase kMoveCases[] = {
    {"Default", "", true}, {"One", "1", true}, {"Zero", "0", false}, {"Two", "2", std::nullopt}};

class MouseMove : public ::testing::TestWithParam<std::tuple<const char*, MoveCase>> {};

TEST_P(MouseMove, EndsTheSaverOnlyWhenTheKeySaysSo) {
    const auto& [saver, move] = GetParam();
    const SaverFacts* facts = FactsOf(saver);
    ASSERT_NE(facts, nullptr) << saver << ": tests/savers/" << saver << "_test.cpp gives no facts";
    const bool ignored = move.ignored.value_or(facts->flagOnWhenNotZero);
    const std::string section = SettingsSection(saver);
    ASSERT_FALSE(section.empty()) << saver << ".rc has no string 1007, the section of its settings";
    std::string profile = "[" + section + "]\n";
    if (*move.mouseMove) profile += std::string("mousemove=") + move.mouseMove + "\n";
    // Moves far larger than any jitter, then a key.
    const std::string script = "at 200\nmove 10 10\nat 300\nmove 400 300\nat 400\nmove 100 400\n" + EndWithKeyAt(700);
    const RunResult run = RunSaver({saver, profile, script, {"--for=3000"}});
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    size_t keys = 0, passedOn = 0;
    for (const Call& c : run.calls) {
        if (c.name == "DispatchMessage" && c.args.size() > 1 && c.args[1] == "WM_KEYDOWN") ++keys;
        if (c.name == "DefWindowProc" && c.args.size() > 1 && c.args[1] == "WM_MOUSEMOVE") ++passedOn;
    }
    EXPECT_EQ(keys, ignored ? 1u : 0u);
    EXPECT_EQ(passedOn == 0, ignored);
}

INSTANTIATE_TEST_SUITE_P(
    Savers, MouseMove, ::testing::Combine(::testing::ValuesIn(test_support::kSavers), ::testing::ValuesIn(kMoveCases)),
    [](const auto& info) { return CaseName(std::get<0>(info.param)) + std::get<1>(info.param).name; });

}  // namespace
}  // namespace savers_test
