// subprocess.h - running the test programs through the real runner, as
// separate processes, and collecting what they printed.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/test_support.h"

extern char** environ;

namespace headless_test {

// Where the tests' programs are ($KELVO_TEST_BIN, else beside the test),
// files read and written whole, and a folder of a test's own.
inline std::string BinDir() { return test_support::TestBinDir(); }
using test_support::FamilyBinDir;
using test_support::ReadFile;
using test_support::TempDir;
using test_support::WriteFile;

struct Result {
    int status = -1;  // the exit status, or 128 + signal
    std::string out;
    std::string err;
};

// The environment of a child: ours, with the runtime directory moved into
// the test's own directory so that instance locks of parallel tests never
// meet, and no display, so a run without --headless cannot find one.
inline std::vector<std::string> ChildEnvironment(const std::string& runtimeDir,
                                                 const std::map<std::string, std::string>& extra) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        std::string entry = *e;
        std::string key = entry.substr(0, entry.find('='));
        if (key == "XDG_RUNTIME_DIR" || key == "DISPLAY" || key == "WAYLAND_DISPLAY" || extra.count(key)) continue;
        if (key == "XDG_CONFIG_HOME") continue;
        env.push_back(entry);
    }
    env.push_back("XDG_RUNTIME_DIR=" + runtimeDir);
    // A program run without --ini-dir keeps its profile in the test's
    // folder, never in the user's own ~/.config.
    if (!extra.count("HOME") && !extra.count("XDG_CONFIG_HOME"))
        env.push_back("XDG_CONFIG_HOME=" + runtimeDir + "/config");
    for (auto& [k, v] : extra) env.push_back(k + "=" + v);
    return env;
}

// Starts a program of KELVO_TEST_BIN (or one named by its path) with arguments. stdin, stdout and stderr
// go to the given descriptors (-1: /dev/null for stdin, files otherwise).
inline pid_t Start(const std::string& program, const std::vector<std::string>& args, const std::string& runtimeDir,
                   int in, int out, int err, const std::map<std::string, std::string>& extra = {}) {
    std::string path = program.find('/') != std::string::npos ? program : BinDir() + "/" + program;
    std::vector<std::string> argvText{path};
    argvText.insert(argvText.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : argvText) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> envText = ChildEnvironment(runtimeDir, extra);
    std::vector<char*> envp;
    for (auto& e : envText) envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (in >= 0)
        posix_spawn_file_actions_adddup2(&actions, in, 0);
    else
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out, 1);
    posix_spawn_file_actions_adddup2(&actions, err, 2);
    pid_t pid = -1;
    if (posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

inline int StatusOf(int status) {
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return -1;
}

inline int WaitFor(pid_t pid) {
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) < 0) return -1;
    return StatusOf(status);
}

// What WaitFor with a time limit gives for a program still running then.
constexpr int kTimedOut = -2;

// Waits at most `seconds` of real time; a program still running then is
// killed (so that a test of something that must not hang fails instead).
inline int WaitFor(pid_t pid, double seconds) {
    if (pid < 0) return -1;
    for (int waited = 0; waited < seconds * 100; ++waited) {
        int status = 0;
        pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) return StatusOf(status);
        if (done < 0) return -1;
        usleep(10000);
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return kTimedOut;
}

// Runs a program to its end in `dir` (its working directory is not
// changed; paths are absolute) and returns its status and output; with
// `seconds`, kills it at that limit (status kTimedOut).
inline Result Launch(const TempDir& dir, const std::string& program, const std::vector<std::string>& args,
                     const std::map<std::string, std::string>& extra = {}, double seconds = 0) {
    static int serial = 0;
    std::string base = dir / ("run" + std::to_string(++serial));
    int out = open((base + ".out").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    int err = open((base + ".err").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    Result r;
    pid_t pid = Start(program, args, dir.Path(), -1, out, err, extra);
    close(out);
    close(err);
    r.status = seconds > 0 ? WaitFor(pid, seconds) : WaitFor(pid);
    r.out = ReadFile(base + ".out");
    r.err = ReadFile(base + ".err");
    return r;
}

}  // namespace headless_test
