// lssavers.cpp - lists the saver programs in a directory by their module
// descriptions, as the host's desktop settings list them.
//
//   lssavers [DIR]
//
// Without DIR it lists the folder it was installed in (its own, through
// any symbolic link), where the family's savers are beside it. The
// description is read from each file's ".kelvo.desc" ELF section (the
// resource compiler puts it there), so no program is run. Only executable
// regular files are looked at, and a file that is not ELF at all (a
// script) is no saver and passes quietly; an ELF file whose headers or
// section run past the end of the file is skipped with a message on
// standard error, since it may be a saver cut short. Each saver prints as
// "display name<TAB>file name", sorted by display name; a program whose
// description does not start with "SCRNSAVE :" is not a saver and is not
// listed.
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr const char* kSection = ".kelvo.desc";
constexpr const char* kSaverPrefix = "SCRNSAVE :";
constexpr const char* kNotElf = "not an ELF file";

// Bounds-checked little-endian reads over the whole file.
class Bytes {
public:
    explicit Bytes(std::vector<uint8_t> data) : data_(std::move(data)) {}
    size_t Size() const { return data_.size(); }
    bool Has(uint64_t offset, uint64_t length) const {
        return offset <= data_.size() && length <= data_.size() - offset;
    }
    uint64_t Read(uint64_t offset, int width) const {
        uint64_t value = 0;
        for (int i = width - 1; i >= 0; --i) value = (value << 8) | data_[offset + i];
        return value;
    }
    const uint8_t* At(uint64_t offset) const { return data_.data() + offset; }

private:
    std::vector<uint8_t> data_;
};

struct Result {
    std::optional<std::string> error;             // why the file was skipped
    std::optional<std::vector<uint8_t>> section;  // the section's bytes, if present
};

Result ReadSection(const Bytes& file) {
    Result result;
    if (!file.Has(0, 16) || std::memcmp(file.At(0),
                                        "\x7f"
                                        "ELF",
                                        4) != 0) {
        result.error = kNotElf;
        return result;
    }
    int elfClass = file.At(0)[4], encoding = file.At(0)[5];
    if ((elfClass != 1 && elfClass != 2) || encoding != 1) {
        result.error = "unsupported ELF class or byte order";
        return result;
    }
    bool wide = elfClass == 2;
    int word = wide ? 8 : 4;
    uint64_t headerSize = wide ? 64 : 52;
    if (!file.Has(0, headerSize)) {
        result.error = "truncated ELF header";
        return result;
    }
    uint64_t sectionOffset = file.Read(wide ? 0x28 : 0x20, word);
    uint64_t entrySize = file.Read(wide ? 0x3A : 0x2E, 2);
    uint64_t count = file.Read(wide ? 0x3C : 0x30, 2);
    uint64_t namesIndex = file.Read(wide ? 0x3E : 0x32, 2);
    if (count == 0) return result;  // no sections at all
    uint64_t minimumEntry = wide ? 64 : 40;
    if (entrySize < minimumEntry || namesIndex >= count || count > 0xFFFF ||
        !file.Has(sectionOffset, entrySize * count)) {
        result.error = "truncated or malformed section headers";
        return result;
    }
    auto entry = [&](uint64_t index) { return sectionOffset + index * entrySize; };
    auto offsetOf = [&](uint64_t index) { return file.Read(entry(index) + (wide ? 0x18 : 0x10), word); };
    auto sizeOf = [&](uint64_t index) { return file.Read(entry(index) + (wide ? 0x20 : 0x14), word); };
    auto typeOf = [&](uint64_t index) { return file.Read(entry(index) + 4, 4); };
    uint64_t namesOffset = offsetOf(namesIndex), namesSize = sizeOf(namesIndex);
    if (!file.Has(namesOffset, namesSize)) {
        result.error = "truncated section names";
        return result;
    }
    for (uint64_t i = 0; i < count; ++i) {
        uint64_t name = file.Read(entry(i), 4);
        if (name >= namesSize) continue;
        const char* text = reinterpret_cast<const char*>(file.At(namesOffset + name));
        size_t room = namesSize - name;
        if (strnlen(text, room) == room || std::strcmp(text, kSection) != 0) continue;
        if (typeOf(i) == 8 /* SHT_NOBITS */) continue;
        uint64_t offset = offsetOf(i), size = sizeOf(i);
        if (!file.Has(offset, size)) {
            result.error = "truncated description section";
            return result;
        }
        result.section = std::vector<uint8_t>(file.At(offset), file.At(offset) + size);
        return result;
    }
    return result;
}

struct Record {
    std::string kind, name, description;
};

// The section holds one or more records "KELVO1\0kind\0name\0description\0".
std::vector<Record> ParseRecords(const std::vector<uint8_t>& section) {
    std::vector<Record> records;
    std::vector<std::string> fields;
    std::string current;
    for (uint8_t byte : section) {
        if (byte == 0) {
            fields.push_back(current);
            current.clear();
        } else {
            current += static_cast<char>(byte);
        }
    }
    for (size_t i = 0; i + 3 < fields.size();) {
        if (fields[i] != "KELVO1") {
            ++i;
            continue;
        }
        records.push_back({fields[i + 1], fields[i + 2], fields[i + 3]});
        i += 4;
    }
    return records;
}

const char kHelp[] =
    "lssavers - lists the screen savers in a folder by their display names,\n"
    "as the desktop's settings list them, without running any of them.\n"
    "\n"
    "usage: lssavers [DIR]\n"
    "\n"
    "DIR is the folder to look in; without it, the folder lssavers is\n"
    "installed in, beside the family's savers. Each saver prints as\n"
    "\"display name<TAB>file name\", sorted by display name. An ELF program\n"
    "cut short is skipped with a message on the standard error.\n"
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
    fs::path dir = argc == 2 ? fs::path(argv[1]) : OwnFolder(argc > 0 ? argv[0] : nullptr);
    std::error_code error;
    fs::directory_iterator it(dir, error);
    if (error) {
        std::cerr << "lssavers: " << dir.string() << ": " << error.message() << "\n";
        return 1;
    }
    std::vector<std::pair<std::string, std::string>> savers;
    for (const fs::directory_entry& entry : it) {
        std::error_code statError;
        if (!entry.is_regular_file(statError)) continue;
        fs::perms perms = entry.status(statError).permissions();
        if ((perms & (fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec)) == fs::perms::none)
            continue;
        std::string name = entry.path().filename().string();
        std::ifstream in(entry.path(), std::ios::binary);
        if (!in) {
            std::cerr << "lssavers: " << name << ": cannot be read, skipped\n";
            continue;
        }
        Bytes bytes(std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
        Result result = ReadSection(bytes);
        if (result.error && *result.error == kNotElf) continue;
        if (result.error) {
            std::cerr << "lssavers: " << name << ": " << *result.error << ", skipped\n";
            continue;
        }
        if (!result.section) continue;
        for (const Record& record : ParseRecords(*result.section)) {
            if (record.kind != "PROGRAM") continue;
            if (record.description.rfind(kSaverPrefix, 0) != 0) continue;
            savers.push_back({record.description.substr(std::strlen(kSaverPrefix)), name});
        }
    }
    std::sort(savers.begin(), savers.end());
    for (const auto& [display, file] : savers) std::cout << display << "\t" << file << "\n";
    return 0;
}
