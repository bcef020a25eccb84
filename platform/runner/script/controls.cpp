// controls.cpp - the commands that use a dialog's controls as a user
// does: by clicking them and typing into them, never by setting their
// state directly, so the program sees what it would see from a user. An
// action that changes a control's state looks again after the program has
// handled it, and fails when the state did not follow.
#include "runner/script/rows.h"

namespace platform::runner::script {

HWND NamedControl(const ScriptCommand& c, const Running& run, ControlUse use, Script::Step* error) {
    HWND top = 0;
    HWND h = FindControl(c.id, &top);
    if (!h) {
        *error = run.Fail("no window shows a control with id " + std::to_string(c.id));
        return 0;
    }
    if (use == ControlUse::Operate && (!IsWindowVisible(h) || !IsWindowEnabled(h) || !IsWindowEnabled(top))) {
        *error = run.Fail("control " + std::to_string(c.id) + " is " + (!IsWindowVisible(h) ? "hidden" : "disabled") +
                          ": a user could not use it");
        return 0;
    }
    return h;
}

namespace {

using Step = Script::Step;

void ClickCentre(HWND control) {
    RECT r{};
    GetWindowRect(control, &r);
    ClickAt((r.left + r.right) / 2, (r.top + r.bottom) / 2, 0);
}

// The control a command acts on, which must be of the kind `is` tells
// (`kind` names it); 0 with *error when it cannot be used or is another.
HWND ControlOfKind(const ScriptCommand& c, const Running& run, bool (*is)(HWND), const char* kind, Step* error) {
    HWND h = NamedControl(c, run, ControlUse::Operate, error);
    if (h && !is(h)) {
        *error = run.Fail("control " + std::to_string(c.id) + " is no " + kind);
        return 0;
    }
    return h;
}

bool IsList(HWND control) {
    bool combo = false;
    return IsListOrCombo(control, &combo);
}

// Clicks a control and keeps it, for the command's next step to look at
// once the program has handled the click.
Step ClickThenLookAgain(HWND control, Running& run) {
    run.Progress().phase = 1;
    run.Progress().control = control;
    ClickCentre(control);
    return run.InputThenAgain();
}

// press ID
bool ParsePress(const Arguments& words, ScriptCommand* c, std::string*) {
    return words.Between(1, 1) && words.ControlId(0, &c->id);
}

Step RunPress(const ScriptCommand& c, Running& run) {
    Step error;
    HWND h = NamedControl(c, run, ControlUse::Operate, &error);
    if (!h) return error;
    ClickCentre(h);
    return run.Input();
}

Step RunCheck(const ScriptCommand& c, Running& run) {
    ScriptRunState::Progress& progress = run.Progress();
    if (progress.phase == 0) {
        Step error;
        HWND h = ControlOfKind(c, run, HasCheckState, "check box or radio button", &error);
        if (!h) return error;
        bool checked = SendMessage(h, BM_GETCHECK, 0, 0) != 0;
        if (checked == c.flag) return run.Next();
        return ClickThenLookAgain(h, run);
    }
    // The click has been handled: the box must show the state now.
    HWND h = progress.control;
    if (!IsWindow(h) || (SendMessage(h, BM_GETCHECK, 0, 0) != 0) != c.flag)
        return run.Fail("clicking control " + std::to_string(c.id) + " did not turn it " + (c.flag ? "on" : "off"));
    return run.Next();
}

Step RunSetText(const ScriptCommand& c, Running& run) {
    ScriptRunState::Progress& progress = run.Progress();
    if (progress.phase == 0) {
        // A click gives the field the focus as a user's would.
        Step error;
        HWND h = ControlOfKind(c, run, IsEditField, "edit field", &error);
        if (!h) return error;
        return ClickThenLookAgain(h, run);
    }
    // Select everything, then type over it: each character changes the
    // text, so the field raises EN_CHANGE as for a user.
    HWND h = progress.control;
    if (!IsWindow(h)) return run.Fail("control " + std::to_string(c.id) + " went away");
    if (progress.typed == 0) {
        PostMessage(h, EM_SETSEL, 0, MAKELPARAM(0, 0xFFFF));
        if (c.text.empty()) {
            PushKey(InputEvent::Type::KeyDown, VK_DELETE, false);
            PushKey(InputEvent::Type::KeyUp, VK_DELETE, false);
            return run.Input();
        }
    }
    return TypePiece(c.text, run);
}

// The index of the item with this text in a list or combo box (case does
// not matter), or -1.
int FindItem(HWND h, bool combo, const std::string& text) {
    int count = static_cast<int>(SendMessage(h, combo ? CB_GETCOUNT : LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count && i < 65535; ++i) {
        std::string item;
        if (ListItemText(h, combo, i, &item) && Lower(item) == Lower(text)) return i;
    }
    return -1;
}

Step RunSelect(const ScriptCommand& c, Running& run) {
    ScriptRunState::Progress& progress = run.Progress();
    bool combo = false;
    if (progress.phase == 0) {
        Step error;
        HWND h = ControlOfKind(c, run, IsList, "list or combo box", &error);
        if (!h) return error;
        IsListOrCombo(h, &combo);
        int found = FindItem(h, combo, c.text);
        if (found < 0) return run.Fail("control " + std::to_string(c.id) + " has no item \"" + c.text + "\"");
        // Choosing an entry selects it and tells the owner, as a click on
        // the entry does.
        HWND parent = GetParent(h);
        PostMessage(h, combo ? CB_SETCURSEL : LB_SETCURSEL, static_cast<WPARAM>(found), 0);
        bool notify = combo || (GetWindowLong(h, GWL_STYLE) & LBS_NOTIFY);
        if (notify && parent)
            PostMessage(parent, WM_COMMAND, static_cast<WPARAM>(c.id),
                        MAKELPARAM(h, combo ? CBN_SELCHANGE : LBN_SELCHANGE));
        progress.phase = 1;
        progress.control = h;
        progress.expected = found;
        return run.InputThenAgain();
    }
    HWND h = progress.control;
    IsListOrCombo(h, &combo);
    if (!IsWindow(h) ||
        static_cast<int>(SendMessage(h, combo ? CB_GETCURSEL : LB_GETCURSEL, 0, 0)) != progress.expected)
        return run.Fail("control " + std::to_string(c.id) + " did not select \"" + c.text + "\"");
    return run.Next();
}

constexpr CommandRow kRows[] = {
    {ScriptOp::Press, "press", "press ID", ParsePress, RunPress},
    {ScriptOp::Check, "check", "check ID on|off", ParseControlOnOff, RunCheck},
    {ScriptOp::SetText, "set-text", "set-text ID \"TEXT\"", ParseControlAndText, RunSetText},
    {ScriptOp::Select, "select", "select ID \"ITEM\"", ParseControlAndText, RunSelect},
};

}  // namespace

std::span<const CommandRow> ControlRows() { return kRows; }

}  // namespace platform::runner::script
