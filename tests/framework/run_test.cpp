// run_test.cpp - the framework end to end: a fixture saver run through the
// headless host with scripts, in both modes. Each run has its own
// control.ini and instance-lock directory; every run must free all it made
// (the runner's "# live objects" line). Runs that must keep the saver
// running end by the time limit (status 3); runs that close it end by
// themselves with exit code 0.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <map>

#include "run_fixture.h"

TEST_F(FrameworkRun, CommandLineChoosesTheMode) {
    enum class Mode { Run, Owned, Unowned };
    struct Case {
        std::vector<std::string> words;
        Mode mode;
    } cases[] = {
        {{"/s"}, Mode::Run},    {{"-s"}, Mode::Run},          {{"s"}, Mode::Run},    {{"/S"}, Mode::Run},
        {{"-S"}, Mode::Run},    {{"S"}, Mode::Run},           {{"/c"}, Mode::Owned}, {{"-c"}, Mode::Owned},
        {{"c"}, Mode::Owned},   {{"/C"}, Mode::Owned},        {{}, Mode::Unowned},   {{"/p"}, Mode::Unowned},
        {{"x"}, Mode::Unowned}, {{"/s", "1"}, Mode::Unowned},
    };
    for (const Case& c : cases) {
        std::string shown = c.words.empty() ? "(empty)" : c.words[0] + (c.words.size() > 1 ? " 1" : "");
        RunResult result = c.mode == Mode::Run ? Run(std::string(kSaver) + "key SPACE\n" + kClosed, c.words)
                                               : Run("wait-dialog 2003\npress IDCANCEL\n", c.words);
        EXPECT_EQ(result.status, c.mode == Mode::Run ? 0 : 1) << shown << result.errors;
        EXPECT_EQ(result.Count("RegisterClass("), c.mode == Mode::Run ? 1 : 0) << shown;
        EXPECT_EQ(result.Count("GetActiveWindow("), c.mode == Mode::Owned ? 1 : 0) << shown;
        // The help hook lives for the whole run in both modes.
        EXPECT_EQ(result.Count("SetWindowsHook("), 1) << shown;
        EXPECT_EQ(result.Count("UnhookWindowsHook("), 1) << shown;
    }
}

TEST_F(FrameworkRun, SettingsModeEndsWithOneAfterOkOrCancel) {
    for (const char* button : {"IDOK", "IDCANCEL"}) {
        RunResult result = Run(std::string("wait-dialog 2003\npress ") + button + "\n", kSettings);
        EXPECT_EQ(result.status, 1) << button << result.errors;
    }
}

TEST_F(FrameworkRun, AnotherInstanceEndsRunModeAtOnceAndSaysSo) {
    run_.HoldInstanceLock("FIXTURE");
    RunResult result = Run("", kRun);
    EXPECT_EQ(result.status, 0) << result.errors;
    EXPECT_EQ(result.Count("RegisterClass("), 0);
    EXPECT_EQ(result.Count("CreateWindowEx("), 0);
    // The test holds the lock as a running instance would: its process is
    // named.
    EXPECT_NE(result.errors.find("fixture: another fixture runs for this user (headless, process " +
                                 std::to_string(getpid()) + "); this one ended without opening a window"),
              std::string::npos)
        << result.errors;
    // Settings mode has no such limit, and nothing is said.
    result = Run("wait-dialog 2003\npress IDCANCEL\n", kSettings);
    EXPECT_EQ(result.status, 1) << result.errors;
    EXPECT_EQ(result.errors.find("another"), std::string::npos) << result.errors;
}

TEST_F(FrameworkRun, TheSaverWindowCoversTheScreenOnTop) {
    RunResult result = Run(std::string(kSaver) + "key SPACE\n" + kClosed, kRun, {"--screen=320x200"});
    ASSERT_EQ(result.status, 0) << result.errors;
    std::vector<std::string> lines = result.Lines("CreateWindowEx(");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("CreateWindowEx(8, \"WindowsScreenSaverClass\", \"\", 2415919104, 0, 0, 320, 200, 0, 0,"),
              std::string::npos)
        << lines[0];
    std::vector<std::string> classes = result.Lines("RegisterClass(");
    ASSERT_EQ(classes.size(), 1u);
}

TEST_F(FrameworkRun, MouseThresholdSumsTheDistanceFromTheFirstMove) {
    struct Case {
        const char* moves;
        bool closes;
    } cases[] = {
        {"move 600 400\n", false},                // the first move only arms
        {"move 100 100\nmove 102 101\n", false},  // distance 3
        {"move 100 100\nmove 102 102\n", true},   // distance 4
        {"move 100 100\nmove 98 98\n", true},     // both ways count
        {"move 100 100\nmove 101 100\nmove 102 100\nmove 103 100\n", false},
        {"move 100 100\nmove 101 100\nmove 102 100\nmove 103 100\nmove 104 100\n", true},  // drifting adds up
    };
    for (const Case& c : cases) {
        run_.WriteIni(Section("mousemove=0\n"));
        RunResult result = Run(std::string(kSaver) + c.moves + (c.closes ? kClosed : ""), kRun, kShort);
        EXPECT_EQ(result.status, c.closes ? 0 : kStillRunning) << c.moves << result.errors;
    }
    // With "mousemove" 1 (or no entry at all) moves never end the saver.
    run_.WriteIni("");
    RunResult result = Run(std::string(kSaver) + "move 100 100\nmove 300 300\nmove 10 10\n", kRun, kShort);
    EXPECT_EQ(result.status, kStillRunning) << result.errors;
}

TEST_F(FrameworkRun, KeysAndButtonsEndTheSaverAtOnce) {
    for (const char* input :
         {"key A\n", "key alt+X\n", "click 50 50\n", "click 50 50 right\n", "click 50 50 middle\n"}) {
        run_.WriteIni("");
        RunResult result = Run(std::string(kSaver) + input + kClosed, kRun, kShort);
        EXPECT_EQ(result.status, 0) << input << result.errors;
    }
}

TEST_F(FrameworkRun, ButtonPressNudgesThePointer) {
    struct Case {
        const char* click;
        const char* first;
        const char* last;
    } cases[] = {
        {"click 100 100\n", "SetCursorPos(101, 101)", "SetCursorPos(101, 99)"},
        // At the bottom-right corner the first move is blocked on both axes.
        {"click 639 479\n", "SetCursorPos(640, 480)", "SetCursorPos(638, 478)"},
    };
    for (const Case& c : cases) {
        RunResult result = Run(std::string(kSaver) + c.click + kClosed, kRun, kShort);
        EXPECT_EQ(result.status, 0) << c.click << result.errors;
        std::vector<std::string> moves = result.Lines("SetCursorPos(");
        ASSERT_EQ(moves.size(), 2u) << c.click;
        EXPECT_EQ(moves[0].rfind(c.first, 0), 0u) << moves[0];
        EXPECT_EQ(moves[1].rfind(c.last, 0), 0u) << moves[1];
    }
}

TEST_F(FrameworkRun, PromptAcceptsTheRightPasswordOnly) {
    struct Case {
        const char* typed;
        bool closes;
    } cases[] = {
        {"Secret7", true},
        {"sEcReT7", true},  // letter case does not matter
        {"Secret", false},
        {"", false},
    };
    for (const Case& c : cases) {
        run_.WriteIni(Protected("Secret7"));
        std::string script = std::string(kSaver) + "key SPACE\nwait-dialog 2001\n";
        if (*c.typed) script += std::string("set-text 107 \"") + c.typed + "\"\n";
        script += "press IDOK\n";
        script += c.closes ? kClosed : "wait-dialog 2002\npress IDOK\nwait-gone dialog 2001\nwait 500\n";
        RunResult result = Run(script, kRun, kShort);
        EXPECT_EQ(result.status, c.closes ? 0 : kStillRunning) << c.typed << result.errors;
    }
}

TEST_F(FrameworkRun, CancelledPromptKeepsTheSaverAndRearmsTheMouse) {
    run_.WriteIni(Protected("Secret7"));
    // The move that brought the prompt re-arms: the next move only takes a
    // new reference position, and a second prompt needs a further move.
    RunResult result = Run(std::string(kSaver) +
                               "move 100 100\nmove 110 110\nwait-dialog 2001\npress IDCANCEL\nwait-gone dialog 2001\n"
                               "move 300 300\nwait 500\n",
                           kRun, kShort);
    EXPECT_EQ(result.status, kStillRunning) << result.errors;
    EXPECT_EQ(Dialogs(result, 2001), 1) << result.trace;
}

TEST_F(FrameworkRun, NoSecondPromptWhileOneIsUp) {
    run_.WriteIni(Protected("Secret7"));
    // Input over the saver window and the prompt's own deactivation of it
    // come while the close gate is set; the run ends with the prompt up.
    RunResult result = Run(std::string(kSaver) +
                               "key SPACE\nwait-dialog 2001\nmove 300 300\nmove 10 10\nkey B\nwait 300\n"
                               "wait-dialog 2001\nend\n",
                           kRun, kShort);
    EXPECT_NE(result.status, kStillRunning) << result.errors;
    // A call is traced when it returns: a nested prompt would make its
    // procedure instance before the first prompt's DialogBox line.
    int open = 0, most = 0;
    for (const std::string& line : result.Lines("")) {
        if (line.rfind("MakeProcInstance(DLGGETPASSWORD", 0) == 0) most = std::max(most, ++open);
        if (line.rfind("DialogBox(", 0) == 0 && line.find(", 2001, ") != std::string::npos) --open;
    }
    EXPECT_EQ(most, 1) << result.trace;
}

TEST_F(FrameworkRun, ProtectionIsPerSaverThePasswordShared) {
    // Set the password through the fixture's Change Password dialog ...
    run_.WriteIni(Section("PWProtected=1\n") + "[ScreenSaver.Kelvo's Second Fixture]\nPWProtected=1\n");
    RunResult result =
        Run("wait-dialog 2003\npress 109\nwait-dialog 2000\nset-text 105 \"Shared1\"\nset-text 106 \"Shared1\"\n"
            "press IDOK\nwait-gone dialog 2000\npress IDCANCEL\n",
            kSettings);
    ASSERT_EQ(result.status, 1) << result.errors;
    EXPECT_TRUE(IsHashOf(IniValue(run_.Ini(), "ScreenSaver", "Password"), "Shared1")) << run_.Ini();
    // ... and the second program asks for it and takes it.
    result = Run(std::string(kSaver) + "key SPACE\nwait-dialog 2001\nset-text 107 \"shared1\"\npress IDOK\n" + kClosed,
                 kRun, kShort, "fixture2");
    EXPECT_EQ(result.status, 0) << result.errors;
    // A saver whose own section says 0 closes without asking.
    std::string ini = run_.Ini();
    ini.replace(ini.find("PWProtected=1"), 13, "PWProtected=0");
    run_.WriteIni(ini);
    result = Run(std::string(kSaver) + "key SPACE\n" + kClosed, kRun, kShort);
    EXPECT_EQ(result.status, 0) << result.errors;
    EXPECT_EQ(result.Count("DialogBox("), 0);
}

TEST_F(FrameworkRun, ChangePasswordFirstPassword) {
    run_.WriteIni(Section("PWProtected=1\n"));
    RunResult result =
        Run("wait-dialog 2003\npress 109\nwait-dialog 2000\n"
            "expect-enabled 104 no\nexpect-enabled 100 no\nexpect-enabled IDOK no\n"
            "set-text 105 \"abc\"\nexpect-enabled IDOK yes\n"
            "set-text 106 \"abd\"\npress IDOK\nwait-messagebox\nexpect-messagebox \"" +
                std::string(kMismatch).replace(std::string(kMismatch).find("\n\n"), 2, "\\n\\n") +
                "\"\npress IDOK\nwait-gone messagebox\n"
                "expect-text 105 \"\"\nexpect-text 106 \"\"\nexpect-enabled IDOK no\n"
                "set-text 105 \"Secret7\"\nset-text 106 \"Secret7\"\npress IDOK\nwait-gone dialog 2000\n"
                "press IDCANCEL\n",
            kSettings);
    EXPECT_EQ(result.status, 1) << result.errors;
    // Written at once, kept although the settings dialog was cancelled.
    EXPECT_TRUE(IsHashOf(IniValue(run_.Ini(), "ScreenSaver", "Password"), "Secret7")) << run_.Ini();
    EXPECT_EQ(IniValue(run_.Ini(), kSection, "mousemove"), "<missing>");
    // OK ends the dialog first and writes the password after: the last
    // read of the fields (new against retyped) is followed by EndDialog
    // with 1, then the write.
    std::vector<std::string> lines = result.Lines("");
    int written = LineIndex(lines, "WritePrivateProfileString(\"ScreenSaver\", \"Password\"");
    ASSERT_GE(written, 0) << result.trace;
    int compared = -1;
    for (int i = 0; i < written; ++i)
        if (lines[static_cast<size_t>(i)].rfind("GetDlgItemText(", 0) == 0) compared = i;
    int ended = LineIndex(lines, "EndDialog(", static_cast<size_t>(compared + 1));
    ASSERT_GE(ended, 0) << result.trace;
    EXPECT_LT(ended, written) << result.trace;
    EXPECT_NE(lines[static_cast<size_t>(ended)].find(", 1)"), std::string::npos) << lines[static_cast<size_t>(ended)];
}

TEST_F(FrameworkRun, ChangePasswordChangeAndRemove) {
    run_.WriteIni(Protected("Secret7"));
    std::string wrongOld = std::string(kWrongOld);
    wrongOld.replace(wrongOld.find("\n\n"), 2, "\\n\\n");
    RunResult result =
        Run("wait-dialog 2003\npress 109\nwait-dialog 2000\n"
            "expect-enabled 105 no\nexpect-enabled 106 no\nexpect-enabled 101 no\n"
            "set-text 104 \"wrong\"\nexpect-enabled 105 yes\nexpect-enabled 106 yes\n"
            "set-text 105 \"n\"\nset-text 106 \"n\"\npress IDOK\nwait-messagebox\nexpect-messagebox \"" +
                wrongOld +
                "\"\npress IDOK\nwait-gone messagebox\n"
                "expect-text 104 \"\"\nexpect-text 105 \"\"\nexpect-text 106 \"\"\nexpect-enabled 105 no\n"
                // The right old password in other letter case, both new fields empty: removed.
                "set-text 104 \"SECRET7\"\npress IDOK\nwait-gone dialog 2000\npress IDOK\n",
            kSettings);
    EXPECT_EQ(result.status, 1) << result.errors;
    EXPECT_EQ(IniValue(run_.Ini(), "ScreenSaver", "Password"), "");
    // After the wrong old password: fields 105, 106 and 104 emptied in that
    // order, then the focus on 104.
    std::map<std::string, std::string> fields;  // control handle -> id
    std::vector<std::string> order;
    bool boxShown = false;
    for (const std::string& line : result.Lines("")) {
        int id = 0;
        char handle[32] = {};
        if (std::sscanf(line.c_str(), "GetDlgItem(%*[^,], %d) = %31s", &id, handle) == 2)
            fields[handle] = std::to_string(id);
        if (line.rfind("MessageBox(", 0) == 0 && line.find("Old Password") != std::string::npos) boxShown = true;
        if (!boxShown || order.size() == 4) continue;
        if (std::sscanf(line.c_str(), "SetWindowText(%31[^,], \"\")", handle) == 1) order.push_back(fields[handle]);
        if (std::sscanf(line.c_str(), "SetFocus(%31[^)])", handle) == 1) order.push_back("focus " + fields[handle]);
    }
    EXPECT_EQ(order, (std::vector<std::string>{"105", "106", "104", "focus 104"})) << result.trace;
    // The prompt now takes an empty entry.
    result = Run(std::string(kSaver) + "key SPACE\nwait-dialog 2001\npress IDOK\n" + kClosed, kRun, kShort);
    EXPECT_EQ(result.status, 0) << result.errors;
}

TEST_F(FrameworkRun, CommonSettingsControls) {
    // With "PWProtected" absent Set Password... is disabled; the check box
    // turns it on and off. Cancel writes nothing.
    RunResult result =
        Run("wait-dialog 2003\nexpect-checked 2004 on\nexpect-checked 108 off\nexpect-enabled 109 no\n"
            "check 108 on\nexpect-enabled 109 yes\ncheck 108 off\nexpect-enabled 109 no\n"
            "check 2004 off\ncheck 108 on\npress IDCANCEL\n",
            kSettings);
    EXPECT_EQ(result.status, 1) << result.errors;
    EXPECT_EQ(IniValue(run_.Ini(), kSection, "mousemove"), "<missing>");
    EXPECT_EQ(IniValue(run_.Ini(), kSection, "PWProtected"), "<missing>");
    // OK writes both keys as 0 or 1 even when nothing changed.
    result = Run("wait-dialog 2003\npress IDOK\n", kSettings);
    EXPECT_EQ(result.status, 1) << result.errors;
    EXPECT_EQ(IniValue(run_.Ini(), kSection, "mousemove"), "1");
    EXPECT_EQ(IniValue(run_.Ini(), kSection, "PWProtected"), "0");
    result = Run("wait-dialog 2003\ncheck 2004 off\ncheck 108 on\npress IDOK\n", kSettings);
    EXPECT_EQ(IniValue(run_.Ini(), kSection, "mousemove"), "0");
    EXPECT_EQ(IniValue(run_.Ini(), kSection, "PWProtected"), "1");
    // The next opening shows what was saved.
    result =
        Run("wait-dialog 2003\nexpect-checked 2004 off\nexpect-checked 108 on\nexpect-enabled 109 yes\n"
            "press IDCANCEL\n",
            kSettings);
    EXPECT_EQ(result.status, 1) << result.errors;
}

TEST_F(FrameworkRun, FocusIsOnOkAfterSetPassword) {
    run_.WriteIni(Section("PWProtected=1\n"));
    // Enter after the Change Password dialog closes presses OK: the
    // settings are written.
    RunResult result =
        Run("wait-dialog 2003\npress 109\nwait-dialog 2000\npress IDCANCEL\nwait-gone dialog 2000\n"
            "key RETURN\nwait-gone dialog 2003\n",
            kSettings);
    EXPECT_EQ(result.status, 1) << result.errors;
    EXPECT_EQ(IniValue(run_.Ini(), kSection, "mousemove"), "1");
}

TEST_F(FrameworkRun, HelpReachesDialogsButNotMessageBoxes) {
    // F1 in the settings dialog: the framework's help box, once, even when
    // F1 is pressed again while the box is up.
    RunResult result = Run(std::string("wait-dialog 2003\nkey F1\nwait-messagebox\nexpect-messagebox \"") + kHelpBox +
                               "\"\nkey F1\nwait 200\npress IDOK\nwait-gone messagebox\npress IDCANCEL\n",
                           kSettings);
    EXPECT_EQ(result.status, 1) << result.errors;
    EXPECT_EQ(result.Count("MessageBox("), 1) << result.trace;
    // F1 in the Change Password dialog, in any field: control.hlp at 9000.
    run_.WriteIni(Section("PWProtected=1\n"));
    result =
        Run("wait-dialog 2003\npress 109\nwait-dialog 2000\nset-text 105 \"\"\nkey F1\n"
            "wait-window HelpViewer\nkey alt+f4\nwait-gone window HelpViewer\n"
            "press 109\nwait-window HelpViewer\nkey alt+f4\nwait-gone window HelpViewer\n"
            "press IDCANCEL\nwait-gone dialog 2000\npress IDCANCEL\n",
            kSettings);
    EXPECT_EQ(result.status, 1) << result.errors;
    std::vector<std::string> help = result.Lines("WinHelp(");
    ASSERT_EQ(help.size(), 3u) << result.trace;
    EXPECT_NE(help[0].find("\"control.hlp\", 1, 9000) = 1"), std::string::npos) << help[0];
    EXPECT_NE(help[1].find("\"control.hlp\", 1, 9000) = 1"), std::string::npos) << help[1];
    // Cancel after a help request that succeeded quits the help program.
    EXPECT_NE(help[2].find("\"control.hlp\", 2, 0)"), std::string::npos) << help[2];
    // F1 in the prompt does nothing.
    run_.WriteIni(Protected("Secret7"));
    result = Run(std::string(kSaver) + "key SPACE\nwait-dialog 2001\nkey F1\nwait 200\npress IDCANCEL\nwait 200\n",
                 kRun, kShort);
    EXPECT_EQ(result.status, kStillRunning) << result.errors;
    EXPECT_EQ(result.Count("WinHelp("), 0);
    EXPECT_EQ(result.Count("MessageBox("), 0);
}

TEST_F(FrameworkRun, ReadIntegerFieldCases) {
    struct Case {
        const char* text;
        const char* stored;
        bool warns;
    } cases[] = {
        {"", "0", false},  {"12", "12", false},  {"65535", "65535", false}, {"abc", "0", true},
        {"-5", "0", true}, {"70000", "0", true}, {"123456789", "0", true},
    };
    for (const Case& c : cases) {
        std::string script = std::string("wait-dialog 2003\nset-text 300 \"") + c.text + "\"\npress IDOK\n";
        if (c.warns)
            script += "wait-messagebox\nexpect-messagebox \"Need an integer value, setting to 1.\"\npress IDOK\n";
        RunResult result = Run(script, kSettings);
        EXPECT_EQ(result.status, 1) << c.text << result.errors;
        EXPECT_EQ(IniValue(run_.Ini(), kSection, "number"), c.stored) << c.text;
        EXPECT_EQ(result.Count("MessageBox("), c.warns ? 1 : 0) << c.text;
    }
}

TEST_F(FrameworkRun, StartUpFailuresAreSilent) {
    struct Case {
        const char* fault;
        std::vector<std::string> words;
        int status;
        const char* absent;  // a call that must not happen
    } cases[] = {
        {"--fail=RegisterClass", kRun, 0, "CreateWindowEx("},
        {"--fail=CreateWindowEx", kRun, 0, "GetMessage("},
        // The settings dialog's procedure instance (the hook's is the first).
        {"--fail=MakeProcInstance@2", kSettings, 0, "DialogBox("},
    };
    for (const Case& c : cases) {
        RunResult result = Run("", c.words, {c.fault});
        EXPECT_EQ(result.status, c.status) << c.fault << result.errors;
        EXPECT_EQ(result.Count(c.absent), 0) << c.fault;
        EXPECT_EQ(result.Count("MessageBox("), 0) << c.fault;
    }
    // No pen-input extension here: "RegisterPenApp" is not even looked up,
    // neither at start nor at the end.
    RunResult plain = Run("", kSettings, {"--fail=DialogBox"});
    EXPECT_EQ(plain.Count("GetSystemMetrics(41)"), 1);
    EXPECT_EQ(plain.Count("GetProcAddress("), 0);
    // InitSettingsDialogClasses FALSE: no dialog, exit code 1.
    run_.WriteIni(Section("initclasses=0\n"));
    RunResult result = Run("", kSettings);
    EXPECT_EQ(result.status, 1) << result.errors;
    EXPECT_EQ(result.Count("DialogBox("), 0);
}

TEST_F(FrameworkRun, WithoutTheHelpMessageF1DoesNothing) {
    RunResult result =
        Run("wait-dialog 2003\nkey F1\nwait 200\npress IDCANCEL\n", kSettings, {"--fail=RegisterWindowMessage"});
    EXPECT_EQ(result.status, 1) << result.errors;
    EXPECT_EQ(result.Count("SetWindowsHook("), 0);
    EXPECT_EQ(result.Count("UnhookWindowsHook("), 0);
    EXPECT_EQ(result.Count("MessageBox("), 0);
}

TEST_F(FrameworkRun, PromptFailuresKeepTheSaverRunning) {
    // The prompt's procedure instance cannot be made: closing is refused.
    run_.WriteIni(Protected("Secret7"));
    RunResult result =
        Run(std::string(kSaver) + "key SPACE\nwait 300\n", kRun, {"--for=5000", "--fail=MakeProcInstance@2"});
    EXPECT_EQ(result.status, kStillRunning) << result.errors;
    EXPECT_EQ(result.Count("DialogBox("), 0);
    // The Incorrect-password box cannot be made: skipped, the prompt ends.
    result = Run(std::string(kSaver) +
                     "key SPACE\nwait-dialog 2001\nset-text 107 \"nope\"\npress IDOK\n"
                     "wait-gone dialog 2001\nwait 300\n",
                 kRun, {"--for=5000", "--fail=MakeProcInstance@3"});
    EXPECT_EQ(result.status, kStillRunning) << result.errors;
    EXPECT_EQ(Dialogs(result, 2002), 0);
    // The prompt itself cannot be made (DialogBox returns -1): refused too.
    result = Run(std::string(kSaver) + "key SPACE\nwait 300\n", kRun, {"--for=5000", "--fail=DialogBox"});
    EXPECT_EQ(result.status, kStillRunning) << result.errors;
}

TEST_F(FrameworkRun, SettingsFailures) {
    // Set Password... without its procedure instance does nothing.
    run_.WriteIni(Section("PWProtected=1\n"));
    RunResult result =
        Run("wait-dialog 2003\npress 109\nwait 200\npress IDOK\n", kSettings, {"--fail=MakeProcInstance@3"});
    EXPECT_EQ(result.status, 1) << result.errors;
    EXPECT_EQ(Dialogs(result, 2000), 0);
    // The help program cannot be started: the box with string 1008.
    result =
        Run("wait-dialog 2003\npress 109\nwait-dialog 2000\npress 109\nwait-messagebox\n"
            "expect-messagebox \"Not enough memory to start Help.\\n\\nQuit one or more applications to increase "
            "available memory, and then try again.\"\npress IDOK\nwait-gone messagebox\npress IDCANCEL\n"
            "wait-gone dialog 2000\npress IDCANCEL\n",
            kSettings, {"--fail=WinHelp"});
    EXPECT_EQ(result.status, 1) << result.errors;
    // No HELP_QUIT at Cancel after a help request that failed.
    EXPECT_EQ(result.Count("WinHelp("), 1) << result.trace;
}

TEST_F(FrameworkRun, FailedProfileWritesGoUnnoticed) {
    RunResult result = Run("wait-dialog 2003\npress IDOK\n", kSettings, {"--fail=WritePrivateProfileString"});
    EXPECT_EQ(result.status, 1) << result.errors;
    EXPECT_EQ(result.Count("WritePrivateProfileString("), 3);
    EXPECT_EQ(result.Count("MessageBox("), 0);
}

TEST_F(FrameworkRun, HandEditedProfileNeverLetsAProtectedSaverPass) {
    std::string twenty = "ABCDEFGHIJKLMNOPQRST";
    struct Case {
        const char* what;
        std::string ini;
        const char* typed;  // nullptr: no prompt expected, the saver closes at once
        bool closes;
    } cases[] = {
        {"PWProtected junk", Section("PWProtected=yes\n"), nullptr, true},
        {"PWProtected 2", Section("PWProtected=2\n") + "[ScreenSaver]\nPassword=" + StoredForm("Secret7") + "\n", "",
         false},
        {"no '=' after PWProtected", Section("PWProtected\n"), nullptr, true},
        {"Password without '='", Section("PWProtected=1\n") + "[ScreenSaver]\nPassword\n", "", true},
        {"Password too long, empty typed",
         Section("PWProtected=1\n") + "[ScreenSaver]\nPassword=" + StoredForm(twenty) + "EXTRA\n", "", false},
        // The stored value reads as its first 20 characters.
        {"Password too long, first 20",
         Section("PWProtected=1\n") + "[ScreenSaver]\nPassword=" + StoredForm(twenty) + "EXTRA\n",
         "ABCDEFGHIJKLMNOPQRST", true},
        {"Password with control bytes", Section("PWProtected=1\n") + "[ScreenSaver]\nPassword=\x01\x02\x7f\n", "",
         false},
        {"Password with high bytes", Section("PWProtected=1\n") + "[ScreenSaver]\nPassword=\xe9\xff\xa0x\n", "x",
         false},
    };
    for (const Case& c : cases) {
        run_.WriteIni(c.ini);
        std::string script = std::string(kSaver) + "key SPACE\n";
        if (c.typed) {
            script += "wait-dialog 2001\n";
            if (*c.typed) script += std::string("set-text 107 \"") + c.typed + "\"\n";
            script += "press IDOK\n";
            if (!c.closes) script += "wait-dialog 2002\npress IDOK\nwait-gone dialog 2001\nwait 300\n";
        }
        if (c.closes) script += kClosed;
        RunResult result = Run(script, kRun, kShort);
        EXPECT_EQ(result.status, c.closes ? 0 : kStillRunning) << c.what << "\n" << result.errors;
    }
    // The settings dialog opens on junk and shows it as what it means.
    run_.WriteIni(Section("PWProtected=7\nmousemove=junk\n"));
    RunResult result =
        Run("wait-dialog 2003\nexpect-checked 108 on\nexpect-enabled 109 yes\nexpect-checked 2004 off\n"
            "press IDCANCEL\n",
            kSettings);
    EXPECT_EQ(result.status, 1) << result.errors;
}

TEST_F(FrameworkRun, TwentyCharacterPasswordAndNoTwentyFirst) {
    run_.WriteIni(Section("PWProtected=1\n"));
    RunResult result =
        Run("wait-dialog 2003\npress 109\nwait-dialog 2000\n"
            "set-text 105 \"ABCDEFGHIJKLMNOPQRSTU\"\nset-text 106 \"ABCDEFGHIJKLMNOPQRST\"\n"
            "press IDOK\nwait-gone dialog 2000\npress IDCANCEL\n",
            kSettings);
    EXPECT_EQ(result.status, 1) << result.errors;
    EXPECT_TRUE(IsHashOf(IniValue(run_.Ini(), "ScreenSaver", "Password"), "ABCDEFGHIJKLMNOPQRST")) << run_.Ini();
}

TEST_F(FrameworkRun, PromptIsTitledCentredAndKeepsItsCloseItemGrey) {
    run_.WriteIni(Protected("Secret7"));
    RunResult result = Run(std::string(kSaver) +
                               "key SPACE\nwait-dialog 2001\nwait-dialog \"Kelvo's Fixture\"\n"
                               "key ESCAPE\nwait 300\n",
                           kRun, {"--for=3000", "--screen=800x600"});
    EXPECT_EQ(result.status, kStillRunning) << result.errors;
    EXPECT_EQ(result.Count("LoadIcon(0, 32515)"), 1);  // IDI_EXCLAMATION for icon 108
    std::vector<std::string> rects = result.Lines("GetWindowRect(");
    std::vector<std::string> moves = result.Lines("MoveWindow(");
    ASSERT_EQ(rects.size(), 1u) << result.trace;
    ASSERT_EQ(moves.size(), 1u) << result.trace;
    int left = 0, top = 0, right = 0, bottom = 0;
    ASSERT_EQ(std::sscanf(rects[0].c_str() + rects[0].find('{'), "{%d,%d,%d,%d}", &left, &top, &right, &bottom), 4);
    // New left = 800 / 2 + (left - right) / 2, truncated towards zero; the
    // size stays; no repainting.
    std::string expected = ", " + std::to_string(400 + (left - right) / 2) + ", " +
                           std::to_string(300 + (top - bottom) / 2) + ", " + std::to_string(right - left) + ", " +
                           std::to_string(bottom - top) + ", 0) = 1";
    EXPECT_NE(moves[0].find(expected), std::string::npos) << moves[0] << " vs " << expected;
    // SC_CLOSE greyed and disabled; Cancel restores the system menu.
    EXPECT_EQ(result.Count("EnableMenuItem("), 1);
    EXPECT_NE(result.Lines("EnableMenuItem(")[0].find(", 61536, 3)"), std::string::npos);
    EXPECT_EQ(result.Lines("GetSystemMenu(").size(), 2u);
}

TEST_F(FrameworkRun, KeysTypedIntoPasswordFieldsNeverReachTheTrace) {
    // Typed key by key at the prompt and in Change Password, with and
    // without the message trace: no line shows a key code for a password
    // field, nor whether Shift was down for one.
    const std::string typing = "key S\nkey E\nkey shift+C\nkey R\nkey E\nkey T\nkey 7\n";
    struct Case {
        const char* what;
        std::string ini, script;
        std::vector<std::string> words;
    } cases[] = {
        {"prompt", Protected("Secret7"),
         std::string(kSaver) + "key SPACE\nwait-dialog 2001\n" + typing + "press IDOK\n", kRun},
        {"change password", Protected("Secret7"),
         "wait-dialog 2003\npress 109\nwait-dialog 2000\n" + typing + "key TAB\n" + typing + "key TAB\n" + typing +
             "press IDCANCEL\nwait-gone dialog 2000\npress IDCANCEL\n",
         kSettings},
    };
    for (const Case& c : cases) {
        for (bool messages : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (messages ? " with messages" : ""));
            run_.WriteIni(c.ini);
            std::vector<std::string> switches = kShort;
            if (messages) switches.push_back("--trace-messages");
            RunResult result = Run(c.script, c.words, switches);
            EXPECT_EQ(result.Count("GetKeyState("), 0) << result.trace;
            // The fields' handles, then every key message line for one.
            std::vector<std::string> fields;
            for (const std::string& line : result.Lines("GetDlgItem(")) {
                int id = 0;
                char handle[32] = {};
                if (std::sscanf(line.c_str(), "GetDlgItem(%*[^,], %d) = %31s", &id, handle) == 2 && id >= 104 &&
                    id <= 107)
                    fields.push_back(handle);
            }
            ASSERT_FALSE(fields.empty()) << result.trace;
            int keyLines = 0;
            for (const std::string& line : result.Lines(""))
                for (const std::string& field : fields)
                    for (const char* name : {"WM_KEYDOWN", "WM_KEYUP", "WM_CHAR"})
                        for (const std::string& form : {field + ", " + name + ", ", field + " " + name + "("}) {
                            size_t at = line.find(form);
                            if (at == std::string::npos) continue;
                            ++keyLines;
                            EXPECT_EQ(line.compare(at + form.size(), 8, "<hidden>"), 0) << line;
                        }
            EXPECT_GT(keyLines, 0) << result.trace;
        }
    }
}

TEST_F(FrameworkRun, NoOtherPasswordPassesForTheOneSet) {
    // Set through one program, typed key by key ...
    run_.WriteIni(Section("PWProtected=1\n") + "[ScreenSaver.Kelvo's Second Fixture]\nPWProtected=1\n");
    RunResult result =
        Run("wait-dialog 2003\npress 109\nwait-dialog 2000\nset-text 105 \"HUNTER2ZZ\"\n"
            "set-text 106 \"hunter2zz\"\npress IDOK\nwait-gone dialog 2000\npress IDCANCEL\n",
            kSettings);
    ASSERT_EQ(result.status, 1) << result.errors;
    EXPECT_TRUE(IsHashOf(IniValue(run_.Ini(), "ScreenSaver", "Password"), "HUNTER2ZZ")) << run_.Ini();
    // ... and asked for by another: the texts that once passed for it are
    // refused, their odd characters with a beep each; the password passes.
    struct Case {
        const char* typed;
        int beeps;
        bool closes;
    } cases[] = {
        {"hunter;zz", 1, false}, {"HUN]ER2ZZ", 1, false},
        {"HUNTER2Z", 0, false},  {"hunter 2zz", 1, true},  // the space is refused: what is left is right
        {"hunter2zz", 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        std::string script = std::string(kSaver) + "key SPACE\nwait-dialog 2001\nset-text 107 \"" + c.typed +
                             "\"\npress IDOK\n" +
                             (c.closes ? kClosed : "wait-dialog 2002\npress IDOK\nwait-gone dialog 2001\nwait 300\n");
        result = Run(script, kRun, kShort, "fixture2");
        EXPECT_EQ(result.status, c.closes ? 0 : kStillRunning) << result.errors;
        EXPECT_EQ(result.Count("MessageBeep("), c.beeps) << result.trace;
    }
}

TEST_F(FrameworkRun, TextsTheFieldsRefuseNeverPassNorAreSet) {
    // Without the hook that refuses characters as they are typed, the check
    // itself refuses a text that holds any: it never passes at the prompt,
    // and Change Password beeps and keeps the dialog open.
    const std::vector<std::string> noHook = {"--for=5000", "--fail=SetWindowsHook"};
    run_.WriteIni(Protected("HUNTER2ZZ"));
    RunResult result = Run(std::string(kSaver) +
                               "key SPACE\nwait-dialog 2001\nset-text 107 \"hunter;zz\"\npress IDOK\n"
                               "wait-dialog 2002\npress IDOK\nwait-gone dialog 2001\nwait 300\n",
                           kRun, noHook);
    EXPECT_EQ(result.status, kStillRunning) << result.errors;
    run_.WriteIni(Section("PWProtected=1\n"));
    result =
        Run("wait-dialog 2003\npress 109\nwait-dialog 2000\nset-text 105 \"two words\"\nset-text 106 \"two words\"\n"
            "press IDOK\nexpect-text 105 \"\"\nexpect-text 106 \"\"\npress IDCANCEL\nwait-gone dialog 2000\n"
            "press IDCANCEL\n",
            kSettings, noHook);
    EXPECT_EQ(result.status, 1) << result.errors;
    EXPECT_EQ(result.Count("MessageBeep("), 1) << result.trace;
    EXPECT_EQ(result.Count("WritePrivateProfileString(\"ScreenSaver\""), 0);
    EXPECT_EQ(IniValue(run_.Ini(), "ScreenSaver", "Password"), "<missing>");
}

TEST_F(FrameworkRun, ARunThatStartedProtectedStaysProtected) {
    // What the file says when the saver is about to close cannot open it:
    // the file replaced by one without the keys, or its reads failing, give
    // a prompt all the same, which wants the password the run started with.
    const std::string ini = (run_.Dir() / "ini" / "control.ini").string();
    struct Case {
        const char* what;
        std::string before;  // script lines before the key that closes
        std::vector<std::string> switches;
    } cases[] = {
        {"file replaced", "dump " + ini + "\n", {}},
        // The close attempt's read of "PWProtected" (after "mousemove",
        // "PWProtected" and "blackout" at the start) fails.
        {"protection read fails", "", {"--fail=GetPrivateProfileInt@4"}},
        // The prompt's read of the password (after the one at the start)
        // fails.
        {"password read fails", "", {"--fail=GetPrivateProfileString@2"}},
    };
    for (const Case& c : cases) {
        for (const char* typed : {"", "wrong", "secret7"}) {
            SCOPED_TRACE(std::string(c.what) + ", typed \"" + typed + "\"");
            run_.WriteIni(Protected("Secret7"));
            bool right = std::string(typed) == "secret7";
            std::string script = std::string(kSaver) + c.before + "key SPACE\nwait-dialog 2001\n";
            if (*typed) script += std::string("set-text 107 \"") + typed + "\"\n";
            script += "press IDOK\n";
            script += right ? kClosed : "wait-dialog 2002\npress IDOK\nwait-gone dialog 2001\nwait 300\n";
            std::vector<std::string> switches = kShort;
            switches.insert(switches.end(), c.switches.begin(), c.switches.end());
            RunResult result = Run(script, kRun, switches);
            EXPECT_EQ(result.status, right ? 0 : kStillRunning) << result.errors;
        }
    }
    // A run that started unprotected reads the file afresh as before: the
    // file turned protected asks for its password.
    run_.WriteIni(Section("PWProtected=0\nmousemove=0\n"));
    RunResult result = Run(std::string(kSaver) + "key SPACE\n" + kClosed, kRun, kShort);
    EXPECT_EQ(result.status, 0) << result.errors;
    EXPECT_EQ(result.Count("GetPrivateProfileString("), 0);
}
