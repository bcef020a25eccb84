// script.cpp - reading a script and running it line by line (see script.h,
// docs/scripts.md); what each command does is in its row
// (runner/script/rows.h).
#include "runner/script.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>

#include "runner/script/rows.h"

namespace platform::runner {
namespace script {
namespace {

// end: the script's own command, which ends it and the run.
bool ParseEnd(const Arguments& words, ScriptCommand*, std::string*) { return words.Between(0, 0); }

Script::Step RunEnd(const ScriptCommand&, Running& run) { return run.End(); }

constexpr CommandRow kEnd = {ScriptOp::End, "end", "end", ParseEnd, RunEnd};

// The match is exact, so the caller lowers the typed word first; null means there is no such
// command.
const CommandRow* RowNamed(const std::string& name) {
    for (const CommandRow& row : AllRows())
        if (name == row.name) return &row;
    return nullptr;
}

// Every command was made by its row, so the row is there.
const CommandRow& RowOf(ScriptOp op) {
    const std::vector<CommandRow>& rows = AllRows();
    for (const CommandRow& row : rows)
        if (row.op == op) return row;
    // AllRows puts kEnd last, so an op without a row would end the run here.
    return rows.back();
}

}  // namespace

const std::vector<CommandRow>& AllRows() {
    // Built on the first call and never changed afterwards, so the row pointers and references
    // handed out above stay valid for the rest of the run.
    static const std::vector<CommandRow> rows = [] {
        std::vector<CommandRow> all;
        for (auto family : {WaitRows(), InputRows(), ControlRows(), ExpectationRows(), PictureRows()})
            all.insert(all.end(), family.begin(), family.end());
        all.push_back(kEnd);
        return all;
    }();
    return rows;
}

// The first call of a command stamps the clock, and its later calls get that same time back until
// Script::Run clears the progress. A separate flag is needed because 0 is a valid clock time.
uint32_t Running::WaitStart() {
    ScriptRunState::Progress& progress = state_.progress;
    if (!progress.started) {
        progress.started = true;
        progress.since = now_;
    }
    return progress.since;
}

namespace {

Script::Step StepOf(Script::Step::Kind kind) {
    Script::Step step;
    step.kind = kind;
    return step;
}

}  // namespace

Script::Step Running::Input() const { return StepOf(Step::Kind::Input); }

Script::Step Running::InputThenAgain() {
    // Not done: Script::Run stays on this command and keeps its progress for the next call.
    done_ = false;
    return Input();
}

Script::Step Running::SleepUntilPassed(uint32_t from, uint32_t ms) {
    done_ = false;
    Step step = StepOf(Step::Kind::Sleep);
    // Unsigned arithmetic keeps this right when the clock wraps: from 0xFFFFFFF0 to now 0x10 is 32
    // ms, so with ms 100 there are 68 left. The caller must know that ms has not passed yet, or
    // the difference wraps to a huge wait.
    uint32_t left = ms - (now_ - from);
    step.wakeAt = now_ + std::min(left, Script::kLongestSleep);
    return step;
}

Script::Step Running::End() const { return StepOf(Step::Kind::End); }

Script::Step Running::Fail(const std::string& what) const {
    Step step = StepOf(Step::Kind::Error);
    step.message = scriptName_ + ":" + std::to_string(command_.line) + ": " + what;
    return step;
}

}  // namespace script

std::unique_ptr<Script> Script::Load(const std::string& path, std::string* error, bool* unreadable) {
    // Marks the file itself as the trouble. A bad line fails in Parse instead and leaves
    // *unreadable untouched, so the caller has to set it to false beforehand.
    auto cannot = [&](const std::string& why) -> std::unique_ptr<Script> {
        *error = path + ": cannot read the script (" + why + ")";
        if (unreadable) *unreadable = true;
        return nullptr;
    };
    // A directory opens as a stream and reads as empty: it would run as an
    // empty script and hide the mistake.
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) return cannot(std::strerror(errno));
    if (S_ISDIR(st.st_mode)) return cannot("a directory");
    // Tested before opening, since opening a FIFO could block until a writer appears.
    if (!S_ISREG(st.st_mode)) return cannot("not a regular file");
    std::ifstream in(path, std::ios::binary);
    if (!in) return cannot(std::strerror(errno));
    // Bounded, so that /dev/zero or a huge file is refused, not read up.
    std::string text;
    text.reserve(static_cast<size_t>(std::min<off_t>(st.st_size, kMaxScriptBytes)));
    char chunk[65536];
    // The last, short read fails but still leaves bytes in the chunk, hence gcount: 70000 bytes
    // come as 65536, then 4464, then nothing.
    while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
        text.append(chunk, static_cast<size_t>(in.gcount()));
        if (text.size() > kMaxScriptBytes)
            return cannot("longer than " + std::to_string(kMaxScriptBytes >> 20) + " MB");
    }
    // Reaching the end sets eof and fail but not bad, so this singles out a real read error.
    if (in.bad()) return cannot("a read failed");
    return Parse(text, path, error);
}

std::unique_ptr<Script> Script::Parse(const std::string& text, const std::string& name, std::string* error) {
    auto script = std::unique_ptr<Script>(new Script());
    script->name_ = name;
    int lineNumber = 0;
    // Line by line, without a copy of the whole text.
    for (size_t begin = 0; begin < text.size();) {
        // Without a final newline find gives npos, which is cut to the text's size, so the last
        // line is still parsed.
        size_t end = std::min(text.find('\n', begin), text.size());
        const std::string line = text.substr(begin, end - begin);
        begin = end + 1;
        ++lineNumber;
        auto fail = [&](const std::string& message) {
            *error = name + ":" + std::to_string(lineNumber) + ": " + message;
            return nullptr;
        };
        std::vector<script::Token> t;
        std::string what;
        if (!script::Tokenize(line, &t, &what)) return fail(what);
        if (t.empty()) continue;
        if (t[0].quoted) return fail("a line starts with a command, not a quoted text");
        const script::CommandRow* row = script::RowNamed(Lower(t[0].text));
        if (!row) return fail("unknown command \"" + t[0].text + "\"");
        ScriptCommand c;
        c.op = row->op;
        c.line = lineNumber;
        // A parser that refuses without a message of its own gets the row's usage line.
        if (!row->parse(script::Arguments(std::span(t).subspan(1)), &c, &what))
            return fail(what.empty() ? "usage: " + std::string(row->usage) : what);
        script->commands_.push_back(std::move(c));
    }
    return script;
}

void Script::Begin(uint32_t start) { start_ = start; }

// Commands that finish at once run on in this loop; the first one that pushes input, sleeps, ends
// or fails hands its step to the caller.
Script::Step Script::Run(uint32_t now) {
    while (next_ < commands_.size()) {
        const ScriptCommand& c = commands_[next_];
        script::Running running(name_, c, now, start_, state_);
        Step step = script::RowOf(c.op).run(c, running);
        // Moving on before the step is returned makes the next call start with the following
        // command, on fresh progress. The held alt and the list of dump files live outside the
        // progress and survive.
        if (running.Done()) {
            ++next_;
            state_.progress = ScriptRunState::Progress();
        }
        // Skips whatever is left, so a further call reports Finished.
        if (step.kind == Step::Kind::Error || step.kind == Step::Kind::End) next_ = commands_.size();
        if (step.kind != Step::Kind::Finished) return step;
    }
    return Step();
}

}  // namespace platform::runner
