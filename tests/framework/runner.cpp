// runner.cpp - see runner.h.
#include "runner.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "runner/instance_lock.h"
#include "scrnsave.h"
#include "support/test_support.h"

// Runs a program as a child process in a private temporary directory and hands its exit status,
// trace and standard error back as text for tests to query. The SaverRun constructor lays out the
// directory, WriteIni and HoldInstanceLock prepare it before Run starts the child, and the
// destructor removes it. Ini reads the settings back after the run, for IniValue, StoredForm and
// IsHashOf to check.
extern char** environ;

namespace kelvo::test {
namespace fs = std::filesystem;

namespace {

// The cast to unsigned char matters: std::tolower is undefined for the negative values a plain
// char can hold.
std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Stripping "\r" lets lines of a CRLF file compare equal once std::getline has taken the "\n".
std::string Trim(const std::string& text) {
    size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) return std::string();
    size_t last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

}  // namespace

int RunResult::Count(const std::string& prefix) const { return static_cast<int>(Lines(prefix).size()); }

std::vector<std::string> RunResult::Lines(const std::string& prefix) const {
    std::vector<std::string> lines;
    std::istringstream in(trace);
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(prefix, 0) == 0) lines.push_back(line);
    return lines;
}

std::string RunResult::LiveObjects() const {
    const std::string marker = "# live objects: ";
    // The search runs from the end, so the last such line counts if the trace has several.
    size_t at = trace.rfind(marker);
    if (at == std::string::npos) return "(no live-object line)";
    size_t end = trace.find('\n', at);
    return trace.substr(at + marker.size(), end == std::string::npos ? std::string::npos : end - at - marker.size());
}

SaverRun::SaverRun() {
    // The process id separates test processes running in parallel; the counter separates SaverRun
    // objects within one process.
    static std::atomic<int> serial{0};
    dir_ = fs::temp_directory_path() /
           ("kelvo-run-" + std::to_string(::getpid()) + "-" + std::to_string(serial.fetch_add(1)));
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "ini");
    fs::create_directories(dir_ / "run");
    fs::permissions(dir_ / "run", fs::perms::owner_all);
}

SaverRun::~SaverRun() {
    // Closing the descriptor also gives up the lock taken by HoldInstanceLock.
    if (lockFd_ >= 0) close(lockFd_);
    if (!std::getenv("KELVO_KEEP_RUNS")) {
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::error_code error;
        fs::remove_all(dir_, error);
    }
}

void SaverRun::WriteIni(const std::string& text) {
    std::ofstream(dir_ / "ini" / "control.ini", std::ios::binary) << text;
}

std::string SaverRun::Ini() const { return test_support::ReadFile(dir_ / "ini" / "control.ini"); }

void SaverRun::HoldInstanceLock(const std::string& module) {
    fs::create_directories(dir_ / "run" / "kelvo");
    fs::permissions(dir_ / "run" / "kelvo", fs::perms::owner_all);
    // The runs are headless, so the lock is the one of the headless display.
    std::string path =
        (dir_ / "run" / "kelvo" / platform::runner::InstanceLock::FileNameFor(module, "headless")).string();
    lockFd_ = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (lockFd_ < 0) throw std::runtime_error("cannot create " + path);
    // Zeroed start and length cover the whole file, and F_OFD_SETLK requires the zero l_pid. The
    // lock belongs to the open file description, so it lasts while lockFd_ stays open; O_CLOEXEC
    // keeps the program started by Run from inheriting it.
    struct flock lock {};
    lock.l_type = F_RDLCK;
    lock.l_whence = SEEK_SET;
    if (fcntl(lockFd_, F_OFD_SETLK, &lock) != 0) throw std::runtime_error("cannot lock " + path);
    // The first instance names itself in the file.
    std::string pid = std::to_string(getpid()) + "\n";
    if (ftruncate(lockFd_, 0) != 0 || write(lockFd_, pid.data(), pid.size()) != static_cast<ssize_t>(pid.size()))
        throw std::runtime_error("cannot write " + path);
}

RunResult SaverRun::Run(const std::string& program, const std::string& script, const std::vector<std::string>& words,
                        const std::vector<std::string>& switches) {
    const char* bin = std::getenv("KELVO_TEST_BIN");
    std::string path = std::string(bin ? bin : ".") + "/" + program;
    fs::path scriptPath = dir_ / "script.txt", tracePath = dir_ / "trace.txt", errorPath = dir_ / "stderr.txt";
    std::ofstream(scriptPath, std::ios::binary) << script;
    // Without this, a program that dies before tracing would seem to have produced the previous
    // run's trace.
    fs::remove(tracePath);

    std::vector<std::string> args = {path, "--headless", "--ini-dir=" + (dir_ / "ini").string(),
                                     "--trace=" + tracePath.string(), "--script=" + scriptPath.string()};
    bool limited = false;
    for (const std::string& s : switches) limited = limited || s.rfind("--for=", 0) == 0;
    if (!limited) args.push_back("--for=60000");  // a run can never hang a test
    args.insert(args.end(), switches.begin(), switches.end());
    args.push_back("--");  // the words that follow are the program's own
    args.insert(args.end(), words.begin(), words.end());

    // The inherited XDG_RUNTIME_DIR is dropped, not just followed by a second one, since a lookup
    // commonly returns the first match. The 16 is the length of the name with its "=".
    std::vector<std::string> environment;
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "XDG_RUNTIME_DIR=", 16) != 0) environment.emplace_back(*e);
    environment.push_back("XDG_RUNTIME_DIR=" + (dir_ / "run").string());

    // These arrays point into the strings of args and environment, so neither vector may change
    // from here until execve.
    std::vector<char*> argv, envp;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (std::string& e : environment) envp.push_back(e.data());
    envp.push_back(nullptr);

    RunResult result;
    pid_t child = fork();
    if (child == 0) {
        int errorFd = open(errorPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        int nullFd = open("/dev/null", O_WRONLY);
        if (errorFd >= 0) dup2(errorFd, 2);
        if (nullFd >= 0) dup2(nullFd, 1);
        execve(argv[0], argv.data(), envp.data());
        // _exit skips the parent's exit handlers and buffered output, which the forked child has
        // copies of. 127 is the shell's status for a command that cannot be run.
        _exit(127);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child) return result;
    // A child killed by signal 11, for example, gives 139.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    result.trace = test_support::ReadFile(tracePath);
    result.errors = test_support::ReadFile(errorPath);
    return result;
}

std::string StoredForm(const std::string& plain) {
    PasswordBuffer buffer = {};
    // Copying one byte less than the size leaves the zeroed last byte as terminator; a longer
    // password is cut.
    std::strncpy(buffer, plain.c_str(), PASSWORD_BUFFER_SIZE - 1);
    EncodePassword(buffer);
    std::string stored = buffer;
    WipePassword(buffer, sizeof buffer);
    return stored;
}

bool IsHashOf(const std::string& stored, const std::string& plain) {
    // The match alone is not enough, as the older scrambled form is accepted too.
    return IsPasswordHash(stored.c_str()) && MatchStoredPassword(plain.c_str(), stored.c_str()) == PASSWORD_RIGHT;
}

// Section and key ignore case, and the first match wins. With "[Saver]" and "Speed = a=b", asking
// for "saver" and "speed" gives "a=b", because only the first "=" splits. Keys before any header
// belong to the section "".
std::string IniValue(const std::string& ini, const std::string& section, const std::string& key) {
    std::istringstream in(ini);
    std::string line, current;
    while (std::getline(in, line)) {
        std::string t = Trim(line);
        if (t.size() >= 2 && t.front() == '[' && t.back() == ']') {
            current = Lower(t.substr(1, t.size() - 2));
            continue;
        }
        size_t eq = t.find('=');
        if (eq == std::string::npos || current != Lower(section)) continue;
        if (Lower(Trim(t.substr(0, eq))) == Lower(key)) return Trim(t.substr(eq + 1));
    }
    return "<missing>";
}

}  // namespace kelvo::test
