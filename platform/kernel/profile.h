// profile.h - the parts of the private profile (INI) store, shared by its
// files. From the bottom up:
//   profile_parse.cpp  the text: lines, section headers, keys, values
//   profile_edit.cpp   changes to a text that keep everything else as it was
//   profile_store.cpp  the file system: where profiles live, reading one, and
//                      the one locked, atomic way a profile is written
//   profile_cache.cpp  the texts already read, with the answers found in them
//   profile_overrides.cpp  the values given for this run, which answer reads
//                      before the file does
//   profile.cpp        the API face: GetPrivateProfileInt/String,
//                      WritePrivateProfileString, the win.ini forms
// Only profile_store.cpp opens, locks or writes a file.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace platform::kernel::profile {

// ---- Parsing (profile_parse.cpp) ------------------------------------------------

bool IsBlank(char c);
bool IsLineEnd(char c);
std::string_view Trim(std::string_view s);
bool EqualFolded(std::string_view a, std::string_view b);
std::string Fold(std::string_view s);

// One line: [begin, end) is its text without the line end; `next` is where
// the following line starts (end when the file ends without a newline).
struct Line {
    size_t begin = 0;
    size_t end = 0;
    size_t next = 0;
    bool terminated() const { return next > end; }
};

Line LineAt(std::string_view text, size_t pos);
// A line's text, without the byte-order mark that may start a file.
std::string_view TextOf(std::string_view text, const Line& line);
// "[name]" with blanks anywhere around; a header without ']' runs to the
// end of its line.
bool SectionHeader(std::string_view line, std::string_view* name);
// "key = value". `valueOffset` is where the value starts in the line.
bool KeyLine(std::string_view line, std::string_view* key, size_t* valueOffset);
// What a reader gets from a raw value: blanks trimmed, matching quotes
// stripped, nothing from a NUL byte on.
std::string CleanValue(std::string_view raw);

struct SectionRange {
    size_t header = 0;  // where the header line starts
    size_t body = 0;    // where the line after the header starts
    size_t end = 0;     // where the next header starts, or the text's end
};
// The first section of that name (any case).
std::optional<SectionRange> FindSection(std::string_view text, std::string_view name);

struct KeyHit {
    Line line;
    size_t valueBegin = 0;  // absolute offset
};
// The first key of that name (any case) in a section.
std::optional<KeyHit> FindKey(std::string_view text, const SectionRange& range, std::string_view key);

// Every section name, each once, in file order; every key of a section, in
// file order. A name is cut at a NUL byte, which a list could not tell from
// its own separators.
std::vector<std::string_view> SectionNames(std::string_view text);
std::vector<std::string_view> KeyNames(std::string_view text, const SectionRange& range);

// ---- Editing (profile_edit.cpp) -------------------------------------------------

// Each changes `text` in place and leaves every other byte as it was.
bool SetKey(std::string& text, std::string_view section, std::string_view key, std::string_view value);
bool DeleteKey(std::string& text, std::string_view section, std::string_view key);
bool DeleteSection(std::string& text, std::string_view section);

// ---- The files (profile_store.cpp) ----------------------------------------------

// Files above this size are not read (treated as unreadable): a profile
// that large is not a profile, and holding it would exhaust memory.
constexpr off_t kMaxFileSize = off_t(1) << 30;

// Where profiles named without a directory live from now on (an empty
// text restores the default); ProfileDirectory (kernel_internal.h) tells it.
void SetDirectory(const std::string& directory);

// The file a program's name stands for: a name without a directory lives
// in the profile directory, a name with one is used as given. Empty for no
// name.
std::string Resolve(const char* file, bool* inProfileDirectory);

// The status of the regular file a profile name stands for (`real`: where
// a link the user made leads), when it is at most kMaxFileSize bytes.
// False for a missing file, and for what the store refuses (no regular
// file, a folder others may write: said once on the standard error).
bool StatProfile(const std::string& path, std::string* real, struct stat* st);
// Reads the file StatProfile found whole; `st` is its status as read.
// False when it cannot be opened or read, or is no regular file now.
bool ReadProfile(const std::string& real, std::string* text, struct stat* st);

// An edit changes the text in place; false refuses the write.
using Edit = std::function<bool(std::string& text)>;
// Reads the file under its lock, applies the edit and puts the new text in
// place atomically. False, with the file as it was, when any step fails.
bool Rewrite(std::string path, bool inProfileDirectory, const Edit& edit);

// ---- The read cache (profile_cache.cpp) -----------------------------------------

struct FileKey {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    struct timespec mtime = {};
    bool operator==(const FileKey& o) const {
        return device == o.device && inode == o.inode && size == o.size && mtime.tv_sec == o.mtime.tv_sec &&
               mtime.tv_nsec == o.mtime.tv_nsec;
    }
};

struct CachedFile {
    FileKey key;
    std::string text;
    // Answers already looked up: section name (folded) to its range, and
    // section + '\n' + key (folded) to its value. Misses are kept too.
    std::unordered_map<std::string, std::optional<SectionRange>> sections;
    std::unordered_map<std::string, std::optional<std::string>> values;

    const std::optional<SectionRange>& Section(std::string_view name);
    std::optional<std::string> Value(std::string_view section, std::string_view key);
};

// The file's cached text, read again when it changed; nullptr when it does
// not exist or cannot be read.
CachedFile* Load(const std::string& path);
void ClearCache();

// ---- The values given for this run (profile_overrides.cpp) -----------------------

// The value given for the key of a section of the file at `path` (as
// Resolve made it), cleaned as a value read from the file; nothing when
// none was given. Marks it read.
std::optional<std::string> Override(const std::string& path, std::string_view section, std::string_view key);

}  // namespace platform::kernel::profile
