// lssavers.cpp - lists the saver programs in a directory by their module
// descriptions, as the host's desktop settings list them.
//
//   lssavers [DIR]
//
// The descriptions are read from the files (tools/saverinfo), so no
// program is run. Only executable regular files are looked at; one that
// cannot be read, is not ELF, or whose headers or section run past the end
// of the file, is skipped with a message on standard error. Each saver
// prints as "display name<TAB>file name", sorted by display name; a
// program whose description does not start with "SCRNSAVE :" is not a
// saver and is not listed.
#include <iostream>
#include <string>
#include <vector>

#include "saverinfo.h"

int main(int argc, char** argv) {
    if (argc > 2) {
        std::cerr << "usage: lssavers [DIR]\n";
        return 2;
    }
    std::string dir = argc == 2 ? argv[1] : ".";
    std::vector<saverinfo::FolderEntry> entries;
    std::string error;
    if (!saverinfo::ReadSaverFolder(dir, &entries, &error)) {
        std::cerr << "lssavers: " << dir << ": " << error << "\n";
        return 1;
    }
    for (const saverinfo::FolderEntry& entry : entries) {
        if (entry.info.kind == saverinfo::SaverInfo::Kind::Unreadable)
            std::cerr << "lssavers: " << entry.file << ": " << entry.info.reason << ", skipped\n";
    }
    for (const saverinfo::FolderEntry& entry : entries) {
        if (entry.info.kind == saverinfo::SaverInfo::Kind::Saver)
            std::cout << entry.info.name << "\t" << entry.file << "\n";
    }
    return 0;
}
