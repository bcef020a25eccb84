// helpfile.cpp - the help-file reader and the lookup of help files.
#include "help/helpfile.h"

#ifndef __EMSCRIPTEN__
#include <dlfcn.h>
#endif
#include <sys/stat.h>
#include <windows.h>

#include <cstdlib>
#include <sstream>

namespace platform::help {

namespace {

bool IsFile(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// The folder the platform library was loaded from (<build>/bin). In the
// browser's build the platform is inside the one program, whose files hold
// the help folder at the top (/help).
std::string LibraryFolder() {
#ifdef __EMSCRIPTEN__
    return std::string();
#else
    // The address of FindHelpFile lies in this library, so dladdr reports the library's path.
    // "/app/bin/x.so" gives "/app/bin"; a bare file name gives ".".
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&FindHelpFile), &info) == 0 || info.dli_fname == nullptr) return {};
    std::string path = info.dli_fname;
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
#endif
}

}  // namespace

std::optional<HelpFile> ParseHelpFile(const std::string& text) {
    std::istringstream in(text);
    std::string line;
    if (!std::getline(in, line)) return std::nullopt;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line != "KELVO-HELP 1") return std::nullopt;
    HelpFile file;
    // Points into the map, whose nodes stay in place as topics are added. While it is null,
    // ordinary lines are dropped.
    HelpTopic* topic = nullptr;
    long first = -1;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty() && line[0] == '#') continue;
        if (line.rfind(".title ", 0) == 0) {
            file.title = line.substr(7);
        } else if (line.rfind(".contents ", 0) == 0) {
            file.contents = std::strtol(line.c_str() + 10, nullptr, 10);
        } else if (line.rfind(".topic ", 0) == 0) {
            char* end = nullptr;
            const long number = std::strtol(line.c_str() + 7, &end, 10);
            // A topic line without a number rejects the whole file.
            if (end == line.c_str() + 7) return std::nullopt;
            while (*end == ' ') ++end;
            // A repeated number reuses its entry and clears the text, so the last such topic wins.
            topic = &file.topics[number];
            topic->title = end;
            topic->text.clear();
            if (first < 0) first = number;
        } else if (topic != nullptr) {
            // Blank lines before the text vanish, since a newline is added only to text already
            // begun; inner ones stay. The lines "", "A", "", "B" give "A\n\nB".
            if (!topic->text.empty()) topic->text += '\n';
            topic->text += line;
        }
    }
    if (file.topics.empty()) return std::nullopt;
    for (auto& [number, t] : file.topics) {
        while (!t.text.empty() && t.text.back() == '\n') t.text.pop_back();
    }
    // A contents number that is missing or names no topic falls back to the first topic in file
    // order, not the lowest number.
    if (file.contents < 0 || file.topics.count(file.contents) == 0) file.contents = first;
    return file;
}

std::string FindHelpFile(const std::string& name) {
    if (name.empty()) return {};
    // A name with either kind of slash is tried as given, with no search after a miss.
    if (name.find('/') != std::string::npos || name.find('\\') != std::string::npos) {
        return IsFile(name) ? name : std::string();
    }
    const std::string folder = LibraryFolder();
    if (!folder.empty() && IsFile(folder + "/help/" + name)) return folder + "/help/" + name;
#ifdef __EMSCRIPTEN__
    if (IsFile("/help/" + name)) return "/help/" + name;
#endif
    char windows[512] = {};
    // A result of 0 means failure, and the profile directory is then skipped.
    if (GetWindowsDirectory(windows, sizeof windows) > 0) {
        const std::string path = std::string(windows) + "/" + name;
        if (IsFile(path)) return path;
    }
    return {};
}

}  // namespace platform::help
