// profile.cpp - private profile (INI) files: GetPrivateProfileInt,
// GetPrivateProfileString, WritePrivateProfileString and the win.ini forms.
//
// Reading follows the classic rules: section and key names match without
// regard to case, blanks around names and values are ignored, a value in
// matching quotes loses them, and the first section or key of a name wins
// when a file has duplicates. Any bytes at all are read without harm; a
// line ends at LF, CR LF or a lone CR.
//
// The store never loses data. Several savers and dialogs may write one file
// at the same moment from different processes, so every write is a
// read-modify-write under an exclusive lock (flock on a sidecar file
// ".NAME.lock" beside the name the program uses: the rename below replaces
// the file's inode, so the file itself cannot carry the lock). The new text
// goes to a temporary file in the file's directory, unnamed until it is
// complete and flushed to disk, then renamed over the old file, which keeps
// its permission bits; a writer killed in the moment between naming and
// renaming leaves a copy that the next writer removes under the lock.
// Everything the write does not touch stays byte for byte: other sections
// and keys, comments, blank lines, their order, the file's line ends, a
// missing final newline (unless the write appends after it). A write that
// cannot complete leaves the old file as it was and returns FALSE, and so
// does a write to a file that may not be written (mode 0444, or not the
// writer's to write), as opening it for writing would on the classic
// platform. Names cannot change the file's structure: a section with ']' or
// a line break, a key with '=' or a line break or starting with '[' or ';',
// and a value with a line break are refused.
//
// Reads are cheap: the file's text is kept, keyed by its device, inode,
// size and modification time, with the answers already looked up in it, so
// repeated reads of a large file do not scan it again.
//
// The value of the key "Password" (any case) is a secret: it shows as
// <hidden> in the trace, whichever way it goes, and a process that has
// read or written it can no longer be dumped or attached to by others.
#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#ifndef __EMSCRIPTEN__
#include <sys/prctl.h>
#endif
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "kernel/api.h"
#include "kernel/kernel_internal.h"

namespace platform::kernel {
namespace {

// Files above this size are not read (treated as unreadable): a profile
// that large is not a profile, and holding it would exhaust memory.
constexpr off_t kMaxFileSize = off_t(1) << 30;
constexpr size_t kMaxCachedFiles = 8;
constexpr const char* kWinIni = "win.ini";

std::string& DirectoryOverride() {
    static auto* directory = new std::string;
    return *directory;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

bool EqualFolded(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (AnsiUpperChar(a[i]) != AnsiUpperChar(b[i])) return false;
    return true;
}

std::string Fold(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = AnsiUpperChar(c);
    return out;
}

bool IsSecretKey(const char* key) { return key && EqualFolded(Trim(key), "Password"); }

// A process that holds the password (and what was typed to match it) is
// not dumpable: no core file, no other process of the user reading its
// memory.
void KeepSecretFromDumps() {
#ifndef __EMSCRIPTEN__
    static bool done = false;
    if (!done) done = prctl(PR_SET_DUMPABLE, 0, 0, 0, 0) == 0;
#endif
    // (A page has no core file, and no other process reads its memory.)
}

// ---- Parsing -------------------------------------------------------------

// One line: [begin, end) is its text without the line end; `next` is where
// the following line starts (end when the file ends without a newline).
struct Line {
    size_t begin = 0;
    size_t end = 0;
    size_t next = 0;
    bool terminated() const { return next > end; }
};

Line LineAt(std::string_view text, size_t pos) {
    Line line;
    line.begin = pos;
    size_t stop = pos;
    while (stop < text.size() && text[stop] != '\n' && text[stop] != '\r') ++stop;
    line.end = stop;
    if (stop == text.size())
        line.next = stop;
    else if (text[stop] == '\r' && stop + 1 < text.size() && text[stop + 1] == '\n')
        line.next = stop + 2;
    else
        line.next = stop + 1;
    return line;
}

bool IsLineEnd(char c) { return c == '\n' || c == '\r'; }

std::string_view TextOf(std::string_view text, const Line& line) {
    std::string_view s = text.substr(line.begin, line.end - line.begin);
    // A file saved by an editor that marks UTF-8 starts with a byte-order
    // mark; it is not part of the first section's name.
    if (line.begin == 0 && s.substr(0, 3) == "\xEF\xBB\xBF") s.remove_prefix(3);
    return s;
}

// "[name]" with blanks anywhere around; a header without ']' runs to the
// end of its line.
bool SectionHeader(std::string_view line, std::string_view* name) {
    std::string_view s = Trim(line);
    if (s.empty() || s.front() != '[') return false;
    s.remove_prefix(1);
    size_t close = s.find(']');
    *name = Trim(close == std::string_view::npos ? s : s.substr(0, close));
    return true;
}

// "key = value". `valueOffset` is where the value starts in the line.
bool KeyLine(std::string_view line, std::string_view* key, size_t* valueOffset) {
    std::string_view s = Trim(line);
    if (s.empty() || s.front() == '[' || s.front() == ';') return false;
    size_t eq = line.find('=');
    if (eq == std::string_view::npos) return false;
    *key = Trim(line.substr(0, eq));
    if (key->empty()) return false;
    *valueOffset = eq + 1;
    return true;
}

// What a reader gets from a raw value: blanks trimmed, matching quotes
// stripped, nothing from a NUL byte on.
std::string CleanValue(std::string_view raw) {
    std::string_view v = Trim(raw);
    if (size_t nul = v.find('\0'); nul != std::string_view::npos) v = Trim(v.substr(0, nul));
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) {
        v.remove_prefix(1);
        v.remove_suffix(1);
    }
    return std::string(v);
}

struct SectionRange {
    size_t header = 0;  // where the header line starts
    size_t body = 0;    // where the line after the header starts
    size_t end = 0;     // where the next header starts, or the text's end
};

std::optional<SectionRange> FindSection(std::string_view text, std::string_view name) {
    size_t pos = 0;
    std::optional<SectionRange> found;
    while (pos < text.size()) {
        Line line = LineAt(text, pos);
        std::string_view header;
        if (SectionHeader(TextOf(text, line), &header)) {
            if (found) {
                found->end = line.begin;
                return found;
            }
            if (EqualFolded(header, name)) found = SectionRange{line.begin, line.next, text.size()};
        }
        pos = line.next;
    }
    return found;
}

struct KeyHit {
    Line line;
    size_t valueBegin = 0;  // absolute offset
};

std::optional<KeyHit> FindKey(std::string_view text, const SectionRange& range, std::string_view key) {
    for (size_t pos = range.body; pos < range.end;) {
        Line line = LineAt(text, pos);
        std::string_view name;
        size_t offset = 0;
        std::string_view content = TextOf(text, line);
        if (KeyLine(content, &name, &offset) && EqualFolded(name, key))
            return KeyHit{line, static_cast<size_t>(content.data() - text.data()) + offset};
        pos = line.next;
    }
    return std::nullopt;
}

// ---- The read cache ---------------------------------------------------------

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

FileKey KeyOf(const struct stat& st) { return FileKey{st.st_dev, st.st_ino, st.st_size, st.st_mtim}; }

struct CachedFile {
    FileKey key;
    std::string text;
    // Answers already looked up: section name (folded) to its range, and
    // section + '\n' + key (folded) to its value. Misses are kept too.
    std::unordered_map<std::string, std::optional<SectionRange>> sections;
    std::unordered_map<std::string, std::optional<std::string>> values;

    const std::optional<SectionRange>& Section(std::string_view name) {
        std::string folded = Fold(name);
        auto it = sections.find(folded);
        if (it == sections.end()) it = sections.emplace(folded, FindSection(text, name)).first;
        return it->second;
    }

    std::optional<std::string> Value(std::string_view section, std::string_view key) {
        std::string folded = Fold(section) + '\n' + Fold(key);
        auto it = values.find(folded);
        if (it != values.end()) return it->second;
        std::optional<std::string> value;
        if (const auto& range = Section(section)) {
            if (auto hit = FindKey(text, *range, key))
                value = CleanValue(std::string_view(text).substr(hit->valueBegin, hit->line.end - hit->valueBegin));
        }
        values.emplace(folded, value);
        return value;
    }
};

std::map<std::string, CachedFile>& Cache() {
    static auto* cache = new std::map<std::string, CachedFile>;
    return *cache;
}

// Reads a whole file from an open descriptor; false on a read error.
bool ReadAll(int fd, std::string* out) {
    char buffer[1 << 16];
    out->clear();
    for (;;) {
        ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) return true;
        out->append(buffer, static_cast<size_t>(n));
        if (out->size() > static_cast<size_t>(kMaxFileSize)) return false;
    }
}

// The file's cached text, read again when it changed; nullptr when it does
// not exist or cannot be read.
CachedFile* Load(const std::string& path) {
    auto& cache = Cache();
    struct stat st;
    if (path.empty() || stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > kMaxFileSize) {
        cache.erase(path);
        return nullptr;
    }
    auto it = cache.find(path);
    if (it != cache.end() && it->second.key == KeyOf(st)) return &it->second;
    cache.erase(path);
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return nullptr;
    CachedFile file;
    bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ReadAll(fd, &file.text);
    close(fd);
    if (!ok) return nullptr;
    file.key = KeyOf(st);
    if (cache.size() >= kMaxCachedFiles) cache.erase(cache.begin());
    return &cache.emplace(path, std::move(file)).first->second;
}

// ---- Paths -------------------------------------------------------------------

std::string DefaultDirectory() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg && xdg[0] == '/') return std::string(xdg) + "/kelvo";
    const char* home = std::getenv("HOME");
    std::string base = home && home[0] == '/' ? home : "";
    if (base.empty()) {
        if (struct passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) base = pw->pw_dir;
    }
    if (base.empty()) base = "/tmp";
    return base + "/.config/kelvo";
}

// A name without a directory lives in the profile directory; a name with
// one is used as given, as on the classic platform.
std::string Resolve(const char* file, bool* inProfileDirectory) {
    *inProfileDirectory = false;
    if (!file || !*file) return std::string();
    if (std::strchr(file, '/')) return file;
    *inProfileDirectory = true;
    return ProfileDirectory() + "/" + file;
}

// mkdir -p, the new directories private to the user.
bool MakeDirectories(const std::string& directory) {
    struct stat st;
    if (stat(directory.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
    size_t slash = directory.rfind('/');
    if (slash != std::string::npos && slash > 0 && !MakeDirectories(directory.substr(0, slash))) return false;
    return mkdir(directory.c_str(), 0700) == 0 || errno == EEXIST;
}

// ---- Writing -------------------------------------------------------------------

class Descriptor {
public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    ~Descriptor() { Close(); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    void Reset(int fd) {
        Close();
        fd_ = fd;
    }
    bool Close() {
        int fd = fd_;
        fd_ = -1;
        return fd < 0 || close(fd) == 0;
    }

private:
    int fd_;
};

// Removes the named temporary file unless the rename took it.
class TemporaryFile {
public:
    TemporaryFile() = default;
    ~TemporaryFile() {
        if (!path_.empty()) unlink(path_.c_str());
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    void Name(std::string path) { path_ = std::move(path); }
    const std::string& path() const { return path_; }
    void Release() { path_.clear(); }

private:
    std::string path_;
};

bool WriteAll(int fd, std::string_view data) {
    while (!data.empty()) {
        ssize_t n = write(fd, data.data(), data.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

// An edit changes the text in place; false refuses the write.
using Edit = std::function<bool(std::string& text)>;

std::string DirectoryOf(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string BaseOf(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The temporary names: "." + the file's name + "." + six letters or digits.
constexpr char kNameCharacters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr size_t kSuffixLength = 6;

bool IsTemporaryName(std::string_view name, std::string_view base) {
    if (name.size() != base.size() + 2 + kSuffixLength || name[0] != '.') return false;
    if (name.substr(1, base.size()) != base || name[base.size() + 1] != '.') return false;
    for (char c : name.substr(base.size() + 2))
        if (!std::strchr(kNameCharacters, c) || c == 0) return false;
    return true;
}

std::string TemporaryName(const std::string& directory, const std::string& base) {
    static unsigned long long counter = 0;
    unsigned long long value = (static_cast<unsigned long long>(getpid()) << 32) ^ ++counter ^
                               static_cast<unsigned long long>(time(nullptr)) * 2654435761ull;
    std::string name = directory + "/." + base + ".";
    for (size_t i = 0; i < kSuffixLength; ++i) {
        name += kNameCharacters[value % (sizeof kNameCharacters - 1)];
        value = value / (sizeof kNameCharacters - 1) + 0x9E3779B97F4A7C15ull * (i + 1);
    }
    return name;
}

// Copies left by writers that were killed between naming their temporary
// file and renaming it. Only a writer that holds the lock makes such
// files, so under the lock every one of them is stale.
void RemoveStaleCopies(const std::string& directory, const std::string& base) {
    DIR* listing = opendir(directory.c_str());
    if (!listing) return;
    std::vector<std::string> stale;
    while (struct dirent* entry = readdir(listing))
        if (IsTemporaryName(entry->d_name, base)) stale.push_back(directory + "/" + entry->d_name);
    closedir(listing);
    for (const std::string& path : stale) {
        struct stat st;
        if (lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) unlink(path.c_str());
    }
}

// Whether the file, as it is now, may be written: someone may write it
// (mode 0444 is the classic read-only attribute, for root too) and this
// process may.
bool Writable(const std::string& path, const struct stat& st) {
    if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return false;
    return faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0;
}

// Gives an unnamed temporary file a name in `directory`.
bool NameTemporary(int fd, const std::string& directory, const std::string& base, TemporaryFile* temporary) {
    std::string self = "/proc/self/fd/" + std::to_string(fd);
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = TemporaryName(directory, base);
        if (linkat(fd, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0 ||
            linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            temporary->Name(name);
            return true;
        }
        if (errno != EEXIST) return false;
    }
    return false;
}

bool Rewrite(std::string path, bool inProfileDirectory, const Edit& edit) {
    if (path.empty()) return false;
    std::string directory = DirectoryOf(path);
    if (inProfileDirectory && !MakeDirectories(directory)) return false;

    // The lock lives beside the name the program uses, even when that name
    // is a symbolic link.
    std::string lockPath = directory + "/." + BaseOf(path) + ".lock";
    // A profile that is a symbolic link is written where it points.
    struct stat st;
    if (lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        if (char* real = realpath(path.c_str(), nullptr)) {
            path = real;
            std::free(real);
            directory = DirectoryOf(path);
        }
    }
    std::string base = BaseOf(path);

    int lockFd = open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    // flock works on a descriptor opened for reading too, for a lock file
    // that another user made.
    if (lockFd < 0) lockFd = open(lockPath.c_str(), O_RDONLY | O_CLOEXEC);
    Descriptor lock(lockFd);
    if (lock.get() < 0) return false;
    while (flock(lock.get(), LOCK_EX) != 0) {
        if (errno != EINTR) return false;
    }
    RemoveStaleCopies(directory, base);

    // Read the current text under the lock. A file that exists but cannot
    // be read must not be replaced: its content would be lost.
    std::string text;
    bool exists = false;
    mode_t mode = 0600;
    uid_t owner = getuid();
    gid_t group = getgid();
    {
        Descriptor file(open(path.c_str(), O_RDONLY | O_CLOEXEC));
        if (file.get() >= 0) {
            if (fstat(file.get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > kMaxFileSize) return false;
            if (!Writable(path, st)) return false;
            if (!ReadAll(file.get(), &text)) return false;
            exists = true;
            mode = st.st_mode & 07777;
            owner = st.st_uid;
            group = st.st_gid;
        } else if (errno != ENOENT) {
            return false;
        }
    }
    std::string updated = text;
    if (!edit(updated)) return false;
    if (exists && updated == text) return true;

    // The new text goes into a file without a name where the system can
    // make one, so that a writer killed before it is complete leaves
    // nothing behind; elsewhere into a named one.
    auto fill = [&](int fd) {
        if (!WriteAll(fd, updated) || fchmod(fd, mode) != 0) return false;
        if (owner != getuid() || group != getgid()) {
            // Keep the file its owner's when someone else (root) edits it;
            // when that is not allowed the file simply becomes the writer's.
            if (fchown(fd, owner, group) != 0) errno = 0;
        }
        return fsync(fd) == 0;
    };
    TemporaryFile temporary;
    Descriptor out(open(directory.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600));
    if (out.get() >= 0) {
        if (!fill(out.get())) return false;
        if (!NameTemporary(out.get(), directory, base, &temporary)) out.Reset(-1);
    }
    if (temporary.path().empty()) {
        std::string pattern = directory + "/." + base + ".XXXXXX";
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back(0);
        out.Reset(mkstemp(name.data()));
        if (out.get() < 0) return false;
        temporary.Name(name.data());
        if (!fill(out.get())) return false;
    }
    if (!out.Close()) return false;
    if (rename(temporary.path().c_str(), path.c_str()) != 0) return false;
    temporary.Release();
    // Make the rename itself durable; a failure here loses nothing.
    Descriptor dir(open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() >= 0) fsync(dir.get());
    return true;
}

// The line end the file's first line has (LF for a file without one).
std::string NewlineOf(std::string_view text) {
    Line first = LineAt(text, 0);
    return first.terminated() ? std::string(text.substr(first.end, first.next - first.end)) : "\n";
}

// The last line of a text that is not empty.
Line LastLine(std::string_view text) {
    Line line = LineAt(text, 0);
    while (line.next < text.size()) line = LineAt(text, line.next);
    return line;
}

// Removes [begin, next) of a line; when that line ends the file without a
// newline, the line end before it goes too, so the file still ends the way
// it did.
void EraseLines(std::string& text, size_t begin, size_t next, bool terminated) {
    if (!terminated && begin > 0) {
        size_t cut = begin - 1;  // the line end before: LF, CR or CR LF
        if (text[cut] == '\n' && cut > 0 && text[cut - 1] == '\r') --cut;
        begin = cut;
    }
    text.erase(begin, next - begin);
}

bool SetKey(std::string& text, std::string_view section, std::string_view key, std::string_view value) {
    std::string nl = NewlineOf(text);
    std::string entry = std::string(key) + "=" + std::string(value);
    if (auto range = FindSection(text, section)) {
        if (auto hit = FindKey(text, *range, key)) {
            // Only the value changes; the key keeps its spelling and blanks.
            text.replace(hit->valueBegin, hit->line.end - hit->valueBegin, value);
            return true;
        }
        // A new key goes after the section's last key (or its header), so
        // that comments and blank lines before the next section stay there.
        Line after = LineAt(text, range->header);
        for (size_t pos = range->body; pos < range->end;) {
            Line line = LineAt(text, pos);
            std::string_view name;
            size_t offset;
            if (KeyLine(TextOf(text, line), &name, &offset)) after = line;
            pos = line.next;
        }
        if (after.terminated())
            text.insert(after.next, entry + nl);
        else
            text.insert(after.next, nl + entry + nl);
        return true;
    }
    std::string tail;
    if (!text.empty()) {
        if (!IsLineEnd(text.back())) tail += nl;
        // A blank line between the last section and the new one, unless
        // the file already ends with one.
        if (!Trim(TextOf(text, LastLine(text))).empty()) tail += nl;
    }
    text += tail + "[" + std::string(section) + "]" + nl + entry + nl;
    return true;
}

bool DeleteKey(std::string& text, std::string_view section, std::string_view key) {
    if (auto range = FindSection(text, section)) {
        if (auto hit = FindKey(text, *range, key))
            EraseLines(text, hit->line.begin, hit->line.next, hit->line.terminated());
    }
    return true;
}

bool DeleteSection(std::string& text, std::string_view section) {
    if (auto range = FindSection(text, section)) {
        bool terminated = range->end > 0 && IsLineEnd(text[range->end - 1]);
        EraseLines(text, range->header, range->end, terminated);
    }
    return true;
}

bool HasLineBreak(std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; }

// ---- Reading into the caller's buffer -------------------------------------------

// Copies one text: at most size - 1 characters and the NUL.
int CopyText(std::string_view text, char* buffer, int size) {
    if (!buffer || size <= 0) return 0;
    size_t n = std::min(text.size(), static_cast<size_t>(size - 1));
    std::memcpy(buffer, text.data(), n);
    buffer[n] = 0;
    return static_cast<int>(n);
}

// Copies a list of names, each ending in a NUL, with one more NUL at the
// end. When the buffer is too small the last name that fits is cut short
// and still ends in two NULs; the count is then size - 2.
int CopyList(const std::vector<std::string_view>& names, char* buffer, int size) {
    if (!buffer || size <= 0) return 0;
    if (size == 1) {
        buffer[0] = 0;
        return 0;
    }
    size_t room = static_cast<size_t>(size - 2);  // keep two NULs free
    size_t used = 0;
    for (std::string_view name : names) {
        if (used + name.size() + 1 > room + 1) {
            size_t take = room - used;
            std::memcpy(buffer + used, name.data(), take);
            buffer[room] = 0;
            buffer[room + 1] = 0;
            return size - 2;
        }
        std::memcpy(buffer + used, name.data(), name.size());
        used += name.size();
        buffer[used++] = 0;
    }
    buffer[used] = 0;
    if (used == 0) buffer[1] = 0;  // an empty list is two NULs as well
    return static_cast<int>(used);
}

// Cuts a list entry at a NUL byte, which could not be told from the list's
// own separators.
std::string_view ListName(std::string_view name) {
    size_t nul = name.find('\0');
    return nul == std::string_view::npos ? name : name.substr(0, nul);
}

int ReadString(const char* section, const char* key, const char* defaultValue, char* buffer, int size,
               const char* file) {
    if (!buffer || size <= 0) return 0;
    bool inDirectory;
    std::string path = Resolve(file, &inDirectory);
    CachedFile* cached = Load(path);
    if (!section) {
        // Every section name, each once, in file order.
        std::vector<std::string_view> names;
        std::unordered_set<std::string> seen;
        if (cached) {
            std::string_view text = cached->text;
            for (size_t pos = 0; pos < text.size();) {
                Line line = LineAt(text, pos);
                std::string_view name;
                if (SectionHeader(TextOf(text, line), &name) && seen.insert(Fold(name)).second)
                    names.push_back(ListName(name));
                pos = line.next;
            }
        }
        return CopyList(names, buffer, size);
    }
    std::string_view sectionName = Trim(section);
    if (!key) {
        // Every key of the first section of that name, in file order.
        std::vector<std::string_view> names;
        if (cached) {
            if (const auto& range = cached->Section(sectionName)) {
                std::string_view text = cached->text;
                for (size_t pos = range->body; pos < range->end;) {
                    Line line = LineAt(text, pos);
                    std::string_view name;
                    size_t offset;
                    if (KeyLine(TextOf(text, line), &name, &offset)) names.push_back(ListName(name));
                    pos = line.next;
                }
            }
        }
        return CopyList(names, buffer, size);
    }
    if (cached) {
        if (auto value = cached->Value(sectionName, Trim(key))) return CopyText(*value, buffer, size);
    }
    std::string_view fallback = defaultValue ? defaultValue : "";
    while (!fallback.empty() && IsBlank(fallback.back())) fallback.remove_suffix(1);
    // The default may live in the caller's own buffer: copy it first.
    return CopyText(std::string(fallback), buffer, size);
}

// The classic integer reading: an optional '-' and the decimal digits that
// follow, kept in 16 bits.
int ReadInt(const char* section, const char* key, int defaultValue, const char* file) {
    bool inDirectory;
    std::string path = Resolve(file, &inDirectory);
    CachedFile* cached = section && key ? Load(path) : nullptr;
    std::optional<std::string> value;
    if (cached) value = cached->Value(Trim(section), Trim(key));
    if (!value) return static_cast<int16_t>(static_cast<uint16_t>(defaultValue));
    const std::string& v = *value;
    size_t i = 0;
    bool negative = !v.empty() && v[0] == '-';
    if (negative) ++i;
    uint32_t magnitude = 0;
    for (; i < v.size() && v[i] >= '0' && v[i] <= '9'; ++i)
        magnitude = magnitude * 10u + static_cast<uint32_t>(v[i] - '0');
    uint32_t bits = negative ? 0u - magnitude : magnitude;
    return static_cast<int16_t>(static_cast<uint16_t>(bits & 0xFFFF));
}

BOOL WriteString(const char* section, const char* key, const char* value, const char* file) {
    if (!section) {
        // (NULL, NULL, NULL) asks the classic platform to flush its cache:
        // every write here is already on disk.
        return !key && !value ? TRUE : FALSE;
    }
    std::string_view sectionName = Trim(section);
    if (sectionName.find(']') != std::string_view::npos || HasLineBreak(sectionName)) return FALSE;
    std::string_view keyName = key ? Trim(key) : std::string_view();
    if (key) {
        if (keyName.empty() || keyName.front() == '[' || keyName.front() == ';' ||
            keyName.find('=') != std::string_view::npos || HasLineBreak(keyName))
            return FALSE;
    }
    if (value && HasLineBreak(value)) return FALSE;
    bool inDirectory;
    std::string path = Resolve(file, &inDirectory);
    Edit edit;
    if (!key)
        edit = [&](std::string& text) { return DeleteSection(text, sectionName); };
    else if (!value)
        edit = [&](std::string& text) { return DeleteKey(text, sectionName, keyName); };
    else
        edit = [&](std::string& text) { return SetKey(text, sectionName, keyName, value); };
    return Rewrite(path, inDirectory, edit) ? TRUE : FALSE;
}

template <class F>
auto Guarded(F f, decltype(f()) onError) -> decltype(f()) {
    // Nothing may escape into a C caller: an exhausted memory reads as a
    // missing file or a failed write.
    try {
        return f();
    } catch (...) {
        return onError;
    }
}

}  // namespace

void SetProfileDirectory(const std::string& directory) {
    std::string d = directory;
    while (d.size() > 1 && d.back() == '/') d.pop_back();
    DirectoryOverride() = d;
    Cache().clear();
}

std::string ProfileDirectory() {
    const std::string& d = DirectoryOverride();
    return d.empty() ? DefaultDirectory() : d;
}

void ClearProfileCache() { Cache().clear(); }

}  // namespace platform::kernel

using namespace platform;
using namespace platform::kernel;

namespace {

void TraceReadResult(ApiCall& call, bool secret, const char* buffer, int count, bool list) {
    if (secret)
        call.Hidden();
    else if (!buffer || count <= 0)
        call.Text("");
    else
        call.Text(buffer, list ? count + 1 : count);
}

// The reads and writes of both profile forms. The win.ini forms name no
// file, so theirs is not traced (traceFile false).
int ProfileString(ApiCall& call, LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, int size, LPCSTR file,
                  bool traceFile = true) {
    bool secret = IsSecretKey(key);
    if (secret) KeepSecretFromDumps();
    call.Text(section).Text(key);
    if (secret)
        call.Hidden();
    else
        call.Text(defaultValue);
    // A read made to fail reads as a file that cannot be opened: the default.
    const char* from = call.Fail() ? nullptr : file;
    int n = Guarded([&] { return ReadString(section, key, defaultValue, buffer, size, from); }, 0);
    if (n == 0 && buffer && size > 0) buffer[0] = 0;
    TraceReadResult(call, secret, buffer, n, !section || !key);
    call.Arg(size);
    if (file && traceFile) call.Text(file);
    return call.Return(n);
}

int ProfileInt(ApiCall& call, LPCSTR section, LPCSTR key, int defaultValue, LPCSTR file, bool traceFile = true) {
    if (IsSecretKey(key)) KeepSecretFromDumps();
    call.Text(section).Text(key).Arg(defaultValue);
    if (traceFile) call.Text(file);
    const char* from = call.Fail() ? nullptr : file;
    int n = Guarded([&] { return ReadInt(section, key, defaultValue, from); },
                    static_cast<int16_t>(static_cast<uint16_t>(defaultValue)));
    if (IsSecretKey(key)) {
        call.Finish(trace::Hidden());
        return n;
    }
    return call.Return(n);
}

BOOL ProfileWrite(ApiCall& call, LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR file, bool traceFile = true) {
    if (IsSecretKey(key)) KeepSecretFromDumps();
    call.Text(section).Text(key);
    if (IsSecretKey(key) && value)
        call.Hidden();
    else
        call.Text(value);
    if (traceFile) call.Text(file);
    if (call.Fail()) return call.Return<BOOL>(FALSE);
    return call.Return(Guarded([&] { return WriteString(section, key, value, file); }, FALSE));
}

}  // namespace

int GetPrivateProfileInt(LPCSTR section, LPCSTR key, int defaultValue, LPCSTR file) {
    ApiCall call("GetPrivateProfileInt");
    return ProfileInt(call, section, key, defaultValue, file);
}

int GetPrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, int size, LPCSTR file) {
    ApiCall call("GetPrivateProfileString");
    return ProfileString(call, section, key, defaultValue, buffer, size, file);
}

BOOL WritePrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR file) {
    ApiCall call("WritePrivateProfileString");
    return ProfileWrite(call, section, key, value, file);
}

int GetProfileInt(LPCSTR section, LPCSTR key, int defaultValue) {
    ApiCall call("GetProfileInt");
    return ProfileInt(call, section, key, defaultValue, kWinIni, false);
}

int GetProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, int size) {
    ApiCall call("GetProfileString");
    return ProfileString(call, section, key, defaultValue, buffer, size, kWinIni, false);
}

BOOL WriteProfileString(LPCSTR section, LPCSTR key, LPCSTR value) {
    ApiCall call("WriteProfileString");
    return ProfileWrite(call, section, key, value, kWinIni, false);
}

UINT GetWindowsDirectory(LPSTR buffer, UINT size) {
    ApiCall call("GetWindowsDirectory");
    std::string directory = Guarded([] { return ProfileDirectory(); }, std::string());
    UINT n;
    if (buffer && size > directory.size()) {
        std::memcpy(buffer, directory.c_str(), directory.size() + 1);
        n = static_cast<UINT>(directory.size());
        call.Text(buffer);
    } else {
        // Too small: the classic call returns the size it needs.
        n = static_cast<UINT>(directory.size() + 1);
        call.Text("");
    }
    call.Arg(size);
    return call.Return(n);
}
