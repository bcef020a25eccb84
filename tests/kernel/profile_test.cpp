// profile_test.cpp - the private profile calls: the reading rules, writes
// that keep everything else byte for byte, refused names, several writers
// at once, writes that cannot complete or may not be made, junk files, and
// the password: hidden in the trace, kept out of dumps.
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "kernel_test_support.h"

using namespace kernel_test;

namespace {

class ProfileTest : public KernelTest {
protected:
    void SetUp() override {
        KernelTest::SetUp();
        platform::kernel::SetProfileDirectory(dir.Path());
    }
    void TearDown() override {
        platform::kernel::SetProfileDirectory("");
        KernelTest::TearDown();
    }
    std::string File(const std::string& name = "test.ini") { return dir / name; }

    TempDir dir;
};

const char kSample[] =
    "; a comment\n"
    "[Saver]\n"
    "Mode = 3 \n"
    "quoted=\"  spaced  \"\n"
    "single='x'\n"
    "unbalanced=\"abc\n"
    "empty=\n"
    "num=102abc\n"
    "neg=-3\n"
    "big=65535\n"
    "huge=70000\n"
    "plus=+5\n"
    "dup=first\n"
    "dup=second\n"
    "  Spaces In Key  = v\n"
    "[saver]\n"
    "mode=99\n"
    "[Other]\n"
    "a=1\n";

struct StringCase {
    const char* section;
    const char* key;
    const char* defaultValue;
    int size;
    const char* expected;
};

TEST_F(ProfileTest, StringReadingRules) {
    WriteFile(File(), kSample);
    const StringCase cases[] = {
        {"saver", "MODE", "d", 32, "3"},             // names match in any case; blanks trimmed
        {" Saver ", " mode ", "d", 32, "3"},         // the caller's blanks do not count either
        {"Saver", "quoted", "d", 32, "  spaced  "},  // matching quotes go, what they hold stays
        {"Saver", "single", "d", 32, "x"},           // single quotes too
        {"Saver", "unbalanced", "d", 32, "\"abc"},   // an unmatched quote stays
        {"Saver", "empty", "d", 32, ""},             // present but empty is not the default
        {"Saver", "missing", "def  ", 32, "def"},    // default, trailing blanks stripped
        {"Nowhere", "mode", "fallback", 32, "fallback"},
        {"Saver", "missing", nullptr, 32, ""},  // a NULL default is empty
        {"Saver", "dup", "d", 32, "first"},     // the first key of a name wins
        {"Saver", "quoted", "d", 4, "  s"},     // size - 1 characters and the NUL
        {"Saver", "quoted", "d", 1, ""},
        {"Saver", "spaces in key", "d", 32, "v"},
        {"Other", "a", "d", 32, "1"},
    };
    for (const StringCase& c : cases) {
        SCOPED_TRACE(std::string(c.section) + "/" + c.key);
        char buffer[64];
        std::memset(buffer, '#', sizeof buffer);
        int n = GetPrivateProfileString(c.section, c.key, c.defaultValue, buffer, c.size, File().c_str());
        EXPECT_STREQ(buffer, c.expected);
        EXPECT_EQ(n, static_cast<int>(std::strlen(c.expected)));
    }
    // A byte-order mark before the first section does not hide it.
    WriteFile(File("marked.ini"), "\xEF\xBB\xBF[Saver]\r\nMode=4\r\n");
    EXPECT_EQ(GetPrivateProfileInt("Saver", "Mode", 0, File("marked.ini").c_str()), 4);
    // A file that does not exist gives the default.
    char buffer[16];
    EXPECT_EQ(GetPrivateProfileString("Saver", "mode", "none", buffer, 16, File("absent.ini").c_str()), 4);
    EXPECT_STREQ(buffer, "none");
}

TEST_F(ProfileTest, LoneCarriageReturnEndsALine) {
    const struct {
        const char* text;
        const char* key;
        const char* expected;
    } cases[] = {
        {"[a]\rx=1\ry=2\r", "x", "1"},     // CR-only line ends
        {"[a]\rx=1\ry=2\r", "y", "2"},     //
        {"[a]\nx=1\r", "x", "1"},          // a file ending in a lone CR
        {"[a]\r\nx=1\ry=2\n", "y", "2"},   // all three kinds in one file
        {"[a]\r\rx=3", "x", "3"},          // an empty line between
        {"[b]\rx=1\r[a]\rx=4", "x", "4"},  // sections end at CR lines too
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        WriteFile(File(), c.text);
        char buffer[32];
        GetPrivateProfileString("a", c.key, "d", buffer, sizeof buffer, File().c_str());
        EXPECT_STREQ(buffer, c.expected);
    }
}

TEST_F(ProfileTest, IntegerReadingRules) {
    WriteFile(File(), kSample);
    const struct {
        const char* key;
        int defaultValue;
        int expected;
    } cases[] = {
        {"Mode", 0, 3},    {"num", 0, 102},   // leading digits only
        {"neg", 0, -3},    {"big", 0, -1},    // 16 bits: 65535 is -1
        {"huge", 0, 4464}, {"plus", 7, 0},    // 70000 wraps; '+' is not a sign here
        {"empty", 7, 0},   {"quoted", 7, 0},  // present without digits: 0
        {"missing", 7, 7}, {"missing", 65535, -1}, {"missing", -20, -20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(GetPrivateProfileInt("Saver", c.key, c.defaultValue, File().c_str()), c.expected);
    }
    EXPECT_EQ(GetPrivateProfileInt("Saver", "mode", 5, File("absent.ini").c_str()), 5);
}

TEST_F(ProfileTest, ListsKeysAndSections) {
    WriteFile(File(), kSample);
    char buffer[128];
    // The keys of the first section of the name, each NUL-terminated, one
    // more NUL at the end.
    int n = GetPrivateProfileString("Other", nullptr, "d", buffer, sizeof buffer, File().c_str());
    EXPECT_EQ(n, 2);
    EXPECT_EQ(std::string(buffer, 3), std::string("a\0\0", 3));
    // Too small: the last name is cut and still ends with two NULs.
    n = GetPrivateProfileString("Saver", nullptr, "d", buffer, 8, File().c_str());
    EXPECT_EQ(n, 6);
    EXPECT_EQ(std::string(buffer, 8), std::string("Mode\0q\0\0", 8));
    // Section names, each once.
    n = GetPrivateProfileString(nullptr, nullptr, "d", buffer, sizeof buffer, File().c_str());
    EXPECT_EQ(std::string(buffer, static_cast<size_t>(n) + 1), std::string("Saver\0Other\0\0", 13));
    // A missing section lists nothing.
    n = GetPrivateProfileString("Nowhere", nullptr, "d", buffer, sizeof buffer, File().c_str());
    EXPECT_EQ(n, 0);
    EXPECT_EQ(std::string(buffer, 2), std::string("\0\0", 2));
}

struct WriteCase {
    const char* name;
    std::string before;
    const char* section;
    const char* key;
    const char* value;
    std::string after;
};

TEST_F(ProfileTest, WritesKeepEverythingElseByteForByte) {
    const WriteCase cases[] = {
        {"replace keeps CR LF and comments", "[a]\r\nx=1\r\n; c\r\n\r\n[b]\r\ny=2\r\n", "a", "X", "5",
         "[a]\r\nx=5\r\n; c\r\n\r\n[b]\r\ny=2\r\n"},
        {"new key after the section's last key", "[a]\nx=1\n; note\n\n[b]\ny=2\n", "A", "z", "3",
         "[a]\nx=1\nz=3\n; note\n\n[b]\ny=2\n"},
        {"new key in CR LF file", "[a]\r\nx=1\r\n", "a", "y", "2", "[a]\r\nx=1\r\ny=2\r\n"},
        {"new section after a missing final newline", "[a]\nx=1", "b", "k", "v", "[a]\nx=1\n\n[b]\nk=v\n"},
        {"new section after a blank line", "[a]\nx=1\n\n", "b", "k", "v", "[a]\nx=1\n\n[b]\nk=v\n"},
        {"new file", "", "s", "k", "v", "[s]\nk=v\n"},
        {"header without newline", "[a]", "a", "x", "1", "[a]\nx=1\n"},
        {"key keeps its spelling", "[a]\n  Key = old\n", "a", "key", "new", "[a]\n  Key =new\n"},
        {"empty value is kept", "[a]\nx=1\n", "a", "x", "", "[a]\nx=\n"},
        {"first duplicate changes", "[a]\nx=1\nx=2\n[a]\nx=3\n", "a", "x", "9", "[a]\nx=9\nx=2\n[a]\nx=3\n"},
        {"delete key", "[a]\nx=1\ny=2\n", "a", "x", nullptr, "[a]\ny=2\n"},
        {"delete last key without newline", "[a]\nx=1\ny=2", "a", "y", nullptr, "[a]\nx=1"},
        {"delete missing key", "[a]\nx=1\n", "a", "q", nullptr, "[a]\nx=1\n"},
        {"delete section", "[a]\nx=1\n[b]\ny=2\n; b's\n[c]\nz=3\n", "B", nullptr, nullptr, "[a]\nx=1\n[c]\nz=3\n"},
        {"delete last section without newline", "[a]\nx=1\n[b]\ny=2", "b", nullptr, nullptr, "[a]\nx=1"},
        {"binary junk stays", std::string("\x01\x00junk\xff\n[a]\nx=1\n", 15), "a", "x", "2",
         std::string("\x01\x00junk\xff\n[a]\nx=2\n", 15)},
        // A file whose lines end in a lone CR keeps them.
        {"replace in CR file", "[a]\rx=1\ry=2\r", "a", "x", "5", "[a]\rx=5\ry=2\r"},
        {"new key in CR file", "[a]\rx=1\r", "a", "y", "2", "[a]\rx=1\ry=2\r"},
        {"new section in CR file", "[a]\rx=1\r", "b", "k", "v", "[a]\rx=1\r\r[b]\rk=v\r"},
        {"delete last key of CR file without final CR", "[a]\rx=1\ry=2", "a", "y", nullptr, "[a]\rx=1"},
        {"delete section of CR file", "[a]\rx=1\r[b]\ry=2\r", "a", nullptr, nullptr, "[b]\ry=2\r"},
    };
    for (const WriteCase& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(File(), c.before);
        EXPECT_TRUE(WritePrivateProfileString(c.section, c.key, c.value, File().c_str()));
        EXPECT_EQ(ReadFile(File()), c.after);
    }
    // And what was written reads back.
    WriteFile(File(), "");
    ASSERT_TRUE(WritePrivateProfileString("ScreenSaver.Kelvo's Popcorn", "Sound", "1", File().c_str()));
    EXPECT_EQ(GetPrivateProfileInt("ScreenSaver.Kelvo's Popcorn", "sound", 0, File().c_str()), 1);
}

TEST_F(ProfileTest, NamesCannotChangeTheFilesStructure) {
    const char kBefore[] = "[a]\nx=1\n";
    const struct {
        const char* section;
        const char* key;
        const char* value;
    } refused[] = {
        {"a]b", "k", "v"},  {"a\nb", "k", "v"}, {"a\rb", "k", "v"},  {"a", "k=v", "v"},
        {"a", "[k", "v"},   {"a", ";k", "v"},   {"a", "k\n", "v"},   {"a", "", "v"},
        {"a", "k", "v\nw"}, {"a", "k", "v\r"},  {nullptr, "k", "v"},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(std::string(r.section ? r.section : "NULL") + "/" + r.key + "/" + r.value);
        WriteFile(File(), kBefore);
        EXPECT_FALSE(WritePrivateProfileString(r.section, r.key, r.value, File().c_str()));
        EXPECT_EQ(ReadFile(File()), kBefore);
    }
    // The classic flush request is answered, and changes nothing.
    EXPECT_TRUE(WritePrivateProfileString(nullptr, nullptr, nullptr, File().c_str()));
    EXPECT_EQ(ReadFile(File()), kBefore);
}

TEST_F(ProfileTest, KeepsPermissionsAndCreatesThePrivateDirectory) {
    WriteFile(File(), "[a]\nx=1\n");
    chmod(File().c_str(), 0640);
    ASSERT_TRUE(WritePrivateProfileString("a", "x", "2", File().c_str()));
    struct stat st;
    ASSERT_EQ(stat(File().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);

    // A name without a directory lives in the profile directory, which is
    // made, private, on the first write.
    std::string nested = dir / "deeper/kelvo";
    platform::kernel::SetProfileDirectory(nested);
    ASSERT_TRUE(WritePrivateProfileString("ScreenSaver", "x", "1", "control.ini"));
    ASSERT_EQ(stat(nested.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(ReadFile(nested + "/control.ini"), "[ScreenSaver]\nx=1\n");
    ASSERT_EQ(stat((nested + "/control.ini").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);  // it will hold the password: the user's alone
    char buffer[256];
    EXPECT_EQ(GetWindowsDirectory(buffer, sizeof buffer), nested.size());
    EXPECT_EQ(std::string(buffer), nested);
    EXPECT_EQ(GetWindowsDirectory(buffer, 4), nested.size() + 1);  // too small: the size needed

    // win.ini is the profile directory's too.
    ASSERT_TRUE(WriteProfileString("windows", "ScreenSaveActive", "1"));
    EXPECT_EQ(GetProfileInt("Windows", "screensaveactive", 0), 1);
    EXPECT_EQ(GetProfileString("windows", "screensaveactive", "", buffer, sizeof buffer), 1);
}

std::vector<std::string> Listing(const std::string& path);

TEST_F(ProfileTest, LinkedProfileIsWrittenWhereItPoints) {
    // Users who keep their settings elsewhere link the file in.
    std::filesystem::create_directory(dir / "elsewhere");
    WriteFile(dir / "elsewhere/real.ini", "[a]\nx=1\n");
    std::filesystem::create_symlink(dir / "elsewhere/real.ini", File("linked.ini"));
    ASSERT_TRUE(WritePrivateProfileString("a", "x", "2", "linked.ini"));
    EXPECT_TRUE(std::filesystem::is_symlink(File("linked.ini")));
    EXPECT_EQ(ReadFile(dir / "elsewhere/real.ini"), "[a]\nx=2\n");
    // The lock stays beside the name the program uses; the place the link
    // points to gets nothing of the store's own.
    EXPECT_TRUE(std::filesystem::exists(dir / ".linked.ini.lock"));
    EXPECT_EQ(Listing(dir / "elsewhere"), (std::vector<std::string>{"real.ini"}));
    // A directory that does not exist is not made for a path the caller gave.
    EXPECT_FALSE(WritePrivateProfileString("a", "x", "2", (dir / "missing/x.ini").c_str()));
    EXPECT_FALSE(std::filesystem::exists(dir / "missing"));
}

TEST_F(ProfileTest, ALinkIsFollowedOnlyWhereNoOtherUserCouldHaveMadeIt) {
    namespace fs = std::filesystem;
    fs::create_directory(dir / "mine");
    fs::create_directory(dir / "shared");
    fs::permissions(dir / "shared", fs::perms::all);
    WriteFile(dir / "shared/real.ini", "[a]\nx=1\n");
    // A link to a file that is not there yet: the file is made where it
    // points, and the link stays.
    fs::create_symlink("mine/new.ini", File("new.ini"));
    ASSERT_TRUE(WritePrivateProfileString("a", "x", "2", "new.ini"));
    EXPECT_TRUE(fs::is_symlink(File("new.ini")));
    EXPECT_EQ(ReadFile(dir / "mine/new.ini"), "[a]\nx=2\n");
    EXPECT_EQ(GetPrivateProfileInt("a", "x", 0, "new.ini"), 2);
    // Into a folder others may write, where anyone could swap the file:
    // neither read nor written, and said once.
    fs::create_symlink(dir / "shared/real.ini", File("shared.ini"));
    testing::internal::CaptureStderr();
    EXPECT_EQ(GetPrivateProfileInt("a", "x", 0, "shared.ini"), 0);
    EXPECT_EQ(GetPrivateProfileInt("a", "x", 0, "shared.ini"), 0);
    EXPECT_FALSE(WritePrivateProfileString("a", "x", "2", "shared.ini"));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              std::string(program_invocation_short_name) + ": " + dir / "shared" +
                  ": a folder other users may write; the settings in it are not read or written (chmod go-w makes "
                  "it the user's alone)\n");
    EXPECT_EQ(ReadFile(dir / "shared/real.ini"), "[a]\nx=1\n");
    // A link that leads nowhere a file can be is not replaced by a file.
    fs::create_symlink(dir / "missing/x.ini", File("nowhere.ini"));
    EXPECT_FALSE(WritePrivateProfileString("a", "x", "2", "nowhere.ini"));
    EXPECT_TRUE(fs::is_symlink(File("nowhere.ini")));
    EXPECT_FALSE(fs::exists(dir / "missing"));
}

TEST_F(ProfileTest, DefaultDirectoryFollowsTheEnvironment) {
    platform::kernel::SetProfileDirectory("");
    std::string savedXdg = getenv("XDG_CONFIG_HOME") ? getenv("XDG_CONFIG_HOME") : "";
    bool hadXdg = getenv("XDG_CONFIG_HOME") != nullptr;
    std::string savedHome = getenv("HOME") ? getenv("HOME") : "";
    setenv("XDG_CONFIG_HOME", "/somewhere/config", 1);
    EXPECT_EQ(platform::kernel::ProfileDirectory(), "/somewhere/config/kelvo");
    unsetenv("XDG_CONFIG_HOME");
    setenv("HOME", "/home/someone", 1);
    EXPECT_EQ(platform::kernel::ProfileDirectory(), "/home/someone/.config/kelvo");
    setenv("HOME", savedHome.c_str(), 1);
    if (hadXdg) setenv("XDG_CONFIG_HOME", savedXdg.c_str(), 1);
}

TEST_F(ProfileTest, SeveralProcessesWritingAtOnceLoseNoKey) {
    constexpr int kWriters = 6;
    constexpr int kKeys = 30;
    WriteFile(File(), "; shared file\n[Kept]\nold=1\n");
    std::vector<pid_t> children;
    for (int w = 0; w < kWriters; ++w) {
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            bool ok = true;
            std::string section = (w % 2) ? "Odd" : "Even";
            for (int k = 0; k < kKeys; ++k) {
                std::string key = "w" + std::to_string(w) + "k" + std::to_string(k);
                ok = WritePrivateProfileString(section.c_str(), key.c_str(), std::to_string(k).c_str(),
                                               File().c_str()) &&
                     ok;
            }
            _exit(ok ? 0 : 1);
        }
        children.push_back(pid);
    }
    for (pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    for (int w = 0; w < kWriters; ++w) {
        for (int k = 0; k < kKeys; ++k) {
            std::string key = "w" + std::to_string(w) + "k" + std::to_string(k);
            EXPECT_EQ(GetPrivateProfileInt((w % 2) ? "Odd" : "Even", key.c_str(), -1, File().c_str()), k) << key;
        }
    }
    EXPECT_EQ(GetPrivateProfileInt("Kept", "old", 0, File().c_str()), 1);
    EXPECT_EQ(ReadFile(File()).rfind("; shared file\n[Kept]\nold=1\n", 0), 0u);
}

// Runs `body` in a child process and returns its exit status (or -1 when
// it did not exit normally). Writes that must fail are tried there, so that
// the child can give up root's powers or limit file sizes on its own.
template <class F>
int InChild(F body) {
    pid_t pid = fork();
    if (pid == 0) _exit(body());
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

constexpr int kSkipped = 77;

std::vector<std::string> Listing(const std::string& path) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(path)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

TEST_F(ProfileTest, WriteIntoReadOnlyDirectoryLeavesTheFileUntouched) {
    // Root ignores permission bits, so as root the child first becomes an
    // ordinary user (nobody); the directory and file stay root's.
    const std::string before = "[a]\nx=1\n";
    WriteFile(File(), before);
    chmod(File().c_str(), 0644);
    for (bool lockFileThere : {false, true}) {
        SCOPED_TRACE(lockFileThere ? "lock file writable" : "no lock file");
        if (lockFileThere) {
            chmod(dir.Path().c_str(), 0755);
            WriteFile(dir / ".test.ini.lock", "");
            chmod((dir / ".test.ini.lock").c_str(), 0666);
        }
        chmod(dir.Path().c_str(), 0555);
        std::vector<std::string> listed = Listing(dir.Path());
        int status = InChild([&] {
            if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) return kSkipped;
            return WritePrivateProfileString("a", "x", "2", File().c_str()) ? 1 : 0;
        });
        if (status == kSkipped) GTEST_SKIP() << "cannot become an unprivileged user";
        EXPECT_EQ(status, 0) << "the write must report failure";
        EXPECT_EQ(ReadFile(File()), before);
        EXPECT_EQ(Listing(dir.Path()), listed) << "no temporary file is left";
    }
    chmod(dir.Path().c_str(), 0755);
}

TEST_F(ProfileTest, WriteThatRunsOutOfSpaceLeavesTheFileUntouched) {
    // A file-size limit makes the temporary file's write fail, as a full
    // disk would, for root too.
    std::string before = "[a]\n";
    for (int i = 0; i < 200; ++i) before += "key" + std::to_string(i) + "=value\n";
    WriteFile(File(), before);
    int status = InChild([&] {
        signal(SIGXFSZ, SIG_IGN);
        struct rlimit limit = {512, 512};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return kSkipped;
        return WritePrivateProfileString("a", "new", "1", File().c_str()) ? 1 : 0;
    });
    ASSERT_NE(status, kSkipped);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(ReadFile(File()), before);
    EXPECT_EQ(Listing(dir.Path()), (std::vector<std::string>{".test.ini.lock", "test.ini"}));
}

TEST_F(ProfileTest, ReadOnlyFileIsNotReplaced) {
    // Mode 0444 refuses every writer, root too, as the classic read-only
    // attribute does; the file and its directory stay as they were.
    const std::string before = "[a]\nx=1\n";
    WriteFile(File(), before);
    chmod(File().c_str(), 0444);
    for (const char* value : {"2", "1"}) {  // a change, and a write of what is there
        EXPECT_FALSE(WritePrivateProfileString("a", "x", value, File().c_str())) << value;
        EXPECT_EQ(ReadFile(File()), before);
    }
    EXPECT_FALSE(WritePrivateProfileString("a", nullptr, nullptr, File().c_str()));
    EXPECT_EQ(ReadFile(File()), before);
    struct stat st;
    ASSERT_EQ(stat(File().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0444u);
    EXPECT_EQ(Listing(dir.Path()), (std::vector<std::string>{".test.ini.lock", "test.ini"}));
    // A file someone else owns and only they may write is refused too, in
    // a directory where anyone could replace it.
    chmod(File().c_str(), 0644);
    chmod(dir.Path().c_str(), 0777);
    int status = InChild([&] {
        if (geteuid() != 0) return kSkipped;  // the file would be the writer's own
        if (setgid(65534) != 0 || setuid(65534) != 0) return kSkipped;
        return WritePrivateProfileString("a", "x", "2", File().c_str()) ? 1 : 0;
    });
    chmod(dir.Path().c_str(), 0755);
    if (status != kSkipped) {
        EXPECT_EQ(status, 0) << "the write must report failure";
        EXPECT_EQ(ReadFile(File()), before);
    }
}

TEST_F(ProfileTest, AWriterKilledMidwayLeavesNoCopyBehind) {
    // The file-size limit kills the writer (SIGXFSZ) while it writes its
    // new text: the moment a crash or kill -9 would catch it.
    std::string before = "[ScreenSaver]\nPassword=SECRETX\n[a]\n";
    for (int i = 0; i < 200; ++i) before += "key" + std::to_string(i) + "=value\n";
    WriteFile(File(), before);
    int status = InChild([&] {
        struct rlimit limit = {512, 512};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return kSkipped;
        WritePrivateProfileString("a", "new", "1", File().c_str());
        return 0;
    });
    ASSERT_NE(status, kSkipped);
    EXPECT_EQ(status, -1) << "the writer was not killed";
    EXPECT_EQ(ReadFile(File()), before);
    const std::vector<std::string> clean = {".test.ini.lock", "test.ini"};
    // Where the system makes unnamed files, the half-written text never had
    // a name.
    int probe = open(dir.Path().c_str(), O_TMPFILE | O_WRONLY, 0600);
    if (probe >= 0) {
        close(probe);
        EXPECT_EQ(Listing(dir.Path()), clean);
    }
    // The next writer removes what a killed one left under a name, and
    // nothing else.
    WriteFile(dir / ".test.ini.Ab12Cd", before);
    for (const char* kept : {".test.ini.keep", "test.ini.Ab12Cd", ".other.ini.Ab12Cd", ".test.ini.Ab12Cd~"})
        WriteFile(dir / kept, "x");
    std::filesystem::create_directory(dir / ".test.ini.Zz99Yy");
    ASSERT_TRUE(WritePrivateProfileString("a", "new", "1", File().c_str()));
    EXPECT_EQ(Listing(dir.Path()),
              (std::vector<std::string>{".other.ini.Ab12Cd", ".test.ini.Ab12Cd~", ".test.ini.Zz99Yy", ".test.ini.keep",
                                        ".test.ini.lock", "test.ini", "test.ini.Ab12Cd"}));
    EXPECT_EQ(GetPrivateProfileInt("a", "new", 0, File().c_str()), 1);
}

TEST_F(ProfileTest, ProcessThatTouchedThePasswordCannotBeDumped) {
    WriteFile(File(), "[ScreenSaver]\nPassword=SECRETX\nOther=1\n");
    // Each in a process of its own: the test program itself stays dumpable.
    auto dumpable = [&](auto touch) {
        return InChild([&] {
            touch();
            return prctl(PR_GET_DUMPABLE, 0, 0, 0, 0);
        });
    };
    char buffer[21];
    EXPECT_EQ(dumpable([&] { GetPrivateProfileString("ScreenSaver", "Other", "", buffer, 21, File().c_str()); }), 1);
    EXPECT_EQ(dumpable([&] { GetPrivateProfileString("ScreenSaver", "password", "", buffer, 21, File().c_str()); }), 0);
    EXPECT_EQ(dumpable([&] { GetPrivateProfileInt("ScreenSaver", "PASSWORD", 0, File().c_str()); }), 0);
    EXPECT_EQ(dumpable([&] { WritePrivateProfileString("ScreenSaver", "Password", "NEW", File().c_str()); }), 0);
}

TEST_F(ProfileTest, JunkFilesAreReadWithoutHarm) {
    std::mt19937 random(7);
    std::string noise(1 << 16, '\0');
    for (char& c : noise) c = static_cast<char>(random());
    const std::string junk[] = {
        noise,
        std::string(4096, '\0'),
        std::string(1 << 20, 'x'),  // one very long line without a newline
        std::string(1000, '['),
        "====\n[\n]\n[]\n=\n;[a]\n\r\r\r\n",  // stray brackets, equals signs, CRs
        "[a]\rx=1\r",                         // CR-only lines
        std::string("[a]\nx=1\0tail\n", 13),  // a NUL inside a value ends it
    };
    for (size_t i = 0; i < std::size(junk); ++i) {
        SCOPED_TRACE(i);
        WriteFile(File(), junk[i]);
        char buffer[32];
        GetPrivateProfileString("a", "x", "d", buffer, sizeof buffer, File().c_str());
        GetPrivateProfileString("a", nullptr, "d", buffer, sizeof buffer, File().c_str());
        GetPrivateProfileString(nullptr, nullptr, "d", buffer, sizeof buffer, File().c_str());
        GetPrivateProfileInt("a", "x", 0, File().c_str());
        // A write keeps every junk byte in front of what it adds.
        ASSERT_TRUE(WritePrivateProfileString("New", "k", "v", File().c_str()));
        EXPECT_EQ(ReadFile(File()).compare(0, junk[i].size(), junk[i]), 0);
        EXPECT_EQ(GetPrivateProfileInt("New", "k", 5, File().c_str()), 0) << "v has no digits";
    }
    WriteFile(File(), std::string("[a]\nx=1\0tail\n", 13));
    char buffer[32];
    EXPECT_EQ(GetPrivateProfileString("a", "x", "d", buffer, sizeof buffer, File().c_str()), 1);
    EXPECT_STREQ(buffer, "1");
}

TEST_F(ProfileTest, LargeFileIsReadAndItsChangesAreSeen) {
    // 50 MB of sections, the one asked for at the very end.
    std::string big;
    big.reserve(52 << 20);
    for (int i = 0; big.size() < (50u << 20); ++i)
        big += "[s" + std::to_string(i) + "]\nkey=value number " + std::to_string(i) + "\n";
    big += "[Last]\nanswer=42\n";
    WriteFile(File(), big);
    EXPECT_EQ(GetPrivateProfileInt("last", "answer", 0, File().c_str()), 42);
    EXPECT_EQ(GetPrivateProfileInt("last", "answer", 0, File().c_str()), 42);
    char buffer[32];
    EXPECT_EQ(GetPrivateProfileString("s3", "key", "", buffer, sizeof buffer, File().c_str()), 14);
    // The kept copy is dropped when the file changes.
    WriteFile(File(), "[Last]\nanswer=7\n");
    EXPECT_EQ(GetPrivateProfileInt("last", "answer", 0, File().c_str()), 7);
    ASSERT_TRUE(WritePrivateProfileString("Last", "answer", "8", File().c_str()));
    EXPECT_EQ(GetPrivateProfileInt("last", "answer", 0, File().c_str()), 8);
}

TEST_F(ProfileTest, PasswordNeverAppearsInTheTrace) {
    TraceCapture trace;
    ASSERT_TRUE(WritePrivateProfileString("ScreenSaver", "PassWord", "SECRETX", "control.ini"));
    char buffer[21];
    EXPECT_EQ(GetPrivateProfileString("ScreenSaver", "password", "", buffer, sizeof buffer, "control.ini"), 7);
    EXPECT_STREQ(buffer, "SECRETX");
    GetPrivateProfileInt("ScreenSaver", "PASSWORD", 0, "control.ini");
    ASSERT_TRUE(WritePrivateProfileString("ScreenSaver", "PWProtected", "1", "control.ini"));
    std::string text = trace.Text();
    EXPECT_EQ(text.find("SECRETX"), std::string::npos) << text;
    EXPECT_NE(text.find("WritePrivateProfileString(\"ScreenSaver\", \"PassWord\", <hidden>, \"control.ini\") = 1"),
              std::string::npos)
        << text;
    // Its length is not shown either.
    EXPECT_NE(text.find("GetPrivateProfileString(\"ScreenSaver\", \"password\", <hidden>, <hidden>, 21, "
                        "\"control.ini\") = <hidden>"),
              std::string::npos)
        << text;
    // Other keys show their values.
    EXPECT_NE(text.find("\"PWProtected\", \"1\""), std::string::npos) << text;
}

TEST_F(ProfileTest, FaultInjectionFailsWritesAndReads) {
    WriteFile(File(), "[a]\nx=1\n");
    ASSERT_TRUE(platform::ArmFaults("WritePrivateProfileString@2", nullptr));
    EXPECT_TRUE(WritePrivateProfileString("a", "x", "2", File().c_str()));
    EXPECT_FALSE(WritePrivateProfileString("a", "x", "3", File().c_str()));
    EXPECT_EQ(ReadFile(File()), "[a]\nx=2\n");
    // A read made to fail finds no file: the caller's default.
    platform::ResetFaults();
    ASSERT_TRUE(platform::ArmFaults("GetPrivateProfileInt,GetPrivateProfileString", nullptr));
    EXPECT_EQ(GetPrivateProfileInt("a", "x", 9, File().c_str()), 9);
    char buffer[8];
    EXPECT_EQ(GetPrivateProfileString("a", "x", "dflt", buffer, sizeof buffer, File().c_str()), 4);
    EXPECT_STREQ(buffer, "dflt");
}

}  // namespace
