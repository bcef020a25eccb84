// spawn.cpp - starting a child process with posix_spawn (see spawn.h).
#include "kernel/spawn.h"

#include <fcntl.h>
#include <spawn.h>

#include <cerrno>
#include <csignal>
#include <optional>
#include <string>
#include <vector>

extern char** environ;

namespace platform::kernel {
namespace {

// Pointers into the strings, ending in a null, as posix_spawn takes them.
// The strings are copied: posix_spawn's vectors are not const.
class Vector {
public:
    explicit Vector(const std::vector<std::string>& strings) : strings_(strings) {
        for (std::string& s : strings_) pointers_.push_back(s.data());
        pointers_.push_back(nullptr);
    }
    Vector(const Vector&) = delete;
    Vector& operator=(const Vector&) = delete;
    char** get() { return pointers_.data(); }

private:
    std::vector<std::string> strings_;
    std::vector<char*> pointers_;
};

// What the child starts with: standard input and output on /dev/null when
// asked, and none of our other files (a trace, locks).
int SetFiles(posix_spawn_file_actions_t* actions, bool quiet) {
    if (quiet) {
        if (int error = posix_spawn_file_actions_addopen(actions, 0, "/dev/null", O_RDONLY, 0)) return error;
        if (int error = posix_spawn_file_actions_addopen(actions, 1, "/dev/null", O_WRONLY, 0)) return error;
        if (int error = posix_spawn_file_actions_addopen(actions, 2, "/dev/null", O_WRONLY, 0)) return error;
    }
    return posix_spawn_file_actions_addclosefrom_np(actions, 3);
}

// Every signal this process may have caught, ignored or blocked is back at
// its default in the child, and none is blocked.
int SetSignals(posix_spawnattr_t* attributes) {
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    if (int error = posix_spawnattr_setsigmask(attributes, &none)) return error;
    if (int error = posix_spawnattr_setsigdefault(attributes, &all)) return error;
    return posix_spawnattr_setflags(attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
}

}  // namespace

int SpawnProcess(const std::string& path, const std::vector<std::string>& words, const SpawnOptions& options,
                 pid_t* pid) {
    Vector argv(words);
    std::optional<Vector> envp;
    if (options.environment) envp.emplace(*options.environment);

    posix_spawnattr_t attributes;
    if (int error = posix_spawnattr_init(&attributes)) return error;
    posix_spawn_file_actions_t actions;
    if (int error = posix_spawn_file_actions_init(&actions)) {
        posix_spawnattr_destroy(&attributes);
        return error;
    }
    int error = SetSignals(&attributes);
    if (error == 0) error = SetFiles(&actions, options.quiet);
    if (error == 0)
        error = posix_spawn(pid, path.c_str(), &actions, &attributes, argv.get(), envp ? envp->get() : environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    return error;
}

}  // namespace platform::kernel
