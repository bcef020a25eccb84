// lssavers.cpp - lists the saver programs in a directory by their module
// descriptions, as the host's desktop settings list them.
//
//   lssavers [DIR]
//
// Without DIR it lists the folder it was installed in (its own, through
// any symbolic link), where the family's savers are beside it. The
// description is read from each file's ".kelvo.desc" ELF section (the
// resource compiler puts it there; tools/saverinfo reads it), so no program
// is run. Only executable
// regular files are looked at, and a file that is not ELF at all (a
// script) is no saver and passes quietly; an ELF file whose headers or
// section run past the end of the file is skipped with a message on
// standard error, since it may be a saver cut short. Each saver prints as
// "display name<TAB>file name", sorted by display name; a program whose
// description does not start with "SCRNSAVE :" is not a saver and is not
// listed. Control characters in a name show as escapes (\t, \n, \xHH) and
// a backslash doubled (saverinfo::Printable), so every saver is one line.
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "saverinfo.h"

namespace {

namespace fs = std::filesystem;

const char kHelp[] =
    "lssavers - lists the screen savers in a folder by their display names,\n"
    "as the desktop's settings list them, without running any of them.\n"
    "\n"
    "usage: lssavers [DIR]\n"
    "\n"
    "DIR is the folder to look in; without it, the folder lssavers is\n"
    "installed in, beside the family's savers. Each saver prints as\n"
    "\"display name<TAB>file name\", sorted by display name; a control\n"
    "character in either shows as \\t, \\n, \\r or \\xHH, and a backslash as\n"
    "\\\\. An ELF program cut short is skipped with a message on the standard\n"
    "error.\n"
    "\n"
    "Exit status: 0 when the folder was read (whether or not it holds\n"
    "savers); 1 when it cannot be read; 2 for a bad command line.\n";

// The folder this program's file is in, through any symbolic link.
fs::path OwnFolder(const char* argv0) {
    std::error_code error;
    fs::path self = fs::read_symlink("/proc/self/exe", error);
    if (error) self = fs::weakly_canonical(fs::path(argv0 ? argv0 : "."), error);
    return self.has_parent_path() ? self.parent_path() : fs::path(".");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::cout << kHelp;
        return 0;
    }
    if (argc > 2 || (argc == 2 && argv[1][0] == '-' && argv[1][1] != '\0')) {
        std::cerr << "usage: lssavers [DIR] (see --help)\n";
        return 2;
    }
    const std::string dir = argc == 2 ? std::string(argv[1]) : OwnFolder(argc > 0 ? argv[0] : nullptr).string();
    std::vector<saverinfo::FolderEntry> entries;
    std::string error;
    if (!saverinfo::ReadSaverFolder(dir, &entries, &error)) {
        std::cerr << "lssavers: " << dir << ": " << error << "\n";
        return 1;
    }
    // A file that is no program at all (a script) passes quietly; one that
    // may be a saver cut short is named.
    for (const saverinfo::FolderEntry& entry : entries) {
        if (entry.info.kind == saverinfo::SaverInfo::Kind::Unreadable)
            std::cerr << "lssavers: " << saverinfo::Printable(entry.file) << ": " << entry.info.reason << ", skipped\n";
    }
    for (const saverinfo::FolderEntry& entry : entries) {
        if (entry.info.kind == saverinfo::SaverInfo::Kind::Saver)
            std::cout << saverinfo::Printable(entry.info.name) << "\t" << saverinfo::Printable(entry.file) << "\n";
    }
    return 0;
}
