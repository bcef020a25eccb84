// options.h - the host switches of every program's command line.
//
// A program built on the platform takes the host's own switches first, the
// way a toolkit takes its standard options before the program sees its
// arguments: every leading word that starts with "--" is a host switch (as
// are the X screen-saver daemon's single-dash spellings, "-root",
// "-window-id ID", "-fps"...), up to the first word that is none or to a
// lone "--". The words after them are the program's command-line text,
// joined with single blanks. The switches themselves are a table, one row
// each (switches.h).
//
// In an X window the program is given (--root, --window-id, or
// XSCREENSAVER_WINDOW), a single-dash word that is no switch is not taken
// as the mode: the daemon and its users write switches of other versions
// and hacks there. It is passed over, and the runner warns of it.
#pragma once

#include <string>
#include <vector>

#include "host/host.h"

namespace platform::runner {

struct ParsedSwitches {
    enum class Status { Run, Help, Error };
    Status status = Status::Run;
    HostOptions options;
    std::string error;    // Status::Error: what is wrong, in one line
    std::string warning;  // a host switch written among the program's words, or empty
    // Single-dash words that are no switch, passed over in a given window
    // ("-speed"), in their order.
    std::vector<std::string> ignored;
    // Whether the program draws into an X window another program gave it.
    bool windowGiven = false;
};

// Parses the words after the program name. A word among the program's
// (after the first word that is no switch) that names a host switch is
// still the program's, as the rule says, but it is almost always a
// mistake (`mirrors /s --headless`): `warning` then says so and where the
// switch belongs. After a lone "--" such words are meant and pass quietly.
// `windowInEnvironment`: XSCREENSAVER_WINDOW names a window.
ParsedSwitches ParseHostSwitches(const std::vector<std::string>& words, bool windowInEnvironment = false);

// Whether a module description is a saver's ("SCRNSAVE :Kelvo's ...").
bool IsSaverDescription(const std::string& description);
// Whether a saver's command line is its run mode: "/s", "-s" or "s", in
// any case, as the saver itself reads it; anything else opens its
// settings dialog.
bool IsRunModeWord(const std::string& commandLine);

// Why this run cannot be made, or empty: a saver's settings dialog in a
// window another program gave (nothing of the saver's may stay in a window
// that is not its own), and settings given to a program that is no saver
// or to a saver's settings dialog (which would show them and save them).
std::string ModeRefusal(const ParsedSwitches& parsed, const std::string& program, const std::string& description);

// The --help text: what the program is (from its module description:
// a saver's is "SCRNSAVE :" and its name), its modes with their exit
// statuses, then one line per host switch and the runner's own statuses.
std::string ProgramHelp(const std::string& program, const std::string& description);

}  // namespace platform::runner
