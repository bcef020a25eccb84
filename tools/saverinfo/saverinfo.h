// saverinfo.h - what a program file says about itself, read from the file
// without running it: whether it is a saver, and its display name.
//
// The resource compiler (tools/rc) places every module's description in
// the ".kelvo.desc" ELF section of its file; a saver's description starts
// with "SCRNSAVE :" followed by the saver's display name, as the host's
// desktop settings list it. lssavers and kelvo-desktop both list the
// savers of a folder through this library. How the file is read stays
// behind ReadSaverInfo alone.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace saverinfo {

// What one file is, as the lists of savers see it.
struct SaverInfo {
    enum class Kind {
        Saver,       // a saver program: `name` and `module` are set
        NotSaver,    // an intact program or library that is not a saver
        NotProgram,  // no program at all (not ELF: a script, a text): `reason` says so
        Unreadable,  // cannot be read, or is not a program the reader can trust: `reason` says why
    };
    Kind kind = Kind::Unreadable;
    std::string name;    // Saver: the display name, the description after "SCRNSAVE :"
    std::string module;  // Saver: the module name of its definition ("TORCH")
    std::string reason;  // Unreadable: why, in a few words ("not an ELF file")
};

// Reads the description a file carries.
SaverInfo ReadSaverInfo(const std::string& path);

// A description or file name as the lists show it: each control character
// as its escape (\t, \n, \r, else \xHH) and a backslash doubled, so that
// no text a file carries can break a line of a list or pass for another
// entry. Every other byte stays as it is.
std::string Printable(std::string_view text);

// One file of a folder of savers.
struct FolderEntry {
    std::string file;  // the file name
    std::string path;  // the folder and the file name
    SaverInfo info;
};

// Reads every executable regular file of a folder (other files are not
// looked at) with ReadSaverInfo: the savers sorted by display name and
// then file name, the other files after them by file name. False with
// *error when the folder itself cannot be read.
bool ReadSaverFolder(const std::string& folder, std::vector<FolderEntry>* entries, std::string* error);

}  // namespace saverinfo
