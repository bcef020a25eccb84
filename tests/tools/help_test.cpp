// help_test.cpp - every program of the family answers --help: what it is,
// its modes (or its own command line) with their exit statuses, and for a
// program on the platform the host switches after them; a bad command line
// of a tool is status 2.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

struct Output {
    int status = -1;
    std::string out, err;
};

// Runs `program` with `args` (one shell word each, no quoting needed).
Output RunProgram(const fs::path& program, const std::string& args) {
    fs::path base = fs::temp_directory_path() / ("kelvo-help-" + std::to_string(::getpid()));
    std::string command = "cd / && " + program.string() + " " + args + " >" + base.string() + ".out 2>" +
                          base.string() + ".err </dev/null";
    int raw = std::system(command.c_str());
    Output o;
    o.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    for (auto [suffix, text] : {std::pair{".out", &o.out}, std::pair{".err", &o.err}}) {
        std::ifstream in(base.string() + suffix, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        *text = s.str();
        fs::remove(base.string() + suffix);
    }
    return o;
}

fs::path Bin() {
    const char* bin = std::getenv("KELVO_BIN");
    return bin ? fs::path(bin) : fs::path(".");
}

// The display name in a saver's module definition ("Kelvo's Popcorn").
std::string DisplayName(const fs::path& def) {
    std::ifstream in(def);
    for (std::string line; std::getline(in, line);) {
        size_t at = line.find("SCRNSAVE :");
        if (at == std::string::npos) continue;
        std::string name = line.substr(at + 10, line.rfind('\'') - at - 10);
        for (size_t q; (q = name.find("''")) != std::string::npos;) name.erase(q, 1);
        return name;
    }
    return std::string();
}

TEST(Help, EverySaverSaysWhatItIsItsModesAndThenTheHostSwitches) {
    const char* source = std::getenv("KELVO_SOURCE");
    ASSERT_NE(source, nullptr);
    int savers = 0;
    for (const fs::directory_entry& folder : fs::directory_iterator(fs::path(source) / "savers")) {
        std::string name = folder.path().filename().string();
        if (!fs::exists(Bin() / name) || !fs::exists(folder.path() / (name + ".def"))) continue;
        ++savers;
        Output o = RunProgram(Bin() / name, "--help");
        EXPECT_EQ(o.status, 0) << name << o.err;
        EXPECT_EQ(o.err, "") << name;
        std::string first = name + " - " + DisplayName(folder.path() / (name + ".def")) + ", a screen saver";
        EXPECT_EQ(o.out.rfind(first, 0), 0u) << o.out;
        size_t run = o.out.find("/s, -s or s"), settings = o.out.find("/c, -c or c"),
               switches = o.out.find("--headless");
        ASSERT_NE(run, std::string::npos) << o.out;
        ASSERT_NE(settings, std::string::npos) << o.out;
        EXPECT_NE(o.out.find("exit status 0", run), std::string::npos) << o.out;
        EXPECT_NE(o.out.find("exit status 1", settings), std::string::npos) << o.out;
        EXPECT_LT(settings, switches) << "the modes come before the switches";
        // The help is the runner's: nothing of the program ran.
        EXPECT_EQ(o.out.find("cmd="), std::string::npos);
    }
    EXPECT_GT(savers, 0);
}

TEST(Help, TheToolsAnswerHelpAndRefuseABadCommandLine) {
    struct Case {
        const char* program;
        const char* firstLine;
    };
    const Case cases[] = {
        {"kelvo-demo", "kelvo-demo - draws the platform's test card"},
        {"lssavers", "lssavers - lists the screen savers in a folder"},
        {"kelvo-xscreensaver", "kelvo-xscreensaver - adds the family's screen savers to xscreensaver"},
    };
    for (const Case& c : cases) {
        Output o = RunProgram(Bin() / c.program, "--help");
        EXPECT_EQ(o.status, 0) << c.program << o.err;
        EXPECT_EQ(o.out.rfind(c.firstLine, 0), 0u) << o.out;
        EXPECT_NE(o.out.find("usage: "), std::string::npos) << o.out;
        EXPECT_NE(o.out.find("Exit status: 0"), std::string::npos) << o.out;
        // A switch it does not know is no file name.
        o = RunProgram(Bin() / c.program, "--bogus");
        EXPECT_EQ(o.status, 2) << c.program;
        EXPECT_NE(o.err.find("usage: "), std::string::npos) << o.err;
        EXPECT_FALSE(fs::exists("/--bogus")) << c.program;
    }
}

}  // namespace
