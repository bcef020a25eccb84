// options.h - the host switches of every program's command line.
//
// A program built on the platform takes the host's own switches first, the
// way a toolkit takes its standard options before the program sees its
// arguments: every leading word that starts with "--" is a host switch, up
// to the first word that does not or to a lone "--". The words after them
// are the program's command-line text, joined with single blanks.
#pragma once

#include <string>
#include <vector>

#include "host/host.h"

namespace platform::runner {

struct ParsedSwitches {
    enum class Status { Run, Help, Error };
    Status status = Status::Run;
    HostOptions options;
    std::string error;  // Status::Error: what is wrong, in one line
};

// Parses the words after the program name.
ParsedSwitches ParseHostSwitches(const std::vector<std::string>& words);

// The --help text: one line per switch.
std::string HostSwitchHelp(const std::string& program);

}  // namespace platform::runner
