// descriptions_test.cpp - each saver's xscreensaver description against the
// saver, headless: the file is valid (xmllint, with the elements and
// attributes xscreensaver's settings program takes), its widgets follow the
// settings program's rules, every switch a widget gives is a setting the
// saver reads and reads as the switch says, every setting the saver reads
// has its widget, and what the switches give is never written.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "descriptions.h"
#include "programs_list.h"

namespace fs = std::filesystem;

namespace {

using headless_test::FamilyBinDir;
using headless_test::Launch;
using headless_test::ReadFile;
using headless_test::SourceRoot;
using headless_test::TempDir;
using kelvo_xscreensaver::XmlAttribute;
using kelvo_xscreensaver::XmlElements;
using xscreensaver_test::Description;
using xscreensaver_test::Savers;

// The settings every saver reads that mean nothing in xscreensaver, which
// owns the keyboard, the pointer and the password: no widget gives them.
const std::set<std::string> kNoWidget = {"mousemove", "PWProtected"};

// A switch a widget gives the saver: "--set-KEY VALUE", split.
struct Given {
    std::string key, value;
};

// What a widget can give, as the settings program builds it: a check box
// its one switch; a slider its ends (the default gives none); a menu each
// choice but the default. Grouped by the setting; the frame rate's switch
// is the host's.
std::map<std::string, std::vector<std::string>> WidgetValues(const std::string& xml, std::vector<std::string>* other) {
    std::map<std::string, std::vector<std::string>> values;
    auto add = [&](const std::string& written) {
        static const std::regex kSet(R"(^--set-([^ =]+) (\S+)$)");
        std::smatch m;
        if (std::regex_match(written, m, kSet))
            values[m[1]].push_back(m[2]);
        else
            other->push_back(written);
    };
    for (const std::string& e : XmlElements(xml, "boolean")) {
        if (auto a = XmlAttribute(e, "arg-set")) add(*a);
        if (auto a = XmlAttribute(e, "arg-unset")) add(*a);
    }
    for (const std::string& e : XmlElements(xml, "option"))
        if (auto a = XmlAttribute(e, "arg-set")) add(*a);
    for (const std::string& e : XmlElements(xml, "number")) {
        std::string arg = XmlAttribute(e, "arg").value_or("");
        for (const char* end : {"low", "high"}) {
            std::string value = XmlAttribute(e, end).value_or("");
            if (value == XmlAttribute(e, "default")) continue;
            std::string written = arg;
            if (size_t at = written.find('%'); at != std::string::npos) written.replace(at, 1, value);
            add(written);
        }
    }
    return values;
}

// The reads of the saver's own section in a trace: key and what it read.
std::vector<Given> Reads(const std::string& trace, const std::string& section) {
    static const std::regex kRead(
        R"re(^GetPrivateProfile(Int|String)\("([^"]*)", "([^"]*)", (?:"[^"]*"|-?\d+), (?:"([^"]*)", \d+, )?"control\.ini"\) = (-?\d+)$)re");
    std::vector<Given> reads;
    std::istringstream lines(trace);
    for (std::string line; std::getline(lines, line);) {
        std::smatch m;
        if (!std::regex_match(line, m, kRead) || m[2] != section) continue;
        reads.push_back({m[3], m[1] == "Int" ? std::string(m[5]) : std::string(m[4])});
    }
    return reads;
}

// The saver's section: its string 1007.
std::string Section(const std::string& saver) {
    std::string rc = ReadFile(SourceRoot() + "/savers/" + saver + "/" + saver + ".rc");
    std::smatch m;
    EXPECT_TRUE(std::regex_search(rc, m, std::regex(R"re(1007, "([^"]*)")re"))) << saver;
    return m[1];
}

TEST(Descriptions, AreValidWithTheSettingsProgramsElements) {
    const std::string dtd = SourceRoot() + "/tests/xscreensaver/xscreensaver.dtd";
    for (const std::string& saver : Savers()) {
        const std::string file = SourceRoot() + "/savers/" + saver + "/" + saver + ".xml";
        const std::string command = "xmllint --noout --dtdvalid '" + dtd + "' '" + file + "' 2>&1";
        EXPECT_EQ(std::system(command.c_str()), 0) << file;
        const std::string xml = Description(saver);
        // Each switch begins with a dash, and a switch word is a widget's
        // own (the choices of one menu share theirs).
        std::map<std::string, std::string> owner;
        auto own = [&](const std::string& written, const std::string& widget) {
            EXPECT_EQ(written.rfind('-', 0), 0u) << saver << ": " << written;
            const std::string word = written.substr(0, written.find(' '));
            auto [it, fresh] = owner.emplace(word, widget);
            EXPECT_TRUE(fresh || it->second == widget) << saver << ": " << word << " in two widgets";
        };
        for (const std::string& e : XmlElements(xml, "boolean")) {
            int args = 0;
            for (const char* a : {"arg-set", "arg-unset"})
                if (auto v = XmlAttribute(e, a)) own(*v, e), ++args;
            EXPECT_EQ(args, 1) << saver << ": a check box gives a switch one way: " << e;
        }
        for (const std::string& e : XmlElements(xml, "number")) {
            own(XmlAttribute(e, "arg").value_or(""), e);
            EXPECT_NE(XmlAttribute(e, "arg").value_or("").find(" %"), std::string::npos) << saver << ": " << e;
            const int low = std::stoi(XmlAttribute(e, "low").value_or("0")),
                      high = std::stoi(XmlAttribute(e, "high").value_or("0")),
                      value = std::stoi(XmlAttribute(e, "default").value_or("0"));
            EXPECT_TRUE(low < high && low <= value && value <= high) << saver << ": " << e;
        }
        // A menu has one default, the choice without a switch.
        size_t at = 0;
        for (size_t open; (open = xml.find("<select", at)) != std::string::npos; at = open + 1) {
            const std::string menu = xml.substr(open, xml.find("</select>", open) - open);
            int defaults = 0;
            for (const std::string& option : XmlElements(menu, "option")) {
                if (auto v = XmlAttribute(option, "arg-set"))
                    own(*v, menu.substr(0, menu.find('>')));
                else
                    ++defaults;
            }
            EXPECT_EQ(defaults, 1) << saver << ": " << menu.substr(0, 40);
        }
        // Every description offers the frame rate.
        EXPECT_TRUE(owner.count("--fps")) << saver;
    }
}

// Each value a widget gives reaches the saver's read of that setting, and
// the saver reads every setting of its section that a widget could give.
TEST(Descriptions, EveryWidgetsSwitchIsASettingTheSaverReads) {
    for (const std::string& saver : Savers()) {
        SCOPED_TRACE(saver);
        TempDir dir;
        const std::string section = Section(saver);
        std::vector<std::string> other;
        const auto values = WidgetValues(Description(saver), &other);
        for (const std::string& word : other) EXPECT_EQ(word, "--fps");
        // Its settings without switches: each has its widget.
        auto plain = Launch(dir, FamilyBinDir() + "/" + saver,
                            {"--headless", "--ini-dir=" + dir.Path(), "--for=300", "--trace=" + dir / "plain", "/s"});
        ASSERT_EQ(plain.status, 3) << plain.err;
        std::set<std::string> read;
        for (const Given& r : Reads(ReadFile(dir / "plain"), section)) read.insert(r.key);
        EXPECT_FALSE(read.empty());
        for (const std::string& key : read)
            EXPECT_TRUE(values.count(key) || kNoWidget.count(key)) << key << " has no widget";
        // Run r gives each setting its r-th value, until all are given.
        size_t runs = 0;
        for (const auto& [key, list] : values) runs = std::max(runs, list.size());
        for (size_t r = 0; r < runs; ++r) {
            std::vector<std::string> args{"--headless", "--ini-dir=" + dir.Path(), "--for=300",
                                          "--trace=" + dir / "given", "--fps"};
            std::map<std::string, std::string> given;
            for (const auto& [key, list] : values) {
                if (r >= list.size()) continue;
                given[key] = list[r];
                args.push_back("--set-" + key);
                args.push_back(list[r]);
            }
            args.push_back("/s");
            auto run = Launch(dir, FamilyBinDir() + "/" + saver, args);
            EXPECT_EQ(run.status, 3) << run.err;
            EXPECT_EQ(run.err.find("warning"), std::string::npos) << run.err;
            std::map<std::string, std::string> got;
            for (const Given& g : Reads(ReadFile(dir / "given"), section)) got[g.key] = g.value;
            for (const auto& [key, value] : given) EXPECT_EQ(got[key], value) << "--set-" << key << " " << value;
        }
        // No profile was made for what the switches gave.
        EXPECT_FALSE(fs::exists(dir / "control.ini"));
    }
}

// A value given answers the read in place of the file's, which stays as it
// was, byte for byte; the run after it reads the file again.
TEST(Descriptions, GivenSettingsAreNotWritten) {
    TempDir dir;
    const std::string section = Section("torch");
    const std::string ini = "; the user's own\n[" + section + "]\nsize = 2\nmousemove=0\n";
    headless_test::WriteFile(dir / "control.ini", ini);
    auto run =
        Launch(dir, FamilyBinDir() + "/torch",
               {"--headless", "--ini-dir=" + dir.Path(), "--for=300", "--trace=" + dir / "t", "--set-size=3", "/s"});
    EXPECT_EQ(run.status, 3) << run.err;
    std::map<std::string, std::string> got;
    for (const Given& g : Reads(ReadFile(dir / "t"), section)) got[g.key] = g.value;
    EXPECT_EQ(got["size"], "3");
    EXPECT_EQ(got["mousemove"], "0");  // the others still from the file
    EXPECT_EQ(ReadFile(dir / "control.ini"), ini);
    run = Launch(dir, FamilyBinDir() + "/torch",
                 {"--headless", "--ini-dir=" + dir.Path(), "--for=300", "--trace=" + dir / "t", "/s"});
    for (const Given& g : Reads(ReadFile(dir / "t"), section)) got[g.key] = g.value;
    EXPECT_EQ(got["size"], "2");
    // A setting the saver does not have is warned of.
    run = Launch(dir, FamilyBinDir() + "/torch",
                 {"--headless", "--ini-dir=" + dir.Path(), "--for=300", "--set-sise", "3", "/s"});
    EXPECT_EQ(run.status, 3);
    EXPECT_NE(run.err.find("warning: --set-sise: torch did not read a setting sise"), std::string::npos) << run.err;
}

}  // namespace
