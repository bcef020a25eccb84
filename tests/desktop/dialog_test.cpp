// dialog_test.cpp - the desktop's settings dialog driven by scripts through
// the headless host: the list of savers and the message about the files
// left out, the delay's checks, OK and Cancel, idle start at login turned
// on and off, and Test and Setup starting the chosen saver with "/s" and
// "/c" (the probe saver writes down how it was started; the fault switch
// shows the command line in the trace and the failure's message).
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "desktop_run.h"
#include "framework/renamed_saver.h"
#include "kernel/api.h"
#include "kernel/exec.h"

namespace desktop_test {
namespace {

using headless_test::ReadFile;
using headless_test::Result;
using headless_test::WriteFile;
using platform::kernel::QuoteCommandWord;

// What one run of the desktop leaves behind: the process's result, of which the tests read the
// exit status and the standard error, and the whole text of its trace file.
struct Outcome {
    Result result;
    std::string trace;
};

Outcome RunDesktop(const DesktopDir& dir, const std::string& script, const std::vector<std::string>& switches = {},
                   const std::string& program = headless_test::FamilyBinDir() + "/kelvo-desktop") {
    std::string scriptFile = dir.Dir() / "desktop.script", traceFile = dir.Dir() / "trace.txt";
    WriteFile(scriptFile, script);
    std::vector<std::string> args = {"--savers=" + dir.Savers(),  "--headless",
                                     "--ini-dir=" + dir.IniDir(), "--trace=" + traceFile,
                                     "--script=" + scriptFile,    "--for=60000"};
    args.insert(args.end(), switches.begin(), switches.end());
    Outcome run;
    // Idle start writes into the configuration folder: the test's own.
    run.result = headless_test::Launch(dir.Dir(), program, args, {{"XDG_CONFIG_HOME", dir.Dir() / "config"}});
    run.trace = ReadFile(traceFile);
    return run;
}

// The rest of the last "# live objects: " line, "none" when nothing was left over. A trace without
// such a line gives "(none written)", which fails a comparison with "none" instead of passing
// unnoticed.
std::string LiveObjects(const std::string& trace) {
    size_t at = trace.rfind("# live objects: ");
    // The marker is 16 characters long. With "# live objects: none" at position 0 the line ends at
    // 20, and 20 - 0 - 16 leaves the 4 characters of "none".
    return at == std::string::npos ? "(none written)" : trace.substr(at + 16, trace.find('\n', at) - at - 16);
}

// The starts of the probe in a mode, without the preview's recordings.
std::vector<std::vector<std::string>> StartsIn(const DesktopDir& dir, const std::string& mode) {
    std::vector<std::vector<std::string>> found;
    // A record holds the program's name, its switches and the mode as the last word. The size is
    // checked before words[1] is read, as a start without arguments has the name alone. A
    // recording is known by --headless as its first switch; Test and Setup put --ini-dir there.
    for (const auto& words : dir.ProbeStarts())
        if (!words.empty() && words.back() == mode && words.size() > 1 && words[1] != "--headless")
            found.push_back(words);
    return found;
}

TEST(DesktopDialog, ListsTheSaversByNameAndTellsWhatItLeftOut) {
    DesktopDir dir;
    WriteFile(dir.Savers() + "/notes.sh", "#!/bin/sh\necho notes\n");
    // The execute bit gets the script looked at and named in the message; readme below goes
    // without it and must not appear there.
    fs::permissions(dir.Savers() + "/notes.sh", fs::perms::owner_all);
    // The first 200 bytes still begin like an ELF file but lack the section headers further on, so
    // this file is refused for another reason than notes.sh.
    WriteFile(dir.Savers() + "/cut", ReadFile(headless_test::BinDir() + "/desktop_probe").substr(0, 200));
    fs::permissions(dir.Savers() + "/cut", fs::perms::owner_all);
    WriteFile(dir.Savers() + "/readme", "not executable: not looked at\n");
    // Two faults in one profile: "gone" is never created, and 500 lies outside 1 to 99.
    dir.WriteIni("[Desktop]\nsaver=" + dir.Dir() / "gone" + "\ndelay=500\n");
    // The doubled backslashes put \n as two characters into the script, so the expected message
    // stays on one script line. The link "tool" is missing from the text on purpose: it is a
    // program that can be read but no saver, and is left out without a word.
    std::string message = "These files in " + dir.Savers() +
                          " are not screen savers that can be read, and are not listed:\\n\\n"
                          "cut: truncated or malformed section headers\\nnotes.sh: not an ELF file\\n\\n"
                          "The chosen screen saver " +
                          dir.Dir() / "gone" + " cannot be used (cannot be read); (None) is chosen instead.";
    // Control 101 is the list of savers, 102 is Test, 103 is Setup and 104 is the delay. The
    // message box has to be closed before the dialog's controls are checked.
    Outcome run = RunDesktop(dir,
                             "wait-dialog \"Desktop\"\n"
                             "wait-messagebox\n"
                             "expect-messagebox \"" +
                                 message +
                                 "\"\n"
                                 "press IDOK\n"
                                 "wait-gone messagebox\n"
                                 "expect-text 101 \"(None)\"\n"
                                 "expect-enabled 102 no\n"
                                 "expect-enabled 103 no\n"
                                 // A hand-edited delay out of range shows as the default.
                                 "expect-text 104 \"2\"\n"
                                 "select 101 \"Kelvo's Probe\"\n"
                                 "expect-enabled 102 yes\n"
                                 "expect-enabled 103 yes\n"
                                 "dump " +
                                 dir.Dir() / "list.jsonl" +
                                 "\n"
                                 "press IDCANCEL\n"
                                 "wait-gone dialog \"Desktop\"\n");
    EXPECT_EQ(run.result.status, 0) << run.result.err;
    // (None) and the probe: the other program and the files left out are
    // not in the list.
    EXPECT_NE(ReadFile(dir.Dir() / "list.jsonl").find("\"count\":2,"), std::string::npos);
    EXPECT_EQ(LiveObjects(run.trace), "none");
    // Cancel wrote nothing.
    EXPECT_EQ(dir.Ini(), "[Desktop]\nsaver=" + dir.Dir() / "gone" + "\ndelay=500\n");
}

TEST(DesktopDialog, TheDelayIsAWholeNumberOfMinutesFrom1To99) {
    DesktopDir dir;
    std::string script = "wait-dialog \"Desktop\"\n";
    // EM_LIMITTEXT keeps the field to two characters, so 100 cannot be typed.
    for (const char* bad : {"0", "", "x", "-1", "1x"}) {
        // The first IDOK is the dialog's and the second the message box's; the waits between them
        // keep the two apart. The refused text must still be in the field afterwards.
        script += std::string("set-text 104 \"") + bad +
                  "\"\n"
                  "press IDOK\n"
                  "wait-messagebox\n"
                  "expect-messagebox \"The delay must be a whole number of minutes from 1 to 99.\"\n"
                  "press IDOK\n"
                  "wait-gone messagebox\n"
                  "expect-text 104 \"" +
                  bad + "\"\n";
    }
    script += "set-text 104 \"99\"\npress IDOK\nwait-gone dialog \"Desktop\"\n";
    Outcome run = RunDesktop(dir, script);
    EXPECT_EQ(run.result.status, 0) << run.result.err;
    // No saver was chosen, so (None) is written as an empty value; 99 is the highest delay taken.
    EXPECT_EQ(dir.Ini(), "[Desktop]\nsaver=\ndelay=99\n");
    EXPECT_EQ(LiveObjects(run.trace), "none");
}

TEST(DesktopDialog, OkWritesTheChoiceAndTheDelayAndCancelNothing) {
    DesktopDir dir;
    // Both runs make the same choice, so the button pressed is the one difference between them.
    const std::string choose = "wait-dialog \"Desktop\"\nselect 101 \"Kelvo's Probe\"\nset-text 104 \"7\"\n";
    Outcome cancelled = RunDesktop(dir, choose + "press IDCANCEL\nwait-gone dialog \"Desktop\"\n");
    EXPECT_EQ(cancelled.result.status, 0) << cancelled.result.err;
    // DesktopDir creates the folder but no control.ini, so a file here could come from the
    // cancelled run alone.
    EXPECT_FALSE(fs::exists(dir.IniDir() + "/control.ini"));
    Outcome confirmed = RunDesktop(dir, choose + "press IDOK\nwait-gone dialog \"Desktop\"\n");
    EXPECT_EQ(confirmed.result.status, 0) << confirmed.result.err;
    // The profile keeps the saver's path, not the name shown in the list.
    EXPECT_EQ(dir.Ini(), "[Desktop]\nsaver=" + dir.Probe() + "\ndelay=7\n");
    // The next time the dialog shows what was chosen.
    Outcome again =
        RunDesktop(dir, "wait-dialog \"Desktop\"\nexpect-text 101 \"Kelvo's Probe\"\nexpect-text 104 \"7\"\nend\n");
    EXPECT_EQ(again.result.status, 0) << again.result.err;
}

TEST(DesktopDialog, IdleStartAtLoginIsTurnedOnAndOffByOk) {
    DesktopDir dir;
    // A program in a folder whose name needs the entry's quoting: blanks,
    // quotes, a dollar, a backslash and a percent sign.
    const fs::path folder = dir.Dir() / "my \"desk\" $HOME \\ 100%";
    fs::create_directories(folder);
    const std::string program = folder / "kelvo-desktop";
    fs::copy_file(headless_test::FamilyBinDir() + "/kelvo-desktop", program);
    for (const char* library : {"libplatform.so", "libkelvofx.so"})
        fs::create_symlink(fs::path(headless_test::FamilyBinDir()) / library, folder / library);
    const std::string entry = dir.Dir() / "config/autostart/kelvo-desktop-daemon.desktop";
    const std::string open = "wait-dialog \"Desktop\"\nexpect-checked 106 ";
    const std::string ok = "press IDOK\nwait-gone dialog \"Desktop\"\n";
    // Cancel changes nothing; OK with the box ticked writes the entry.
    Outcome run =
        RunDesktop(dir, open + "off\ncheck 106 on\npress IDCANCEL\nwait-gone dialog \"Desktop\"\n", {}, program);
    EXPECT_EQ(run.result.status, 0) << run.result.err;
    EXPECT_FALSE(fs::exists(dir.Dir() / "config"));
    run = RunDesktop(dir, open + "off\ncheck 106 on\n" + ok, {}, program);
    EXPECT_EQ(run.result.status, 0) << run.result.err;
    // Beside a program of the build there is no unit: the entry alone,
    // which every session runs.
    EXPECT_EQ(ReadFile(entry),
              "[Desktop Entry]\nType=Application\nName=Screen saver idle watch\n"
              "Comment=Starts the screen saver chosen in kelvo-desktop when the display is idle\n"
              "Exec=\"" +
                  dir.Dir().Path() +
                  "/my \\\\\"desk\\\\\" \\\\$HOME \\\\\\\\ 100%%/kelvo-desktop\" --daemon\n"
                  "TryExec=" +
                  dir.Dir().Path() +
                  "/my \"desk\" $HOME \\\\ 100%/kelvo-desktop\n"
                  "Icon=kelvo-desktop\nTerminal=false\nNoDisplay=true\n");
    EXPECT_FALSE(fs::exists(dir.Dir() / "config/systemd"));
    // Shown as on the next time; unticked, OK takes it away.
    run = RunDesktop(dir, open + "on\ncheck 106 off\n" + ok, {}, program);
    EXPECT_EQ(run.result.status, 0) << run.result.err;
    EXPECT_FALSE(fs::exists(entry));
    // An entry the user hid by hand counts as off.
    WriteFile(entry, "[Desktop Entry]\nHidden=true\n");
    run = RunDesktop(dir, open + "off\nend\n", {}, program);
    EXPECT_EQ(run.result.status, 0) << run.result.err;
}

TEST(DesktopDialog, WhenIdleStartCannotBeTurnedOnTheDialogStaysOpen) {
    DesktopDir dir;
    // The autostart folder cannot be made: a file is in its place.
    fs::create_directories(dir.Dir() / "config");
    WriteFile(dir.Dir() / "config/autostart", "");
    const std::string folder = dir.Dir() / "config/autostart";
    Outcome run = RunDesktop(dir,
                             "wait-dialog \"Desktop\"\nset-text 104 \"5\"\ncheck 106 on\npress IDOK\nwait-messagebox\n"
                             "expect-messagebox \"Idle start could not be turned on: cannot make the folder " +
                                 folder +
                                 ": Not a directory.\"\n"
                                 "press IDOK\nwait-gone messagebox\nexpect-checked 106 on\n"
                                 "press IDCANCEL\nwait-gone dialog \"Desktop\"\n");
    EXPECT_EQ(run.result.status, 0) << run.result.err;
    // Nothing else was written either.
    EXPECT_FALSE(fs::exists(dir.IniDir() + "/control.ini"));
    EXPECT_EQ(LiveObjects(run.trace), "none");
}

TEST(DesktopDialog, WhenTheSaverCannotStartTheMessageSaysSo) {
    DesktopDir dir;
    // Used after each of the two buttons, as both must report the failure and leave the dialog
    // usable.
    std::string failure =
        "wait-messagebox\n"
        "expect-messagebox \"Kelvo's Probe cannot be started: there is not enough memory.\"\n"
        "press IDOK\n"
        "wait-gone messagebox\n";
    Outcome run = RunDesktop(dir,
                             "wait-dialog \"Desktop\"\nselect 101 \"Kelvo's Probe\"\npress 102\n" + failure +
                                 "press 103\n" + failure + "press IDCANCEL\nwait-gone dialog \"Desktop\"\n",
                             {"--fail=WinExec"});
    EXPECT_EQ(run.result.status, 0) << run.result.err;
    // The command lines: the file quoted, the profile directory, the mode.
    std::string line = QuoteCommandWord(dir.Probe()) + " --ini-dir=" + dir.IniDir();
    // trace::Text writes the expected command line the way the trace does. A WinExec result of 0
    // means out of memory, hence the message's wording.
    EXPECT_NE(run.trace.find("WinExec(" + platform::trace::Text((line + " /s").c_str()) + ", 1) = 0\n"),
              std::string::npos)
        << run.trace;
    EXPECT_NE(run.trace.find("WinExec(" + platform::trace::Text((line + " /c").c_str()) + ", 1) = 0\n"),
              std::string::npos);
    // The failed call must not have started the probe; StartsIn leaves the preview's own starts
    // out of this.
    EXPECT_TRUE(StartsIn(dir, "/s").empty());
    EXPECT_EQ(LiveObjects(run.trace), "none");
}

TEST(DesktopDialog, TestAndSetupStartTheChosenSaverWithoutAShell) {
    DesktopDir dir;
    Outcome run = RunDesktop(dir,
                             "wait-dialog \"Desktop\"\n"
                             "select 101 \"Kelvo's Probe\"\n"
                             "press 102\n"
                             "press 103\n"
                             "dump " +
                                 dir.Dir() / "setup.jsonl" + "\nend\n");
    EXPECT_EQ(run.result.status, 0) << run.result.err;
    // The probe writes its record as it starts: give the two a moment.
    for (int i = 0; i < 200 && (StartsIn(dir, "/s").empty() || StartsIn(dir, "/c").empty()); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // The probe's name with its blanks and quotes must arrive as one word, which shows that the
    // quoting was undone correctly.
    const std::vector<std::string> test = {dir.Probe(), "--ini-dir=" + dir.IniDir(), "/s"};
    const std::vector<std::string> setup = {dir.Probe(), "--ini-dir=" + dir.IniDir(), "/c"};
    // Comparing the whole list also catches a second start by the same button.
    EXPECT_EQ(StartsIn(dir, "/s"), std::vector<std::vector<std::string>>{test});
    EXPECT_EQ(StartsIn(dir, "/c"), std::vector<std::vector<std::string>>{setup});
    // A shell would have run the `touch pwned` in the file's name; its file is looked for in the
    // test's current directory and in the private one.
    EXPECT_FALSE(fs::exists("pwned"));
    EXPECT_FALSE(fs::exists(dir.Dir() / "pwned"));
    // While Setup runs, the dialog is disabled: it waits for the saver.
    std::string dump = ReadFile(dir.Dir() / "setup.jsonl");
    // The dump has one window a line, and the dialog's comes first.
    std::string dialog = dump.substr(0, dump.find('\n'));
    EXPECT_NE(dialog.find("\"dialog\":1"), std::string::npos) << dialog;
    EXPECT_NE(dialog.find("\"enabled\":false"), std::string::npos) << dialog;
    EXPECT_NE(run.trace.find("EnableWindow(hwnd1, 0)"), std::string::npos);
    EXPECT_EQ(LiveObjects(run.trace), "none");
}

TEST(DesktopDialog, ControlCharactersOfADescriptionAreEscapedInTheList) {
    DesktopDir dir;
    // The probe under a name that holds a TAB, a line break and a backslash.
    std::string saver = kelvo::test::RenamedSaver(ReadFile(headless_test::BinDir() + "/desktop_probe"), "PROBE",
                                                  "Kelvo's Probe", "Trap\tcut\nx\\y!");
    ASSERT_FALSE(saver.empty());
    WriteFile(dir.Savers() + "/forged", saver);
    fs::permissions(dir.Savers() + "/forged", fs::perms::owner_all);
    // The script's own escapes: each backslash of the list's text doubled.
    Outcome run = RunDesktop(dir,
                             "wait-dialog \"Desktop\"\n"
                             "select 101 \"Trap\\\\tcut\\\\nx\\\\\\\\y!\"\n"
                             "expect-text 101 \"Trap\\\\tcut\\\\nx\\\\\\\\y!\"\n"
                             "press IDCANCEL\n"
                             "wait-gone dialog \"Desktop\"\n");
    EXPECT_EQ(run.result.status, 0) << run.result.err;
    EXPECT_EQ(LiveObjects(run.trace), "none");
}

}  // namespace
}  // namespace desktop_test
