// exec_test.cpp - WinExec and GetModuleUsage: the command line's words,
// the classic error values, and programs started without a shell, whose
// end GetModuleUsage tells; and the process start both WinExec and the
// desktop's preview use (SpawnProcess).
#include <sys/stat.h>
#include <sys/wait.h>

#include <csignal>

#include <chrono>
#include <fstream>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "kernel/exec.h"
#include "kernel/spawn.h"
#include "kernel_test_support.h"

using namespace kernel_test;
using platform::kernel::QuoteCommandWord;
using platform::kernel::SplitCommandLine;

namespace {

namespace fs = std::filesystem;

class ExecTest : public KernelTest {};

// Waits (up to 20 s) until GetModuleUsage says the task has ended.
bool Ended(UINT task) {
    for (int i = 0; i < 400; ++i) {
        if (GetModuleUsage(static_cast<HINSTANCE>(task)) == 0) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

struct SplitCase {
    const char* line;
    std::vector<std::string> words;
};

TEST(CommandLine, SplitsByTheRunTimesRules) {
    const SplitCase cases[] = {
        {"", {}},
        {"  \t ", {}},
        {"torch /s", {"torch", "/s"}},
        {"  a\tb  ", {"a", "b"}},
        {"\"/my savers/torch\" /c", {"/my savers/torch", "/c"}},
        {"a\"b c\"d", {"ab cd"}},
        {"\"\"", {""}},
        {"say \\\"hi\\\"", {"say", "\"hi\""}},
        {"a\\\\\"b c\"", {"a\\b c"}},
        {"C:\\dir\\x", {"C:\\dir\\x"}},
        {"$(rm -rf x); `y` | z > w", {"$(rm", "-rf", "x);", "`y`", "|", "z", ">", "w"}},
        {"\"open", {"open"}},
    };
    for (const SplitCase& c : cases) EXPECT_EQ(SplitCommandLine(c.line), c.words) << c.line;
}

TEST(CommandLine, AQuotedWordComesBackAsItWas) {
    for (std::string word : {"plain", "", "two words", "say \"hi\"", "ends with \\", "a\\\"b", "tab\there", "\\\\\""}) {
        std::string line = "prog " + QuoteCommandWord(word) + " end";
        EXPECT_EQ(SplitCommandLine(line), (std::vector<std::string>{"prog", word, "end"})) << line;
    }
    EXPECT_EQ(QuoteCommandWord("plain"), "plain");
}

TEST_F(ExecTest, FailuresGiveTheClassicValues) {
    TempDir dir;
    WriteFile(dir / "data", "not a program\n");
    WriteFile(dir / "text", "echo this must not run\n");
    chmod((dir / "text").c_str(), 0700);
    fs::create_directory(dir / "folder");
    struct Case {
        std::string line;
        UINT result;
    };
    const Case cases[] = {
        {"", 2},
        {"   ", 2},
        {dir / "missing", 2},
        {dir / "no-such-folder/x", 3},
        {dir / "data/x", 3},
        {dir / "data", 5},
        {dir / "folder", 5},
        // A text without "#!" is not a program, and no shell is asked to
        // read it instead.
        {dir / "text", 11},
        {"no-such-program-anywhere-kelvo", 2},
    };
    for (const Case& c : cases) EXPECT_EQ(WinExec(c.line.c_str(), SW_SHOWNORMAL), c.result) << c.line;
    EXPECT_EQ(platform::LiveCount(), 0);
}

TEST_F(ExecTest, NoWordBecomesACommand) {
    TempDir dir;
    // Every word goes to the program as it is: the names with blanks,
    // quotes, semicolons and $( ) become files of those very names.
    std::string odd = dir / "a b;c \"d\" $(touch pwned)";
    std::string line = "/usr/bin/touch " + QuoteCommandWord(odd) + " " + dir / "$(id)" + " " + dir / "`id`";
    TraceCapture trace;
    UINT task = WinExec(line.c_str(), SW_SHOWNORMAL);
    ASSERT_GE(task, 32u);
    ASSERT_TRUE(Ended(task));
    EXPECT_TRUE(fs::exists(odd));
    EXPECT_TRUE(fs::exists(dir / "$(id)"));
    EXPECT_TRUE(fs::exists(dir / "`id`"));
    EXPECT_FALSE(fs::exists("pwned"));
    EXPECT_FALSE(fs::exists(dir / "pwned"));
    std::string text = trace.Text();
    EXPECT_NE(text.find("WinExec(\"/usr/bin/touch \\\"" + dir.Path()), std::string::npos) << text;
    EXPECT_NE(text.find(", 1) = task1\n"), std::string::npos) << text;
    EXPECT_NE(text.find("GetModuleUsage(task1) = 0\n"), std::string::npos) << text;
}

TEST_F(ExecTest, ANameWithoutAFolderIsLookedUpInPathButNotHere) {
    TempDir dir;
    // A program of that name in the working directory is never the one run.
    std::string here = fs::current_path();
    fs::current_path(dir.Path());
    WriteFile(dir / "kelvo-exec-here", "#!/bin/sh\ntouch ran\n");
    chmod((dir / "kelvo-exec-here").c_str(), 0700);
    EXPECT_EQ(WinExec("kelvo-exec-here", SW_SHOWNORMAL), 2u);
    UINT task = WinExec("true", SW_SHOWNORMAL);
    fs::current_path(here);
    ASSERT_GE(task, 32u);
    EXPECT_TRUE(Ended(task));
    // A handle whose end was told is gone: asking again says 0.
    EXPECT_EQ(GetModuleUsage(static_cast<HINSTANCE>(task)), 0);
    EXPECT_FALSE(fs::exists(dir / "ran"));
}

TEST_F(ExecTest, TheFaultSwitchMakesItFailAsOutOfMemory) {
    TempDir dir;
    std::string error;
    ASSERT_TRUE(platform::ArmFaults("WinExec", &error)) << error;
    std::string line = "/usr/bin/touch " + dir / "made";
    EXPECT_EQ(WinExec(line.c_str(), SW_SHOWNORMAL), 0u);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(fs::exists(dir / "made"));
    EXPECT_EQ(platform::LiveReport(), "");
}

TEST_F(ExecTest, ARunningTaskCountsOne) {
    UINT task = WinExec("/bin/sleep 0.3", SW_SHOWNORMAL);
    ASSERT_GE(task, 32u);
    EXPECT_EQ(GetModuleUsage(static_cast<HINSTANCE>(task)), 1);
    EXPECT_TRUE(Ended(task));
    EXPECT_EQ(GetModuleUsage(0), 0);  // no handle
}

// A child starts clean whatever its parent blocks or ignores, with the
// environment it is given, and on /dev/null when quiet.
TEST(SpawnProcess, TheChildStartsWithDefaultSignalsAndWhatItIsGiven) {
    TempDir dir;
    const std::string out = dir / "child";
    // The masks are read by the program the shell becomes (exec), from its
    // own status: a child of the shell would read the shell's while it
    // waits, with the signals it blocks around a fork.
    const std::string script = "readlink /proc/$$/fd/0 /proc/$$/fd/2 > " + out + "; echo \"$SPAWN_WORD\" >> " + out +
                               "; exec grep -E '^Sig(Blk|Ign)' /proc/self/status >> " + out;
    sigset_t blocked, old;
    sigemptyset(&blocked);
    sigaddset(&blocked, SIGUSR1);
    ASSERT_EQ(pthread_sigmask(SIG_BLOCK, &blocked, &old), 0);
    struct sigaction ignore = {};
    struct sigaction previous = {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGUSR2, &ignore, &previous);

    const std::vector<std::string> environment = {"SPAWN_WORD=given", "PATH=/usr/bin:/bin"};
    platform::kernel::SpawnOptions options;
    options.environment = &environment;
    options.quiet = true;
    pid_t pid = -1;
    int error = platform::kernel::SpawnProcess("/bin/sh", {"sh", "-c", script}, options, &pid);
    sigaction(SIGUSR2, &previous, nullptr);
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    ASSERT_EQ(error, 0);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    std::ifstream in(out);
    std::string input, errors, blockedLine, ignoredLine, word;
    std::getline(in, input);
    std::getline(in, errors);
    std::getline(in, word);
    std::getline(in, blockedLine);
    std::getline(in, ignoredLine);
    EXPECT_EQ(input, "/dev/null");
    EXPECT_EQ(errors, "/dev/null");
    EXPECT_EQ(blockedLine, "SigBlk:\t0000000000000000");
    // The masks are hexadecimal, bit N - 1 for signal N.
    ASSERT_EQ(ignoredLine.rfind("SigIgn:\t", 0), 0u) << ignoredLine;
    unsigned long long ignored = std::stoull(ignoredLine.substr(8), nullptr, 16);
    EXPECT_EQ(ignored & (1ull << (SIGUSR2 - 1)), 0u) << ignoredLine;
    EXPECT_EQ(word, "given");

    EXPECT_EQ(platform::kernel::SpawnProcess(dir / "missing", {"missing"}, {}, &pid), ENOENT);
}

}  // namespace
