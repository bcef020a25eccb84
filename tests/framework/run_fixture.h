// run_fixture.h - what the framework's end-to-end tests share
// (run_test.cpp, run_password_test.cpp): the fixture saver's section and
// scripts, and the run that checks, after every run of the fixture, that
// nothing was left behind and that no password, stored value, hash or
// comparison reached the trace.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runner.h"
#include "scrnsave.h"

using kelvo::test::IniValue;
using kelvo::test::IsHashOf;
using kelvo::test::RunResult;
using kelvo::test::SaverRun;
using kelvo::test::StoredForm;

namespace framework_run {

constexpr int kStillRunning = 3;  // the runner's status when --for ran out
const char kSection[] = "ScreenSaver.Kelvo's Fixture";
const char kSaver[] = "wait-window WindowsScreenSaverClass\n";
const char kClosed[] = "wait-gone window WindowsScreenSaverClass 2000\n";
const std::vector<std::string> kRun = {"/s"};
const std::vector<std::string> kSettings = {"/c"};
const std::vector<std::string> kShort = {"--for=5000"};

const char kWrongOld[] =
    "The value for Old Password is not correct.\n\nCheck your screen-saver password, and then try again.";
const char kMismatch[] = "The values for New Password and Retype New Password do not match.\n\nTry again.";
const char kHelpBox[] = "Insert your call to WinHelp() here.";

inline std::string Section(const std::string& keys) { return std::string("[") + kSection + "]\n" + keys; }

inline std::string Protected(const std::string& plain) {
    return Section("PWProtected=1\nmousemove=0\n") + "[ScreenSaver]\nPassword=" + StoredForm(plain) + "\n";
}

// The index of the first trace line at or after `from` that starts with
// `prefix`, or -1.
inline int LineIndex(const std::vector<std::string>& lines, const std::string& prefix, size_t from = 0) {
    for (size_t i = from; i < lines.size(); ++i)
        if (lines[i].rfind(prefix, 0) == 0) return static_cast<int>(i);
    return -1;
}

// How many times the program ran dialog template `id`.
inline int Dialogs(const RunResult& result, int id) {
    int count = 0;
    for (const std::string& line : result.Lines("DialogBox("))
        if (line.find(", " + std::to_string(id) + ", ") != std::string::npos) ++count;
    return count;
}

class FrameworkRun : public ::testing::Test {
protected:
    RunResult Run(const std::string& script, const std::vector<std::string>& words,
                  const std::vector<std::string>& switches = {}, const std::string& program = "fixture") {
        RunResult result = run_.Run(program, script, words, switches);
        EXPECT_EQ(result.LiveObjects(), "none") << result.errors;
        // Nothing typed into a password field, no stored value and no
        // comparison of passwords ever reaches the trace.
        for (const char* secret : {"Secret7", "SECRET7", "Shared1", "SHARED1", "Hunter2Z", "HUNTER2Z"})
            EXPECT_EQ(result.trace.find(secret), std::string::npos) << secret << " leaked into the trace";
        for (const char* secret : {"Secret7", "Shared1"})
            EXPECT_EQ(result.trace.find(StoredForm(secret)), std::string::npos) << "a stored value leaked";
        std::string stored = IniValue(run_.Ini(), "ScreenSaver", "Password");
        if (stored.size() > 2) {
            EXPECT_EQ(result.trace.find(stored), std::string::npos) << "the stored value leaked";
        }
        EXPECT_EQ(result.trace.find("$argon2"), std::string::npos) << "a hash leaked";
        // The mode switch is compared at the start; no comparison follows
        // a field's text being read.
        size_t fieldRead = result.trace.find("\nGetDlgItemText(");
        if (fieldRead != std::string::npos) {
            EXPECT_EQ(result.trace.find("\nlstrcmpi(", fieldRead), std::string::npos) << "a comparison was traced";
        }
        return result;
    }
    SaverRun run_;
};

}  // namespace framework_run

using namespace framework_run;
