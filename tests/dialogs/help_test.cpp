// Tests of the help files: the platform's own control.hlp, the format's
// checks, and where names are looked up.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "help/helpfile.h"

using platform::help::FindHelpFile;
using platform::help::ParseHelpFile;

namespace {

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

TEST(HelpFile, ShippedFileHasThePasswordTopic) {
    const char* bin = std::getenv("KELVO_BIN");
    ASSERT_NE(bin, nullptr);
    const std::string installed = std::string(bin) + "/help/control.hlp";
    auto file = ParseHelpFile(ReadAll(installed));
    ASSERT_TRUE(file.has_value()) << installed;
    ASSERT_EQ(file->topics.count(9000), 1u);
    EXPECT_NE(file->topics.at(9000).text.find("password"), std::string::npos);
    EXPECT_EQ(file->topics.count(file->contents), 1u);
    // A bare name is found in the platform's help folder.
    EXPECT_EQ(FindHelpFile("control.hlp").empty(), false);
}

TEST(HelpFile, FormatChecks) {
    EXPECT_FALSE(ParseHelpFile("").has_value());
    EXPECT_FALSE(ParseHelpFile("not a help file\n.topic 1 x\n").has_value());
    EXPECT_FALSE(ParseHelpFile("KELVO-HELP 1\n# no topics\n").has_value());
    EXPECT_FALSE(ParseHelpFile("KELVO-HELP 1\n.topic x Bad number\n").has_value());
    auto file = ParseHelpFile("KELVO-HELP 1\r\n.title T\r\n.topic 5 Five\r\nline one\r\nline two\r\n\r\n.topic 6 Six\r\n");
    ASSERT_TRUE(file.has_value());
    EXPECT_EQ(file->title, "T");
    EXPECT_EQ(file->contents, 5);  // no .contents: the first topic
    EXPECT_EQ(file->topics.at(5).title, "Five");
    EXPECT_EQ(file->topics.at(5).text, "line one\nline two");
}

TEST(HelpFile, LookupOfNames) {
    EXPECT_EQ(FindHelpFile(""), "");
    EXPECT_EQ(FindHelpFile("no-such-file.hlp"), "");
    EXPECT_EQ(FindHelpFile("/no/such/dir/control.hlp"), "");
    const char* source = std::getenv("KELVO_SOURCE");
    ASSERT_NE(source, nullptr);
    const std::string given = std::string(source) + "/platform/help/control.hlp";
    EXPECT_EQ(FindHelpFile(given), given);
}
