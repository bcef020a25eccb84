// original_dialog_test.cpp - the line saver's settings dialog, driven by
// script in the real program run headless: what it shows for a profile,
// what OK writes and in which order, Cancel, and the blanker list.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "savers/saver_facts.h"
#include "savers/saver_run.h"

namespace savers_test {
namespace {

// These tests run the saver named original with a profile text and a script that drives its
// settings dialog, then judge the run by its exit code and the calls it recorded. The expect lines
// inside a script check what the dialog shows while it is open; the C++ checks look at the result
// once the run is over. Written turns the recorded profile writes into key and value pairs, and
// WrittenMap makes them searchable by key. The LineDialog table checks single values this way,
// while the plain tests after it cover write order, cursors, Cancel and the blanker list.
std::string Profile(const std::string& keys) { return ProfileOf("original", keys); }

// ---- The settings dialog -----------------------------------------------------------

// The keys OK wrote, in order, with their values.
std::vector<std::pair<std::string, std::string>> Written(const RunResult& run) {
    // The pairs keep the order of the calls and any repeated key, which the order test relies on.
    std::vector<std::pair<std::string, std::string>> out;
    // Drops the first and last character without looking at them, so a recorded "200" of five
    // characters, quotes included, becomes the three characters between them. Text shorter than
    // two characters is returned as it is, since the length passed to substr would wrap around.
    auto unquote = [](const std::string& s) { return s.size() >= 2 ? s.substr(1, s.size() - 2) : s; };
    for (const Call& c : run.Named("WritePrivateProfileString"))
        out.emplace_back(unquote(c.args.at(1)), unquote(c.args.at(2)));
    return out;
}

// Loses the order of the writes, because a map sorts by key; if a key was written twice, the later
// value wins. Use Written where order or repetition matters.
std::map<std::string, std::string> WrittenMap(const RunResult& run) {
    std::map<std::string, std::string> out;
    for (const auto& [key, value] : Written(run)) out[key] = value;
    return out;
}

struct DialogCase {
    // Becomes the last part of the test's name, so it must be unique in the table and hold only
    // characters that GoogleTest accepts there.
    const char* name;
    // Lines for the saver's section, each ending in a newline. Stored values may be out of range
    // on purpose: width=50 must show as 10, and maxstep=150 shows 5, the same as with no key, or 8
    // when minstep=8 would otherwise lie above it.
    const char* keys;
    // Extra switches for the runner, such as --depth=1 for the monochrome case; most cases need
    // none.
    std::vector<std::string> switches;
    std::string script;                          // after the dialog is open; ends with OK
    // Only the keys listed here are compared, so a case names just those it is about and other
    // writes pass unnoticed. The two speeds depend on each other: with 3 typed as the minimum and
    // the maximum emptied, the pair is saved in rising order as 0 and 3, whereas a typed minimum
    // of 0 beside a maximum of 5 is saved as 1 and 5.
    std::map<std::string, std::string> written;  // keys OK must have written so
};

class LineDialog : public ::testing::TestWithParam<DialogCase> {};

TEST_P(LineDialog, ShowsAndWritesTheSettings) {
    const DialogCase& p = GetParam();
    // The wait comes before every case's own steps, so that no step reaches for a control before
    // dialog 2003 is open.
    const RunResult run = RunSaver({"original", Profile(p.keys), "wait-dialog 2003 1000\n" + p.script, p.switches, ""});
    // A failed run stops the test here and prints the error text, instead of reporting every key
    // as missing.
    ASSERT_EQ(run.exitCode, 1) << run.stderrText;
    const auto written = WrittenMap(run);
    for (const auto& [key, value] : p.written) {
        // Looking the key up with find tells a key that was never written from one written with
        // the wrong value.
        const auto it = written.find(key);
        ASSERT_NE(it, written.end()) << key;
        EXPECT_EQ(it->second, value) << key;
    }
    // Holds for every case: the run must end with no live objects left over, whichever controls
    // the script used.
    EXPECT_EQ(run.LiveObjects(), "none");
}

// Script steps for the warning about a non-number. They wait until the box is gone before the next
// step, because the cases then read the field, which must have become 1. The text ends in a
// newline so that further steps can be appended.
const char kWarning[] =
    "wait-messagebox 1000\nexpect-messagebox \"Need an integer value, setting to 1.\"\npress IDOK\n"
    "wait-gone messagebox 1000\n";

// Line type n belongs to button 610 + n, so checking 612 saves 2; a stored 6 checks none of the
// five and is saved as 0. A colour button fills the selected slot and moves on to the next,
// wrapping after the seventh. With the default colours, selecting Blue lands on COLOR3, so six
// presses fill COLOR3 to COLOR6, then COLOR0 and COLOR1; the selection ends on COLOR2, still Red.
// Segment counts are held to 1 to 1000, also for 40000, which does not fit a signed 16-bit number.
INSTANTIATE_TEST_SUITE_P(
    Original, LineDialog,
    ::testing::Values(
        DialogCase{"EmptyOnColour",
                   "",
                   {},
                   "expect-text 601 \"200\"\nexpect-text 130 \"0\"\nexpect-text 123 \"2\"\nexpect-text 126 \"5\"\n"
                   "expect-checked 610 on\nexpect-text 121 \"Loose\"\nexpect-checked 2004 on\n"
                   "expect-checked 108 off\nexpect-enabled 109 no\npress IDOK\n",
                   {{"mousemove", "1"},
                    {"PWProtected", "0"},
                    {"length", "200"},
                    {"width", "0"},
                    {"minstep", "2"},
                    {"maxstep", "5"},
                    {"linetype", "0"},
                    {"blankertype", "0"},
                    {"COLOR0", "Red"},
                    {"COLOR1", "Red"},
                    {"COLOR2", "Red"},
                    {"COLOR3", "Blue"},
                    {"COLOR4", "Blue"},
                    {"COLOR5", "Magenta"},
                    {"COLOR6", "Magenta"}}},
        DialogCase{"EmptyOnMonochrome",
                   "",
                   {"--depth=1"},
                   "select 602 \"WHITE\"\nexpect-text 602 \"WHITE\"\npress IDOK\n",
                   {{"COLOR0", "WHITE"},
                    {"COLOR1", "WHITE"},
                    {"COLOR2", "WHITE"},
                    {"COLOR3", "WHITE"},
                    {"COLOR4", "WHITE"},
                    {"COLOR5", "WHITE"},
                    {"COLOR6", "WHITE"}}},
        DialogCase{"MaxStep150", "maxstep=150\n", {}, "expect-text 126 \"5\"\npress IDOK\n", {{"maxstep", "5"}}},
        DialogCase{"MaxStep150BesideMin8",
                   "maxstep=150\nminstep=8\n",
                   {},
                   "expect-text 123 \"8\"\nexpect-text 126 \"8\"\npress IDOK\n",
                   {{"minstep", "8"}, {"maxstep", "8"}}},
        DialogCase{"WidthFiftyShowsTen", "width=50\n", {}, "expect-text 130 \"10\"\npress IDOK\n", {{"width", "10"}}},
        DialogCase{"WidthAboveTenTyped", "", {}, "set-text 130 \"25\"\npress IDOK\n", {{"width", "10"}}},
        DialogCase{"NamesAsStored",
                   "COLOR3=Purple\nCOLOR5=Magentas\n",
                   {},
                   "select 602 \"Purple\"\nexpect-text 602 \"Purple\"\npress IDOK\n",
                   {{"COLOR3", "Purple"}, {"COLOR5", "Magenta"}}},
        DialogCase{"EmptyLength", "length=\n", {}, "expect-text 601 \"1\"\npress IDOK\n", {{"length", "1"}}},
        DialogCase{"SpeedsSwapped",
                   "",
                   {},
                   "set-text 123 \"9\"\nset-text 126 \"4\"\npress IDOK\n",
                   {{"minstep", "4"}, {"maxstep", "9"}}},
        DialogCase{"EmptiedMaximum",
                   "",
                   {},
                   "set-text 123 \"3\"\nset-text 126 \"\"\npress IDOK\n",
                   {{"minstep", "0"}, {"maxstep", "3"}}},
        // A minimum of 0 is saved as 1. (The speed fields are too narrow to
        // take a number above 100 as typed.)
        DialogCase{"MinimumZero", "", {}, "set-text 123 \"0\"\npress IDOK\n", {{"minstep", "1"}, {"maxstep", "5"}}},
        DialogCase{"Segments5000", "", {}, "set-text 601 \"5000\"\npress IDOK\n", {{"length", "1000"}}},
        DialogCase{"Segments0", "", {}, "set-text 601 \"0\"\npress IDOK\n", {{"length", "1"}}},
        DialogCase{"Segments40000", "", {}, "set-text 601 \"40000\"\npress IDOK\n", {{"length", "1000"}}},
        // The seventh entry (the list takes the End key once it has the
        // focus), then Blue: the slot changes and the first entry is
        // selected.
        DialogCase{"SeventhColourBlue",
                   "",
                   {},
                   "press 602\nkey end\nexpect-text 602 \"Magenta\"\npress 603\nexpect-text 602 \"Red\"\npress IDOK\n",
                   {{"COLOR5", "Magenta"}, {"COLOR6", "Blue"}}},
        // Buttons one after another fill the slots in order.
        DialogCase{"ButtonsFillTheSlotsInOrder",
                   "",
                   {},
                   "select 602 \"Blue\"\npress 609\npress 606\npress 607\npress 608\npress 605\npress 604\n"
                   "expect-text 602 \"Red\"\npress IDOK\n",
                   {{"COLOR2", "Red"},
                    {"COLOR3", "White"},
                    {"COLOR4", "Green"},
                    {"COLOR5", "Yellow"},
                    {"COLOR6", "Cyan"},
                    {"COLOR0", "Magenta"},
                    {"COLOR1", "Red"}}},
        DialogCase{"NoSelectionButtonsDoNothing",
                   "",
                   {},
                   "press 603\npress 609\npress IDOK\n",
                   {{"COLOR0", "Red"}, {"COLOR3", "Blue"}, {"COLOR6", "Magenta"}}},
        DialogCase{
            "BlankerType7", "blankertype=7\n", {}, "expect-text 121 \"Loose\"\npress IDOK\n", {{"blankertype", "0"}}},
        DialogCase{"BlankerTypeShownByName",
                   "blankertype=3\n",
                   {},
                   "expect-text 121 \"Connected\"\npress IDOK\n",
                   {{"blankertype", "3"}}},
        DialogCase{"ChoosingPuppet", "", {}, "select 121 \"Puppet\"\npress IDOK\n", {{"blankertype", "4"}}},
        DialogCase{"ChoosingRandom", "", {}, "select 121 \"Random\"\npress IDOK\n", {{"blankertype", "5"}}},
        DialogCase{"LineType6",
                   "linetype=6\n",
                   {},
                   "expect-checked 610 off\nexpect-checked 611 off\nexpect-checked 612 off\n"
                   "expect-checked 613 off\nexpect-checked 614 off\npress IDOK\n",
                   {{"linetype", "0"}}},
        DialogCase{"LineTypeChosen", "linetype=6\n", {}, "check 612 on\npress IDOK\n", {{"linetype", "2"}}},
        DialogCase{"EachLineType",
                   "linetype=4\n",
                   {},
                   "expect-checked 614 on\ncheck 611 on\nexpect-checked 614 off\npress IDOK\n",
                   {{"linetype", "1"}}},
        DialogCase{"AboutShowsTheVersion",
                   "",
                   {},
                   "press 2005\nwait-dialog 2000 1000\nexpect-text 2005 \"Kelvo's Original, version 1.03\"\n"
                   "press IDCANCEL\nwait-gone dialog 2000 1000\npress IDOK\n",
                   {{"length", "200"}}},
        DialogCase{"HelpOnF1",
                   "",
                   {},
                   "key f1\nwait-messagebox 1000\nexpect-messagebox \"Insert your call to WinHelp() here.\"\n"
                   "press IDOK\nwait-gone messagebox 1000\npress IDOK\n",
                   {{"length", "200"}}},
        DialogCase{"LetterInLength",
                   "",
                   {},
                   "set-text 601 \"a\"\n" + std::string(kWarning) + "expect-text 601 \"1\"\npress IDOK\n",
                   {{"length", "1"}}},
        DialogCase{"LetterInWidth",
                   "",
                   {},
                   "set-text 130 \"w\"\n" + std::string(kWarning) + "expect-text 130 \"1\"\npress IDOK\n",
                   {{"width", "1"}}},
        DialogCase{"LetterInMinimum",
                   "",
                   {},
                   "set-text 123 \"q\"\n" + std::string(kWarning) + "expect-text 123 \"1\"\npress IDOK\n",
                   {{"minstep", "1"}}},
        DialogCase{"LetterInMaximum",
                   "",
                   {},
                   "set-text 126 \"z\"\n" + std::string(kWarning) + "expect-text 126 \"1\"\npress IDOK\n",
                   {{"minstep", "1"}, {"maxstep", "2"}}}),
    [](const auto& info) { return std::string(info.param.name); });

// OK writes the common keys, then the saver's, each once and in this order,
// under the wait cursor.
TEST(Original, OkWritesEveryKeyInOrderUnderTheWaitCursor) {
    // The profile is empty and the script changes nothing, so OK must write the full set of keys
    // even when there is nothing new to save.
    const RunResult run = RunSaver({"original", "", "wait-dialog 2003 1000\npress IDOK\n", {}, ""});
    ASSERT_EQ(run.exitCode, 1) << run.stderrText;
    std::vector<std::string> keys;
    // Taken from Written, not WrittenMap, whose sorting would hide the order under test.
    for (const auto& [key, value] : Written(run)) keys.push_back(key);
    const std::vector<std::string> expected = {"mousemove", "PWProtected", "length",      "width",  "minstep",
                                               "maxstep",   "linetype",    "blankertype", "COLOR0", "COLOR1",
                                               "COLOR2",    "COLOR3",      "COLOR4",      "COLOR5", "COLOR6"};
    // Comparing whole vectors also catches a missing, extra or repeated key.
    EXPECT_EQ(keys, expected);
    const auto cursors = run.Named("LoadCursor");
    // Exactly two loads are required before the indexing below; the first is the wait cursor and
    // the second the arrow.
    ASSERT_EQ(cursors.size(), 2u);
    EXPECT_EQ(cursors[0].args, (std::vector<std::string>{"0", "32514"}));
    EXPECT_EQ(cursors[1].args, (std::vector<std::string>{"0", "32512"}));
    const auto set = run.Named("SetCursor");
    ASSERT_GE(set.size(), 2u);
    const auto writes = run.Named("WritePrivateProfileString");
    size_t waitAt = 0, arrowAt = 0;
    // SetCursor calls are matched by the handle that LoadCursor returned, so calls with other
    // cursors are passed over. If a cursor is set more than once, its last call counts.
    for (const Call& c : set) {
        if (c.args.at(0) == cursors[0].result) waitAt = c.line;
        if (c.args.at(0) == cursors[1].result) arrowAt = c.line;
    }
    // The recorded line numbers give the sequence: wait cursor, first write, last write, arrow,
    // and only then the end of the dialog.
    EXPECT_LT(waitAt, writes.front().line);
    EXPECT_GT(arrowAt, writes.back().line);
    EXPECT_LT(arrowAt, run.Named("EndDialog").at(0).line);
}

TEST(Original, CancelWritesNothing) {
    // The script changes the length and the line type before cancelling, so there are edits that a
    // wrong save would carry into the profile.
    const RunResult run = RunSaver({"original",
                                    Profile("length=30\n"),
                                    "wait-dialog 2003 1000\nset-text 601 \"77\"\ncheck 614 on\npress IDCANCEL\n",
                                    {},
                                    ""});
    // Cancel ends with the same exit code as OK, so only the recorded writes and the profile tell
    // the two apart.
    ASSERT_EQ(run.exitCode, 1) << run.stderrText;
    EXPECT_EQ(run.Count("WritePrivateProfileString"), 0u);
    // The profile must still hold the starting length after the run, not the 77 that was typed.
    EXPECT_NE(run.Profile().find("length=30"), std::string::npos);
}

// The blanker list keeps its own order although it is sorted.
TEST(Original, BlankerListKeepsItsOrder) {
    // Pressing 121 first gives the list the focus, so the keys reach it. Connected comes directly
    // after Loose here, yet the table above has it stored as 3, so the saved number is not the
    // position in the list.
    const RunResult run = RunSaver({"original",
                                    "",
                                    "wait-dialog 2003 1000\npress 121\nkey home\nexpect-text 121 \"Loose\"\n"
                                    "key down\nexpect-text 121 \"Connected\"\nkey end\nexpect-text 121 \"Random\"\n"
                                    "press IDOK\n",
                                    {},
                                    ""});
    ASSERT_EQ(run.exitCode, 1) << run.stderrText;
    // The End key left Random selected, which is saved as 5. Had the key not been written, the
    // lookup would give an empty string and the comparison would fail.
    EXPECT_EQ(WrittenMap(run)["blankertype"], "5");
}

}  // namespace
}  // namespace savers_test
