// solids_dialog_test.cpp - the 3D objects saver's settings dialog, driven
// by script in the real program run headless: what it shows for a profile,
// the keys OK writes in their order, Cancel, Help and About.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "savers/saver_facts.h"
#include "savers/saver_run.h"

namespace savers_test {
namespace {

// Text for control.ini: the section header, then one "key=value" line per key, in the map's sorted
// order. {{"bdelay", 100}} gives the header and "bdelay=100". An empty map would still give the
// header, so the tests pass "" themselves when they want an empty file.
std::string Profile(const std::map<std::string, int>& keys) { return ProfileOf("solids", keys); }

// ---- The settings dialog -------------------------------------------------

// The keys OK writes, in the order it writes them.
const std::vector<std::string> kWrittenKeys = {"border",   "Connected", "2DMirror", "box",       "cylinder",
                                               "triangle", "cross",     "bdelay",   "mousemove", "PWProtected"};

// One row of the table below: start from a profile, work the dialog, press OK, then look at the
// profile again.
struct DialogCase {
    // Becomes part of the test's name, so it must be unique in the table and hold only letters,
    // digits and underscores.
    const char* name;
    std::map<std::string, int> keys;             // the profile before
    // Every line, the last too, must end in a newline, because "press IDOK" is appended straight
    // after it.
    const char* script;                          // after the dialog is open, up to OK
    // Values are compared as text. A key left out here is not checked for its value, which is why
    // the rows start from the full set of ten.
    std::map<std::string, std::string> written;  // what the profile holds after OK
};

class SolidsDialog : public ::testing::TestWithParam<DialogCase> {};

TEST_P(SolidsDialog, ShowsAndWritesTheSettings) {
    const DialogCase& p = GetParam();
    // The fields go by position: program, profile, script, switches, command line. The empty
    // command line replaces the default "/s", so the program starts without a mode switch and
    // shows its settings dialog instead of the animation.
    const RunResult run = RunSaver({"solids",
                                    p.keys.empty() ? "" : Profile(p.keys),
                                    std::string("wait-dialog 2003 1000\n") + p.script + "press IDOK\n",
                                    {},
                                    ""});
    // A settings run ends with 1, where a run of the animation ends with 0. Stopping here keeps a
    // failed run from being reported as wrong keys.
    ASSERT_EQ(run.exitCode, 1) << run.stderrText;
    std::vector<std::string> keys;
    // Argument 1 of the call is the key, which the trace shows in quotes; the expected names are
    // quoted below to match.
    for (const Call& c : run.Named("WritePrivateProfileString")) keys.push_back(c.args.at(1));
    std::vector<std::string> quoted;
    for (const std::string& k : kWrittenKeys) quoted.push_back("\"" + k + "\"");
    // Compares the whole sequence, so a missing, extra, repeated or reordered write fails even
    // when the final profile would be right.
    EXPECT_EQ(keys, quoted);
    const std::string profile = run.Profile();
    // The newlines on both sides make this match a whole line: "bdelay=10" is not found in
    // "bdelay=100". The section header above the keys supplies the newline before the first one.
    for (const auto& [key, value] : p.written)
        EXPECT_NE(profile.find("\n" + key + "=" + value + "\n"), std::string::npos) << key << "\n" << profile;
}

const std::map<std::string, std::string> kDefaultsWritten = {
    {"border", "1"},   {"Connected", "0"}, {"2DMirror", "0"}, {"box", "1"},       {"cylinder", "1"},
    {"triangle", "1"}, {"cross", "1"},     {"bdelay", "10"},  {"mousemove", "1"}, {"PWProtected", "0"}};

// The default result with some values replaced: Defaults({{"bdelay", "100"}}) expects 100 there
// and the other nine keys unchanged. A misspelled key would be added as an eleventh and then not
// be found in the profile.
std::map<std::string, std::string> Defaults(std::map<std::string, std::string> changes) {
    std::map<std::string, std::string> out = kDefaultsWritten;
    for (const auto& [k, v] : changes) out[k] = v;
    return out;
}

// The control numbers are those of the template listed in solids_test.cpp: 117 to 120 the kinds,
// 111 the border, 112 to 114 Slow, Fast and Hyper, 115 Connected, 116 2D Mirror. The speeds are
// written as 100, 10 and 0; a stored delay that is none of these, such as 55, selects Fast and so
// comes back as 10.
INSTANTIATE_TEST_SUITE_P(
    Solids, SolidsDialog,
    ::testing::Values(
        // Nothing in the profile: every kind, the border and Fast; OK writes
        // "bdelay" as 10, not the 20 it read.
        DialogCase{"Defaults",
                   {},
                   "expect-checked 117 on\nexpect-checked 118 on\nexpect-checked 119 on\nexpect-checked 120 on\n"
                   "expect-checked 116 off\nexpect-checked 115 off\nexpect-checked 111 on\n"
                   "expect-checked 112 off\nexpect-checked 113 on\nexpect-checked 114 off\n"
                   "expect-enabled 112 yes\nexpect-enabled 113 yes\nexpect-enabled 114 yes\n"
                   "expect-enabled 116 yes\nexpect-checked 2004 on\nexpect-checked 108 off\n"
                   "expect-enabled 109 no\n",
                   kDefaultsWritten},
        // Connected checks 2D Mirror and greys it; unchecked again, 2D Mirror
        // stays checked and can be changed.
        DialogCase{"ConnectedHoldsTheMirror",
                   {},
                   "check 115 on\nexpect-checked 116 on\nexpect-enabled 116 no\n"
                   "check 115 off\nexpect-checked 116 on\nexpect-enabled 116 yes\n",
                   Defaults({{"2DMirror", "1"}})},
        DialogCase{"MirrorCanBeUncheckedAfterConnected",
                   {},
                   "check 115 on\ncheck 115 off\ncheck 116 off\n",
                   Defaults({{"2DMirror", "0"}})},
        DialogCase{"ConnectedInTheProfile",
                   {{"Connected", 1}, {"2DMirror", 0}},
                   "expect-checked 115 on\nexpect-checked 116 on\nexpect-enabled 116 no\n",
                   Defaults({{"Connected", "1"}, {"2DMirror", "1"}})},
        // Without the border the speeds are greyed out, and the selected one
        // is still written.
        DialogCase{"NoBorderKeepsTheSpeed",
                   {{"bdelay", 100}},
                   "expect-checked 112 on\ncheck 111 off\nexpect-enabled 112 no\nexpect-enabled 113 no\n"
                   "expect-enabled 114 no\n",
                   Defaults({{"border", "0"}, {"bdelay", "100"}})},
        DialogCase{"BorderBackOn",
                   {{"border", 0}},
                   "expect-enabled 113 no\ncheck 111 on\nexpect-enabled 113 yes\ncheck 114 on\n",
                   Defaults({{"border", "1"}, {"bdelay", "0"}})},
        DialogCase{"AllKindsOff",
                   {},
                   "check 117 off\ncheck 118 off\ncheck 119 off\ncheck 120 off\n",
                   Defaults({{"box", "0"}, {"cylinder", "0"}, {"triangle", "0"}, {"cross", "0"}})},
        DialogCase{"HandEditedDelayOpensOnFast",
                   {{"bdelay", 55}},
                   "expect-checked 113 on\nexpect-checked 112 off\nexpect-checked 114 off\n",
                   Defaults({{"bdelay", "10"}})},
        DialogCase{"HyperInTheProfile",
                   {{"bdelay", 0}},
                   "expect-checked 114 on\nexpect-checked 113 off\n",
                   Defaults({{"bdelay", "0"}})},
        DialogCase{"ChoosingSlow", {}, "check 112 on\nexpect-checked 113 off\n", Defaults({{"bdelay", "100"}})},
        DialogCase{"CommonKeys",
                   {{"mousemove", 0}},
                   "expect-checked 2004 off\ncheck 2004 on\ncheck 108 on\nexpect-enabled 109 yes\n",
                   Defaults({{"mousemove", "1"}, {"PWProtected", "1"}})}),
    [](const auto& info) { return std::string(info.param.name); });

// The script changes a kind and the speed first, so there is something that Cancel has to drop.
TEST(Solids, CancelWritesNothing) {
    const RunResult run = RunSaver({"solids",
                                    Profile({{"bdelay", 100}}),
                                    "wait-dialog 2003 1000\ncheck 117 off\ncheck 114 on\npress IDCANCEL\n",
                                    {},
                                    ""});
    ASSERT_EQ(run.exitCode, 1) << run.stderrText;
    EXPECT_EQ(run.Count("WritePrivateProfileString"), 0u);
    // Had Hyper been saved, the line would read "bdelay=0" and this text would be gone.
    EXPECT_NE(run.Profile().find("bdelay=100"), std::string::npos);
}

// Opens two windows over the settings dialog in turn and waits for each to go before the next
// press. The number 2005 is used twice: as the About button of dialog 2003 and as a text of dialog
// 2000. The first IDCANCEL closes About, the second the settings.
TEST(Solids, HelpAndAbout) {
    const std::string script =
        "wait-dialog 2003 1000\nkey F1\nwait-messagebox 1000\nexpect-messagebox \"Insert your call to WinHelp() "
        "here.\"\npress IDOK\nwait-gone messagebox 1000\npress 2005\nwait-dialog 2000 1000\nexpect-text 2005 "
        "\"Kelvo's 3D Objects, version 1.03\"\npress IDCANCEL\nwait-gone dialog 2000 1000\npress IDCANCEL\n";
    const RunResult run = RunSaver({"solids", "", script, {}, ""});
    ASSERT_EQ(run.exitCode, 1) << run.stderrText;
    const auto boxes = run.Named("MessageBox");
    // About is a dialog, not a message box, so only Help counts here. The check also guards the
    // index below.
    ASSERT_EQ(boxes.size(), 1u);
    // Argument 2 of MessageBox is the caption, in the trace's quotes.
    EXPECT_EQ(boxes[0].args.at(2), "\"Kelvo's 3D Objects\"");
}

}  // namespace
}  // namespace savers_test
