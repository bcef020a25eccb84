// hostile_input_test.cpp - what a hostile file, folder or script cannot do
// to a run: a FIFO in place of a profile or named by a switch is refused at
// once, a wait for a profile's lock ends with the run, a folder other users
// may write is not used (whatever they planted in it), and long texts and
// far times in a script cost what they should. Each run has a real-time
// limit, so a run that hangs fails its test instead of the suite.
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>

#include <fstream>
#include <sstream>

#include "subprocess.h"

namespace headless_test {
namespace {

constexpr double kSeconds = 30;  // far more than any of these runs takes

int Count(const std::string& text, const std::string& part) {
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The process waiting for an flock of the file with this inode, or 0.
pid_t LockWaiter(ino_t inode) {
    std::ifstream locks("/proc/locks");
    std::string line;
    while (std::getline(locks, line)) {
        // "1: -> FLOCK  ADVISORY  WRITE 1234 fe:00:5678 0 EOF"
        std::istringstream words(line);
        std::string number, arrow, kind, advisory, mode, device;
        long pid = 0;
        if (!(words >> number >> arrow) || arrow != "->") continue;
        if (!(words >> kind >> advisory >> mode >> pid >> device) || kind != "FLOCK") continue;
        if (device.substr(device.rfind(':') + 1) == std::to_string(inode)) return static_cast<pid_t>(pid);
    }
    return 0;
}

TEST(ProfileStore, WhatIsNoRegularFileInPlaceOfAProfileIsRefusedAtOnce) {
    struct Case {
        const char* what;
        int (*make)(const char* path);
        const char* kind;
    } cases[] = {
        {"FIFO", [](const char* path) { return mkfifo(path, 0600); }, "a FIFO"},
        {"directory", [](const char* path) { return mkdir(path, 0700); }, "a directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        std::string profile = dir / "probe.ini";
        ASSERT_EQ(c.make(profile.c_str()), 0);
        // The probe writes two keys; opening a FIFO to read it would wait
        // for a writer that never comes.
        Result r = Launch(dir, "hl_probe", {"--headless", "--ini-dir=" + dir.Path(), "/s"}, {}, kSeconds);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, "cmd=[/s] prev=0 show=1\n");
        EXPECT_EQ(Count(r.err, "hl_probe: " + profile + ": not a regular file but " + c.kind +
                                   "; its settings are not read or written\n"),
                  1)
            << r.err;
        struct stat st {};
        ASSERT_EQ(lstat(profile.c_str(), &st), 0);
        EXPECT_TRUE(std::string(c.what) == "FIFO" ? S_ISFIFO(st.st_mode) : S_ISDIR(st.st_mode));
    }
}

TEST(ProfileStore, AWaitForTheProfilesLockEndsWithTheRun) {
    if (!std::ifstream("/proc/locks")) GTEST_SKIP() << "no /proc/locks to see the wait in";
    for (int signal : {SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signal);
        TempDir dir;
        // Another process holds the lock for as long as it likes.
        std::string lockPath = dir / ".probe.ini.lock";
        int held = open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        ASSERT_GE(held, 0);
        ASSERT_EQ(flock(held, LOCK_EX), 0);
        struct stat st {};
        ASSERT_EQ(fstat(held, &st), 0);
        int out = open((dir / "out").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        int err = open((dir / "err").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        pid_t pid = Start("hl_probe", {"--headless", "--ini-dir=" + dir.Path(), "wait"}, dir.Path(), -1, out, err);
        close(out);
        close(err);
        ASSERT_GT(pid, 0);
        pid_t waiter = 0;
        for (int i = 0; i < 3000 && waiter != pid; ++i) {
            waiter = LockWaiter(st.st_ino);
            if (waiter != pid) usleep(10000);
        }
        ASSERT_EQ(waiter, pid) << "the probe never waited for the lock";
        kill(pid, signal);
        // Its second write does not wait either: the run is over.
        EXPECT_EQ(WaitFor(pid, kSeconds), 0) << ReadFile(dir / "err");
        EXPECT_TRUE(Contains(ReadFile(dir / "out"), "time=")) << "the program did not get to its end";
        close(held);
        EXPECT_FALSE(std::ifstream(dir / "probe.ini")) << "a write went through without the lock";
    }
}

TEST(ProfileStore, AFolderOtherUsersMayWriteIsNotUsed) {
    struct Case {
        const char* what;
        mode_t mode;
        uid_t owner;  // 0: the user's own
        const char* why;
    } cases[] = {
        {"anyone may write", 0777, 0, "a folder other users may write"},
        {"anyone may write, sticky", 01777, 0, "a folder other users may write"},
        {"the group may write", 0770, 0, "a folder other users may write"},
        {"another user's", 0755, 65534, "a folder of another user"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.owner != 0 && getuid() != 0) continue;  // only root can give a folder away
        TempDir dir;
        std::string shared = dir / "shared", home = dir / "home";
        ASSERT_EQ(mkdir(shared.c_str(), 0700), 0);
        ASSERT_EQ(mkdir(home.c_str(), 0700), 0);
        // Another user planted a link to the owner's own file, and a lock
        // file that they hold.
        WriteFile(home + "/.profile", "export PATH\n");
        ASSERT_EQ(symlink((home + "/.profile").c_str(), (shared + "/probe.ini").c_str()), 0);
        int held = open((shared + "/.probe.ini.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        ASSERT_GE(held, 0);
        ASSERT_EQ(flock(held, LOCK_EX), 0);
        ASSERT_EQ(chmod(shared.c_str(), c.mode), 0);
        if (c.owner) {
            ASSERT_EQ(chown(shared.c_str(), c.owner, c.owner), 0);
        }
        Result r = Launch(dir, "hl_probe", {"--headless", "--ini-dir=" + shared, "/s"}, {}, kSeconds);
        close(held);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(ReadFile(home + "/.profile"), "export PATH\n");
        EXPECT_EQ(Count(r.err, "hl_probe: " + shared + ": " + c.why), 1) << r.err;
        chmod(shared.c_str(), 0700);
    }
}

TEST(Runner, AFileSwitchNamingAFifoOrADeviceIsStatusTwoAtOnce) {
    TempDir dir;
    std::string fifo = dir / "fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    struct Case {
        std::string word, message;
    } cases[] = {
        {"--desktop=" + fifo, "--desktop=" + fifo + ": a FIFO, not a regular file"},
        {"--script=" + fifo, "--script=" + fifo + ": a FIFO, not a regular file"},
        {"--script=/dev/zero", "--script=/dev/zero: a device, not a regular file"},
        {"--desktop=/dev/zero", "--desktop=/dev/zero: a device, not a regular file"},
    };
    for (const Case& c : cases) {
        Result r = Launch(dir, "hl_probe", {"--headless", "--ini-dir=" + dir.Path(), c.word, "/s"}, {}, kSeconds);
        EXPECT_EQ(r.status, 2) << c.word << r.err;
        EXPECT_TRUE(Contains(r.err, c.message)) << r.err;
        EXPECT_EQ(r.out, "") << "the program must not have run";
    }
}

TEST(ScriptLimits, TimesBeyondTwoToThe31MillisecondsDoNotWrap) {
    TempDir dir;
    struct Case {
        std::string script;
        std::vector<std::string> switches;
        int status;
        std::string time;  // what the probe's clock said at its end
    } cases[] = {
        // Far beyond the run's limit: the limit ends the run.
        {"at 3000000000\nend\n", {"--for=5000"}, 3, "time=15000\n"},
        {"wait 3000000000\nend\n", {"--for=5000"}, 3, "time=15000\n"},
        // Within a limit as far: the script's end comes first.
        {"at 2147483648\nend\n", {"--for=4294967295"}, 0, "time=2147493648\n"},
        {"wait 3000000000\nend\n", {"--for=4294967295"}, 0, "time=3000010000\n"},
        // A limit that far is kept to the millisecond.
        {"", {"--for=3000000000"}, 3, "time=3000010000\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script + c.switches[0]);
        WriteFile(dir / "s.txt", c.script);
        std::vector<std::string> args = {"--headless", "--ini-dir=" + dir.Path()};
        if (!c.script.empty()) args.push_back("--script=" + dir / "s.txt");
        args.insert(args.end(), c.switches.begin(), c.switches.end());
        args.push_back("wait");
        Result r = Launch(dir, "hl_probe", args, {}, kSeconds);
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_EQ(r.out, "cmd=[wait] prev=0 show=1\n" + c.time);
    }
}

TEST(ScriptLimits, ALongTypedTextCostsNoMoreThanItsText) {
    TempDir dir;
    // Ten million characters: each one waiting as input at once cost some
    // hundred bytes.
    WriteFile(dir / "s.txt", "type \"" + std::string(10'000'000, 'a') + "\"\nend\n");
    int out = open((dir / "out").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    int err = open((dir / "err").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    pid_t pid = Start("hl_probe", {"--headless", "--ini-dir=" + dir.Path(), "--script=" + dir / "s.txt", "wait"},
                      dir.Path(), -1, out, err);
    close(out);
    close(err);
    ASSERT_GT(pid, 0);
    int status = 0;
    struct rusage usage {};
    ASSERT_EQ(wait4(pid, &status, 0, &usage), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << ReadFile(dir / "err");
    // The peak resident size, in kilobytes: a few copies of the text, and
    // under the address sanitizer its quarantine of freed memory (256 MB).
#if defined(__SANITIZE_ADDRESS__)
    constexpr long kQuarantine = 256 * 1024;
#else
    constexpr long kQuarantine = 0;
#endif
    EXPECT_LT(usage.ru_maxrss, 300 * 1024 + kQuarantine);
}

}  // namespace
}  // namespace headless_test
