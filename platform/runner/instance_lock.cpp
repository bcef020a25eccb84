// instance_lock.cpp - the per-program lock file (see instance_lock.h).
#include "runner/instance_lock.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace platform::runner {
namespace {

// Makes `path` a directory of ours with mode 0700, or says why it cannot
// be used: a directory that someone else owns, or that others may write,
// could be used to make us lock or create files of their choosing.
bool EnsurePrivateDirectory(const std::string& path, std::string* error) {
    if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
        *error = path + ": " + std::strerror(errno);
        return false;
    }
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0) {
        *error = path + ": " + std::strerror(errno);
        return false;
    }
    if (!S_ISDIR(st.st_mode) || st.st_uid != getuid() || (st.st_mode & 0022) != 0) {
        *error = path + ": not a private directory of this user";
        return false;
    }
    return true;
}

bool SetLock(int fd, short type) {
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = 0;
    lock.l_len = 0;
    return fcntl(fd, F_OFD_SETLK, &lock) == 0;
}

}  // namespace

InstanceLock::~InstanceLock() { Release(); }

std::string InstanceLock::DefaultDirectory() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && runtime[0] == '/') return std::string(runtime) + "/kelvo";
    return "/tmp/kelvo-" + std::to_string(getuid());
}

std::string InstanceLock::FileNameFor(const std::string& program) {
    std::string name;
    for (char c : program) {
        if (c >= 'A' && c <= 'Z')
            name += static_cast<char>(c - 'A' + 'a');
        else if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.')
            name += c;
        else
            name += '_';
    }
    if (name.empty() || name[0] == '.') name = "_" + name;
    return name + ".lock";
}

bool InstanceLock::Acquire(const std::string& program, const std::string& directory, std::string* error) {
    Release();
    std::string dir = directory.empty() ? DefaultDirectory() : directory;
    if (directory.empty()) {
        // $XDG_RUNTIME_DIR itself is the system's; only our subfolder is made.
        if (!EnsurePrivateDirectory(dir, error)) return false;
    }
    path_ = dir + "/" + FileNameFor(program);
    fd_ = open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd_ < 0) {
        *error = path_ + ": " + std::strerror(errno);
        return false;
    }
    if (SetLock(fd_, F_WRLCK)) {
        // Alone: keep a shared lock from now on, so later starts see us.
        SetLock(fd_, F_RDLCK);
        return false;
    }
    // Someone holds the file. Join them with a shared lock; another
    // process may hold the exclusive one for the moment of its own check.
    for (int attempt = 0; attempt < 200; ++attempt) {
        if (SetLock(fd_, F_RDLCK)) return true;
        struct timespec pause {
            0, 5 * 1000 * 1000
        };
        nanosleep(&pause, nullptr);
    }
    return true;
}

bool InstanceLock::IsHeld(const std::string& program, const std::string& directory) {
    std::string path = (directory.empty() ? DefaultDirectory() : directory) + "/" + FileNameFor(program);
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return false;  // no file: nobody ever ran it
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    bool held = fcntl(fd, F_OFD_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
    close(fd);
    return held;
}

void InstanceLock::Release() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
}

}  // namespace platform::runner
