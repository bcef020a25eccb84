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

struct Control {
    int id;
    const char* className;
    const char* text;
    unsigned long style;  // the control's own style bits and WS_GROUP, WS_TABSTOP, WS_BORDER
    int x, y, cx, cy;     // position and size in dialog units
};

// The style bits a template decides and the running dialog keeps.
constexpr unsigned long kTemplateBits = 0x0000FFFFul | WS_GROUP | WS_TABSTOP | WS_BORDER;

struct TemplateCase {
    const char* name;
    const char* program;
    const char* caption;
    bool systemMenu;
    std::vector<Control> controls;
};

// One field of a dump line: the text after "key": up to the next comma at
// the same level (strings keep their quotes).
std::string Field(const std::string& line, const std::string& key) {
    const std::string marker = "\"" + key + "\":";
    size_t at = line.find(marker);
    if (at == std::string::npos) return {};
    at += marker.size();
    if (line[at] == '"') {
        size_t end = at + 1;
        while (end < line.size() && line[end] != '"') end += line[end] == '\\' ? 2 : 1;
        return line.substr(at + 1, end - at - 1);
    }
    size_t end = line.find_first_of(",}", at);
    return line.substr(at, end - at);
}

// The four numbers of a dump line's "rect" (screen pixels).
std::vector<int> Rect(const std::string& line) {
    const std::string marker = "\"rect\":[";
    size_t at = line.find(marker) + marker.size();
    std::vector<int> out;
    for (int i = 0; i < 4; ++i) {
        size_t end = 0;
        out.push_back(std::stoi(line.substr(at), &end));
        at += end + 1;
    }
    return out;
}

class SettingsDialogTemplate : public ::testing::TestWithParam<TemplateCase> {};

TEST_P(SettingsDialogTemplate, ShowsTheTemplateExactly) {
    const TemplateCase& p = GetParam();
    const RunResult run = RunSaver({p.program, "", "wait-dialog 2003 1000\ndump tree.jsonl\npress IDCANCEL\n", {}, ""});
    ASSERT_EQ(run.exitCode, 1) << run.stderrText;
    std::ifstream in(run.dir / "tree.jsonl");
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    // The dialog's own line, then its children.
    size_t dialog = lines.size();
    for (size_t i = 0; i < lines.size(); ++i)
        if (Field(lines[i], "dialog") == "2003") dialog = i;
    ASSERT_LT(dialog, lines.size());
    EXPECT_EQ(Field(lines[dialog], "text"), p.caption);
    const unsigned long style = std::stoul(Field(lines[dialog], "style"), nullptr, 16);
    EXPECT_EQ(style & WS_POPUP, static_cast<unsigned long>(WS_POPUP));
    EXPECT_EQ(style & WS_CAPTION, static_cast<unsigned long>(WS_CAPTION));
    EXPECT_EQ((style & WS_SYSMENU) != 0, p.systemMenu);

    std::vector<std::string> children;
    for (size_t i = dialog + 1; i < lines.size() && Field(lines[i], "depth") == "1"; ++i) children.push_back(lines[i]);
    ASSERT_EQ(children.size(), p.controls.size());
    // The dialog's base units, from the size of its first control; every
    // position and size is then the template's, converted with them.
    const std::vector<int> first = Rect(children[0]);
    const int unitX = ((first[2] - first[0]) * 4 * 2 + p.controls[0].cx) / (2 * p.controls[0].cx);
    const int unitY = ((first[3] - first[1]) * 8 * 2 + p.controls[0].cy) / (2 * p.controls[0].cy);
    const int originX = first[0] - p.controls[0].x * unitX / 4;
    const int originY = first[1] - p.controls[0].y * unitY / 8;
    for (size_t i = 0; i < children.size(); ++i) {
        const Control& c = p.controls[i];
        // -1 may read back as its 16-bit form.
        EXPECT_EQ(std::stoi(Field(children[i], "id")) & 0xFFFF, c.id & 0xFFFF) << "control " << i;
        EXPECT_STRCASEEQ(Field(children[i], "class").c_str(), c.className) << "control " << i;
        EXPECT_EQ(Field(children[i], "text"), c.text) << "control " << i;
        const unsigned long bits = std::stoul(Field(children[i], "style"), nullptr, 16) & kTemplateBits;
        EXPECT_EQ(bits, c.style) << "control " << i << " (" << c.id << ")";
        const std::vector<int> rect = Rect(children[i]);
        const int left = originX + c.x * unitX / 4, top = originY + c.y * unitY / 8;
        EXPECT_EQ(rect, (std::vector<int>{left, top, left + c.cx * unitX / 4, top + c.cy * unitY / 8}))
            << "control " << i << " (" << c.id << ")";
    }
}

constexpr unsigned long kAutoCheck = BS_AUTOCHECKBOX | WS_TABSTOP;
constexpr unsigned long kPush = BS_PUSHBUTTON | WS_TABSTOP;
constexpr unsigned long kDefault = BS_DEFPUSHBUTTON | WS_GROUP | WS_TABSTOP;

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
                      {2008, "button", "&About...", kPush, 117, 44, 67, 16}}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace savers_test
