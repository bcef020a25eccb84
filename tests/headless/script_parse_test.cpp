// script_parse_test.cpp - the script language's parser: every command's
// forms, and errors that name the file and line.
#include <gtest/gtest.h>
#include <windows.h>

#include <map>
#include <set>

#include "doc_tables.h"
#include "runner/dump.h"
#include "runner/script.h"
#include "runner/script/rows.h"

namespace platform::runner {
namespace {

// Supplies the newline itself, so a test passes one bare line. A failed parse, or a count other
// than one, gives back a default ScriptCommand: the index below stays in range and the test goes
// on to its own comparisons.
ScriptCommand One(const std::string& line) {
    std::string error;
    auto script = Script::Parse(line + "\n", "t.script", &error);
    EXPECT_TRUE(script) << error;
    if (!script || script->Commands().size() != 1) return ScriptCommand();
    return script->Commands()[0];
}

// When the text parses after all, the expectation fails and the returned error is still empty, so
// the caller's prefix check fails as well.
std::string ErrorOf(const std::string& text) {
    std::string error;
    auto script = Script::Parse(text, "t.script", &error);
    EXPECT_FALSE(script) << text;
    return error;
}

TEST(ScriptParse, TimeAndInput) {
    EXPECT_EQ(One("at 1500").op, ScriptOp::At);
    EXPECT_EQ(One("at 1500").ms, 1500u);
    EXPECT_EQ(One("wait 20").ms, 20u);
    // Coordinates are signed, unlike times: "at -4" is a usage error below.
    ScriptCommand move = One("move 10 -3");
    EXPECT_EQ(move.op, ScriptOp::Move);
    EXPECT_EQ(move.x, 10);
    EXPECT_EQ(move.y, -3);
    ScriptCommand click = One("click 5 6 right");
    EXPECT_EQ(click.op, ScriptOp::Click);
    // No word gives button 0, "right" 1 and "middle" 2, so the numbers do not follow the buttons'
    // order on the mouse.
    EXPECT_EQ(click.button, 1);
    EXPECT_EQ(One("click 5 6").button, 0);
    EXPECT_EQ(One("click 5 6 middle").button, 2);
    ScriptCommand type = One(R"(type "a \"b\"\n\x41\\")");
    EXPECT_EQ(type.op, ScriptOp::Type);
    EXPECT_EQ(type.text, "a \"b\"\nA\\");
}

TEST(ScriptParse, KeysByNameWithModifiers) {
    struct Case {
        const char* line;
        std::vector<int> keys;
    };
    // The modifiers come first, in the order written, and the key itself last. Names are taken in
    // either case and with or without VK_; a letter or digit is its own character code, so "key 7"
    // gives '7'.
    const Case cases[] = {
        {"key RETURN", {VK_RETURN}},
        {"key escape", {VK_ESCAPE}},
        {"key shift+tab", {VK_SHIFT, VK_TAB}},
        {"key alt+f4", {VK_MENU, VK_F4}},
        {"key ctrl+shift+A", {VK_CONTROL, VK_SHIFT, 'A'}},
        {"key VK_LEFT", {VK_LEFT}},
        {"key 7", {'7'}},
        {"key F12", {VK_F12}},
        {"key space", {VK_SPACE}},
    };
    for (const Case& c : cases) EXPECT_EQ(One(c.line).keys, c.keys) << c.line;
    EXPECT_EQ(One("keydown shift").op, ScriptOp::KeyDown);
    // A modifier may stand alone as the key; "tab+a" is refused because tab is no modifier.
    EXPECT_EQ(One("keyup shift").keys, std::vector<int>{VK_SHIFT});
}

TEST(ScriptParse, WaitsForWindowsDialogsAndMessageBoxes) {
    // Quoting picks the kind of match: a bare word is a window class, quoted text a caption. A
    // number after it replaces the default timeout.
    ScriptCommand byClass = One("wait-window WindowsScreenSaverClass");
    EXPECT_EQ(byClass.match.kind, WindowMatch::Kind::Class);
    EXPECT_EQ(byClass.match.text, "WindowsScreenSaverClass");
    EXPECT_EQ(byClass.ms, 10000u);  // the default timeout
    ScriptCommand byCaption = One("wait-window \"Main window\" 250");
    EXPECT_EQ(byCaption.match.kind, WindowMatch::Kind::Caption);
    EXPECT_EQ(byCaption.ms, 250u);
    // The first number is the dialog's id and the second the timeout; quoted text instead of the
    // id matches the caption.
    ScriptCommand dialog = One("wait-dialog 2003 100");
    EXPECT_EQ(dialog.match.kind, WindowMatch::Kind::DialogId);
    EXPECT_EQ(dialog.match.number, 2003);
    EXPECT_EQ(One("wait-dialog \"Change Password\"").match.kind, WindowMatch::Kind::DialogCaption);
    EXPECT_EQ(One("wait-messagebox").match.kind, WindowMatch::Kind::MessageBox);
    // wait-gone needs a word for the kind (window, dialog or messagebox) before the target, so
    // "wait-gone 2003" is an error.
    ScriptCommand gone = One("wait-gone dialog 2000 40");
    EXPECT_EQ(gone.op, ScriptOp::WaitGone);
    EXPECT_EQ(gone.match.number, 2000);
    EXPECT_EQ(gone.ms, 40u);
    EXPECT_EQ(One("wait-gone messagebox").match.kind, WindowMatch::Kind::MessageBox);
    EXPECT_EQ(One("wait-gone window \"x\"").match.kind, WindowMatch::Kind::Caption);
}

TEST(ScriptParse, ControlsByIdOrName) {
    EXPECT_EQ(One("press IDOK").id, IDOK);
    EXPECT_EQ(One("press idcancel").id, IDCANCEL);
    EXPECT_EQ(One("press 1003").id, 1003);
    // A negative id is kept as its low 16 bits: -1 is 0xFFFF, which is 65535.
    EXPECT_EQ(One("press -1").id, 65535);
    ScriptCommand check = One("check 12 on");
    EXPECT_EQ(check.op, ScriptOp::Check);
    EXPECT_TRUE(check.flag);
    EXPECT_FALSE(One("check 12 off").flag);
    EXPECT_EQ(One("set-text 5 \"\"").text, "");
    EXPECT_EQ(One("select 7 \"Cylinder\"").text, "Cylinder");
    EXPECT_EQ(One("expect-text 7 \"x y\"").op, ScriptOp::ExpectText);
    EXPECT_FALSE(One("expect-enabled 7 no").flag);
    EXPECT_TRUE(One("expect-checked 7 on").flag);
    EXPECT_EQ(One("expect-messagebox \"Bad\"").text, "Bad");
    EXPECT_EQ(One("snapshot out.png").text, "out.png");
    EXPECT_EQ(One("dump").text, "");
    EXPECT_EQ(One("dump tree.jsonl").text, "tree.jsonl");
    EXPECT_EQ(One("end").op, ScriptOp::End);
}

TEST(ScriptParse, CommentsAndBlankLinesAreSkippedAndLinesCounted) {
    std::string error;
    auto script = Script::Parse("# a script\n\n   \nat 10   # soon\ntype \"#not a comment\"\r\nend\n", "s", &error);
    ASSERT_TRUE(script) << error;
    ASSERT_EQ(script->Commands().size(), 3u);
    EXPECT_EQ(script->Commands()[0].line, 4);
    EXPECT_EQ(script->Commands()[1].text, "#not a comment");
    EXPECT_EQ(script->Commands()[2].line, 6);
}

TEST(ScriptParse, ErrorsNameTheFileAndLine) {
    struct Case {
        const char* text;
        const char* message;
    };
    // Each message is only the start of the error, so the rest of a usage text can change freely.
    // The first case has a good line before the bad one to show that the number is the failing
    // line's.
    const Case cases[] = {
        {"at 1\nfly 3\n", "t.script:2: unknown command \"fly\""},
        {"key hyper\n", "t.script:1: unknown key name \"hyper\""},
        {"key tab+a\n", "t.script:1: only shift, ctrl and alt"},
        {"at\n", "t.script:1: usage: at MS"},
        {"at -4\n", "t.script:1: usage: at MS"},
        {"move 1\n", "t.script:1: usage: move X Y"},
        {"click 1 2 sideways\n", "t.script:1: usage: click"},
        {"type hello\n", "t.script:1: usage: type \"TEXT\""},
        {"type \"open\n", "t.script:1: unterminated quoted text"},
        {"type \"\\q\"\n", "t.script:1: unknown escape \\q"},
        {"type \"\\x4\"\n", "t.script:1: \\x needs two hex digits"},
        {"check 3 maybe\n", "t.script:1: usage: check ID on|off"},
        {"press OKAY\n", "t.script:1: usage: press ID"},
        {"wait-dialog 0\n", "t.script:1: usage: wait-dialog"},
        {"wait-gone 2003\n", "t.script:1: usage: wait-gone"},
        {"end now\n", "t.script:1: usage: end"},
        {"\"quoted\"\n", "t.script:1: a line starts with a command"},
    };
    for (const Case& c : cases) {
        std::string error = ErrorOf(c.text);
        EXPECT_EQ(error.rfind(c.message, 0), 0u) << error;
    }
}

TEST(ScriptParse, AMissingFileIsAnError) {
    std::string error;
    EXPECT_FALSE(Script::Load("/nonexistent/dir/x.script", &error));
    EXPECT_NE(error.find("/nonexistent/dir/x.script"), std::string::npos);
}

// The commands docs/scripts.md names in the first column of its tables.
std::set<std::string> DocumentedCommands() {
    std::set<std::string> names;
    // A form is cut at its first space; one without a space is taken whole, since substr accepts
    // npos as the length. The set merges several forms of one command.
    for (const std::vector<std::string>& forms : headless_test::DocumentedForms("docs/scripts.md"))
        for (const std::string& form : forms) names.insert(form.substr(0, form.find(' ')));
    return names;
}

// The table and the reference agree: each command has one row and is
// documented, each documented command has a row, and a row's usage shows
// its own command.
TEST(ScriptTable, EveryCommandHasOneRowAndIsDocumented) {
    std::set<std::string> names;
    std::map<ScriptOp, int> rowsPerOp;
    for (const script::CommandRow& row : script::AllRows()) {
        EXPECT_TRUE(names.insert(row.name).second) << row.name << " has two rows";
        ++rowsPerOp[row.op];
        std::string usage = row.usage;
        // The space after the name matters: without it, a "key" row whose usage began with
        // "keydown" would pass.
        EXPECT_TRUE(usage == row.name || usage.rfind(std::string(row.name) + " ", 0) == 0) << usage;
    }
    // Relies on the ops being numbered from 0 without gaps, with End last; an op added after End
    // would go unchecked. An op without a row reads as 0 here and fails.
    for (int op = 0; op <= static_cast<int>(ScriptOp::End); ++op)
        EXPECT_EQ(rowsPerOp[static_cast<ScriptOp>(op)], 1) << "op " << op;
    EXPECT_EQ(names, DocumentedCommands());
}

TEST(ScriptDump, JsonTextsAreEscapedAndWindows1252BecomesUnicode) {
    EXPECT_EQ(JsonString("a\"b\\c\n\t"), "\"a\\\"b\\\\c\\n\\t\"");
    EXPECT_EQ(JsonString("\x01"), "\"\\u0001\"");
    // Byte 0xE9 has the same number in Unicode, but 0x80 and 0x9F do not: they become U+20AC and
    // U+0178.
    EXPECT_EQ(JsonString("\x80\xe9\x9f"), "\"\\u20ac\\u00e9\\u0178\"");
}

}  // namespace
}  // namespace platform::runner
