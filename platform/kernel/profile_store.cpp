// profile_store.cpp - the profile files on disk: where they live, how one is
// read, and the one way one is written. This is the only part of the
// profile store that opens, locks or writes a file.
//
// The store never loses data. Several savers and dialogs may write one file
// at the same moment from different processes, so every write is a
// read-modify-write under an exclusive lock (flock on a sidecar file
// ".NAME.lock" beside the name the program uses: the rename below replaces
// the file's inode, so the file itself cannot carry the lock). The new text
// goes to a temporary file in the file's directory, unnamed until it is
// complete and flushed to disk, then renamed over the old file, which keeps
// its permission bits; a writer killed in the moment between naming and
// renaming leaves a copy that the next writer removes under the lock. A
// write that cannot complete leaves the old file as it was and returns
// false, and so does a write to a file that may not be written (mode 0444,
// or not the writer's to write), as opening it for writing would on the
// classic platform.
//
// The store keeps to files of the user's own. A profile must be a regular
// file: a FIFO, device or directory in its place is refused without ever
// being waited on (it is opened without blocking and looked at first). Its
// folder must be the user's (or root's) and no one else's to write: in a
// folder others may write, anyone could plant a link or a lock file to
// make the store replace a file of their choosing or wait for ever, so the
// store neither reads nor writes there. A link in a folder of the user's
// own is the user's, and is followed (to a folder that passes the same
// test); the file it leads to is opened without following any link
// further. Each refusal is said once on the standard error, and the call
// fails as a failed read or write does. A wait for the lock ends when the
// runner is told the run is over (EndProfileLockWaits), and from then on
// no write waits for a lock that is held.
#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <set>

#include "kernel/kernel_internal.h"
#include "kernel/profile.h"

namespace platform::kernel {
namespace profile {
namespace {

std::string& DirectoryOverride() {
    static auto* directory = new std::string;
    return *directory;
}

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

// mkdir -p, the new directories private to the user.
bool MakeDirectories(const std::string& directory) {
    struct stat st;
    if (stat(directory.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
    size_t slash = directory.rfind('/');
    if (slash != std::string::npos && slash > 0 && !MakeDirectories(directory.substr(0, slash))) return false;
    return mkdir(directory.c_str(), 0700) == 0 || errno == EEXIST;
}

std::string DirectoryOf(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string BaseOf(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// ---- What the store refuses ------------------------------------------------------

// Set from a signal handler: the run is over, and no write waits for a lock.
volatile std::sig_atomic_t g_lockWaitsEnded = 0;

// Says on the standard error why a file or folder is not used, once for
// each file and reason.
void Refuse(const std::string& what, const std::string& why) {
    static auto* said = new std::set<std::string>;
    std::string text = what + ": " + why;
    if (!said->insert(text).second) return;
    std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, text.c_str());
    std::fflush(stderr);
}

const char* KindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a directory";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISSOCK(mode)) return "a socket";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISLNK(mode)) return "a symbolic link";
    return "no regular file";
}

void RefuseKind(const std::string& path, mode_t mode) {
    Refuse(path, std::string("not a regular file but ") + KindOf(mode) + "; its settings are not read or written");
}

// Whether profiles may be read and written in `directory`: one of the
// user's own (or root's) that no one else may write. A directory that is
// not there passes: nothing can be planted in it, and opening in it fails
// by itself.
bool TrustedFolder(const std::string& directory) {
    struct stat st;
    if (stat(directory.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return true;
    if (st.st_uid != getuid() && st.st_uid != 0) {
        Refuse(directory, "a folder of another user; the settings in it are not read or written");
        return false;
    }
    if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        Refuse(directory,
               "a folder other users may write; the settings in it are not read or written "
               "(chmod go-w makes it the user's alone)");
        return false;
    }
    return true;
}

// The file a link leads to, through every link on the way, also when that
// file does not exist yet (its folder must); empty when it leads nowhere
// a file can be.
std::string FollowLink(const std::string& link) {
    if (char* real = realpath(link.c_str(), nullptr)) {
        std::string path = real;
        std::free(real);
        return path;
    }
    if (errno != ENOENT) return std::string();
    char text[PATH_MAX];
    ssize_t n = readlink(link.c_str(), text, sizeof text - 1);
    if (n <= 0) return std::string();
    std::string to(text, static_cast<size_t>(n));
    if (to[0] != '/') to = DirectoryOf(link) + "/" + to;
    std::string base = BaseOf(to);
    if (base.empty() || base == "." || base == "..") return std::string();
    char* folder = realpath(DirectoryOf(to).c_str(), nullptr);
    if (!folder) return std::string();
    std::string path = std::string(folder) + "/" + base;
    std::free(folder);
    // Another link that leads nowhere.
    struct stat st;
    if (lstat(path.c_str(), &st) == 0) return std::string();
    return path;
}

// Opens a file of the store for reading without blocking and without
// following a link; -1 when it cannot be opened.
int OpenFile(const std::string& path) {
    return open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY);
}

// ---- Descriptors and whole reads and writes ------------------------------------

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

bool WriteAll(int fd, std::string_view data) {
    while (!data.empty()) {
        ssize_t n = write(fd, data.data(), data.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

// ---- Temporary copies ------------------------------------------------------------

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

// ---- The steps of a write -----------------------------------------------------------

// Where a profile is read and written: the file (a profile that is a
// symbolic link is used where it points), its directory and name, and the
// lock, which lives beside the name the program uses, even when that name
// is a link.
struct Target {
    std::string path;
    std::string directory;
    std::string base;
    std::string lockPath;
};

// Finds where `path` is read and written; false, said why, when the store
// must not use it.
bool Locate(std::string path, Target* target) {
    target->directory = DirectoryOf(path);
    if (!TrustedFolder(target->directory)) return false;
    target->lockPath = target->directory + "/." + BaseOf(path) + ".lock";
    struct stat st;
    if (lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        std::string real = FollowLink(path);
        if (real.empty()) {
            Refuse(path, "a symbolic link that leads to no file; its settings are not read or written");
            return false;
        }
        path = std::move(real);
        target->directory = DirectoryOf(path);
        if (!TrustedFolder(target->directory)) return false;
    }
    target->base = BaseOf(path);
    target->path = std::move(path);
    return true;
}

// Takes the exclusive lock, held until `lock` closes. The wait ends, the
// write failing, when the run is over (EndProfileLockWaits); after that a
// lock that is held is not waited for.
bool Lock(const std::string& lockPath, Descriptor* lock) {
    const int flags = O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY;
    int lockFd = open(lockPath.c_str(), O_RDWR | O_CREAT | flags, 0600);
    // flock works on a descriptor opened for reading too, for a lock file
    // that another user made.
    if (lockFd < 0) lockFd = open(lockPath.c_str(), O_RDONLY | flags);
    lock->Reset(lockFd);
    if (lock->get() < 0) return false;
    struct stat st;
    if (fstat(lock->get(), &st) != 0) return false;
    if (!S_ISREG(st.st_mode)) {
        RefuseKind(lockPath, st.st_mode);
        return false;
    }
    // A signal in the instant between the look at the flag and the wait
    // itself is missed by this wait; the next signal ends it.
    while (flock(lock->get(), g_lockWaitsEnded ? LOCK_EX | LOCK_NB : LOCK_EX) != 0) {
        if (errno != EINTR || g_lockWaitsEnded) return false;
    }
    return true;
}

// The file as the lock found it: its text, and the mode and owners a
// replacement keeps (a new file's are the writer's, mode 0600).
struct Current {
    std::string text;
    bool exists = false;
    mode_t mode = 0600;
    uid_t owner = getuid();
    gid_t group = getgid();
};

// Whether the file, as it is now, may be written: someone may write it
// (mode 0444 is the classic read-only attribute, for root too) and this
// process may.
bool Writable(const std::string& path, const struct stat& st) {
    if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return false;
    return faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0;
}

// Reads the current text under the lock. A file that exists but cannot be
// read must not be replaced: its content would be lost.
bool ReadCurrent(const std::string& path, Current* current) {
    Descriptor file(OpenFile(path));
    if (file.get() < 0) {
        if (errno == ENOENT) return true;
        if (errno == ELOOP) Refuse(path, "a symbolic link that appeared meanwhile; the settings are not written");
        return false;
    }
    struct stat st;
    if (fstat(file.get(), &st) != 0) return false;
    if (!S_ISREG(st.st_mode)) {
        RefuseKind(path, st.st_mode);
        return false;
    }
    if (st.st_size > kMaxFileSize || !Writable(path, st)) return false;
    if (!ReadAll(file.get(), &current->text)) return false;
    current->exists = true;
    current->mode = st.st_mode & 07777;
    current->owner = st.st_uid;
    current->group = st.st_gid;
    return true;
}

// Fills a temporary file with the new text, the old file's mode and
// owners, and flushes it to disk.
bool Fill(int fd, const std::string& text, const Current& current) {
    if (!WriteAll(fd, text) || fchmod(fd, current.mode) != 0) return false;
    if (current.owner != getuid() || current.group != getgid()) {
        // Keep the file its owner's when someone else (root) edits it;
        // when that is not allowed the file simply becomes the writer's.
        if (fchown(fd, current.owner, current.group) != 0) errno = 0;
    }
    return fsync(fd) == 0;
}

// Puts the new text in place: a complete temporary copy renamed over the
// file. The copy has no name where the system can make such a file, so
// that a writer killed before it is complete leaves nothing behind;
// elsewhere it is named from the start.
bool Replace(const Target& target, const Current& current, const std::string& text) {
    TemporaryFile temporary;
    Descriptor out(open(target.directory.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600));
    if (out.get() >= 0) {
        if (!Fill(out.get(), text, current)) return false;
        if (!NameTemporary(out.get(), target.directory, target.base, &temporary)) out.Reset(-1);
    }
    if (temporary.path().empty()) {
        std::string pattern = target.directory + "/." + target.base + ".XXXXXX";
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back(0);
        out.Reset(mkstemp(name.data()));
        if (out.get() < 0) return false;
        temporary.Name(name.data());
        if (!Fill(out.get(), text, current)) return false;
    }
    if (!out.Close()) return false;
    if (rename(temporary.path().c_str(), target.path.c_str()) != 0) return false;
    temporary.Release();
    // Make the rename itself durable; a failure here loses nothing.
    Descriptor dir(open(target.directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() >= 0) fsync(dir.get());
    return true;
}

}  // namespace

void SetDirectory(const std::string& directory) {
    std::string d = directory;
    while (d.size() > 1 && d.back() == '/') d.pop_back();
    DirectoryOverride() = d;
}

std::string Resolve(const char* file, bool* inProfileDirectory) {
    *inProfileDirectory = false;
    if (!file || !*file) return std::string();
    if (std::strchr(file, '/')) return file;
    *inProfileDirectory = true;
    return ProfileDirectory() + "/" + file;
}

bool StatProfile(const std::string& path, std::string* real, struct stat* st) {
    Target target;
    if (!Locate(path, &target)) return false;
    if (lstat(target.path.c_str(), st) != 0) return false;
    if (!S_ISREG(st->st_mode)) {
        // A link here appeared after Locate looked: the next read follows it.
        if (!S_ISLNK(st->st_mode)) RefuseKind(target.path, st->st_mode);
        return false;
    }
    *real = std::move(target.path);
    return st->st_size <= kMaxFileSize;
}

bool ReadProfile(const std::string& real, std::string* text, struct stat* st) {
    Descriptor fd(OpenFile(real));
    if (fd.get() < 0 || fstat(fd.get(), st) != 0) return false;
    if (!S_ISREG(st->st_mode)) {
        RefuseKind(real, st->st_mode);
        return false;
    }
    return ReadAll(fd.get(), text);
}

bool Rewrite(std::string path, bool inProfileDirectory, const Edit& edit) {
    if (path.empty()) return false;
    if (inProfileDirectory && !MakeDirectories(DirectoryOf(path))) return false;
    Target target;
    if (!Locate(std::move(path), &target)) return false;
    Descriptor lock;
    if (!Lock(target.lockPath, &lock)) return false;
    RemoveStaleCopies(target.directory, target.base);
    Current current;
    if (!ReadCurrent(target.path, &current)) return false;
    std::string updated = current.text;
    if (!edit(updated)) return false;
    if (current.exists && updated == current.text) return true;
    return Replace(target, current, updated);
}

}  // namespace profile

std::string ProfileDirectory() {
    const std::string& d = profile::DirectoryOverride();
    return d.empty() ? profile::DefaultDirectory() : d;
}

void EndProfileLockWaits() { profile::g_lockWaitsEnded = 1; }

void ResetProfileLockWaits() { profile::g_lockWaitsEnded = 0; }

}  // namespace platform::kernel
