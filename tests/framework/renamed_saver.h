// renamed_saver.h - a saver program's bytes under another display name, as
// the lists of savers read it: the name in its description record (and in
// the module definition it registers) replaced by one of the same length,
// so that the file's layout stays as it was. For the tests of what a
// hostile description can do to a list.
#pragma once

#include <string>

namespace kelvo::test {

// `program` with `name` (the description after "SCRNSAVE :") of module
// `module` made `renamed`; empty when the record is not there or the two
// names differ in length.
inline std::string RenamedSaver(std::string program, const std::string& module, const std::string& name,
                                const std::string& renamed) {
    if (renamed.size() != name.size()) return std::string();
    const std::string record = module + std::string(1, '\0') + "SCRNSAVE :" + name + std::string(1, '\0');
    size_t found = 0;
    for (size_t at = program.find(record); at != std::string::npos; at = program.find(record, at + 1), ++found)
        program.replace(at + module.size() + 11, name.size(), renamed);
    return found ? program : std::string();
}

}  // namespace kelvo::test
