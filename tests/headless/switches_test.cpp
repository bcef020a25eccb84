// switches_test.cpp - the host switches: what is taken, what is refused,
// and the command-line text the program's entry receives.
#include <gtest/gtest.h>

#include <set>

#include "doc_tables.h"
#include "runner/options.h"
#include "runner/switches.h"

namespace platform::runner {
namespace {

ParsedSwitches Parse(std::vector<std::string> words) { return ParseHostSwitches(words); }

TEST(Switches, WordsAfterTheSwitchesBecomeTheCommandLine) {
    struct Case {
        std::vector<std::string> words;
        std::string commandLine;
    };
    const Case cases[] = {
        {{"--headless", "/s", "1"}, "/s 1"},
        {{"/c"}, "/c"},
        {{}, ""},
        {{"--headless", "--", "--for=5"}, "--for=5"},
        {{"--headless", "-s", "--for=5"}, "-s --for=5"},
        {{"--headless", "--", ""}, ""},
        {{"a", "", "b"}, "a  b"},
    };
    for (const Case& c : cases) {
        ParsedSwitches p = Parse(c.words);
        ASSERT_EQ(p.status, ParsedSwitches::Status::Run) << p.error;
        EXPECT_EQ(p.options.commandLine, c.commandLine);
    }
}

TEST(Switches, EveryValueIsTaken) {
    ParsedSwitches p =
        Parse({"--headless", "--screen=800x600", "--depth=4", "--clock=0", "--ini-dir=/tmp/x", "--desktop=d.png",
               "--script=s.txt", "--trace=-", "--trace-messages", "--fail=SetTimer@2", "--fail=CreatePen", "--for=1500",
               "--scale=3", "--display=1", "--record=r.gif", "--snapshot=s.png", "--audio-out=a.wav", "/s"});
    ASSERT_EQ(p.status, ParsedSwitches::Status::Run) << p.error;
    const HostOptions& o = p.options;
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.width, 800);
    EXPECT_EQ(o.height, 600);
    EXPECT_TRUE(o.screenGiven);
    EXPECT_EQ(o.depth, 4);
    EXPECT_EQ(o.clock, 0u);
    EXPECT_EQ(o.iniDir, "/tmp/x");
    EXPECT_EQ(o.desktop, "d.png");
    EXPECT_EQ(o.script, "s.txt");
    EXPECT_EQ(o.trace, "-");
    EXPECT_TRUE(o.traceMessages);
    EXPECT_EQ(o.fail, "SetTimer@2,CreatePen");
    EXPECT_EQ(o.runFor, 1500u);
    EXPECT_EQ(o.scale, 3);
    EXPECT_EQ(o.display, 1);
    EXPECT_EQ(o.record, "r.gif");
    EXPECT_EQ(o.snapshot, "s.png");
    EXPECT_EQ(o.audioOut, "a.wav");
    EXPECT_EQ(o.commandLine, "/s");
}

TEST(Switches, DefaultsWhenNothingIsGiven) {
    ParsedSwitches p = Parse({"/s"});
    ASSERT_EQ(p.status, ParsedSwitches::Status::Run);
    EXPECT_FALSE(p.options.headless);
    EXPECT_EQ(p.options.width, 640);
    EXPECT_EQ(p.options.height, 480);
    EXPECT_FALSE(p.options.screenGiven);
    EXPECT_EQ(p.options.depth, 24);
    EXPECT_FALSE(p.options.clock.has_value());
    EXPECT_FALSE(p.options.runFor.has_value());
    EXPECT_EQ(p.options.scale, 0);
    EXPECT_EQ(Parse({"--scale=auto"}).options.scale, 0);
}

TEST(Switches, BadSwitchesAreRefusedWithAMessageNamingThem) {
    struct Case {
        std::vector<std::string> words;
        std::string inMessage;
    };
    const Case cases[] = {
        {{"--bogus"}, "unknown switch --bogus"},
        {{"--bogus=1"}, "unknown switch --bogus"},
        {{"--screen"}, "--screen needs a value"},
        {{"--screen=640"}, "WIDTHxHEIGHT"},
        {{"--screen=0x480"}, "from 1 to 8192"},
        {{"--screen=640x-1"}, "from 1 to 8192"},
        {{"--screen=99999x480"}, "from 1 to 8192"},
        {{"--depth=16"}, "1, 4, 8 or 24"},
        {{"--clock=-5"}, "milliseconds"},
        {{"--clock=4294967296"}, "milliseconds"},
        {{"--for=0"}, "from 1"},
        {{"--for=ten"}, "from 1"},
        {{"--scale=0"}, "or auto"},
        {{"--scale=big"}, "or auto"},
        {{"--display=x"}, "monitor"},
        {{"--headless=yes"}, "takes no value"},
        {{"--trace="}, "needs a file"},
        {{"--fail="}, "needs a call name"},
        {{"--headless", "--window"}, "cannot be combined"},
        {{"--trace-messages"}, "needs --trace"},
    };
    for (const Case& c : cases) {
        ParsedSwitches p = Parse(c.words);
        EXPECT_EQ(p.status, ParsedSwitches::Status::Error) << c.words[0];
        EXPECT_NE(p.error.find(c.inMessage), std::string::npos) << p.error;
    }
}

TEST(Switches, TheWindowToDrawIntoIsTakenInEitherSpelling) {
    struct Case {
        std::vector<std::string> words;
        bool root;
        unsigned long windowId;  // 0: none
        std::string commandLine;
    };
    const Case cases[] = {
        {{"-root"}, true, 0, ""},
        {{"--root", "/s"}, true, 0, "/s"},
        {{"-window-id", "0x2a00007"}, false, 0x2a00007, ""},
        {{"-window-id", "0X2A00007", "/s"}, false, 0x2a00007, "/s"},
        {{"--window-id=42", "-s"}, false, 42, "-s"},
        {{"--for=9", "-window-id", "7", "--trace=t"}, false, 7, ""},
        // A mode word ends the switches: later ones are the program's.
        {{"/s", "-root"}, false, 0, "/s -root"},
    };
    for (const Case& c : cases) {
        ParsedSwitches p = Parse(c.words);
        ASSERT_EQ(p.status, ParsedSwitches::Status::Run) << p.error;
        EXPECT_EQ(p.options.root, c.root) << c.words[0];
        EXPECT_EQ(p.options.windowId.value_or(0), c.windowId) << c.words[0];
        EXPECT_EQ(p.options.commandLine, c.commandLine);
    }
    struct Bad {
        std::vector<std::string> words;
        const char* inMessage;
    };
    const Bad bad[] = {
        {{"-window-id"}, "-window-id needs a value"},
        {{"-window-id", "zz"}, "expected an X window id"},
        {{"--window-id=0"}, "expected an X window id"},
        {{"--window-id=0x"}, "expected an X window id"},
        {{"--window-id=0x1g"}, "expected an X window id"},
        {{"--window-id=-5"}, "expected an X window id"},
        {{"--window-id=0x123456789"}, "expected an X window id"},
        {{"--window-id"}, "--window-id needs a value"},
        {{"--root=1"}, "takes no value"},
        {{"-root", "--headless"}, "cannot be combined with --headless"},
        {{"--window-id=5", "--window"}, "cannot be combined with --window"},
    };
    for (const Bad& b : bad) {
        ParsedSwitches p = Parse(b.words);
        EXPECT_EQ(p.status, ParsedSwitches::Status::Error) << b.words[0];
        EXPECT_NE(p.error.find(b.inMessage), std::string::npos) << p.error;
    }
}

TEST(Switches, HelpSaysWhatTheProgramIsThenListsEverySwitch) {
    ParsedSwitches p = Parse({"--headless", "--help"});
    EXPECT_EQ(p.status, ParsedSwitches::Status::Help);
    std::string help = ProgramHelp("prog", "SCRNSAVE :Kelvo's Probe");
    for (const char* name : {"--headless",
                             "--window",
                             "--screen=WxH",
                             "--depth=1|4|8|24",
                             "--clock=MS",
                             "--ini-dir=DIR",
                             "--desktop=FILE.png",
                             "--script=FILE",
                             "--trace=FILE",
                             "--trace-messages",
                             "--fail=NAME[@N],...",
                             "--for=MS",
                             "--scale=N|auto",
                             "--display=N",
                             "--record=FILE.gif",
                             "--snapshot=FILE.png",
                             "--audio-out=FILE.wav",
                             "--root",
                             "--window-id=ID",
                             "-window-id ID",
                             "--help"})
        EXPECT_NE(help.find(name), std::string::npos) << name;
    // A saver: its name, then its modes with their exit statuses, then the
    // switches.
    EXPECT_EQ(help.rfind("prog - Kelvo's Probe, a screen saver", 0), 0u) << help;
    size_t modes = help.find("/s, -s or s"), owned = help.find("/c, -c or c"), none = help.find("none, or any other");
    size_t switches = help.find("--headless");
    ASSERT_NE(modes, std::string::npos) << help;
    ASSERT_NE(owned, std::string::npos) << help;
    ASSERT_NE(none, std::string::npos) << help;
    EXPECT_LT(none, switches);
    EXPECT_NE(help.find("exit status 0", modes), std::string::npos);
    EXPECT_NE(help.find("exit status 1", owned), std::string::npos);
    // In a window the daemon gives, the daemon owns the input.
    EXPECT_NE(help.find("XSCREENSAVER_WINDOW"), std::string::npos) << help;
    EXPECT_NE(help.find("does not close on input and asks for no password"), std::string::npos) << help;
    // Another program: what it is, and that its command line is its own.
    help = ProgramHelp("tool", "");
    EXPECT_EQ(help.rfind("tool - a program on the platform", 0), 0u) << help;
    EXPECT_EQ(help.find("/s, -s or s"), std::string::npos) << help;
    EXPECT_NE(help.find("[PROGRAM COMMAND LINE]"), std::string::npos) << help;
}

TEST(Switches, AHostSwitchAmongTheProgramsWordsIsWarnedAbout) {
    struct Case {
        std::vector<std::string> words;
        std::string warning;  // empty: none
    };
    const Case cases[] = {
        {{"/s", "--headless"},
         "--headless: a host switch after the program's words is passed to the program (its command line is \"/s "
         "--headless\"); host switches go first: --headless /s"},
        {{"--for=9", "/s", "--headless", "x", "--trace=t"},
         "--headless --trace=t: a host switch after the program's words is passed to the program (its command line "
         "is \"/s --headless x --trace=t\"); host switches go first: --for=9 --headless --trace=t /s x"},
        // After a lone "--" they are meant; words of the program's own pass.
        {{"--headless", "--", "/s", "--headless"}, ""},
        {{"/s", "--verbose", "-headless"}, ""},
        {{"--headless", "/s"}, ""},
    };
    for (const Case& c : cases) {
        ParsedSwitches p = Parse(c.words);
        ASSERT_EQ(p.status, ParsedSwitches::Status::Run) << p.error;
        EXPECT_EQ(p.warning, c.warning);
    }
}

// Each spelling is a word of its own that says how its value comes, and a
// row's spellings all take a value or none.
TEST(SwitchTable, EverySpellingIsOneWordOfOneRow) {
    std::set<std::string_view> words;
    for (const SwitchRow& row : SwitchRows()) {
        ASSERT_TRUE(!row.Spellings().empty() && row.apply && *row.help);
        const bool takesValue = ReadSpelling(row.spellings[0]).value != Spelling::Value::None;
        for (const char* text : row.Spellings()) {
            Spelling s = ReadSpelling(text);
            EXPECT_EQ(s.word.rfind('-', 0), 0u) << text;
            EXPECT_EQ(s.word.find_first_of("= "), std::string_view::npos) << text;
            EXPECT_EQ(s.value != Spelling::Value::None, takesValue) << text;
            EXPECT_EQ(s.placeholder.empty(), !takesValue) << text;
            EXPECT_TRUE(words.insert(s.word).second) << s.word << " is spelt twice";
        }
    }
}

// The table of docs/host-switches.md has one line per row, in the rows'
// order, naming the row's spellings; and no line without its row.
TEST(SwitchTable, EveryRowHasItsLineInTheReference) {
    auto join = [](const std::vector<std::string>& forms) {
        std::string line;
        for (const std::string& form : forms) line += (line.empty() ? "`" : ", `") + form + "`";
        return line;
    };
    std::vector<std::string> rows, documented;
    for (const SwitchRow& row : SwitchRows()) {
        rows.push_back(join({row.Spellings().begin(), row.Spellings().end()}));
    }
    for (const std::vector<std::string>& forms :
         headless_test::DocumentedForms("docs/host-switches.md", "| switch | meaning |"))
        documented.push_back(join(forms));
    EXPECT_EQ(documented, rows);
}

}  // namespace
}  // namespace platform::runner
