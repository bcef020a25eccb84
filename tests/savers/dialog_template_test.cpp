// dialog_template_test.cpp - the settings dialogs of bouncer, mirrors and
// torch as the real programs show them: caption, frame and system menu, and
// every control in template order with its id, class, text, style bits,
// position and size.
// The window tree is read with the script's dump, as a screen reader would.
#include <gtest/gtest.h>
#include <windows.h>

#include <fstream>
#include <string>
#include <vector>

#include "savers/saver_run.h"

namespace savers_test {
namespace {

// Starts each listed program with its settings dialog, dumps the window tree to a file and
// compares it with a hand-written table of controls. Small text helpers pull single fields and
// rectangles out of the dump lines. The test finds the dialog's line, collects the child lines
// that follow it and pairs them with the table by position. Since the table is in dialog units and
// the dump in pixels, the scale and origin are first worked out from one reference control, then
// used to predict the rectangles of them all.
struct Control {
    // Not unique within a dialog: labels and group boxes share -1, so a control is identified by
    // its place in the list.
    int id;
    const char* className;
    // Compared as it appears in the dump, with the & that marks the access key still in it.
    const char* text;
    unsigned long style;  // the control's own style bits and WS_GROUP, WS_TABSTOP, WS_BORDER
    int x, y, cx, cy;     // position and size in dialog units
};

// The style bits a template decides and the running dialog keeps.
constexpr unsigned long kTemplateBits = 0x0000FFFFul | WS_GROUP | WS_TABSTOP | WS_BORDER;

// One program and what its dialog must show. A new dialog needs just another row in the table at
// the end.
struct TemplateCase {
    // Becomes the suffix of the test's name, so it must be unique and made of letters, digits or
    // underscores.
    const char* name;
    const char* program;
    const char* caption;
    bool systemMenu;
    // In template order, because entry i is compared with the dialog's i-th child.
    std::vector<Control> controls;
};

// One field of a dump line: the text after "key": up to the next comma at
// the same level (strings keep their quotes).
std::string Field(const std::string& line, const std::string& key) {
    // Quotes and colon belong to the marker, so looking for "id" does not stop at a longer key
    // that merely contains those letters.
    const std::string marker = "\"" + key + "\":";
    size_t at = line.find(marker);
    // A missing key gives an empty string. That fails a text comparison, while a number conversion
    // of it throws and fails the test that way.
    if (at == std::string::npos) return {};
    at += marker.size();
    if (line[at] == '"') {
        // Starts behind the opening quote. A backslash advances by two, so an escaped quote inside
        // the text does not end it.
        size_t end = at + 1;
        while (end < line.size() && line[end] != '"') end += line[end] == '\\' ? 2 : 1;
        // Returns what lies between the quotes, with escapes left as written. For "O&K" with its
        // opening quote at 10, the closing one is at 14 and 14 - 10 - 1 = 3 characters are taken.
        return line.substr(at + 1, end - at - 1);
    }
    // Numbers and other bare values end at a comma or at the closing brace. An array would be cut
    // at its first comma, which is why rectangles have their own reader.
    size_t end = line.find_first_of(",}", at);
    return line.substr(at, end - at);
}

// The four numbers of a dump line's "rect" (screen pixels).
std::vector<int> Rect(const std::string& line) {
    // The result is left, top, right, bottom, the order in which the test subtracts and compares
    // them.
    const std::string marker = "\"rect\":[";
    size_t at = line.find(marker) + marker.size();
    std::vector<int> out;
    for (int i = 0; i < 4; ++i) {
        size_t end = 0;
        out.push_back(std::stoi(line.substr(at), &end));
        // end is the number of characters stoi used, and the extra 1 steps over the comma. In
        // "10,20,110,60]" the first round moves 3 characters, to the 2 of 20.
        at += end + 1;
    }
    return out;
}

class SettingsDialogTemplate : public ::testing::TestWithParam<TemplateCase> {};

TEST_P(SettingsDialogTemplate, ShowsTheTemplateExactly) {
    const TemplateCase& p = GetParam();
    // The profile is empty, so the dialog shows its defaults, such as "0" and "8" in the
    // scroller's fields. The dump has to be taken before IDCANCEL closes the dialog.
    const RunResult run = RunSaver({p.program, "", "wait-dialog 2003 1000\ndump tree.jsonl\npress IDCANCEL\n", {}, ""});
    // A run that ends in the settings dialog is expected to return 1, whereas the saver runs in
    // bouncer_test.cpp return 0. Stopping here avoids reading a dump that may not have been
    // written.
    ASSERT_EQ(run.exitCode, 1) << run.stderrText;
    std::ifstream in(run.dir / "tree.jsonl");
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    // The dialog's own line, then its children.
    size_t dialog = lines.size();
    // The start value, one past the last line, means not found. The assertion below must catch it
    // before the index is used.
    for (size_t i = 0; i < lines.size(); ++i)
        if (Field(lines[i], "dialog") == "2003") dialog = i;
    ASSERT_LT(dialog, lines.size());
    EXPECT_EQ(Field(lines[dialog], "text"), p.caption);
    // The dump writes styles in hexadecimal.
    const unsigned long style = std::stoul(Field(lines[dialog], "style"), nullptr, 16);
    EXPECT_EQ(style & WS_POPUP, static_cast<unsigned long>(WS_POPUP));
    // WS_CAPTION is made of two bits, WS_BORDER and WS_DLGFRAME. Comparing with the whole mask
    // demands both, where a test for non-zero would accept a plain border.
    EXPECT_EQ(style & WS_CAPTION, static_cast<unsigned long>(WS_CAPTION));
    // Checked in both directions, since Torch's dialog must not have a system menu.
    EXPECT_EQ((style & WS_SYSMENU) != 0, p.systemMenu);

    std::vector<std::string> children;
    // Takes the unbroken run of depth 1 lines behind the dialog. A line of any other depth ends
    // it, so windows of another tree further down are not counted.
    for (size_t i = dialog + 1; i < lines.size() && Field(lines[i], "depth") == "1"; ++i) children.push_back(lines[i]);
    // Has to stop the test on a mismatch, because the code below indexes both lists with the same
    // number.
    ASSERT_EQ(children.size(), p.controls.size());
    // A drop-down combo box is only as tall as its field: the template's
    // height is the field and its dropped list.
    auto dropDown = [](const Control& c) { return std::string(c.className) == "combobox"; };
    // The dialog's base units, from the size of its first control that is
    // not a drop-down; every position and size is then the template's,
    // converted with them.
    size_t ref = 0;
    while (ref + 1 < p.controls.size() && dropDown(p.controls[ref])) ++ref;
    // ref is the control used for measuring. For Poly the four combo boxes at the front are passed
    // over and ref is 4, the check box 2004.
    const std::vector<int> first = Rect(children[ref]);
    // A width in pixels is cx * unitX / 4 rounded down, and this inverts it, rounding to the
    // nearest unit. With a unit of 7, the scroller's first field of 23 is 40 pixels wide: (40 * 8
    // + 23) / 46 gives 7, where a plain 40 * 4 / 23 would give 6.
    const int unitX = ((first[2] - first[0]) * 4 * 2 + p.controls[ref].cx) / (2 * p.controls[ref].cx);
    // Vertical units are eighths. With a unit of 13, a height of 12 becomes 19 pixels, and (19 *
    // 16 + 12) / 24 gives 13 again.
    const int unitY = ((first[3] - first[1]) * 8 * 2 + p.controls[ref].cy) / (2 * p.controls[ref].cy);
    // The screen position of the dialog's point 0,0, found by going back from the reference
    // control. With a unit of 8, an x of 59 lies 118 pixels to the right of it.
    const int originX = first[0] - p.controls[ref].x * unitX / 4;
    const int originY = first[1] - p.controls[ref].y * unitY / 8;
    // The checks in this loop do not stop the test, so one run reports every control that differs,
    // by its index.
    for (size_t i = 0; i < children.size(); ++i) {
        const Control& c = p.controls[i];
        // -1 may read back as its 16-bit form.
        EXPECT_EQ(std::stoi(Field(children[i], "id")) & 0xFFFF, c.id & 0xFFFF) << "control " << i;
        // Window class names do not depend on letter case, so the dump may spell them either way.
        EXPECT_STRCASEEQ(Field(children[i], "class").c_str(), c.className) << "control " << i;
        EXPECT_EQ(Field(children[i], "text"), c.text) << "control " << i;
        // Drops the bits outside the mask, such as WS_CHILD and WS_VISIBLE, which the table does
        // not list.
        const unsigned long bits = std::stoul(Field(children[i], "style"), nullptr, 16) & kTemplateBits;
        EXPECT_EQ(bits, c.style) << "control " << i << " (" << c.id << ")";
        const std::vector<int> rect = Rect(children[i]);
        const int left = originX + c.x * unitX / 4, top = originY + c.y * unitY / 8;
        // A drop-down's bottom is taken from the dump itself, so the comparison below covers just
        // its other three edges. Its height is checked separately after that.
        const int bottom = dropDown(c) ? rect[3] : top + c.cy * unitY / 8;
        // Position and size are rounded down separately and then added. With a unit of 7, an x of
        // 5 and a width of 57 give 8 + 99 = 107, whereas converting 62 at once would give 108.
        EXPECT_EQ(rect, (std::vector<int>{left, top, left + c.cx * unitX / 4, bottom}))
            << "control " << i << " (" << c.id << ")";
        if (dropDown(c)) {
            // With a vertical unit of 16, Poly's template height of 69 is 138 pixels, and the
            // closed box must be lower than that.
            EXPECT_LT(rect[3] - rect[1], c.cy * unitY / 8) << "control " << i << " (" << c.id << ")";
        }
    }
}

// These constants are complete expected values, not minimum sets: the masked style must equal
// them, so an extra bit fails as well as a missing one.
constexpr unsigned long kAutoCheck = BS_AUTOCHECKBOX | WS_TABSTOP;
// BS_PUSHBUTTON is 0, so WS_TABSTOP is the one bit that is actually compared here, along with the
// absence of all others in the mask.
constexpr unsigned long kPush = BS_PUSHBUTTON | WS_TABSTOP;
// Also starts a group, unlike the plain push button.
constexpr unsigned long kDefault = BS_DEFPUSHBUTTON | WS_GROUP | WS_TABSTOP;
constexpr unsigned long kDropDownList = CBS_DROPDOWNLIST | CBS_SORT | WS_TABSTOP;

// Rows follow creation order, not the order of ids or of places on screen: Poly begins with 2008,
// 2010, 2012, 2009. Sorting them would break the pairing with the dump. Ids mean different things
// from dialog to dialog, so 2005 is a group box in Bouncer, the About button in Mirrors and a
// radio button in Torch. Where a control departs from the shared style constants its bits are
// written out, as for Original's Red button, which adds WS_GROUP.
INSTANTIATE_TEST_SUITE_P(
    Savers, SettingsDialogTemplate,
    ::testing::Values(
        TemplateCase{"Bouncer",
                     "bouncer",
                     "Kelvo's Scroller Coaster",
                     true,
                     {{150, "edit", "0", ES_LEFT | WS_BORDER | WS_TABSTOP, 59, 22, 23, 12},
                      {151, "edit", "8", ES_LEFT | WS_BORDER | WS_TABSTOP, 59, 43, 23, 12},
                      {-1, "static", "Horizontal:", SS_RIGHT, 8, 26, 41, 9},
                      {-1, "static", "Vertical:", SS_RIGHT, 11, 47, 38, 8},
                      {2004, "button", "&Moving mouse will not disable screen saver.", kAutoCheck, 5, 66, 161, 10},
                      {108, "button", "&Password Protected", kAutoCheck, 9, 96, 78, 10},
                      {109, "button", "&Set Password...", kPush, 115, 92, 66, 16},
                      {1, "button", "O&K", kDefault, 117, 6, 67, 16},
                      {2, "button", "&Cancel", kPush, 117, 25, 67, 16},
                      {2006, "button", "&About...", kPush, 117, 45, 67, 16},
                      {-1, "button", "Password Options", BS_GROUPBOX, 5, 83, 179, 30},
                      {2005, "button", "Scrolling Amount", BS_GROUPBOX, 5, 8, 106, 52}}},
        TemplateCase{"Mirrors",
                     "mirrors",
                     "Kelvo's Kaleidoscope",
                     true,
                     {{2004, "button", "&Moving mouse will not disable screen saver.", kAutoCheck, 10, 12, 161, 10},
                      {108, "button", "&Password Protected", kAutoCheck, 13, 50, 78, 10},
                      {109, "button", "&Set Password...", kPush, 119, 46, 66, 16},
                      {1, "button", "O&K", kDefault, 201, 6, 67, 16},
                      {2, "button", "&Cancel", kPush, 201, 25, 67, 16},
                      {2005, "button", "&About...", kPush, 201, 44, 67, 16},
                      {-1, "button", "Password Options", BS_GROUPBOX, 9, 37, 179, 30}}},
        TemplateCase{"Solids",
                     "solids",
                     "Kelvo's 3D Objects",
                     true,
                     {{117, "button", "Box", kAutoCheck, 14, 22, 40, 10},
                      {118, "button", "Cylinder", kAutoCheck, 14, 38, 40, 10},
                      {119, "button", "Triangle", kAutoCheck, 59, 22, 40, 10},
                      {120, "button", "Cross", kAutoCheck, 59, 38, 40, 10},
                      {116, "button", "&2D Mirror", kAutoCheck, 13, 76, 50, 12},
                      {115, "button", "Co&nnected", kAutoCheck, 13, 91, 61, 12},
                      {111, "button", "Show &Box Border", kAutoCheck, 94, 76, 68, 12},
                      {112, "button", "S&low", BS_AUTORADIOBUTTON | WS_TABSTOP, 82, 91, 27, 12},
                      {113, "button", "&Fast", BS_AUTORADIOBUTTON | WS_TABSTOP, 114, 91, 26, 12},
                      {114, "button", "&Hyper", BS_AUTORADIOBUTTON | WS_TABSTOP, 144, 91, 36, 12},
                      {2004, "button", "&Moving mouse will not disable screen saver.", kAutoCheck, 7, 118, 161, 10},
                      {-1, "button", "Password Options", BS_GROUPBOX, 6, 134, 179, 30},
                      {108, "button", "&Password Protected", kAutoCheck, 11, 147, 78, 10},
                      {109, "button", "&Set Password...", kPush, 114, 143, 66, 16},
                      {1, "button", "O&K", kDefault, 118, 5, 67, 16},
                      {2, "button", "&Cancel", kPush, 118, 24, 67, 16},
                      {2005, "button", "&About...", kPush, 118, 43, 67, 16},
                      {2006, "button", "Objects", BS_GROUPBOX, 7, 7, 102, 50},
                      {2009, "button", "Display Options", BS_GROUPBOX, 6, 63, 179, 47}}},
        TemplateCase{"Torch",
                     "torch",
                     "Kelvo's SpotLight",
                     false,
                     {{2005, "button", "P&en Light", BS_AUTORADIOBUTTON | WS_GROUP, 5, 10, 57, 10},
                      {2006, "button", "F&lash Light", BS_AUTORADIOBUTTON, 5, 25, 65, 10},
                      {2007, "button", "Sp&ot Light", BS_AUTORADIOBUTTON, 5, 41, 60, 10},
                      {2004, "button", "&Moving mouse will not disable screen saver.", kAutoCheck, 5, 63, 161, 10},
                      {108, "button", "&Password Protected", kAutoCheck, 9, 91, 78, 10},
                      {109, "button", "&Set Password...", kPush, 115, 87, 66, 16},
                      {1, "button", "O&K", kDefault, 117, 6, 67, 16},
                      {2, "button", "&Cancel", kPush, 117, 25, 67, 16},
                      {-1, "button", "Password Options", BS_GROUPBOX, 5, 78, 179, 30},
                      {2008, "button", "&About...", kPush, 117, 44, 67, 16}}},
        TemplateCase{"Poly",
                     "poly",
                     "Kelvo's Wild Polys",
                     true,
                     {{2008, "combobox", "", kDropDownList, 24, 21, 27, 69},
                      {2010, "combobox", "", kDropDownList, 65, 21, 27, 69},
                      {2012, "combobox", "", kDropDownList, 24, 39, 27, 69},
                      {2009, "combobox", "", kDropDownList, 65, 39, 27, 69},
                      {2004, "button", "Moving mouse will not disable screen saver.", kAutoCheck, 5, 66, 161, 10},
                      {108, "button", "&Password Protected", kAutoCheck, 9, 96, 78, 10},
                      {109, "button", "&Set Password...", kPush, 115, 92, 66, 16},
                      {1, "button", "OK", kDefault, 117, 6, 67, 16},
                      {2, "button", "Cancel", kPush, 117, 25, 67, 16},
                      {-1, "button", "Password Options", BS_GROUPBOX, 5, 83, 179, 30},
                      {2005, "button", "&About...", kPush, 117, 44, 67, 16},
                      {2007, "button", "Number of Points Per Polygon", BS_GROUPBOX, 6, 4, 105, 55}}},
        TemplateCase{"Popcorn",
                     "popcorn",
                     "Kelvo's Popcorn",
                     true,
                     {{106, "button", "Sound", kAutoCheck, 5, 6, 40, 10},
                      {2004, "button", "Moving mouse will not disable screen saver.", kAutoCheck, 5, 18, 161, 10},
                      {108, "button", "&Password Protected", kAutoCheck, 9, 43, 78, 10},
                      {109, "button", "&Set Password...", kPush, 115, 39, 66, 16},
                      {1, "button", "OK", kDefault, 204, 6, 67, 16},
                      {2, "button", "Cancel", kPush, 204, 25, 67, 16},
                      {-1, "button", "Password Options", BS_GROUPBOX, 5, 30, 179, 30},
                      {2005, "button", "&About...", kPush, 204, 44, 67, 16}}},
        TemplateCase{"Original",
                     "original",
                     "Kelvo's Original",
                     true,
                     {{2004, "button", "&Moving mouse will not disable screen saver.", kAutoCheck, 4, 15, 161, 10},
                      {108, "button", "&Password Protected", kAutoCheck, 5, 43, 78, 10},
                      {109, "button", "&Set Password...", kPush, 111, 39, 66, 16},
                      {601, "edit", "200", ES_LEFT | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 111, 74, 20, 12},
                      {130, "edit", "0", ES_LEFT | WS_BORDER | WS_TABSTOP, 202, 74, 14, 12},
                      {123, "edit", "2", ES_LEFT | WS_BORDER | WS_TABSTOP, 112, 89, 14, 12},
                      {126, "edit", "5", ES_LEFT | WS_BORDER | WS_TABSTOP, 202, 89, 14, 12},
                      {-1, "static", "Number of Line Segments:", SS_LEFT, 21, 76, 87, 12},
                      {121, "listbox", "", LBS_NOTIFY | LBS_SORT | WS_BORDER | WS_TABSTOP, 3, 117, 93, 41},
                      {610, "button", "So&lid", BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 135, 125, 28, 12},
                      {611, "button", "&Dash", BS_AUTORADIOBUTTON | WS_TABSTOP, 173, 125, 28, 12},
                      {612, "button", "Do&t", BS_AUTORADIOBUTTON | WS_TABSTOP, 209, 125, 25, 12},
                      {613, "button", "Das&hDot", BS_AUTORADIOBUTTON | WS_TABSTOP, 135, 138, 47, 12},
                      {614, "button", "DashD&otDot", BS_AUTORADIOBUTTON | WS_TABSTOP, 186, 138, 53, 12},
                      {602, "listbox", "", LBS_NOTIFY | WS_BORDER | WS_GROUP | WS_TABSTOP, 17, 175, 90, 57},
                      {604, "button", "Red", BS_PUSHBUTTON | WS_GROUP | WS_TABSTOP, 122, 177, 33, 14},
                      {603, "button", "Blue", kPush, 160, 177, 33, 14},
                      {609, "button", "White", kPush, 198, 177, 33, 14},
                      {606, "button", "Green", kPush, 122, 194, 33, 14},
                      {607, "button", "Yellow", kPush, 160, 194, 33, 14},
                      {605, "button", "Magenta", kPush, 198, 194, 33, 14},
                      {608, "button", "Cyan", kPush, 160, 211, 33, 14},
                      {-1, "static", "Color Order:  (select color, then press button to change)", SS_LEFT | WS_GROUP,
                       17, 164, 185, 9},
                      {-1, "button", "Line Style", BS_GROUPBOX | WS_TABSTOP, 118, 113, 135, 44},
                      {-1, "static", "Blanker Type:", SS_LEFT, 3, 107, 96, 8},
                      {0, "static", "Minimum speed:", SS_RIGHT, 48, 90, 59, 9},
                      {-1, "static", "Maximum speed:", SS_RIGHT, 135, 92, 62, 8},
                      {-1, "static", "Line Thickness:", SS_RIGHT, 139, 76, 57, 8},
                      {-1, "static", "", SS_BLACKFRAME, 3, 69, 250, 38},
                      {-1, "static", "", SS_BLACKFRAME, 3, 161, 250, 78},
                      {1, "button", "OK", kDefault, 189, 6, 67, 16},
                      {2, "button", "Cancel", kPush, 189, 25, 67, 16},
                      {-1, "button", "Password Options", BS_GROUPBOX, 3, 30, 179, 30},
                      {2005, "button", "&About...", kPush, 189, 44, 67, 16}}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace savers_test
