// runner_test.cpp - whole runs of small test programs through the real
// runner and the headless host: switches, the instance lock, scripts, the
// time limit, faults, the trace, snapshots and the desktop picture.
#include <gif_lib.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <zlib.h>

#include <algorithm>
#include <cstdlib>

#include "gdi/surface.h"
#include "host/common/png.h"
#include "runner/instance_lock.h"
#include "subprocess.h"

namespace headless_test {
namespace {

using platform::gdi::Surface;

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(Runner, TheCommandTextReachesTheEntryIntact) {
    TempDir dir;
    Result r = Launch(dir, "hl_probe", {"--headless", "--ini-dir=" + dir.Path(), "/s", "1"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "cmd=[/s 1] prev=0 show=1\n");
    // The profile went to --ini-dir.
    EXPECT_TRUE(Contains(ReadFile(dir / "probe.ini"), "cmd=/s 1")) << ReadFile(dir / "probe.ini");
    // After a lone "--" even switch-like words are the program's.
    r = Launch(dir, "hl_probe", {"--headless", "--", "--for=5", "x"});
    EXPECT_EQ(r.out, "cmd=[--for=5 x] prev=0 show=1\n");
}

TEST(Runner, TheProgramsExitCodeIsTheStatus) {
    TempDir dir;
    EXPECT_EQ(Launch(dir, "hl_probe", {"--headless", "exit", "42"}).status, 42);
}

TEST(Runner, BadSwitchesAreRefusedWithStatusTwo) {
    TempDir dir;
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    const Case cases[] = {
        {{"--headless", "--bogus", "/s"}, "unknown switch --bogus"},
        {{"--headless", "--depth=7"}, "--depth=7"},
        {{"--headless", "--fail=Set Timer"}, "--fail=Set Timer"},
        {{"--headless", "--ini-dir=/nonexistent/kelvo"}, "no such directory"},
        {{"--headless", "--desktop=/nonexistent/d.png"}, "--desktop"},
        {{"--headless", "--desktop=" + dir.Path()}, "--desktop: " + dir.Path() + ": not a PNG picture"},
        {{"--headless", "--snapshot=/nonexistent/x.png", "/s"}, "--snapshot=/nonexistent/x.png: no such directory"},
        {{"--headless", "--snapshot=" + dir.Path()}, "a directory, not a file"},
        {{"--headless", "--script=" + dir.Path()}, dir.Path() + ": cannot read the script (a directory)"},
        {{"--headless", "--script=/nonexistent/s"}, "/nonexistent/s: cannot read the script"},
        {{"--headless", "--trace=/nonexistent/t"}, "--trace=/nonexistent/t: cannot write"},
        {{"--headless", "--record=/nonexistent/r.gif"}, "cannot write /nonexistent/r.gif"},
        {{"--headless", "--display=1"}, "--display=1: the headless host has one display (0)"},
    };
    for (const Case& c : cases) {
        Result r = Launch(dir, "hl_probe", c.args);
        EXPECT_EQ(r.status, 2) << c.args[1];
        EXPECT_TRUE(Contains(r.err, c.message)) << r.err;
        EXPECT_EQ(r.out, "") << "the program must not have run";
    }
}

TEST(Runner, AFileThatCouldNotBeWrittenIsStatusTwoWhateverEndedTheRun) {
    TempDir dir;
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    // /dev/full takes the open and refuses the bytes: only the end tells.
    const Case cases[] = {
        {{"--headless", "--trace=/dev/full", "wait"}, "--trace=/dev/full: the trace could not be written completely"},
        {{"--headless", "--for=500", "--trace=/dev/full", "wait"}, "the trace could not be written completely"},
        {{"--headless", "--for=500", "--snapshot=/dev/full", "wait"}, "--snapshot: /dev/full"},
        {{"--headless", "--for=500", "--audio-out=/dev/full", "wait"}, "--audio-out"},
    };
    for (const Case& c : cases) {
        Result r = Launch(dir, "hl_probe", c.args);
        EXPECT_EQ(r.status, 2) << c.args[1] << " " << c.args[2] << r.err;
        EXPECT_TRUE(Contains(r.err, c.message)) << r.err;
        EXPECT_TRUE(Contains(r.out, "time=")) << "the program ran to its end";
    }
}

TEST(Runner, AHostSwitchAfterTheProgramsWordsIsWarnedAbout) {
    TempDir dir;
    Result r = Launch(dir, "hl_probe", {"--headless", "/s", "--for=5"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "cmd=[/s --for=5] prev=0 show=1\n");
    EXPECT_TRUE(Contains(r.err,
                         "hl_probe: warning: --for=5: a host switch after the program's words is passed to "
                         "the program"))
        << r.err;
    EXPECT_TRUE(Contains(r.err, "host switches go first: --headless --for=5 /s")) << r.err;
}

TEST(Runner, HelpSaysWhatTheProgramIsAndListsTheSwitches) {
    TempDir dir;
    Result r = Launch(dir, "hl_probe", {"--help"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out.rfind("hl_probe - a program on the platform\n", 0), 0u) << r.out;
    EXPECT_TRUE(Contains(r.out, "--headless"));
    EXPECT_TRUE(Contains(r.out, "--fail=NAME[@N],..."));
    EXPECT_FALSE(Contains(r.out, "cmd=["));
}

TEST(Runner, WithoutADisplayItSaysHowToRunHeadless) {
    TempDir dir;
    Result r = Launch(dir, "hl_probe", {"/s"}, {{"SDL_VIDEODRIVER", "x11"}});
    EXPECT_EQ(r.status, 4);
    EXPECT_TRUE(Contains(r.err, "--headless --record=")) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
}

TEST(Runner, ASecondInstanceSeesTheFirstUntilItDies) {
    TempDir dir;
    // The first instance holds on until we close its stdin or kill it.
    int in[2], out[2];
    ASSERT_EQ(pipe(in), 0);
    ASSERT_EQ(pipe(out), 0);
    int err = open((dir / "holder.err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t holder = Start("hl_probe", {"--headless", "hold"}, dir.Path(), in[0], out[1], err);
    close(in[0]);
    close(out[1]);
    close(err);
    ASSERT_GT(holder, 0);
    // Its first line says it is in its entry, with the lock taken.
    std::string line;
    char c;
    while (read(out[0], &c, 1) == 1 && c != '\n') line += c;
    EXPECT_EQ(line, "cmd=[hold] prev=0 show=1");

    // A second start of the same program, in another mode, sees it.
    EXPECT_EQ(Launch(dir, "hl_probe", {"--headless", "/c"}).out, "cmd=[/c] prev=1 show=1\n");
    // Another program does not.
    EXPECT_EQ(Launch(dir, "hl_probe2", {"--headless", "/c"}).out, "cmd=[/c] prev=0 show=1\n");

    // An instance on a display does not count for a headless run.
    platform::runner::InstanceLock onDisplay;
    std::string error;
    ASSERT_EQ(mkdir((dir / "kelvo").c_str(), 0700) == 0 || errno == EEXIST, true);
    EXPECT_FALSE(onDisplay.Acquire("hl_probe2", "x11-:0", dir / "kelvo", &error)) << error;
    EXPECT_EQ(Launch(dir, "hl_probe2", {"--headless", "/c"}).out, "cmd=[/c] prev=0 show=1\n");

    // A killed instance leaves nothing behind.
    kill(holder, SIGKILL);
    EXPECT_EQ(WaitFor(holder), 128 + SIGKILL);
    close(in[1]);
    close(out[0]);
    EXPECT_EQ(Launch(dir, "hl_probe", {"--headless", "/s"}).out, "cmd=[/s] prev=0 show=1\n");
}

TEST(Runner, AScriptDrivesARunAndTakesSnapshots) {
    TempDir dir;
    WriteFile(dir / "run.script",
              "# let it tick for a second, look, then press a key\n"
              "wait-window TickerClass 100\n"
              "at 1000\n"
              "snapshot " +
                  dir / "tick.png" +
                  "\n"
                  "key escape\n");
    Result r = Launch(dir, "hl_ticker", {"--headless", "--script=" + dir / "run.script", "--screen=64x48", "/s"});
    EXPECT_EQ(r.status, 0) << r.err;
    // 50 ms ticks for a second of virtual time: about 20 of them.
    int ticks = -1;
    ASSERT_EQ(std::sscanf(r.out.c_str(), "ticks=%d", &ticks), 1) << r.out;
    EXPECT_GE(ticks, 19);
    EXPECT_LE(ticks, 21);
    Surface shot;
    std::string error;
    ASSERT_TRUE(platform::ReadPng(dir / "tick.png", &shot, &error)) << error;
    ASSERT_EQ(shot.width, 64);
    ASSERT_EQ(shot.height, 48);
    // The first block is red at (0,0)-(7,7); the gap beside it is the
    // window's black background.
    EXPECT_EQ(shot.Row(0)[0], 0xFF0000u);
    EXPECT_EQ(shot.Row(7)[7], 0xFF0000u);
    EXPECT_EQ(shot.Row(0)[8], 0x000000u);
    EXPECT_EQ(shot.Row(47)[63], 0x000000u);
}

TEST(Runner, ScriptEndEndsTheRunOnTheVirtualClock) {
    TempDir dir;
    // `at` counts from the start, `wait` from the step before.
    WriteFile(dir / "end.script", "at 500\nwait 250\nend\n");
    Result r = Launch(dir, "hl_probe", {"--headless", "--script=" + dir / "end.script", "wait"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_TRUE(Contains(r.out, "time=10750\n")) << r.out;
    r = Launch(dir, "hl_probe", {"--headless", "--clock=4294967000", "--script=" + dir / "end.script", "wait"});
    EXPECT_TRUE(Contains(r.out, "time=454\n")) << r.out;  // the clock wraps at 2^32
}

TEST(Runner, ScriptErrorsNameTheFileAndLineAndEndWithStatusFive) {
    TempDir dir;
    const std::string script = dir / "bad.script";
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"at 10\nwait-window NoSuchClass 100\n", ":2: no window of class NoSuchClass appeared within 100 ms"},
        {"jump 3\n", ":1: unknown command \"jump\""},
        {"press 77\n", ":1: no window shows a control with id 77"},
    };
    for (const Case& c : cases) {
        WriteFile(script, c.text);
        Result r = Launch(dir, "hl_probe", {"--headless", "--script=" + script, "wait"});
        EXPECT_EQ(r.status, 5) << r.err;
        EXPECT_TRUE(Contains(r.err, script + c.message)) << r.err;
    }
}

TEST(Runner, ADialogOpenWhenTheRunIsEndedIsInTheSnapshot) {
    TempDir dir;
    // The script's own picture of the open dialog, then the run ends by
    // the time limit or by the script's end; the --snapshot must show the
    // same screen, not the one after the dialog went.
    for (const char* ending : {"", "end\n"}) {
        WriteFile(dir / "look.script", "wait-dialog \"Probe dialog\" 1000\nset-text 101 \"seen\"\nsnapshot " +
                                           dir / "open.png" + "\n" + ending);
        Result r =
            Launch(dir, "hl_dialog",
                   {"--headless", "--for=3000", "--script=" + dir / "look.script", "--snapshot=" + dir / "end.png"});
        EXPECT_EQ(r.status, *ending ? 0 : 3) << r.err;
        Surface open, end;
        std::string error;
        ASSERT_TRUE(platform::ReadPng(dir / "open.png", &open, &error)) << error;
        ASSERT_TRUE(platform::ReadPng(dir / "end.png", &end, &error)) << error;
        EXPECT_TRUE(open.pixels == end.pixels) << "the dialog is gone from the --snapshot";
    }
}

TEST(Runner, SighupEndsARunCleanlyAsSigtermDoes) {
    TempDir dir;
    std::string trace = dir / "t.txt";
    for (int signal : {SIGHUP, SIGTERM, SIGINT}) {
        unlink(trace.c_str());
        int out = open((dir / "out").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        int err = open((dir / "err").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        // A run of 49 days of virtual clock: long enough in real time that
        // the signal lands in the middle of it.
        pid_t pid = Start("hl_ticker", {"--headless", "--screen=32x32", "--for=4294967295", "--trace=" + trace},
                          dir.Path(), -1, out, err);
        close(out);
        close(err);
        ASSERT_GT(pid, 0);
        while (ReadFile(trace).find("SetTimer(") == std::string::npos) usleep(1000);
        kill(pid, signal);
        EXPECT_EQ(WaitFor(pid), 0) << signal << ReadFile(dir / "err");
        // The window was destroyed (the program's clean-up ran) and the
        // trace is whole.
        EXPECT_TRUE(Contains(ReadFile(dir / "out"), "ticks=")) << signal;
        std::string text = ReadFile(trace);
        EXPECT_EQ(text.substr(text.rfind('\n', text.size() - 2) + 1), "# live objects: none\n") << signal;
    }
}

TEST(Runner, TheTimeLimitEndsARunWithStatusThree) {
    TempDir dir;
    Result r = Launch(dir, "hl_probe", {"--headless", "--for=2000", "wait"});
    EXPECT_EQ(r.status, 3);
    EXPECT_TRUE(Contains(r.err, "2000 ms")) << r.err;
    // Without --for a default limit applies: a program that only waits
    // still ends.
    r = Launch(dir, "hl_ticker", {"--headless", "--screen=32x32"});
    EXPECT_EQ(r.status, 3);
    EXPECT_TRUE(Contains(r.err, "60000 ms")) << r.err;
    EXPECT_TRUE(Contains(r.out, "ticks=")) << r.out;
}

TEST(Runner, ForIsTheLengthOfAPictureTakenWithoutAScript) {
    TempDir dir;
    WriteFile(dir / "idle.script", "wait 100\n");
    // A clip or snapshot of --for ms ends quietly with 0; with a script, or
    // with no picture, the run was to end by itself and did not: 3.
    struct Case {
        std::vector<std::string> switches;
        int status;
    };
    const Case cases[] = {
        {{"--record=" + dir / "clip.gif"}, 0},
        {{"--snapshot=" + dir / "shot.png"}, 0},
        {{"--record=" + dir / "clip.gif", "--snapshot=" + dir / "shot.png"}, 0},
        {{"--snapshot=" + dir / "shot.png", "--script=" + dir / "idle.script"}, 3},
        {{}, 3},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"--headless", "--screen=32x32", "--for=500"};
        args.insert(args.end(), c.switches.begin(), c.switches.end());
        Result r = Launch(dir, "hl_ticker", args);
        EXPECT_EQ(r.status, c.status) << c.switches.size() << ": " << r.err;
        EXPECT_EQ(Contains(r.err, "500 ms"), c.status == 3) << r.err;
    }
    // The default limit of the virtual clock is no length, even for a clip.
    Result r = Launch(dir, "hl_ticker", {"--headless", "--screen=32x32", "--clock=0", "--record=" + dir / "long.gif"});
    EXPECT_EQ(r.status, 3) << r.err;
}

TEST(Runner, AProgramThatOnlyPollsStillReachesTheTimeLimit) {
    TempDir dir;
    Result r = Launch(dir, "hl_probe", {"--headless", "--for=300", "spin"});
    EXPECT_EQ(r.status, 3) << r.err;
    EXPECT_TRUE(Contains(r.out, "time=10300\n")) << r.out;
}

TEST(Runner, AFailedSetTimerIsThePrograms) {
    TempDir dir;
    Result r = Launch(dir, "hl_ticker", {"--headless", "--fail=SetTimer", "--screen=32x32"});
    EXPECT_EQ(r.status, 9) << r.err;
    EXPECT_TRUE(Contains(r.out, "SetTimer failed"));
}

TEST(Runner, TheTraceRecordsCallsMessagesAndWhatIsLeft) {
    TempDir dir;
    WriteFile(dir / "key.script", "at 120\nkey escape\n");
    Result r = Launch(dir, "hl_ticker",
                      {"--headless", "--screen=32x32", "--script=" + dir / "key.script", "--trace=" + dir / "trace.txt",
                       "--trace-messages"});
    EXPECT_EQ(r.status, 0) << r.err;
    std::string trace = ReadFile(dir / "trace.txt");
    EXPECT_TRUE(Contains(trace, "SetTimer(")) << trace.substr(0, 2000);
    EXPECT_TRUE(Contains(trace, "KillTimer(")) << trace.substr(0, 2000);
    EXPECT_TRUE(Contains(trace, "WM_TIMER")) << trace.substr(0, 2000);
    EXPECT_TRUE(Contains(trace, "WM_KEYDOWN")) << trace.substr(0, 2000);
    // The last line reports what the program left: nothing.
    ASSERT_FALSE(trace.empty());
    std::string last = trace.substr(trace.rfind('\n', trace.size() - 2) + 1);
    EXPECT_EQ(last, "# live objects: none\n");
}

TEST(Runner, TheBuiltInDesktopShowsBeforeTheProgramDraws) {
    TempDir dir;
    Result r = Launch(dir, "hl_probe", {"--headless", "--snapshot=" + dir / "desk.png"});
    EXPECT_EQ(r.status, 0) << r.err;
    Surface shot;
    std::string error;
    ASSERT_TRUE(platform::ReadPng(dir / "desk.png", &shot, &error)) << error;
    EXPECT_EQ(shot.width, 640);
    EXPECT_EQ(shot.height, 480);
    // The top-left corner is bare desktop; the middle is covered by windows.
    EXPECT_EQ(shot.Row(0)[0], 0x808000u);
    EXPECT_NE(shot.Row(240)[320], 0x808000u);
}

TEST(Runner, ADesktopPictureIsCentredOnTheDesktopColour) {
    TempDir dir;
    Surface picture;
    picture.Resize(4, 2, 24);
    for (auto& p : picture.pixels) p = 0xFF0000;
    picture.Row(0)[0] = 0x0000FF;
    std::string error;
    ASSERT_TRUE(platform::WritePng(dir / "pic.png", picture, &error)) << error;
    Result r = Launch(dir, "hl_probe",
                      {"--headless", "--screen=8x4", "--desktop=" + dir / "pic.png", "--snapshot=" + dir / "s.png"});
    EXPECT_EQ(r.status, 0) << r.err;
    Surface shot;
    ASSERT_TRUE(platform::ReadPng(dir / "s.png", &shot, &error)) << error;
    ASSERT_EQ(shot.width, 8);
    // Columns 2..5 of rows 1..2 hold the picture, its blue corner at (2,1);
    // everything around is the desktop colour.
    EXPECT_EQ(shot.Row(1)[2], 0x0000FFu);
    EXPECT_EQ(shot.Row(1)[3], 0xFF0000u);
    EXPECT_EQ(shot.Row(2)[5], 0xFF0000u);
    EXPECT_EQ(shot.Row(0)[2], 0x808000u);
    EXPECT_EQ(shot.Row(1)[1], 0x808000u);
    EXPECT_EQ(shot.Row(2)[6], 0x808000u);
    EXPECT_EQ(shot.Row(3)[7], 0x808000u);
}

TEST(Runner, AHugePictureCostsOnlyTheScreensSize) {
    TempDir dir;
    // A picture that claims 16384x16384 in its header and holds nothing:
    // a 1x1 picture's header made to say so. Decoded whole it would cost
    // more than a gigabyte before its data ran out.
    Surface one;
    one.Resize(1, 1, 24);
    std::string error;
    ASSERT_TRUE(platform::WritePng(dir / "one.png", one, &error)) << error;
    std::string bytes = ReadFile(dir / "one.png");
    bytes.replace(16, 8, std::string("\x00\x00\x40\x00\x00\x00\x40\x00", 8));
    uLong crc = crc32(0, reinterpret_cast<const Bytef*>(bytes.data() + 12), 17);
    for (int i = 0; i < 4; ++i) bytes[29 + i] = static_cast<char>(crc >> (24 - 8 * i));
    WriteFile(dir / "claim.png", bytes);
    int out = open((dir / "out").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    int err = open((dir / "err").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    pid_t pid =
        Start("hl_probe", {"--headless", "--screen=64x48", "--desktop=" + dir / "claim.png"}, dir.Path(), -1, out, err);
    close(out);
    close(err);
    int status = 0;
    struct rusage usage {};
    ASSERT_EQ(wait4(pid, &status, 0, &usage), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << ReadFile(dir / "err");
    EXPECT_TRUE(Contains(ReadFile(dir / "err"), "--desktop: " + dir / "claim.png")) << ReadFile(dir / "err");
    // The peak resident size, in kilobytes: far below the claimed picture
    // (the sanitizers' own bookkeeping included).
    EXPECT_LT(usage.ru_maxrss, 300 * 1024);
}

TEST(Runner, AScriptFillsInADialogAndAnswersItsMessageBox) {
    TempDir dir;
    const std::string dump = dir / "dialog.jsonl";
    WriteFile(dir / "dialog.script",
              "wait-dialog \"Probe dialog\" 1000\n"
              "set-text 101 \"hello\"\n"
              "set-text 105 \"secret\"\n"
              "check 102 on\n"
              "select 103 \"beta\"\n"
              "select 104 \"Two\"\n"
              "expect-text 101 \"hello\"\n"
              "expect-text 103 \"Beta\"\n"
              "expect-checked 102 on\n"
              "expect-enabled IDOK yes\n"
              "dump " +
                  dump +
                  "\n"
                  "press IDOK\n"
                  "wait-messagebox 1000\n"
                  "expect-messagebox \"Saved\"\n"
                  "press IDCANCEL\n"
                  "wait-gone messagebox 1000\n");
    Result r = Launch(dir, "hl_dialog", {"--headless", "--script=" + dir / "dialog.script"});
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_TRUE(Contains(r.out, "edit=[hello] password=[secret] check=1 list=[Beta] combo=[Two] mb=2")) << r.out;
    // Every typed character raised EN_CHANGE.
    int changes = 0;
    size_t at = r.out.find("changes=");
    ASSERT_NE(at, std::string::npos);
    changes = std::atoi(r.out.c_str() + at + 8);
    EXPECT_GE(changes, 5);
    EXPECT_TRUE(Contains(r.out, "result=1"));
    // The dump lists the controls with their state, the password masked.
    std::string lines = ReadFile(dump);
    EXPECT_TRUE(Contains(lines, "\"text\":\"Probe dialog\"")) << lines;
    EXPECT_TRUE(Contains(lines, "\"id\":102,")) << lines;
    EXPECT_TRUE(Contains(lines, "\"check\":1")) << lines;
    EXPECT_TRUE(Contains(lines, "\"selectedText\":\"Two\"")) << lines;
    EXPECT_TRUE(Contains(lines, "\"text\":\"******\",")) << lines;
    EXPECT_TRUE(Contains(lines, "\"password\":true")) << lines;
    EXPECT_FALSE(Contains(lines, "secret")) << lines;
}

TEST(Runner, ADialogIsFoundByItsTemplateNumberAndKeysReachIt) {
    TempDir dir;
    WriteFile(dir / "esc.script",
              "wait-dialog 2003 1000\n"
              "key tab\n"
              "type \"abc\"\n"
              "expect-text 105 \"abc\"\n"
              "key escape\n"
              "wait-gone dialog 2003 1000\n");
    Result r = Launch(dir, "hl_dialog", {"--headless", "--script=" + dir / "esc.script", "resource"});
    // Tab moved from the first field to the password field; Escape is
    // Cancel.
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_TRUE(Contains(r.out, "result=2")) << r.out;
}

TEST(Runner, ControlsAUserCannotUseAreScriptErrors) {
    TempDir dir;
    // Behind the message box the dialog is disabled: its OK cannot be
    // clicked, and the message box has no control 101.
    WriteFile(dir / "x.script",
              "wait-dialog 2003 1000\n"
              "press IDOK\n"
              "wait-messagebox 1000\n"
              "set-text 101 \"late\"\n");
    Result r = Launch(dir, "hl_dialog", {"--headless", "--script=" + dir / "x.script", "resource"});
    EXPECT_EQ(r.status, 5);
    EXPECT_TRUE(Contains(r.err, "x.script:4: control 101 is disabled")) << r.err;
    // Each action takes only the kind of control it is made for.
    const std::pair<const char*, const char*> cases[] = {
        {"set-text 102 \"x\"", ":2: control 102 is no edit field"},
        {"check 101 on", ":2: control 101 is no check box or radio button"},
        {"select 101 \"One\"", ":2: control 101 is no list or combo box"},
        {"select 104 \"Four\"", ":2: control 104 has no item \"Four\""},
    };
    for (const auto& [line, message] : cases) {
        WriteFile(dir / "y.script", "wait-dialog 2003 1000\n" + std::string(line) + "\n");
        r = Launch(dir, "hl_dialog", {"--headless", "--script=" + dir / "y.script", "resource"});
        EXPECT_EQ(r.status, 5) << line;
        EXPECT_TRUE(Contains(r.err, "y.script" + std::string(message))) << r.err;
    }
}

TEST(Runner, AFailedExpectationShowsWhatWasThere) {
    TempDir dir;
    WriteFile(dir / "x.script",
              "wait-dialog \"Probe dialog\" 1000\n"
              "set-text 105 \"hunter2\"\n"
              "expect-text 105 \"other\"\n");
    Result r = Launch(dir, "hl_dialog", {"--headless", "--script=" + dir / "x.script"});
    EXPECT_EQ(r.status, 5);
    EXPECT_TRUE(Contains(r.err, "x.script:3: control 105 shows \"*******\" (a password field)")) << r.err;
    EXPECT_FALSE(Contains(r.err, "hunter2")) << r.err;
}

TEST(Runner, ARecordingHoldsAFramePerChange) {
    TempDir dir;
    Result r =
        Launch(dir, "hl_ticker", {"--headless", "--screen=600x16", "--for=1000", "--record=" + dir / "clip.gif"});
    EXPECT_EQ(r.status, 0) << r.err;
    int error = 0;
    GifFileType* gif = DGifOpenFileName((dir / "clip.gif").c_str(), &error);
    ASSERT_NE(gif, nullptr) << error;
    ASSERT_EQ(DGifSlurp(gif), GIF_OK);
    EXPECT_EQ(gif->SWidth, 600);
    EXPECT_EQ(gif->SHeight, 16);
    // The desktop, the window's first paint and one block per tick: the
    // 20 blocks of a second all fit in the first row of this screen.
    EXPECT_GE(gif->ImageCount, 20);
    DGifCloseFile(gif, &error);
}

TEST(Runner, SoundsGoToTheTraceAndTheAudioFile) {
    TempDir dir;
    Result r =
        Launch(dir, "hl_probe", {"--headless", "--trace=" + dir / "t.txt", "--audio-out=" + dir / "a.wav", "sound"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(Contains(r.out, "played=1")) << r.out;
    EXPECT_TRUE(Contains(ReadFile(dir / "t.txt"), "# sound 844 bytes, 100 ms, sync"));
    EXPECT_EQ(ReadFile(dir / "a.wav").substr(0, 4), "RIFF");
}

}  // namespace
}  // namespace headless_test
