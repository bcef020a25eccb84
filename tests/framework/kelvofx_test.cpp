// kelvofx_test.cpp - the shared effects library through the fixture saver:
// the step counts of BLACKOUT's transitions (read from the trace, where
// every drawing call of a step is one line), the warning box and the about
// box.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>

#include "runner.h"

using kelvo::test::RunResult;
using kelvo::test::SaverRun;

namespace {

// Ends in a newline, so a caller appends "key=value" lines straight after it to build a complete
// ini file.
const char kSection[] = "[ScreenSaver.Kelvo's Fixture]\n";

// Stores the transition type in the ini before the program starts, then runs the fixture with /s.
// The script presses SPACE only once the saver window exists, and the wait for the window to go
// keeps the script in step until the transition has run and the saver has closed.
RunResult Blackout(SaverRun& run, int type, const std::string& screen) {
    run.WriteIni(std::string(kSection) + "blackout=" + std::to_string(type) + "\n");
    return run.Run("fixture",
                   "wait-window WindowsScreenSaverClass\nkey SPACE\nwait-gone window WindowsScreenSaverClass 2000\n",
                   {"/s"}, {"--screen=" + screen});
}

}  // namespace

// On 640x480, type 1 takes 40 steps, 16 pixels of width each; the 10 extra pixels of 650 cost a
// whole further step, giving 41. Type 2 covers 480 rows in 15 steps of 32. Type 3 draws one frame
// for every two rows (240) and type 4 one for every two columns (320). Type 0 and the values
// outside 1 to 4 tried here, 5 and -1, blacken the area in a single call.
TEST(Blackout, StepCounts) {
    struct Case {
        int type;
        const char* screen;
        const char* call;  // the drawing call of one step
        int steps;
    } cases[] = {
        {1, "640x480", "ScrollDC(", 40},   {1, "650x480", "ScrollDC(", 41},   {2, "640x480", "ScrollDC(", 15},
        {3, "640x480", "Rectangle(", 240}, {4, "640x480", "Rectangle(", 320}, {0, "640x480", "ExtTextOut(", 1},
        {5, "640x480", "ExtTextOut(", 1},  {-1, "640x480", "ExtTextOut(", 1},
    };
    for (const Case& c : cases) {
        // A fresh run for each case keeps one case's ini and trace out of the next one's counts.
        SaverRun run;
        RunResult result = Blackout(run, c.type, c.screen);
        ASSERT_EQ(result.status, 0) << c.type << result.errors;
        EXPECT_EQ(result.LiveObjects(), "none");
        EXPECT_EQ(result.Count(c.call), c.steps) << "type " << c.type << " on " << c.screen;
        // The wipes paint their strip after every scroll.
        if (c.type == 1 || c.type == 2) {
            EXPECT_EQ(result.Count("ExtTextOut("), c.steps);
        }
        // The frame transitions draw over the picture in place, so a scroll here would mean that
        // the wrong transition ran.
        if (c.type == 3 || c.type == 4) {
            EXPECT_EQ(result.Count("ScrollDC("), 0);
        }
        EXPECT_EQ(result.Count("GetDC("), result.Count("ReleaseDC("));
    }
}

// Frame n, counted from 0, is (320-n, 240-n, 320+n, 240+n). The last has n = 319, which gives (1,
// -79, 639, 559): the width ends the loop, long after the frames have passed the top and bottom of
// the 480 rows.
TEST(Blackout, OpenOutEndsPastTheTopAndBottom) {
    SaverRun run;
    RunResult result = Blackout(run, 4, "640x480");
    ASSERT_EQ(result.status, 0) << result.errors;
    std::vector<std::string> frames = result.Lines("Rectangle(");
    ASSERT_EQ(frames.size(), 320u);
    EXPECT_NE(frames.front().find(", 320, 240, 320, 240)"), std::string::npos) << frames.front();
    EXPECT_NE(frames.back().find(", 1, -79, 639, 559)"), std::string::npos) << frames.back();
}

// The transition still runs its full 240 steps, but each Rectangle call gets a device context of 0
// and returns 0. No screen size is passed, so the count relies on the default screen giving as
// many steps as 640x480.
TEST(Blackout, WithoutADeviceContextDrawsNothing) {
    SaverRun run;
    run.WriteIni(std::string(kSection) + "blackout=3\n");
    RunResult result = run.Run("fixture",
                               "wait-window WindowsScreenSaverClass\nkey SPACE\n"
                               "wait-gone window WindowsScreenSaverClass 2000\n",
                               {"/s"}, {"--fail=GetDC@2"});  // the first is the fixture's own, at WM_CREATE
    EXPECT_EQ(result.status, 0) << result.errors;
    EXPECT_EQ(result.LiveObjects(), "none");
    std::vector<std::string> frames = result.Lines("Rectangle(");
    EXPECT_EQ(frames.size(), 240u);
    for (const std::string& line : frames) EXPECT_NE(line.find("Rectangle(0, "), std::string::npos) << line;
    for (const std::string& line : frames) EXPECT_NE(line.find(") = 0"), std::string::npos) << line;
}

// The id 2005 is used twice: in the setup dialog it is the button that opens the box, and in the
// box it is the version line. Finding that text again after RETURN and a pause shows that the box
// stayed open. It is then closed once by ESCAPE and once by IDCANCEL, and the last IDCANCEL ends
// the setup dialog.
TEST(AboutBox, ShowsTheVersionLineAndClosesOnlyOnCancel) {
    SaverRun run;
    RunResult result = run.Run("fixture",
                               "wait-dialog 2003\npress 2005\nwait-dialog \"About\"\n"
                               "expect-text 2005 \"Kelvo's Fixture, version 1.0\"\n"
                               "key RETURN\nwait 200\nexpect-text 2005 \"Kelvo's Fixture, version 1.0\"\n"
                               "key ESCAPE\nwait-gone dialog \"About\"\n"
                               "press 2005\nwait-dialog \"About\"\npress IDCANCEL\nwait-gone dialog \"About\"\n"
                               "press IDCANCEL\n",
                               {"/c"});
    EXPECT_EQ(result.status, 1) << result.errors;
    EXPECT_EQ(result.LiveObjects(), "none");
    std::vector<std::string> shown = result.Lines("DialogBoxParam(");
    // One line for each opening of the box; the setup dialog adds none.
    ASSERT_EQ(shown.size(), 2u) << result.trace;
    for (const std::string& line : shown) EXPECT_NE(line.find(") = 0"), std::string::npos) << line;
}

// The rectangle (left, top, right, bottom) on the dump line of the window
// whose text is `text`.
std::vector<int> RectOf(const std::string& dump, const std::string& text) {
    // The match needs the whole text with "rect" directly after it, so it depends on the key order
    // of the dump.
    size_t at = dump.find("\"text\":\"" + text + "\",\"rect\":[");
    // Stays at -1 when no window has the text, which the caller's comparisons then reject.
    std::vector<int> r(4, -1);
    if (at != std::string::npos)
        std::sscanf(dump.c_str() + dump.find('[', at), "[%d,%d,%d,%d]", &r[0], &r[1], &r[2], &r[3]);
    return r;
}

// The dump is taken while the box is open, so it holds both the box and its owner.
TEST(AboutBox, TellsHowASaverEndsAndSitsBesideItsOwner) {
    SaverRun run;
    std::string dump = (run.Dir() / "about.jsonl").string();
    RunResult result = run.Run("fixture",
                               "wait-dialog 2003\npress 2005\nwait-dialog \"About\"\ndump " + dump +
                                   "\npress IDCANCEL\nwait-gone dialog \"About\"\npress IDCANCEL\n",
                               {"/c"}, {"--screen=1024x768"});
    EXPECT_EQ(result.status, 1) << result.errors;
    std::ifstream in(dump);
    std::string lines((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Keys and buttons end a saver; the mouse does not by default, and
    // the box does not say it does.
    EXPECT_NE(lines.find("A key press or a mouse button ends a saver. Moving the mouse does not, unless the "
                         "saver's settings say so."),
              std::string::npos)
        << lines;
    EXPECT_EQ(lines.find("Move the mouse"), std::string::npos) << lines;
    // Placed from the owner's client area (37,8 dialog units in), not
    // pushed into a corner of a screen it fits on.
    std::vector<int> about = RectOf(lines, "About"), owner = RectOf(lines, "Fixture Setup");
    ASSERT_GE(owner[0], 0) << lines;
    EXPECT_GT(about[0], owner[0]);
    EXPECT_GT(about[1], owner[1]);
    EXPECT_LT(about[2], 1024);
    EXPECT_LT(about[3], 768);
}

// The script pauses instead of waiting for a dialog, since none appears. The setup dialog must
// survive the failure to take the final IDCANCEL.
TEST(AboutBox, ReturnsMinusOneWhenTheBoxCannotBeMade) {
    SaverRun run;
    RunResult result = run.Run("fixture", "wait-dialog 2003\npress 2005\nwait 200\npress IDCANCEL\n", {"/c"},
                               {"--fail=DialogBoxParam"});
    EXPECT_EQ(result.status, 1) << result.errors;
    EXPECT_EQ(result.LiveObjects(), "none");
    std::vector<std::string> shown = result.Lines("DialogBoxParam(");
    ASSERT_EQ(shown.size(), 1u) << result.trace;
    EXPECT_NE(shown[0].find(") = -1"), std::string::npos) << shown[0];
}

// The "x" is no integer, so the first IDOK raises the warning and the second answers it. The style
// 4144 is 4096 + 48.
TEST(MyPrint, WarnsWithTheFamilyCaptionSystemModal) {
    SaverRun run;
    RunResult result =
        run.Run("fixture", "wait-dialog 2003\nset-text 300 \"x\"\npress IDOK\nwait-messagebox\npress IDOK\n", {"/c"});
    EXPECT_EQ(result.status, 1) << result.errors;
    EXPECT_EQ(result.LiveObjects(), "none");
    std::vector<std::string> boxes = result.Lines("MessageBox(");
    ASSERT_EQ(boxes.size(), 1u) << result.trace;
    // MB_SYSTEMMODAL | MB_ICONEXCLAMATION.
    EXPECT_NE(boxes[0].find("\"Need an integer value, setting to 1.\", \"Kelvo's Screen Savers\", 4144)"),
              std::string::npos)
        << boxes[0];
}
