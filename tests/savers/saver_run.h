// saver_run.h - runs a real saver program headless, the way a user's
// system would start it, and reads back what it did.
//
// A run gets a fresh settings folder with the profile the test gives, an
// optional script of input, and a trace file of every platform call the
// program made. The helpers below pick the calls a test looks at out of the
// trace and split their arguments, so a test states what it expects as
// plain values.
#pragma once

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace savers_test {

// One traced call: "Name(arg, arg) = result".
struct Call {
    std::string name;
    std::vector<std::string> args;
    std::string result;
    size_t line = 0;  // index in the trace

    int Int(size_t i) const { return std::stoi(args.at(i)); }
};

// Splits "a,b,{c,d},\"e,f\"" at the commas that are not inside braces,
// brackets or quotes.
inline std::vector<std::string> SplitArgs(const std::string& text) {
    std::vector<std::string> parts;
    std::string current;
    int depth = 0;
    bool quoted = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            current += c;
            if (c == '\\' && i + 1 < text.size()) {
                current += text[++i];
            } else if (c == '"') {
                quoted = false;
            }
            continue;
        }
        if (c == '"') quoted = true;
        if (c == '{' || c == '[' || c == '(') ++depth;
        if (c == '}' || c == ']' || c == ')') --depth;
        if (c == ',' && depth == 0) {
            parts.push_back(current);
            current.clear();
            continue;
        }
        if (c == ' ' && current.empty()) continue;
        current += c;
    }
    if (!current.empty() || !parts.empty()) parts.push_back(current);
    return parts;
}

// Parses a trace line; false for lines that are no call.
inline bool ParseCall(const std::string& line, Call* call) {
    const size_t open = line.find('(');
    if (open == std::string::npos || open == 0) return false;
    for (size_t i = 0; i < open; ++i) {
        const char c = line[i];
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_')) return false;
    }
    const size_t equals = line.rfind(") = ");
    size_t close = equals;
    if (close == std::string::npos) {
        if (line.back() != ')') return false;
        close = line.size() - 1;
    }
    if (close < open) return false;
    call->name = line.substr(0, open);
    call->args = SplitArgs(line.substr(open + 1, close - open - 1));
    call->result = equals == std::string::npos ? std::string() : line.substr(equals + 4);
    return true;
}

struct RunResult {
    int exitCode = -1;
    std::vector<std::string> lines;  // the trace
    std::vector<Call> calls;
    std::string stderrText;
    std::filesystem::path dir;  // the run's folder (profile, snapshots)

    // Every call of that name, in order.
    std::vector<Call> Named(const std::string& name) const {
        std::vector<Call> out;
        for (const Call& c : calls)
            if (c.name == name) out.push_back(c);
        return out;
    }
    size_t Count(const std::string& name) const { return Named(name).size(); }
    // What the platform reported live when the program ended ("none" when
    // everything it made was freed), or "" when the trace has no report.
    std::string LiveObjects() const {
        const std::string marker = "# live objects: ";
        for (const std::string& line : lines)
            if (line.rfind(marker, 0) == 0) return line.substr(marker.size());
        return {};
    }
    // The profile file after the run.
    std::string Profile() const { return test_support::ReadFile(dir / "control.ini"); }
};

struct RunOptions {
    std::string program;                // "bouncer"
    std::string profile;                // contents of control.ini
    std::string script;                 // the script's text; empty for none
    std::vector<std::string> switches;  // further host switches
    std::string commandLine = "/s";     // the mode switch
};

using test_support::SourceDir;

// The folders this test process made; they are removed when it ends with
// every test passed, and kept for inspection otherwise.
class RunDirs {
public:
    static RunDirs& Get() {
        static RunDirs dirs;
        return dirs;
    }
    void Add(const std::filesystem::path& dir) { dirs_.push_back(dir); }
    ~RunDirs() {
        const ::testing::UnitTest* unit = ::testing::UnitTest::GetInstance();
        if (!unit || !unit->Passed()) return;
        std::error_code ignored;
        for (const auto& dir : dirs_) std::filesystem::remove_all(dir, ignored);
    }

private:
    std::vector<std::filesystem::path> dirs_;
};

// A fresh folder for one run, named after the test and unique to this
// process, so that builds and tests running at once never share one.
inline std::filesystem::path NewRunDir(const std::string& program) {
    static int runs = 0;
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = program + "-" + (info ? std::string(info->test_suite_name()) + "-" + info->name() : "run");
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-') c = '_';
    name += "-" + std::to_string(getpid()) + "-" + std::to_string(++runs);
    std::filesystem::path dir = std::filesystem::temp_directory_path() / "kelvo-savers-tests" / name;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    RunDirs::Get().Add(dir);
    return dir;
}

// Runs the program to its end and reads the trace.
inline RunResult RunSaver(const RunOptions& options) {
    RunResult result;
    result.dir = NewRunDir(options.program);
    test_support::WriteFile(result.dir / "control.ini", options.profile);
    std::vector<std::string> args = {test_support::FamilyBinDir() + "/" + options.program, "--headless",
                                     "--ini-dir=" + result.dir.string(),
                                     "--trace=" + (result.dir / "trace.txt").string()};
    if (!options.script.empty()) {
        test_support::WriteFile(result.dir / "script.txt", options.script);
        args.push_back("--script=" + (result.dir / "script.txt").string());
    }
    for (const std::string& s : options.switches) args.push_back(s);
    if (!options.commandLine.empty()) args.push_back(options.commandLine);

    const std::string errPath = (result.dir / "stderr.txt").string();
    const pid_t child = fork();
    if (child == 0) {
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        if (!std::freopen(errPath.c_str(), "w", stderr)) _exit(126);
        if (chdir(result.dir.c_str()) != 0) _exit(126);
        // Each run holds its own instance lock, so runs of the same program
        // in parallel tests never see one another.
        setenv("XDG_RUNTIME_DIR", result.dir.c_str(), 1);
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);

    std::ifstream trace(result.dir / "trace.txt");
    std::string line;
    while (std::getline(trace, line)) {
        Call call;
        if (ParseCall(line, &call)) {
            call.line = result.lines.size();
            result.calls.push_back(call);
        }
        result.lines.push_back(line);
    }
    result.stderrText = test_support::ReadFile(errPath);
    return result;
}

// A script that lets the saver run until `ms` and then presses a key, which
// ends an unprotected saver.
inline std::string EndWithKeyAt(int ms) { return "at " + std::to_string(ms) + "\nkey escape\n"; }

}  // namespace savers_test
