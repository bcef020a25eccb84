// idle_start.cpp - idle start at login (see idle_start.h).
#include "idle_start.h"

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

namespace desktop {
namespace {

namespace fs = std::filesystem;

const char kName[] = "kelvo-desktop-daemon";

// $XDG_CONFIG_HOME when it is an absolute path (the rule for every XDG
// variable), else ~/.config.
std::string ConfigHome() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config && config[0] == '/') return config;
    const char* home = std::getenv("HOME");
    if (!home || !*home) {
        const passwd* user = getpwuid(getuid());
        home = user ? user->pw_dir : "/";
    }
    return std::string(home) + "/.config";
}

// One argument of an Exec line: quoted, with the characters the quoting
// reserves escaped, and then the string escape of the whole value (so a
// backslash is four), and % doubled.
std::string ExecWord(const std::string& word) {
    std::string quoted = "\"";
    for (char c : word) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += "\\\\";
        if (c == '%') quoted += '%';
        quoted += c == '\\' ? std::string("\\\\") : std::string(1, c);
    }
    return quoted + "\"";
}

// A plain string value: the backslash is the only escape.
std::string StringValue(const std::string& text) {
    std::string value;
    for (char c : text) value += c == '\\' ? std::string("\\\\") : std::string(1, c);
    return value;
}

std::string Failed(const std::string& what, const std::string& path, const std::error_code& error) {
    return what + " " + path + ": " + error.message();
}

// Writes through a temporary file beside it, so that a failed write
// leaves the old entry (or none) rather than half of one.
bool WriteWhole(const std::string& path, const std::string& text, std::string* error) {
    std::string temporary = path + ".new";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << text;
        out.close();
        if (!out) {
            std::error_code code(errno ? errno : EIO, std::generic_category());
            std::error_code ignored;
            fs::remove(temporary, ignored);
            *error = Failed("cannot write", path, code);
            return false;
        }
    }
    std::error_code code;
    fs::rename(temporary, path, code);
    if (code) {
        std::error_code ignored;
        fs::remove(temporary, ignored);
        *error = Failed("cannot write", path, code);
        return false;
    }
    return true;
}

// Makes `link` a symbolic link to `target`, replacing a link (never a
// file of the user's own) that was there.
bool Link(const std::string& target, const std::string& link, std::string* error) {
    std::error_code code;
    fs::create_directories(fs::path(link).parent_path(), code);
    if (code) {
        *error = Failed("cannot make the folder", fs::path(link).parent_path().string(), code);
        return false;
    }
    if (fs::is_symlink(fs::symlink_status(link, code))) fs::remove(link, code);
    if (fs::exists(fs::symlink_status(link, code))) return true;  // the user's own unit stays
    fs::create_symlink(target, link, code);
    if (code) {
        *error = Failed("cannot link", link, code);
        return false;
    }
    return true;
}

// Takes away a file or link that may not be there.
bool Remove(const std::string& path, bool onlyLink, std::string* error) {
    std::error_code code;
    fs::file_status status = fs::symlink_status(path, code);
    if (!fs::exists(status)) return true;
    if (onlyLink && !fs::is_symlink(status)) return true;
    fs::remove(path, code);
    if (code) {
        *error = Failed("cannot remove", path, code);
        return false;
    }
    return true;
}

}  // namespace

IdleStartFiles FindIdleStartFiles(const std::string& program, const std::string& unitFromProgram) {
    IdleStartFiles files;
    std::string config = ConfigHome();
    files.entry = config + "/autostart/" + kName + ".desktop";
    files.unitLink = config + "/systemd/user/" + kName + ".service";
    files.wantsLink = config + "/systemd/user/graphical-session.target.wants/" + kName + ".service";
    std::error_code code;
    fs::path unit = fs::weakly_canonical(fs::path(program).parent_path() / unitFromProgram, code);
    if (!code && fs::is_regular_file(unit, code)) files.unit = unit.string();
    return files;
}

bool IdleStartIsOn(const IdleStartFiles& files) {
    std::ifstream in(files.entry);
    if (!in) return false;
    for (std::string line; std::getline(in, line);) {
        if (line == "Hidden=true") return false;
    }
    return true;
}

std::string AutostartEntry(const std::string& program, bool hiddenUnderSystemd) {
    std::ostringstream entry;
    entry << "[Desktop Entry]\n"
             "Type=Application\n"
             "Name=Screen saver idle watch\n"
             "Comment=Starts the screen saver chosen in kelvo-desktop when the display is idle\n"
          << "Exec=" << ExecWord(program) << " --daemon\n"
          << "TryExec=" << StringValue(program) << "\n"
          << "Icon=kelvo-desktop\n"
             "Terminal=false\n"
             "NoDisplay=true\n";
    // Under the systemd user manager the unit starts the watch instead.
    if (hiddenUnderSystemd) entry << "X-GNOME-HiddenUnderSystemd=true\n";
    return entry.str();
}

bool SetIdleStart(const IdleStartFiles& files, const std::string& program, bool on, std::string* error) {
    if (!on) {
        return Remove(files.wantsLink, true, error) && Remove(files.unitLink, true, error) &&
               Remove(files.entry, false, error);
    }
    if (program.find('\n') != std::string::npos) {
        *error = "the program's path " + program + " cannot stand in an autostart entry";
        return false;
    }
    std::error_code code;
    fs::create_directories(fs::path(files.entry).parent_path(), code);
    if (code) {
        *error = Failed("cannot make the folder", fs::path(files.entry).parent_path().string(), code);
        return false;
    }
    bool unit = !files.unit.empty();
    if (unit && !(Link(files.unit, files.unitLink, error) && Link(files.unit, files.wantsLink, error))) return false;
    return WriteWhole(files.entry, AutostartEntry(program, unit), error);
}

}  // namespace desktop
