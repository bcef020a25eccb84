// Tests of the help files: the platform's own control.hlp, the format's
// checks, and where names are looked up.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "help/helpfile.h"
#include "support/test_support.h"

using platform::help::FindHelpFile;
using platform::help::ParseHelpFile;

TEST(HelpFile, ShippedFileHasThePasswordTopic) {
    // A bare name is found in the platform's help folder, where the build
    // installed the file.
    const std::string installed = FindHelpFile("control.hlp");
    ASSERT_NE(installed.find("/help/control.hlp"), std::string::npos) << installed;
    auto file = ParseHelpFile(test_support::ReadFile(installed));
    ASSERT_TRUE(file.has_value()) << installed;
    ASSERT_EQ(file->topics.count(9000), 1u);
    EXPECT_NE(file->topics.at(9000).text.find("password"), std::string::npos);
    EXPECT_EQ(file->topics.count(file->contents), 1u);
}

TEST(HelpFile, FormatChecks) {
    EXPECT_FALSE(ParseHelpFile("").has_value());
    EXPECT_FALSE(ParseHelpFile("not a help file\n.topic 1 x\n").has_value());
    EXPECT_FALSE(ParseHelpFile("KELVO-HELP 1\n# no topics\n").has_value());
    EXPECT_FALSE(ParseHelpFile("KELVO-HELP 1\n.topic x Bad number\n").has_value());
    auto file =
        ParseHelpFile("KELVO-HELP 1\r\n.title T\r\n.topic 5 Five\r\nline one\r\nline two\r\n\r\n.topic 6 Six\r\n");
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
    const std::string given = std::string(KELVO_SOURCE_DIR) + "/platform/help/control.hlp";
    EXPECT_EQ(FindHelpFile(given), given);
}
