// rows.h - the script language as a table: one row per command, with its
// name, how it reads its words and how it runs.
//
// The rows live in files by family (input, waits, controls, expectations,
// pictures); Script::Parse finds a line's row by its name and lets the row
// fill a ScriptCommand, and Script::Run finds the row again by the
// command's op and runs it. Adding a command is adding a row, and a line in
// docs/scripts.md, which is the language's reference.
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/host.h"
#include "runner/script.h"

namespace platform::runner::script {

// A word of a line: a bare word or a quoted text with its escapes undone.
struct Token {
    std::string text;
    bool quoted = false;
};

// Splits a line into words and quoted texts; a '#' where a word would
// begin starts a comment. Quoted texts take the escapes \" \\ \n \t and \xHH. False with
// *error for a line that cannot be split.
bool Tokenize(const std::string& line, std::vector<Token>* tokens, std::string* error);

// A decimal number in [min, max], or nullopt.
std::optional<long long> Number(const std::string& text, long long min, long long max);

// The words after a command's name, as its row reads them. Each reader is
// false when the word is missing or not of its form; operator[] wants a
// word that is there.
class Arguments {
public:
    explicit Arguments(std::span<const Token> words) : words_(words) {}

    size_t Count() const { return words_.size(); }
    // Whether there are at least `min` and at most `max` words.
    bool Between(size_t min, size_t max) const { return Count() >= min && Count() <= max; }
    const Token& operator[](size_t i) const { return words_[i]; }

    // A bare number of milliseconds.
    bool Milliseconds(size_t i, uint32_t* out) const;
    // A bare screen coordinate.
    bool Coordinate(size_t i, int* out) const;
    // A wait's timeout: the default when the word is not given at all.
    bool Timeout(size_t i, uint32_t* out) const;
    // A bare control id: a number or a name such as IDOK.
    bool ControlId(size_t i, int* out) const;
    // One of two words, in any case: true for `yes`, false for `no`.
    bool Choice(size_t i, const char* yes, const char* no, bool* out) const;

private:
    std::span<const Token> words_;
};

// A command's run: the clock, what the script keeps between steps, and the
// answers a run gives. A command is done after this step unless its run
// says otherwise (it sleeps, or its input must be handled before it goes
// on); the state's progress is cleared when it is done.
class Running {
public:
    Running(const std::string& scriptName, const ScriptCommand& command, uint32_t now, uint32_t start,
            ScriptRunState& state)
        : scriptName_(scriptName), command_(command), now_(now), start_(start), state_(state) {}

    uint32_t Now() const { return now_; }
    // The clock time the run started at.
    uint32_t Start() const { return start_; }
    // Whether `ms` have passed since clock time `from` (any span a
    // millisecond count holds, up to 2^32 - 1).
    bool Passed(uint32_t from, uint32_t ms) const { return now_ - from >= ms; }
    // The clock time the wait of this command began: now, at its first step.
    uint32_t WaitStart();
    ScriptRunState& State() { return state_; }
    ScriptRunState::Progress& Progress() { return state_.progress; }
    bool Done() const { return done_; }

    using Step = Script::Step;
    // Done: the next command follows at once.
    Step Next() const { return Step(); }
    // Input was pushed or messages posted: the program handles them first.
    Step Input() const;
    // As Input, and the command runs again once they are handled.
    Step InputThenAgain();
    // The command runs again once `ms` have passed since `from`, or
    // sooner (a long wait sleeps in parts).
    Step SleepUntilPassed(uint32_t from, uint32_t ms);
    // The script's end.
    Step End() const;
    // The command failed: "file:line: what".
    Step Fail(const std::string& what) const;

private:
    const std::string& scriptName_;
    const ScriptCommand& command_;
    uint32_t now_;
    uint32_t start_;
    ScriptRunState& state_;
    bool done_ = true;
};

struct CommandRow {
    ScriptOp op;
    const char* name;
    // What a bad line is told: "usage: " and this.
    const char* usage;
    // Fills the command's slots from its words. False with *error empty
    // for a line of the wrong form (the usage is told), or with the message
    // to tell.
    bool (*parse)(const Arguments& words, ScriptCommand* command, std::string* error);
    Script::Step (*run)(const ScriptCommand& command, Running& run);
};

// The rows of each family, and all of them.
std::span<const CommandRow> InputRows();
std::span<const CommandRow> WaitRows();
std::span<const CommandRow> ControlRows();
std::span<const CommandRow> ExpectationRows();
std::span<const CommandRow> PictureRows();
const std::vector<CommandRow>& AllRows();

// Input given as a user gives it, for the families that act through it.
void PushKey(InputEvent::Type type, int vk, bool alt);
void PushCharacters(std::string_view text);
// Types the rest of a text as a user would, a piece at a time: all of a
// long text waiting as input at once would cost memory by the character.
// The command runs again until the text is typed (the progress keeps how
// much is); the text is not empty.
Script::Step TypePiece(const std::string& text, Running& run);
void ClickAt(int x, int y, int button);

// The forms of words that several commands share: `"TEXT"`, `ID "TEXT"`
// and `ID on|off`.
bool ParseText(const Arguments& words, ScriptCommand* command, std::string* error);
bool ParseControlAndText(const Arguments& words, ScriptCommand* command, std::string* error);
bool ParseControlOnOff(const Arguments& words, ScriptCommand* command, std::string* error);

// How a command uses the control it names.
enum class ControlUse {
    Read,     // checks: any control with the id
    Operate,  // actions: one a user could use (visible, enabled, not behind a modal dialog)
};

// The control a command names, or 0 with *error saying why it cannot be
// used.
HWND NamedControl(const ScriptCommand& command, const Running& run, ControlUse use, Script::Step* error);

}  // namespace platform::runner::script
