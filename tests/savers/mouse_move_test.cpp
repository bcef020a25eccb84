// mouse_move_test.cpp - how the window procedure of each saver of
// savers/savers.list treats a mouse move by its "mousemove" key, over the
// values a hand-edited profile can hold. Without the key, and at 1, moves
// never end a saver. A saver that reads its flags as on whenever they are
// not 0 (saver_facts.h: mirrors, solids, original and poly) ignores moves
// at every value but 0; the others (popcorn, bouncer and torch) only at 1.
// A value that reads as 0 (0, or text without digits) lets moves end every
// saver.
#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "savers/saver_facts.h"
#include "savers/saver_run.h"
#include "support/saver_list.h"

namespace savers_test {
namespace {

constexpr int kStillRunning = 3;  // the runner's status when --for ran out

struct Value {
    const char* name;
    const char* text;  // the key's text; nullptr for no key
    int reads;         // what GetPrivateProfileInt makes of it
};

constexpr Value kValues[] = {
    {"None", nullptr, 1},   {"Zero", "0", 0},     {"One", "1", 1},     {"Two", "2", 2},
    {"MinusOne", "-1", -1}, {"Max", "65535", -1}, {"Junk", "junk", 0},
};

class MouseMove : public ::testing::TestWithParam<std::tuple<const char*, Value>> {};

TEST_P(MouseMove, EndsTheSaverOnlyWhenTheKeySaysSo) {
    const auto& [saver, value] = GetParam();
    const SaverFacts* facts = FactsOf(saver);
    ASSERT_NE(facts, nullptr) << saver << ": tests/savers/" << saver << "_test.cpp gives no facts";
    const bool ignored = value.reads == 1 || (facts->flagOnWhenNotZero && value.reads != 0);
    const std::string section = SettingsSection(saver);
    ASSERT_FALSE(section.empty()) << saver << ".rc has no string 1007, the section of its settings";
    std::string profile = "[" + section + "]\n";
    if (value.text) profile += std::string("mousemove=") + value.text + "\n";
    // The first move only takes the reference position; moves of 1, 2 and
    // 4 pixels from there put the pointer 7 pixels away, past any jitter.
    const std::string script =
        "at 200\nmove 100 100\nat 300\nmove 101 100\nat 400\nmove 103 100\nat 500\nmove 107 100\n";
    const RunResult run = RunSaver({saver, profile, script, {"--for=1500"}});
    EXPECT_EQ(run.exitCode, ignored ? kStillRunning : 0) << run.stderrText;
    size_t passedOn = 0;
    for (const Call& c : run.calls)
        if (c.name == "DefWindowProc" && c.args.size() > 1 && c.args[1] == "WM_MOUSEMOVE") ++passedOn;
    EXPECT_EQ(passedOn == 0, ignored) << passedOn;
}

INSTANTIATE_TEST_SUITE_P(Savers, MouseMove,
                         ::testing::Combine(::testing::ValuesIn(test_support::kSavers), ::testing::ValuesIn(kValues)),
                         [](const auto& info) {
                             return CaseName(std::get<0>(info.param)) + std::get<1>(info.param).name;
                         });

}  // namespace
}  // namespace savers_test
