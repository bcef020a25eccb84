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

namespace platform::runner {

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

// What a wait looks for among the visible top-level windows.
struct WindowMatch {
    enum class Kind { Class, Caption, DialogId, DialogCaption, MessageBox };
    Kind kind = Kind::Class;
    std::string text;  // Class, Caption, DialogCaption
    int number = 0;    // DialogId
};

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

class Script {
public:
    // Parses a script. `name` is how messages name the file. Null with
    // *error ("name:line: what") for the first bad line.
    static std::unique_ptr<Script> Parse(const std::string& text, const std::string& name, std::string* error);
    static std::unique_ptr<Script> Load(const std::string& path, std::string* error);

    const std::vector<ScriptCommand>& Commands() const { return commands_; }
    const std::string& Name() const { return name_; }

    struct Step {
        enum class Kind {
            Input,     // input was pushed or messages posted: let the program run
            Sleep,     // call again no later than wakeAt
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
    // The state of the command being run, for commands that take more
    // than one step.
    struct Progress {
        bool started = false;
        uint32_t until = 0;  // Wait, the waits' timeout
        int phase = 0;
        int expected = 0;  // Check and Select: what must hold afterwards
        uint16_t control = 0;
    };

    Step Execute(const ScriptCommand& c, uint32_t now, bool* done);
    Step Fail(const ScriptCommand& c, const std::string& what) const;

    std::string name_;
    std::vector<ScriptCommand> commands_;
    size_t next_ = 0;
    uint32_t start_ = 0;
    Progress progress_;
    bool altHeld_ = false;
    std::vector<std::string> dumpFiles_;  // files written so far, appended to afterwards
};

}  // namespace platform::runner
