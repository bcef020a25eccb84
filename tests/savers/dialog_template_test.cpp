// dialog_template_test.cpp - the settings dialog of every saver of
// savers/savers.list as the real program shows it: caption, frame and
// system menu, and every control in template order with its id, class,
// text, style bits, position and size, as the saver's facts give them
// (saver_facts.h).
// The window tree is read with the script's dump, as a screen reader would.
#include <gtest/gtest.h>
#include <windows.h>

#include <fstream>
#include <string>
#include <vector>

#include "savers/saver_facts.h"
#include "savers/saver_run.h"
#include "support/saver_list.h"

namespace savers_test {
namespace {

// The style bits a template decides and the running dialog keeps.
constexpr unsigned long kTemplateBits = 0x0000FFFFul | WS_GROUP | WS_TABSTOP | WS_BORDER;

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

class SettingsDialogTemplate : public ::testing::TestWithParam<const char*> {};

TEST_P(SettingsDialogTemplate, ShowsTheTemplateExactly) {
    const SaverFacts* facts = FactsOf(GetParam());
    ASSERT_NE(facts, nullptr) << GetParam() << ": tests/savers/" << GetParam() << "_test.cpp gives no facts";
    const SaverFacts& p = *facts;
    const RunResult run =
        RunSaver({GetParam(), "", "wait-dialog 2003 1000\ndump tree.jsonl\npress IDCANCEL\n", {}, ""});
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
    // A drop-down combo box is only as tall as its field: the template's
    // height is the field and its dropped list.
    auto dropDown = [](const Control& c) { return std::string(c.className) == "combobox"; };
    // The dialog's base units, from the size of its first control that is
    // not a drop-down; every position and size is then the template's,
    // converted with them.
    size_t ref = 0;
    while (ref + 1 < p.controls.size() && dropDown(p.controls[ref])) ++ref;
    const std::vector<int> first = Rect(children[ref]);
    const int unitX = ((first[2] - first[0]) * 4 * 2 + p.controls[ref].cx) / (2 * p.controls[ref].cx);
    const int unitY = ((first[3] - first[1]) * 8 * 2 + p.controls[ref].cy) / (2 * p.controls[ref].cy);
    const int originX = first[0] - p.controls[ref].x * unitX / 4;
    const int originY = first[1] - p.controls[ref].y * unitY / 8;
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
        const bool list = std::string(c.className) == "listbox" && !(c.style & LBS_NOINTEGRALHEIGHT);
        const int bottom = dropDown(c) || list ? rect[3] : top + c.cy * unitY / 8;
        EXPECT_EQ(rect, (std::vector<int>{left, top, left + c.cx * unitX / 4, bottom}))
            << "control " << i << " (" << c.id << ")";
        if (dropDown(c)) {
            EXPECT_LT(rect[3] - rect[1], c.cy * unitY / 8) << "control " << i << " (" << c.id << ")";
        }
        if (list) {
            // As many whole rows of the font (as tall as a dialog's unitY)
            // as the template's height holds, inside its border.
            const int asked = c.cy * unitY / 8 - 2;
            EXPECT_EQ(rect[3] - rect[1] - 2, asked / unitY * unitY) << "control " << i << " (" << c.id << ")";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Savers, SettingsDialogTemplate, ::testing::ValuesIn(test_support::kSavers),
                         [](const auto& info) { return CaseName(info.param); });

}  // namespace
}  // namespace savers_test
