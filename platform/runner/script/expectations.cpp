// expectations.cpp - the checks: what a control or the topmost message
// box shows now. A check only reads, so it may name a control a user could
// not use; a failed one is a script error that never shows what was typed
// into a password field.
#include "runner/script/rows.h"

namespace platform::runner::script {
namespace {

using Step = Script::Step;

std::string Shown(HWND control, const std::string& text) {
    if (IsPasswordField(control)) return "\"" + std::string(text.size(), '*') + "\" (a password field)";
    return "\"" + text + "\"";
}

// expect-text ID "TEXT"
Step RunExpectText(const ScriptCommand& c, Running& run) {
    Step error;
    HWND h = NamedControl(c, run, ControlUse::Read, &error);
    if (!h) return error;
    std::string text = ControlText(h);
    if (text != c.text)
        return run.Fail("control " + std::to_string(c.id) + " shows " + Shown(h, text) + ", expected " +
                        Shown(h, c.text));
    return run.Next();
}

// expect-checked ID on|off
Step RunExpectChecked(const ScriptCommand& c, Running& run) {
    Step error;
    HWND h = NamedControl(c, run, ControlUse::Read, &error);
    if (!h) return error;
    bool checked = SendMessage(h, BM_GETCHECK, 0, 0) != 0;
    if (checked != c.flag)
        return run.Fail("control " + std::to_string(c.id) + " is " + (checked ? "on" : "off") + ", expected " +
                        (c.flag ? "on" : "off"));
    return run.Next();
}

// expect-enabled ID yes|no
bool ParseExpectEnabled(const Arguments& words, ScriptCommand* c, std::string*) {
    return words.Between(2, 2) && words.ControlId(0, &c->id) && words.Choice(1, "yes", "no", &c->flag);
}

Step RunExpectEnabled(const ScriptCommand& c, Running& run) {
    Step error;
    HWND h = NamedControl(c, run, ControlUse::Read, &error);
    if (!h) return error;
    bool enabled = IsWindowEnabled(h) != 0;
    if (enabled != c.flag)
        return run.Fail("control " + std::to_string(c.id) + " is " + (enabled ? "enabled" : "disabled") +
                        ", expected " + (c.flag ? "enabled" : "disabled"));
    return run.Next();
}

// expect-messagebox "TEXT"
Step RunExpectMessageBox(const ScriptCommand& c, Running& run) {
    HWND box = TopMessageBox();
    if (!box) return run.Fail("no message box is showing");
    std::string text = MessageBoxText(box);
    if (text != c.text) return run.Fail("the message box says \"" + text + "\", expected \"" + c.text + "\"");
    return run.Next();
}

constexpr CommandRow kRows[] = {
    {ScriptOp::ExpectText, "expect-text", "expect-text ID \"TEXT\"", ParseControlAndText, RunExpectText},
    {ScriptOp::ExpectChecked, "expect-checked", "expect-checked ID on|off", ParseControlOnOff, RunExpectChecked},
    {ScriptOp::ExpectEnabled, "expect-enabled", "expect-enabled ID yes|no", ParseExpectEnabled, RunExpectEnabled},
    {ScriptOp::ExpectMessageBox, "expect-messagebox", "expect-messagebox \"TEXT\"", ParseText, RunExpectMessageBox},
};

}  // namespace

std::span<const CommandRow> ExpectationRows() { return kRows; }

}  // namespace platform::runner::script
