// saverinfo.cpp - the reader of the descriptions in program files (see
// saverinfo.h).
//
// The file's ELF section headers are searched for ".kelvo.desc"; its
// bytes hold one or more records "KELVO1\0kind\0name\0description\0".
// Only the ELF header, the section headers, the names looked up and that
// one section are read, however large the file. Every offset and size is
// checked against the file before it is used, so a file that is cut short
// or malformed is reported, never read past its end, and section headers or
// a description larger than any program's are refused.
#include "saverinfo.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace saverinfo {
namespace {

namespace fs = std::filesystem;

constexpr const char* kSection = ".kelvo.desc";
constexpr const char* kSaverPrefix = "SCRNSAVE :";
constexpr const char* kNotElf = "not an ELF file";
// Far more than any program has: 65535 section headers of 64 bytes are 4
// MB, and a description record is a few hundred bytes.
constexpr uint64_t kMaxHeaderTable = uint64_t(4) << 20;
constexpr uint64_t kMaxDescription = uint64_t(64) << 10;

// Little-endian reads of parts of a buffer, bounds-checked.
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

// An open file read in parts at given offsets.
class File {
public:
    File(int fd, uint64_t size) : fd_(fd), size_(size) {}
    bool Has(uint64_t offset, uint64_t length) const { return offset <= size_ && length <= size_ - offset; }
    // The bytes [offset, offset + length), which must lie in the file.
    std::optional<Bytes> Part(uint64_t offset, uint64_t length) const {
        if (!Has(offset, length)) return std::nullopt;
        std::vector<uint8_t> data(static_cast<size_t>(length));
        size_t got = 0;
        while (got < data.size()) {
            ssize_t n = pread(fd_, data.data() + got, data.size() - got, static_cast<off_t>(offset + got));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return std::nullopt;
            got += static_cast<size_t>(n);
        }
        return Bytes(std::move(data));
    }

private:
    int fd_;
    uint64_t size_;
};

struct Section {
    std::optional<std::string> error;             // why the file was skipped
    std::optional<std::vector<uint8_t>> section;  // the section's bytes, if present
};

Section ReadSection(const File& file) {
    Section result;
    std::optional<Bytes> ident = file.Part(0, 16);
    if (!ident || std::memcmp(ident->At(0),
                              "\x7f"
                              "ELF",
                              4) != 0) {
        result.error = kNotElf;
        return result;
    }
    int elfClass = ident->At(0)[4], encoding = ident->At(0)[5];
    if ((elfClass != 1 && elfClass != 2) || encoding != 1) {
        result.error = "unsupported ELF class or byte order";
        return result;
    }
    bool wide = elfClass == 2;
    int word = wide ? 8 : 4;
    uint64_t headerSize = wide ? 64 : 52;
    std::optional<Bytes> header = file.Part(0, headerSize);
    if (!header) {
        result.error = "truncated ELF header";
        return result;
    }
    uint64_t sectionOffset = header->Read(wide ? 0x28 : 0x20, word);
    uint64_t entrySize = header->Read(wide ? 0x3A : 0x2E, 2);
    uint64_t count = header->Read(wide ? 0x3C : 0x30, 2);
    uint64_t namesIndex = header->Read(wide ? 0x3E : 0x32, 2);
    if (count == 0) return result;  // no sections at all
    uint64_t minimumEntry = wide ? 64 : 40;
    if (entrySize < minimumEntry || namesIndex >= count || !file.Has(sectionOffset, entrySize * count)) {
        result.error = "truncated or malformed section headers";
        return result;
    }
    if (entrySize * count > kMaxHeaderTable) {
        result.error = "section headers too large";
        return result;
    }
    std::optional<Bytes> table = file.Part(sectionOffset, entrySize * count);
    if (!table) {
        result.error = "truncated or malformed section headers";
        return result;
    }
    auto entry = [&](uint64_t index) { return index * entrySize; };
    auto offsetOf = [&](uint64_t index) { return table->Read(entry(index) + (wide ? 0x18 : 0x10), word); };
    auto sizeOf = [&](uint64_t index) { return table->Read(entry(index) + (wide ? 0x20 : 0x14), word); };
    auto typeOf = [&](uint64_t index) { return table->Read(entry(index) + 4, 4); };
    uint64_t namesOffset = offsetOf(namesIndex), namesSize = sizeOf(namesIndex);
    if (!file.Has(namesOffset, namesSize)) {
        result.error = "truncated section names";
        return result;
    }
    // Each name is read only as far as it could still be ours.
    const uint64_t wanted = std::strlen(kSection) + 1;
    for (uint64_t i = 0; i < count; ++i) {
        uint64_t name = table->Read(entry(i), 4);
        if (name >= namesSize || typeOf(i) == 8 /* SHT_NOBITS */) continue;
        std::optional<Bytes> text = file.Part(namesOffset + name, std::min(wanted, namesSize - name));
        if (!text || text->Size() != wanted || std::memcmp(text->At(0), kSection, wanted) != 0) continue;
        uint64_t offset = offsetOf(i), size = sizeOf(i);
        if (!file.Has(offset, size)) {
            result.error = "truncated description section";
            return result;
        }
        if (size > kMaxDescription) {
            result.error = "description section too large";
            return result;
        }
        std::optional<Bytes> section = file.Part(offset, size);
        if (!section) {
            result.error = "truncated description section";
            return result;
        }
        result.section = std::vector<uint8_t>(section->At(0), section->At(0) + section->Size());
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

}  // namespace

SaverInfo ReadSaverInfo(const std::string& path) {
    SaverInfo info;
    // Non-blocking, so that a FIFO or device put in its place cannot hang
    // the reader; only a regular file is read.
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    struct stat st {};
    if (fd < 0 || fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        if (fd >= 0) close(fd);
        info.reason = "cannot be read";
        return info;
    }
    Section result = ReadSection(File(fd, static_cast<uint64_t>(st.st_size)));
    close(fd);
    if (result.error) {
        info.reason = *result.error;
        if (info.reason == kNotElf) info.kind = SaverInfo::Kind::NotProgram;
        return info;
    }
    info.kind = SaverInfo::Kind::NotSaver;
    if (!result.section) return info;
    for (const Record& record : ParseRecords(*result.section)) {
        if (record.kind != "PROGRAM" || record.description.rfind(kSaverPrefix, 0) != 0) continue;
        info.kind = SaverInfo::Kind::Saver;
        info.name = record.description.substr(std::strlen(kSaverPrefix));
        info.module = record.name;
        break;
    }
    return info;
}

std::string Printable(std::string_view text) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string shown;
    shown.reserve(text.size());
    for (char c : text) {
        auto byte = static_cast<unsigned char>(c);
        if (c == '\\') {
            shown += "\\\\";
        } else if (c == '\t') {
            shown += "\\t";
        } else if (c == '\n') {
            shown += "\\n";
        } else if (c == '\r') {
            shown += "\\r";
        } else if (byte < 0x20 || byte == 0x7F) {
            shown += "\\x";
            shown += kHex[byte >> 4];
            shown += kHex[byte & 15];
        } else {
            shown += c;
        }
    }
    return shown;
}

bool ReadSaverFolder(const std::string& folder, std::vector<FolderEntry>* entries, std::string* error) {
    entries->clear();
    std::error_code failure;
    fs::directory_iterator it(folder, failure);
    if (failure) {
        *error = failure.message();
        return false;
    }
    for (const fs::directory_entry& entry : it) {
        std::error_code statError;
        if (!entry.is_regular_file(statError)) continue;
        fs::perms perms = entry.status(statError).permissions();
        if ((perms & (fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec)) == fs::perms::none)
            continue;
        FolderEntry found;
        found.file = entry.path().filename().string();
        found.path = entry.path().string();
        found.info = ReadSaverInfo(found.path);
        entries->push_back(std::move(found));
    }
    // Savers first, by what the user sees; the rest by file name.
    std::sort(entries->begin(), entries->end(), [](const FolderEntry& a, const FolderEntry& b) {
        bool aSaver = a.info.kind == SaverInfo::Kind::Saver, bSaver = b.info.kind == SaverInfo::Kind::Saver;
        if (aSaver != bSaver) return aSaver;
        return std::tie(a.info.name, a.file) < std::tie(b.info.name, b.file);
    });
    return true;
}

}  // namespace saverinfo
