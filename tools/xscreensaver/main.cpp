// main.cpp - kelvo-xscreensaver: puts the family's savers into a user's
// xscreensaver settings (~/.xscreensaver) or takes them out again.
//
// The savers are those whose xscreensaver descriptions are installed with
// this program (share/xscreensaver/config/kelvo-*.xml under its prefix),
// run from the prefix's folder of hacks: by their names where that is
// xscreensaver's own folder (which it puts on its hacks' path), else by
// their full paths. The file is changed only where it must be: every other
// line stays as it was, the file as it was is kept beside it, and the new
// one takes its place at once, never half written.
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "programs_list.h"

namespace {

using kelvo_xscreensaver::Saver;

// xscreensaver's own folder of hacks: its hacks' path begins there.
constexpr const char* kXscreensaverHackDir = "/usr/libexec/xscreensaver";

void Usage(FILE* to) {
    std::fputs(
        "kelvo-xscreensaver - adds the family's screen savers to xscreensaver, or takes them out\n"
        "\n"
        "usage: kelvo-xscreensaver add|remove [FILE]\n"
        "\n"
        "  add     puts each saver into the programs: list of FILE (~/.xscreensaver by\n"
        "          default) with its name as the label, as in\n"
        "            \"Kelvo's Kaleidoscope\"  kelvo-mirrors --root\n"
        "          so that xscreensaver runs it and xscreensaver-settings lists it by its\n"
        "          name. A saver already listed keeps its line and the settings it has\n"
        "          there (it gets its name when it has none); adding again changes\n"
        "          nothing. Without a file it makes one, whose list xscreensaver joins\n"
        "          to its own.\n"
        "  remove  takes the savers' lines out of the list again.\n"
        "\n"
        "Everything else in the file stays as it was, and the file as it was is kept\n"
        "as FILE.kelvo.bak. Change the file while xscreensaver-settings is closed: it\n"
        "writes its own settings back when it closes.\n"
        "\n"
        "Exit status: 0 done (or nothing to change), 1 the savers' descriptions or\n"
        "the file could not be read, or the file not written, 2 a bad command line.\n",
        to);
}

bool ReadWhole(const std::string& path, std::string* text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::stringstream s;
    s << in.rdbuf();
    *text = s.str();
    return !in.bad();
}

std::string Dir(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

std::string RealPath(const std::string& path) {
    char resolved[PATH_MAX];
    return realpath(path.c_str(), resolved) ? std::string(resolved) : path;
}

// The folder this program's file is in, through any link.
std::string ProgramDir() { return Dir(RealPath("/proc/self/exe")); }

// The installed savers, by their labels.
bool InstalledSavers(std::vector<Saver>* savers, std::string* error) {
    const std::string programs = ProgramDir();
    const std::string config = RealPath(programs + "/" + KELVO_PROGRAMS_TO_CONFIG);
    std::string hacks = RealPath(programs + "/" + KELVO_PROGRAMS_TO_HACKS);
    if (hacks == kXscreensaverHackDir) hacks.clear();
    DIR* dir = opendir(config.c_str());
    if (!dir) {
        *error = "cannot read the savers' descriptions in " + config + ": " + std::strerror(errno);
        return false;
    }
    std::vector<std::string> names;
    while (dirent* e = readdir(dir)) {
        std::string name = e->d_name;
        if (name.rfind("kelvo-", 0) == 0 && name.size() > 4 && name.substr(name.size() - 4) == ".xml")
            names.push_back(name);
    }
    closedir(dir);
    for (const std::string& name : names) {
        std::string xml;
        Saver saver;
        if (!ReadWhole(config + "/" + name, &xml) || !kelvo_xscreensaver::ReadDescription(xml, hacks, &saver)) {
            *error = "cannot read the description " + config + "/" + name;
            return false;
        }
        savers->push_back(saver);
    }
    if (savers->empty()) {
        *error = "no saver's description in " + config;
        return false;
    }
    std::sort(savers->begin(), savers->end(), [](const Saver& a, const Saver& b) { return a.label < b.label; });
    return true;
}

std::string HomeFile() {
    const char* home = std::getenv("HOME");
    if (!home || !*home) {
        const passwd* pw = getpwuid(getuid());
        home = pw ? pw->pw_dir : nullptr;
    }
    return std::string(home && *home ? home : ".") + "/.xscreensaver";
}

// Writes `text` to `path` through a file beside it, which then takes its
// place: the old file or the new, never part of either. `mode`: the old
// file's, or none for a new one (the umask decides).
bool WriteInPlace(const std::string& path, const std::string& text, const struct stat* old, std::string* error) {
    std::string temp = path + ".XXXXXX";
    int fd = mkstemp(temp.data());
    if (fd < 0) {
        *error = "cannot write a file in " + Dir(path) + ": " + std::strerror(errno);
        return false;
    }
    mode_t mode = 0666;
    if (old) {
        mode = old->st_mode & 07777;
    } else {
        mode_t mask = umask(0);
        umask(mask);
        mode &= ~mask;
    }
    bool ok = fchmod(fd, mode) == 0;
    for (size_t done = 0; ok && done < text.size();) {
        ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        ok = n > 0;
        if (ok) done += static_cast<size_t>(n);
    }
    ok = ok && fsync(fd) == 0;
    int saved = errno;
    ok = close(fd) == 0 && ok;
    if (ok && rename(temp.c_str(), path.c_str()) != 0) {
        saved = errno;
        ok = false;
    }
    if (!ok) {
        unlink(temp.c_str());
        *error = "cannot write " + path + ": " + std::strerror(saved ? saved : EIO);
    }
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        Usage(stdout);
        return 0;
    }
    if (args.empty() || args.size() > 2 || (args[0] != "add" && args[0] != "remove") ||
        (args.size() == 2 && (args[1].empty() || args[1][0] == '-'))) {
        std::fputs("kelvo-xscreensaver: expected add or remove, and at most a file\n\n", stderr);
        Usage(stderr);
        return 2;
    }
    const bool add = args[0] == "add";
    std::string error;
    std::vector<Saver> savers;
    if (!InstalledSavers(&savers, &error)) {
        std::fprintf(stderr, "kelvo-xscreensaver: %s\n", error.c_str());
        return 1;
    }
    // The file a link stands for is the one changed: the link stays.
    const std::string named = args.size() == 2 ? args[1] : HomeFile();
    const std::string path = RealPath(named);
    struct stat st {};
    const bool exists = stat(path.c_str(), &st) == 0;
    std::string text;
    if (exists && (!S_ISREG(st.st_mode) || !ReadWhole(path, &text))) {
        std::fprintf(stderr, "kelvo-xscreensaver: cannot read %s\n", path.c_str());
        return 1;
    }
    if (!exists && !add) {
        std::printf("%s does not exist: there is nothing to take out\n", named.c_str());
        return 0;
    }
    const std::string changed =
        add ? kelvo_xscreensaver::AddSavers(text, savers) : kelvo_xscreensaver::RemoveSavers(text, savers);
    if (exists && changed == text) {
        std::printf("%s already %s the savers: nothing changed\n", named.c_str(), add ? "lists" : "has none of");
        return 0;
    }
    if (exists && !WriteInPlace(path + ".kelvo.bak", text, &st, &error)) {
        std::fprintf(stderr, "kelvo-xscreensaver: %s; %s is unchanged\n", error.c_str(), named.c_str());
        return 1;
    }
    if (!WriteInPlace(path, changed, exists ? &st : nullptr, &error)) {
        std::fprintf(stderr, "kelvo-xscreensaver: %s\n", error.c_str());
        return 1;
    }
    std::printf("%s lists %s now", named.c_str(),
                add ? ("the " + std::to_string(savers.size()) + " savers of the family").c_str()
                    : "none of the family's savers");
    if (exists) std::printf(" (as it was: %s.kelvo.bak)", path.c_str());
    std::printf("\n");
    return 0;
}
