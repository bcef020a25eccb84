// script.h - the scripts that drive a run: timed input, waits for windows
// and dialogs, UI actions on controls, checks, snapshots and dumps.
//
// A script is a text file of one command a line (docs/scripts.md has the
// language with examples). It is parsed whole before the program starts,
// so a misspelt command is reported before anything runs. It is then run
// step by step from the host's Wait, which the platform calls only when the
// program is idle and the window tree is settled: each step either happens
// at once (a check, a snapshot), pushes input and lets the program handle
// it before the next step, or asks to be called again at a later clock
// time. A failed step ends the run with "file:line: what".
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runner/dump.h"

namespace platform::runner {

// The commands of the language, one row each (runner/script/rows.h). End
// stays last: the table's test counts the ops up to it.
enum class ScriptOp {
    At,
    Wait,
    Move,
    Key,
    KeyDown,
    KeyUp,
    Click,
    Type,
    WaitWindow,
    WaitDialog,
    WaitMessageBox,
    WaitGone,
    Press,
    Check,
    SetText,
    Select,
    ExpectText,
    ExpectChecked,
    ExpectEnabled,
    ExpectMessageBox,
    Snapshot,
    Dump,
    End,
};

// A command as parsed: which one, on which line, and its arguments. The
// arguments have one slot per kind of word, shared by the commands that
// take that kind; each command's row says which slots it fills.
struct ScriptCommand {
    ScriptOp op = ScriptOp::End;
    int line = 0;
    uint32_t ms = 0;               // At, Wait; the timeout of the waits
    int x = 0, y = 0, button = 0;  // Move, Click (0 left, 1 right, 2 middle)
    std::vector<int> keys;         // Key: modifiers then the key; KeyDown/KeyUp: one key
    std::string text;              // Type, SetText, Select, Expect*, Snapshot, Dump
    int id = 0;                    // control id
    bool flag = false;             // Check, ExpectChecked, ExpectEnabled
    WindowMatch match;             // WaitWindow, WaitDialog, WaitGone
};

// The virtual-key code of a key name ("RETURN", "F1", "A", "shift" ...),
// or 0 for an unknown name. Case does not matter; a "VK_" prefix may be
// given.
int VirtualKeyFromName(const std::string& name);
// The control id of a number or of a name such as IDOK, or nullopt.
std::optional<int> ControlIdFromText(const std::string& text);

// What running a script keeps from one step to the next, for the rows
// that run its commands.
struct ScriptRunState {
    // The command being run, for commands that take more than one step;
    // cleared when one is done.
    struct Progress {
        bool started = false;
        uint32_t since = 0;  // wait, the window waits: the clock time the wait began
        size_t typed = 0;    // type, set-text: how much of the text is typed
        int phase = 0;
        int expected = 0;  // check and select: what must hold afterwards
        uint16_t control = 0;
    } progress;
    bool altHeld = false;                // from `keydown alt` to `keyup alt`
    std::vector<std::string> dumpFiles;  // files written so far, appended to afterwards
};

class Script {
public:
    // Parses a script. `name` is how messages name the file. Null with
    // *error ("name:line: what") for the first bad line.
    static std::unique_ptr<Script> Parse(const std::string& text, const std::string& name, std::string* error);
    // Reads and parses a script file. Null with *error when it cannot be
    // read (missing, a directory, unreadable, longer than kMaxScriptBytes:
    // *unreadable is then set, the switch's fault) or has a bad line.
    static std::unique_ptr<Script> Load(const std::string& path, std::string* error, bool* unreadable = nullptr);
    static constexpr size_t kMaxScriptBytes = 16 << 20;

    const std::vector<ScriptCommand>& Commands() const { return commands_; }
    const std::string& Name() const { return name_; }

    // The furthest ahead a step asks to be woken. Clock times are compared
    // modulo 2^32, so that a time more than 2^31 ms ahead would look past:
    // a longer wait sleeps again and again.
    static constexpr uint32_t kLongestSleep = uint32_t(1) << 30;

    struct Step {
        enum class Kind {
            Input,     // input was pushed or messages posted: let the program run
            Sleep,     // call again no later than wakeAt (at most kLongestSleep ahead)
            Finished,  // no more commands
            End,       // the script's `end`
            Error,     // a command failed: message
        };
        Kind kind = Kind::Finished;
        uint32_t wakeAt = 0;
        std::string message;
    };

    // The clock time the run started at (what `at` counts from).
    void Begin(uint32_t start);
    // Runs what is due at clock time `now`.
    Step Run(uint32_t now);

private:
    std::string name_;
    std::vector<ScriptCommand> commands_;
    size_t next_ = 0;
    uint32_t start_ = 0;
    ScriptRunState state_;
};

}  // namespace platform::runner
