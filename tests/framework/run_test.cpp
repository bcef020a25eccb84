// run_test.cpp - the framework end to end: a fixture saver run through the
// headless host with scripts, in both modes. Each run has its own
// control.ini and instance-lock directory; every run must free all it made
// (the runner's "# live objects" line). Runs that must keep the saver
// running end by the time limit (status 3); runs that close it end by
// themselves with exit code 0.
#include <gtest/gtest.h>

#include "runner.h"

using kelvo::test::IniValue;
using kelvo::test::RunResult;
using kelvo::test::SaverRun;
using kelvo::test::StoredForm;

namespace {

constexpr int kTimeLimit = 3;  // the runner's status when --for ran out
const char kSection[] = "ScreenSaver.Kelvo's Fixture";
const char kSaver[] = "wait-window WindowsScreenSaverClass\n";
const char kClosed[] = "wait-gone window WindowsScreenSaverClass 2000\n";
const std::vector<std::string> kShort = {"--for=5000"};

std::string Section(const std::string& keys) { return std::string("[") + kSection + "]\n" + keys; }

std::string ProtectedWith(const std::string& plain) {
    return Section("PWProtected=1\n") + "[ScreenSaver]\nPassword=" + StoredForm(plain) + "\n";
}

class FrameworkRun : public ::testing::Test {
protected:
    RunResult Run(const std::string& script, const std::vector<std::string>& words,
                  const std::vector<std::string>& switches = {}) {
        RunResult result = run_.Run("fixture", script, words, switches);
        EXPECT_EQ(result.LiveObjects(), "none") << result.errors;
        return result;
    }
    SaverRun run_;
};

}  // namespace

TEST_F(FrameworkRun, CommandLineChoosesTheMode) {
    enum class Mode { Run, Owned, Unowned };
    struct Case {
        std::vector<std::string> words;
        Mode mode;
    } cases[] = {
        {{"/s"}, Mode::Run},      {{"-s"}, Mode::Run},     {{"s"}, Mode::Run},        {{"/S"}, Mode::Run},
        {{"-S"}, Mode::Run},      {{"S"}, Mode::Run},      {{"/c"}, Mode::Owned},     {{"-c"}, Mode::Owned},
        {{"c"}, Mode::Owned},     {{"/C"}, Mode::Owned},   {{}, Mode::Unowned},       {{"/p"}, Mode::Unowned},
        {{"/s", "1"}, Mode::Unowned}, {{"x"}, Mode::Unowned},
    };
    for (const Case& c : cases) {
        std::string shown = c.words.empty() ? "(empty)" : c.words[0] + (c.words.size() > 1 ? " ..." : "");
        if (c.mode == Mode::Run) {
            RunResult result = Run(std::string(kSaver) + "key SPACE\n" + kClosed, c.words);
            EXPECT_EQ(result.status, 0) << shown << result.errors;
            EXPECT_EQ(result.Count("RegisterClass("), 1) << shown;
            EXPECT_EQ(result.Count("DialogBox("), 0) << shown;
        } else {
            RunResult result = Run("wait-dialog 2003\npress IDCANCEL\n", c.words);
            EXPECT_EQ(result.status, 1) << shown << result.errors;
            EXPECT_EQ(result.Count("RegisterClass("), 0) << shown;
            EXPECT_EQ(result.Count("GetActiveWindow("), c.mode == Mode::Owned ? 1 : 0) << shown;
        }
        // The hook is installed and removed in both modes.
        EXPECT_EQ(result_count_placeholder, 0);
    }
}
