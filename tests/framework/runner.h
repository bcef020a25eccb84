// runner.h - runs a saver program of the tests through the headless host
// in a private directory of its own: its control.ini, its script, its
// trace, and its own instance-lock directory, so runs in parallel never
// see each other.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace kelvo::test {

struct RunResult {
    int status = -1;     // the exit status, or 128 + signal after a crash
    std::string trace;   // the whole --trace file
    std::string errors;  // what the program wrote on standard error

    // Trace lines that start with `prefix` (a call name and its "(").
    int Count(const std::string& prefix) const;
    // The lines that start with `prefix`.
    std::vector<std::string> Lines(const std::string& prefix) const;
    bool Has(const std::string& text) const { return trace.find(text) != std::string::npos; }
    // What the runner's last line says is still alive ("none" when all is freed).
    std::string LiveObjects() const;
};

class SaverRun {
public:
    SaverRun();
    ~SaverRun();
    SaverRun(const SaverRun&) = delete;
    SaverRun& operator=(const SaverRun&) = delete;

    // control.ini as the program finds it, and as it left it.
    void WriteIni(const std::string& text);
    std::string Ini() const;

    // Runs KELVO_TEST_BIN/program with the headless host, the script, a trace,
    // the extra host switches and the command-line words.
    RunResult Run(const std::string& program, const std::string& script, const std::vector<std::string>& words,
                  const std::vector<std::string>& switches = {});

    // Holds the program's instance lock (headless) as a running first
    // instance would, its process id in the file.
    void HoldInstanceLock(const std::string& module);

    const std::filesystem::path& Dir() const { return dir_; }

private:
    std::filesystem::path dir_;
    int lockFd_ = -1;
};

// The classic scrambled form of a password, as the framework wrote it
// before the store kept hashes: an older value that it still accepts.
std::string StoredForm(const std::string& plain);
// Whether a stored value is a hash the store made of `plain` (as typed).
bool IsHashOf(const std::string& stored, const std::string& plain);

// The value of `key` in `section` of an ini text, or "<missing>".
std::string IniValue(const std::string& ini, const std::string& section, const std::string& key);

}  // namespace kelvo::test
