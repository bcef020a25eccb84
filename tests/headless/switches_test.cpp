// switches_test.cpp - the host switches: what is taken, what is refused,
// and the command-line text the program's entry receives.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "doc_tables.h"
#include "runner/options.h"
#include "runner/switches.h"

namespace platform::runner {
namespace {

// Takes its words by value so that a test can write a braced list. The second argument of
// ParseHostSwitches, whether the environment names a window, is left at its default; tests that
// depend on it call that function directly.
ParsedSwitches Parse(std::vector<std::string> words) { return ParseHostSwitches(words); }

TEST(Switches, WordsAfterTheSwitchesBecomeTheCommandLine) {
    struct Case {
        std::vector<std::string> words;
        std::string commandLine;
    };
    // The first word that is no switch ends the switches, and it and all the words after it are
    // joined with one space each. A lone "--" also ends them but is dropped itself, which lets
    // "--for=5" reach the program. An empty word still gets its separators, so "a", "", "b" gives
    // two spaces between a and b.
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
        // Stops here on a refusal, as the options mean nothing to compare then; the message
        // printed is the parser's own.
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
    // Zero is a clock value like others, not the same as no clock: an empty optional would not
    // compare equal to 0 here.
    EXPECT_EQ(o.clock, 0u);
    EXPECT_EQ(o.iniDir, "/tmp/x");
    EXPECT_EQ(o.desktop, "d.png");
    EXPECT_EQ(o.script, "s.txt");
    EXPECT_EQ(o.trace, "-");
    EXPECT_TRUE(o.traceMessages);
    // A repeated --fail adds to the list instead of replacing it: the two values are joined with a
    // comma, in the order given, which is the same form one --fail takes for several names.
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
    // The size is 640 by 480 even when nobody asked for it, so this flag is what tells a chosen
    // size from the default one.
    EXPECT_FALSE(p.options.screenGiven);
    EXPECT_EQ(p.options.depth, 24);
    EXPECT_FALSE(p.options.clock.has_value());
    EXPECT_FALSE(p.options.runFor.has_value());
    // Zero stands for automatic scaling, and --scale=auto stores the same value. The number itself
    // cannot be typed: --scale=0 is refused in the next test.
    EXPECT_EQ(p.options.scale, 0);
    EXPECT_EQ(Parse({"--scale=auto"}).options.scale, 0);
}

TEST(Switches, BadSwitchesAreRefusedWithAMessageNamingThem) {
    struct Case {
        std::vector<std::string> words;
        std::string inMessage;
    };
    // The fragments hold the part of a message that tells the user what is allowed. The cases sit
    // at the edges: 4294967296 is 2 to the power 32, one more than 32 unsigned bits hold, and
    // --for starts from 1 although --clock takes 0. The last two cases are refused for the
    // combination of switches, not for a bad value: --trace-messages is valid only along with
    // --trace.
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
        // The fragment may stand anywhere in the message, unlike the script parser's errors, which
        // are compared from their start.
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
    // An id is decimal or hexadecimal, with 0x or 0X. In the form without "=", the next word is
    // consumed as the value, so neither the id nor the switch shows up in the command line, and
    // switches after it are still read: in the sixth case --trace=t follows the 7 and the command
    // line stays empty.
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
        // Folding "none" into 0 loses nothing, because an id of 0 is refused, as the bad cases
        // below show.
        EXPECT_EQ(p.options.windowId.value_or(0), c.windowId) << c.words[0];
        EXPECT_EQ(p.options.commandLine, c.commandLine);
    }
    struct Bad {
        std::vector<std::string> words;
        const char* inMessage;
    };
    // The whole value must be a number: "0x" has no digits and "0x1g" has a stray letter after
    // them. 0x123456789 needs 33 bits, more than the 32 an id may have. The message repeats the
    // spelling the user wrote, with one dash or two.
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

// Every form of the switches the screen-saver daemon of X, its settings
// program and their users write.
TEST(Switches, TheScreenSaverDaemonsFormsAreTaken) {
    using Settings = std::vector<std::pair<std::string, std::string>>;
    struct Case {
        std::vector<std::string> words;
        unsigned long windowId;  // 0: none
        bool root, fps, sync;
        Settings settings;
        std::string commandLine;
    };
    // Switches that take a value must consume it even when it looks like plain text: if "default"
    // or "20000" were left over, it would end the switches and turn up in the command line. Of
    // --fps and --no-fps the later one wins. Settings keep their order, their case and their
    // repeats, so size appears twice, as 3 and then 2. "--set-width=" has an empty value and does
    // not take "/s" for it.
    const Case cases[] = {
        // The settings program's preview.
        {{"--root", "--window-id", "0xA00E49"}, 0xA00E49, true, false, false, {}, ""},
        {{"-root", "-fps", "-visual", "default", "-install", "-sync", "-delay", "20000"}, 0, true, true, true, {}, ""},
        {{"--fps", "--delay", "0", "--delay=5", "--visual", "best", "/s"}, 0, false, true, false, {}, "/s"},
        {{"-fps", "--no-fps", "-root"}, 0, true, false, false, {}, ""},
        {{"--root", "--set-size", "3", "--set-COLOR0=Blue", "--set-size", "2"},
         0,
         true,
         false,
         false,
         {{"size", "3"}, {"COLOR0", "Blue"}, {"size", "2"}},
         ""},
        {{"--set-width=", "/s"}, 0, false, false, false, {{"width", ""}}, "/s"},
    };
    for (const Case& c : cases) {
        ParsedSwitches p = Parse(c.words);
        ASSERT_EQ(p.status, ParsedSwitches::Status::Run) << c.words[0] << ": " << p.error;
        EXPECT_EQ(p.options.windowId.value_or(0), c.windowId) << c.words[0];
        EXPECT_EQ(p.options.root, c.root) << c.words[0];
        EXPECT_EQ(p.options.fps, c.fps) << c.words[0];
        EXPECT_EQ(p.options.sync, c.sync) << c.words[0];
        EXPECT_EQ(p.options.settings, c.settings) << c.words[0];
        EXPECT_EQ(p.options.commandLine, c.commandLine) << c.words[0];
        // The daemon's forms must be known switches, not unknown dash words passed over because a
        // window was given; the other comparisons could not tell the two apart.
        EXPECT_TRUE(p.ignored.empty()) << c.words[0];
    }
    // Help is the result even though a valid switch came before it.
    for (const char* help : {"-help", "-h", "--help"})
        EXPECT_EQ(Parse({"-root", help}).status, ParsedSwitches::Status::Help);
    struct Bad {
        std::vector<std::string> words;
        const char* inMessage;
    };
    // A message starts with the switch as it was written, together with its value where that was a
    // word of its own, as in "-delay fast:". "--set-" and "--set-=4" both lack a name, while
    // "--set-size" has one but no word after it to be its value. The value in the last case holds
    // a line break, and a setting must fit on one line.
    const Bad bad[] = {
        {{"-delay", "fast"}, "-delay fast: expected microseconds"},
        {{"-delay"}, "-delay needs a value: -delay N"},
        {{"-visual"}, "-visual needs a value"},
        {{"--fps=1"}, "takes no value"},
        {{"--set-"}, "--set- needs the name of a setting: --set-KEY VALUE"},
        {{"--set-=4"}, "needs the name of a setting"},
        {{"--set-size"}, "--set-size needs a value: --set-size VALUE"},
        {{"--set-Password", "x"}, "--set-Password x: the password and its protection"},
        {{"--set-pwprotected=0"}, "--set-pwprotected: the password and its protection"},
        {{"--set-[size", "1"}, "not the name of a setting"},
        {{"--set-size", "1\n[x]"}, "one line"},
    };
    for (const Bad& b : bad) {
        ParsedSwitches p = Parse(b.words);
        EXPECT_EQ(p.status, ParsedSwitches::Status::Error) << b.words[0];
        EXPECT_NE(p.error.find(b.inMessage), std::string::npos) << p.error;
    }
}

// In a window another program gave, a dash word that is no switch is
// passed over rather than taken as the mode; elsewhere it is the program's.
TEST(Switches, AnUnknownDashWordIsIgnoredOnlyInAGivenWindow) {
    struct Case {
        std::vector<std::string> words;
        bool windowInEnvironment;
        std::vector<std::string> ignored;
        std::string commandLine;
        bool windowGiven;
    };
    // What happens to an unknown dash word depends on whether a window is known by then. After
    // -root, "-speed" is set aside and the reading goes on, so -fps is still a switch. In "-mode x
    // -root" no window is known yet, so all three words go to the program. Mode words such as "-S"
    // and "-c" are kept in a given window too, and "x" after the ignored "-mode" has no dash, so
    // it begins the command line. In the last case --headless overrules the window from the
    // environment.
    const Case cases[] = {
        {{"-root", "-speed", "-fps"}, false, {"-speed"}, "", true},
        // A word that is no switch ends them: -root is then the program's.
        {{"-mode", "x", "-root"}, false, {}, "-mode x -root", false},
        {{"-root", "-mode", "x"}, false, {"-mode"}, "x", true},
        {{"-foo", "-bar"}, true, {"-foo", "-bar"}, "", true},
        {{"-root", "-S"}, false, {}, "-S", true},
        {{"-window-id", "7", "-c"}, false, {}, "-c", true},
        // Without a window the first such word begins the program's words.
        {{"-foo", "--trace=t", "/s"}, false, {}, "-foo --trace=t /s", false},
        {{"--headless", "-foo"}, true, {}, "-foo", false},
    };
    for (const Case& c : cases) {
        std::vector<std::string> words = c.words;
        ParsedSwitches p = ParseHostSwitches(words, c.windowInEnvironment);
        ASSERT_EQ(p.status, ParsedSwitches::Status::Run) << c.words[0] << ": " << p.error;
        EXPECT_EQ(p.ignored, c.ignored) << c.words[0];
        EXPECT_EQ(p.options.commandLine, c.commandLine) << c.words[0];
        EXPECT_EQ(p.windowGiven, c.windowGiven) << c.words[0];
    }
    // A word with two dashes is still refused.
    EXPECT_EQ(Parse({"-root", "--bogus"}).status, ParsedSwitches::Status::Error);
}

// A saver's settings dialog never opens in a window another program gave,
// and settings given on the command line are for running a saver only.
TEST(Switches, TheSettingsDialogIsRefusedInAGivenWindow) {
    // The "SCRNSAVE :" prefix in the description marks a screen saver; the cases with "a tool"
    // show how a program without it is treated.
    const std::string saver = "SCRNSAVE :Kelvo's Probe";
    struct Case {
        std::vector<std::string> words;
        bool windowInEnvironment;
        std::string description;
        std::string refusal;  // a part of it; empty: none
    };
    // With a window given, no mode at all means running the saver, so a bare -root passes; without
    // one it means the settings dialog, so "--set-size 2" alone is refused. A word that is no mode
    // also leads to the dialog: after "-window-id 7 -speed 5" the unknown "-speed" is ignored, "5"
    // remains as the command line, and the refusal quotes it. A tool may use "/c" as it likes, but
    // cannot be given settings.
    const Case cases[] = {
        {{"-root"}, false, saver, ""},
        {{"-root", "/s"}, false, saver, ""},
        {{"-root", "S"}, false, saver, ""},
        {{"-root", "/c"}, false, saver, "the settings dialog (\"/c\") does not open in a window another program gave"},
        {{"/p"}, true, saver, "does not open in a window"},
        {{"-window-id", "7", "-speed", "5"}, false, saver, "(\"5\") does not open"},
        {{"/c"}, false, saver, ""},
        {{"-root", "/c"}, false, "a tool", ""},
        {{"--set-size", "2", "/s"}, false, saver, ""},
        {{"-root", "--set-size", "2"}, false, saver, ""},
        {{"--set-size", "2", "/c"}, false, saver, "--set-size: settings are given for running the saver"},
        {{"--set-size", "2"}, false, saver, "settings are given for running"},
        {{"--set-size", "2"}, false, "a tool", "--set-size: prog is no screen saver"},
    };
    for (const Case& c : cases) {
        ParsedSwitches p = ParseHostSwitches(c.words, c.windowInEnvironment);
        // The parse itself succeeds in each case, also in those refused: the words are valid
        // switches, and only ModeRefusal, which is told what the program is, can object to them.
        ASSERT_EQ(p.status, ParsedSwitches::Status::Run) << p.error;
        std::string refusal = ModeRefusal(p, "prog", c.description);
        if (c.refusal.empty())
            EXPECT_EQ(refusal, "") << c.words[0];
        else
            EXPECT_NE(refusal.find(c.refusal), std::string::npos) << refusal;
    }
}

TEST(Switches, HelpSaysWhatTheProgramIsThenListsEverySwitch) {
    ParsedSwitches p = Parse({"--headless", "--help"});
    EXPECT_EQ(p.status, ParsedSwitches::Status::Help);
    std::string help = ProgramHelp("prog", "SCRNSAVE :Kelvo's Probe");
    // These are the spellings as the help prints them, with their placeholders, so changing a
    // placeholder in the table means changing it here too. The line about the saver's timers is
    // not a switch but the note that goes with the delay.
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
                             "--fps",
                             "--set-KEY VALUE",
                             "--delay N",
                             "the saver's timers are its own",
                             "--help"})
        EXPECT_NE(help.find(name), std::string::npos) << name;
    // A saver: its name, then its modes with their exit statuses, then the
    // switches.
    EXPECT_EQ(help.rfind("prog - Kelvo's Probe, a screen saver", 0), 0u) << help;
    // Each find gives the first place of its text. Since "none, or any other" must come before the
    // first "--headless", the part about the modes cannot mention that switch without failing the
    // order check.
    size_t modes = help.find("/s, -s or s"), owned = help.find("/c, -c or c"), none = help.find("none, or any other");
    size_t switches = help.find("--headless");
    ASSERT_NE(modes, std::string::npos) << help;
    ASSERT_NE(owned, std::string::npos) << help;
    ASSERT_NE(none, std::string::npos) << help;
    EXPECT_LT(none, switches);
    // Searching from the mode's own position keeps an exit status printed earlier in the help from
    // satisfying the check.
    EXPECT_NE(help.find("exit status 0", modes), std::string::npos);
    EXPECT_NE(help.find("exit status 1", owned), std::string::npos);
    // In a window the daemon gives, the daemon owns the input.
    EXPECT_NE(help.find("XSCREENSAVER_WINDOW"), std::string::npos) << help;
    EXPECT_NE(help.find("does not close on input and asks for no password"), std::string::npos) << help;
    // Another program: what it is, and that its command line is its own.
    help = ProgramHelp("tool", "");
    // With an empty description the program is not taken for a saver, so the list of modes must be
    // absent and the command line is described as the program's own.
    EXPECT_EQ(help.rfind("tool - a program on the platform", 0), 0u) << help;
    EXPECT_EQ(help.find("/s, -s or s"), std::string::npos) << help;
    EXPECT_NE(help.find("[PROGRAM COMMAND LINE]"), std::string::npos) << help;
}

TEST(Switches, AHostSwitchAmongTheProgramsWordsIsWarnedAbout) {
    struct Case {
        std::vector<std::string> words;
        std::string warning;  // empty: none
    };
    // The warning names the misplaced switches, quotes the command line as the program will get
    // it, and ends with a corrected order: the switches that were already in front, then the
    // misplaced ones, then the program's words. For "--for=9 /s --headless x --trace=t" that is
    // "--for=9 --headless --trace=t /s x". Only exact host spellings count, so "--verbose" and
    // "-headless" raise nothing.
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
        // A misplaced switch is only warned about, never refused, because the word may really be
        // meant for the program.
        ASSERT_EQ(p.status, ParsedSwitches::Status::Run) << p.error;
        EXPECT_EQ(p.warning, c.warning);
    }
}

// Each spelling is a word of its own that says how its value comes, and a
// row's spellings all take a value or none. A word is spelt once, or twice
// in one row: once with its value in the word and once in the next.
TEST(SwitchTable, EverySpellingIsOneWordOfOneRow) {
    struct Spelt {
        const SwitchRow* row;
        Spelling::Value value;
    };
    // The keys are views that own no text, so the spellings they point into must outlive the map.
    std::map<std::string_view, std::vector<Spelt>> words;
    // The row must be bound by reference: its address is stored below to tell rows apart, and the
    // address of a loop copy would say nothing about which row it was.
    for (const SwitchRow& row : SwitchRows()) {
        // Stops the test instead of going on, because the next line reads the first spelling. The
        // last part also requires a help text that is not empty.
        ASSERT_TRUE(!row.Spellings().empty() && row.apply && *row.help);
        const Spelling first = ReadSpelling(row.spellings[0]);
        const bool takesValue = first.value != Spelling::Value::None;
        for (const char* text : row.Spellings()) {
            Spelling s = ReadSpelling(text);
            EXPECT_EQ(s.word.rfind('-', 0), 0u) << text;
            // An "=" or a space divides the word from its value in a spelling, so one left inside
            // the word would mean that it was divided in the wrong place.
            EXPECT_EQ(s.word.find_first_of("= "), std::string_view::npos) << text;
            EXPECT_EQ(s.value != Spelling::Value::None, takesValue) << text;
            EXPECT_EQ(s.placeholder.empty(), !takesValue) << text;
            // A named switch has a value, and the row's spellings all are.
            EXPECT_EQ(s.name.empty(), first.name.empty()) << text;
            // Reads as "if it has a name, it takes a value", as --set-KEY does; a spelling without
            // a name passes.
            EXPECT_TRUE(s.name.empty() || takesValue) << text;
            words[s.word].push_back({&row, s.value});
        }
    }
    // A word may be listed twice because both "--window-id=42" and "--window-id 0xA00E49" are
    // accepted: one form has the value inside the word, the other in the next. Both must then lead
    // to the same row, or the switch would mean two things depending on how its value is written.
    for (const auto& [word, spelt] : words) {
        EXPECT_LE(spelt.size(), 2u) << word << " is spelt " << spelt.size() << " times";
        if (spelt.size() == 2) {
            EXPECT_EQ(spelt[0].row, spelt[1].row) << word << " is spelt in two rows";
            EXPECT_NE(spelt[0].value, spelt[1].value) << word << " is spelt twice the same way";
            EXPECT_NE(spelt[0].value, Spelling::Value::None) << word;
            EXPECT_NE(spelt[1].value, Spelling::Value::None) << word;
        }
    }
}

// The table of docs/host-switches.md has one line per row, in the rows'
// order, naming the row's spellings; and no line without its row.
TEST(SwitchTable, EveryRowHasItsLineInTheReference) {
    // Writes a row's forms as the document does, each in backquotes with a comma between: "-a" and
    // "-b" become `-a`, `-b`.
    auto join = [](const std::vector<std::string>& forms) {
        std::string line;
        for (const std::string& form : forms) line += (line.empty() ? "`" : ", `") + form + "`";
        return line;
    };
    std::vector<std::string> rows, documented;
    for (const SwitchRow& row : SwitchRows()) {
        rows.push_back(join({row.Spellings().begin(), row.Spellings().end()}));
    }
    // The second argument is the heading of the table to read, so it has to change together with
    // the heading in the document.
    for (const std::vector<std::string>& forms :
         headless_test::DocumentedForms("docs/host-switches.md", "| switch | meaning |"))
        documented.push_back(join(forms));
    // Comparing lists rather than sets makes the order count, and a missing, extra or repeated
    // line fails too.
    EXPECT_EQ(documented, rows);
}

}  // namespace
}  // namespace platform::runner
