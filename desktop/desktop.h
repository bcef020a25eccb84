// desktop.h - what the parts of kelvo-desktop share: its own switches, and
// the command lines it starts savers with.
//
//   main.cpp      the entry: the desktop's switches, then the dialog through
//                 the platform's runner, or the idle watch
//   dialog.cpp    WinMain and the settings dialog
//   preview.cpp   the moving picture of the chosen saver in the dialog
//   daemon.cpp    --daemon: starts the chosen saver when the display is idle
//   settings.cpp  the choice and the delay in control.ini
//   idle_start.cpp  starting the idle watch at login
#pragma once

#include <string>

namespace desktop {

// The desktop's own switches (main.cpp takes them off the command line
// before the runner sees it).
struct Options {
    std::string programFile;   // kelvo-desktop's own file, through any link
    std::string saversFolder;  // --savers=DIR; by default the folder of kelvo-desktop itself
    std::string iniDir;        // --ini-dir=DIR as given (empty: the default profile directory)
    int minuteMs = 60000;      // --minute=MS: how long a minute of the delay lasts (--daemon)
};

const Options& CurrentOptions();
void SetOptions(const Options& options);

// The command line that starts a saver file in a mode ("/s", "/c"), for
// WinExec: the file and, when the desktop runs on a profile directory of
// its own (--ini-dir), that directory, so that the saver reads and writes
// the same profile.
std::string SaverCommandLine(const std::string& saverFile, const char* mode);

// What an error value of WinExec means, in a few words.
std::string WinExecError(unsigned code);

}  // namespace desktop
