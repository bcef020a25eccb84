// spawn.h - the platform's one way to start a child process (spawn.cpp),
// for WinExec and for the programs that run another program on the side
// (the desktop program's preview recordings).
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace platform::kernel {

struct SpawnOptions {
    // The child's environment, "NAME=value" each; ours when null.
    const std::vector<std::string>* environment = nullptr;
    // Standard input and output on /dev/null instead of ours.
    bool quiet = false;
};

// Starts the program file `path` with the argument vector `words` (no
// shell sees them) and sets *pid. The child gets every signal at its
// default action and none blocked (a caller may be blocking some while it
// waits), and no open file of ours but the standard three. 0, or the error
// number why it could not be started.
int SpawnProcess(const std::string& path, const std::vector<std::string>& words, const SpawnOptions& options,
                 pid_t* pid);

}  // namespace platform::kernel
