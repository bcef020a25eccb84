// xscreensaver_list_test.cpp - kelvo-xscreensaver's edit of the programs:
// list of an xscreensaver settings file: the savers added with their labels
// and taken out again, the list read as xscreensaver reads it, and every
// other line of the file as it was.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "programs_list.h"

namespace kelvo_xscreensaver {
namespace {

const std::vector<Saver> kSavers = {
    {"kelvo-mirrors", "Kelvo's Kaleidoscope", "kelvo-mirrors --root"},
    {"kelvo-torch", "Kelvo's SpotLight", "kelvo-torch --root"},
};

// The resources of a settings file as X reads them: a line "name: value"
// whose value goes on over the lines that end in a backslash.
std::map<std::string, std::string> Resources(const std::string& text) {
    std::map<std::string, std::string> out;
    std::string name, value;
    bool going = false;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        start = end == std::string::npos ? text.size() + 1 : end + 1;
        bool goesOn = !line.empty() && line.back() == '\\';
        if (goesOn) line.pop_back();
        if (going) {
            value += line;
        } else if (size_t colon = line.find(':'); colon != std::string::npos && line[0] != '#' && line[0] != '!') {
            name = line.substr(0, colon);
            while (!name.empty() && (name[0] == ' ' || name[0] == '*')) name.erase(0, 1);
            value = line.substr(colon + 1);
        } else {
            continue;
        }
        going = goesOn;
        if (!going) out[name] = value;
    }
    return out;
}

// The entries of the programs list, blanks squeezed.
std::vector<std::string> Entries(const std::string& text) {
    std::vector<std::string> entries;
    std::string value = Resources(text)["programs"];
    size_t start = 0;
    while (start <= value.size()) {
        size_t end = value.find("\\n", start);
        std::string raw = value.substr(start, end == std::string::npos ? std::string::npos : end - start);
        start = end == std::string::npos ? value.size() + 1 : end + 2;
        std::string entry;
        for (char c : raw) {
            bool blank = c == ' ' || c == '\t';
            if (blank && (entry.empty() || entry.back() == ' ')) continue;
            entry += blank ? ' ' : c;
        }
        while (!entry.empty() && entry.back() == ' ') entry.pop_back();
        if (!entry.empty()) entries.push_back(entry);
    }
    return entries;
}

// A file as xscreensaver-settings writes it: a long entry over three lines,
// hacks switched off, the list ended by a blank line.
const std::string kWritten =
    "# XScreenSaver Preferences File\n"
    "timeout:\t0:10:00\n"
    "mode:\t\tone\n"
    "\n"
    "programs:\t\t\t\t\t\t\t\t      \\\n"
    "\t       \"Qix (solid)\" \tqix -root -solid -segments 100\t      \\\n"
    "\t\t\t\t  -delay 3 -fps\t\t\t    \\n\\\n"
    "\t\t\t\tmaze --root\t\t\t\t    \\n\\\n"
    "- GL: \t\t\t\tesper --root\t\t\t\t    \\n\\\n"
    "\n"
    "\n"
    "pointerHysteresis:  10\n";

TEST(XscreensaverList, TheSaversGoAtTheListsEndWithTheirNamesAndComeOutAgain) {
    const std::string added = AddSavers(kWritten, kSavers);
    EXPECT_EQ(Entries(added),
              (std::vector<std::string>{"\"Qix (solid)\" qix -root -solid -segments 100 -delay 3 -fps", "maze --root",
                                        "- GL: esper --root", "\"Kelvo's Kaleidoscope\" kelvo-mirrors --root",
                                        "\"Kelvo's SpotLight\" kelvo-torch --root"}));
    // Nothing else moved: the other resources read the same.
    std::map<std::string, std::string> before = Resources(kWritten), after = Resources(added);
    before.erase("programs");
    after.erase("programs");
    EXPECT_EQ(after, before);
    // Adding again changes nothing; taking out gives the file as it was.
    EXPECT_EQ(AddSavers(added, kSavers), added);
    EXPECT_EQ(RemoveSavers(added, kSavers), kWritten);
    EXPECT_EQ(RemoveSavers(kWritten, kSavers), kWritten);
}

// A saver already listed keeps its entry, its settings and whether it is on;
// it gets its name when it has none. Another program's entries are never
// the family's, nor an entry that shares its line with another.
TEST(XscreensaverList, ListedSaversKeepTheirEntries) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> added;    // the entries after AddSavers
        std::vector<std::string> removed;  // after RemoveSavers
    };
    const Case cases[] = {
        {"settings kept, name given",
         "programs: \\\n  kelvo-torch --root --set-size 3 \\n\\\n  maze --root \\n\\\n\n",
         {"\"Kelvo's SpotLight\" kelvo-torch --root --set-size 3", "maze --root",
          "\"Kelvo's Kaleidoscope\" kelvo-mirrors --root"},
         {"maze --root"}},
        {"off, over two lines, by its full path",
         "programs: \\\n-\t\"Old name\" /opt/x/libexec/xscreensaver/kelvo-mirrors --root \\\n\t --fps \\n\\\n\n",
         {"- \"Old name\" /opt/x/libexec/xscreensaver/kelvo-mirrors --root --fps",
          "\"Kelvo's SpotLight\" kelvo-torch --root"},
         {}},
        {"not the family's",
         "programs: \\\n  kelvo-torchlight --root \\n\\\n  xkelvo-mirrors \\n\\\n  kelvo-torch -root \\n qix \\n\\\n\n",
         {"kelvo-torchlight --root", "xkelvo-mirrors", "kelvo-torch -root", "qix",
          "\"Kelvo's Kaleidoscope\" kelvo-mirrors --root", "\"Kelvo's SpotLight\" kelvo-torch --root"},
         {"kelvo-torchlight --root", "xkelvo-mirrors", "kelvo-torch -root", "qix"}},
    };
    for (const Case& c : cases) {
        const std::string added = AddSavers(c.text, kSavers);
        EXPECT_EQ(Entries(added), c.added) << c.name << "\n" << added;
        EXPECT_EQ(AddSavers(added, kSavers), added) << c.name;
        EXPECT_EQ(Entries(RemoveSavers(added, kSavers)), c.removed) << c.name;
    }
}

// However the list ends, the savers join it and the resources after it
// stay their own; with no list, or no file, a list of the savers is made.
TEST(XscreensaverList, EveryEndOfTheListTakesTheSavers) {
    const std::vector<std::string> both = {"\"Kelvo's Kaleidoscope\" kelvo-mirrors --root",
                                           "\"Kelvo's SpotLight\" kelvo-torch --root"};
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> before;  // the list's entries before the savers
    };
    const Case cases[] = {
        {"no file", "", {}},
        {"no list", "mode: one\nlock: False", {}},
        {"an empty list", "programs:\nlock: False\n", {}},
        {"on one line", "programs: maze --root\nlock: False\n", {"maze --root"}},
        {"last entry ended", "*programs: \\\n  maze --root \\n\nlock: False\n", {"maze --root"}},
        {"last entry not ended", "programs: \\\n  maze --root \\\n  -fps\nlock: False\n", {"maze --root -fps"}},
    };
    for (const Case& c : cases) {
        const std::string added = AddSavers(c.text, kSavers);
        std::vector<std::string> expected = c.before;
        expected.insert(expected.end(), both.begin(), both.end());
        EXPECT_EQ(Entries(added), expected) << c.name << "\n" << added;
        const bool lock = c.text.find("lock:") != std::string::npos;
        EXPECT_EQ(Resources(added)["lock"], lock ? " False" : "") << c.name;
        EXPECT_EQ(AddSavers(added, kSavers), added) << c.name;
        const std::string removed = RemoveSavers(added, kSavers);
        EXPECT_EQ(Entries(removed), c.before) << c.name << "\n" << removed;
        EXPECT_EQ(Resources(removed)["lock"], lock ? " False" : "") << c.name;
    }
}

TEST(XscreensaverList, ADescriptionGivesTheSaversNameAndCommand) {
    const std::string xml =
        "<?xml version=\"1.0\"?>\n<!-- <screensaver name=\"no\"> -->\n"
        "<screensaver name=\"kelvo-torch\" _label=\"Kelvo&apos;s SpotLight\">\n"
        "  <command arg=\"--root\"/>\n  <boolean id=\"x\" arg-set=\"--fps\"/>\n</screensaver>\n";
    Saver s;
    ASSERT_TRUE(ReadDescription(xml, "", &s));
    EXPECT_EQ(s.program, "kelvo-torch");
    EXPECT_EQ(s.label, "Kelvo's SpotLight");
    EXPECT_EQ(s.command, "kelvo-torch --root");
    ASSERT_TRUE(ReadDescription(xml, "/opt/k/libexec/xscreensaver", &s));
    EXPECT_EQ(s.command, "/opt/k/libexec/xscreensaver/kelvo-torch --root");
    EXPECT_FALSE(ReadDescription("<screensaver _label=\"x\">", "", &s));
    EXPECT_FALSE(ReadDescription("<screensaver name=\"a b\">", "", &s));
    EXPECT_FALSE(ReadDescription("not a description", "", &s));
}

}  // namespace
}  // namespace kelvo_xscreensaver
