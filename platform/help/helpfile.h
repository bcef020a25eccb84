// helpfile.h - reading the platform's help files (format in README.md).
#pragma once

#include <map>
#include <optional>
#include <string>

namespace platform::help {

struct HelpTopic {
    std::string title;
    std::string text;
};

struct HelpFile {
    std::string title;
    long contents = -1;
    std::map<long, HelpTopic> topics;
};

// Parses the text of a help file; nullopt when it is not one.
std::optional<HelpFile> ParseHelpFile(const std::string& text);

// Where a help file name is found: a name with a directory as given, else
// the platform's help directory, then the profile directory. Empty when it
// exists nowhere.
std::string FindHelpFile(const std::string& name);

}  // namespace platform::help
