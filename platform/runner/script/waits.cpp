// waits.cpp - the commands that wait: for a clock time, or for a window,
// dialog or message box to come or go. A wait sleeps until its time or
// timeout and looks again whenever the program has handled its messages.
#include "runner/script/rows.h"

namespace platform::runner::script {
namespace {

using Step = Script::Step;

std::string Describe(const WindowMatch& m) {
    switch (m.kind) {
        case WindowMatch::Kind::Class: return "window of class " + m.text;
        case WindowMatch::Kind::Caption: return "window \"" + m.text + "\"";
        case WindowMatch::Kind::DialogId: return "dialog " + std::to_string(m.number);
        case WindowMatch::Kind::DialogCaption: return "dialog \"" + m.text + "\"";
        case WindowMatch::Kind::MessageBox: return "message box";
    }
    return "window";
}

// A window named by its class or, quoted, by its caption.
bool WindowNamed(const Token& word, WindowMatch* match) {
    match->kind = word.quoted ? WindowMatch::Kind::Caption : WindowMatch::Kind::Class;
    match->text = word.text;
    return true;
}

// A dialog named by its template number or, quoted, by its caption.
bool DialogNamed(const Token& word, WindowMatch* match) {
    if (word.quoted) {
        match->kind = WindowMatch::Kind::DialogCaption;
        match->text = word.text;
        return true;
    }
    auto v = Number(word.text, 1, 65535);
    if (!v) return false;
    match->kind = WindowMatch::Kind::DialogId;
    match->number = static_cast<int>(*v);
    return true;
}

// Waits until windows that match are there (`present`) or all gone.
Step AwaitWindows(const ScriptCommand& c, Running& run, bool present) {
    uint32_t since = run.WaitStart();
    if (!MatchingWindows(c.match).empty() == present) return run.Next();
    if (run.Passed(since, c.ms)) {
        return run.Fail((present ? "no " + Describe(c.match) + " appeared within "
                                 : "the " + Describe(c.match) + " was still there after ") +
                        std::to_string(c.ms) + " ms");
    }
    return run.SleepUntilPassed(since, c.ms);
}

// at MS, wait MS
bool ParseTime(const Arguments& words, ScriptCommand* c, std::string*) {
    return words.Between(1, 1) && words.Milliseconds(0, &c->ms);
}

Step RunAt(const ScriptCommand& c, Running& run) {
    return run.Passed(run.Start(), c.ms) ? run.Next() : run.SleepUntilPassed(run.Start(), c.ms);
}

Step RunWait(const ScriptCommand& c, Running& run) {
    uint32_t since = run.WaitStart();
    return run.Passed(since, c.ms) ? run.Next() : run.SleepUntilPassed(since, c.ms);
}

// wait-window CLASS|"CAPTION" [TIMEOUT]
bool ParseWaitWindow(const Arguments& words, ScriptCommand* c, std::string*) {
    return words.Between(1, 2) && words.Timeout(1, &c->ms) && WindowNamed(words[0], &c->match);
}

// wait-dialog NUMBER|"CAPTION" [TIMEOUT]
bool ParseWaitDialog(const Arguments& words, ScriptCommand* c, std::string*) {
    return words.Between(1, 2) && words.Timeout(1, &c->ms) && DialogNamed(words[0], &c->match);
}

// wait-messagebox [TIMEOUT]
bool ParseWaitMessageBox(const Arguments& words, ScriptCommand* c, std::string*) {
    c->match.kind = WindowMatch::Kind::MessageBox;
    return words.Between(0, 1) && words.Timeout(0, &c->ms);
}

Step RunWaitFor(const ScriptCommand& c, Running& run) { return AwaitWindows(c, run, true); }

// wait-gone window CLASS|"CAPTION" | dialog NUMBER|"CAPTION" | messagebox [TIMEOUT]
bool ParseWaitGone(const Arguments& words, ScriptCommand* c, std::string*) {
    if (words.Count() < 1 || words[0].quoted) return false;
    std::string kind = Lower(words[0].text);
    if (kind == "messagebox") {
        c->match.kind = WindowMatch::Kind::MessageBox;
        return words.Between(1, 2) && words.Timeout(1, &c->ms);
    }
    if (kind != "window" && kind != "dialog") return false;
    if (!words.Between(2, 3) || !words.Timeout(2, &c->ms)) return false;
    return kind == "window" ? WindowNamed(words[1], &c->match) : DialogNamed(words[1], &c->match);
}

Step RunWaitGone(const ScriptCommand& c, Running& run) { return AwaitWindows(c, run, false); }

constexpr CommandRow kRows[] = {
    {ScriptOp::At, "at", "at MS", ParseTime, RunAt},
    {ScriptOp::Wait, "wait", "wait MS", ParseTime, RunWait},
    {ScriptOp::WaitWindow, "wait-window", "wait-window CLASS|\"CAPTION\" [TIMEOUT]", ParseWaitWindow, RunWaitFor},
    {ScriptOp::WaitDialog, "wait-dialog", "wait-dialog NUMBER|\"CAPTION\" [TIMEOUT]", ParseWaitDialog, RunWaitFor},
    {ScriptOp::WaitMessageBox, "wait-messagebox", "wait-messagebox [TIMEOUT]", ParseWaitMessageBox, RunWaitFor},
    {ScriptOp::WaitGone, "wait-gone",
     "wait-gone window CLASS|\"CAPTION\" | dialog NUMBER|\"CAPTION\" | messagebox [TIMEOUT]", ParseWaitGone,
     RunWaitGone},
};

}  // namespace

std::span<const CommandRow> WaitRows() { return kRows; }

}  // namespace platform::runner::script
