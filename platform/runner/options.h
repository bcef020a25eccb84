// options.h - the host switches of every program's command line.
//
// A program built on the platform takes the host's own switches first, the
// way a toolkit takes its standard options before the program sees its
// arguments: every leading word that starts with "--" is a host switch (as
// are the X screen-saver daemon's "-root" and "-window-id ID"), up to the
// first word that is none or to a lone "--". The words after them are the
// program's command-line text, joined with single blanks. The switches
// themselves are a table, one row each (switches.h).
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
};

// Parses the words after the program name. A word among the program's
// (after the first word that is no switch) that names a host switch is
// still the program's, as the rule says, but it is almost always a
// mistake (`mirrors /s --headless`): `warning` then says so and where the
// switch belongs. After a lone "--" such words are meant and pass quietly.
ParsedSwitches ParseHostSwitches(const std::vector<std::string>& words);

// The --help text: what the program is (from its module description:
// a saver's is "SCRNSAVE :" and its name), its modes with their exit
// statuses, then one line per host switch and the runner's own statuses.
std::string ProgramHelp(const std::string& program, const std::string& description);

}  // namespace platform::runner
