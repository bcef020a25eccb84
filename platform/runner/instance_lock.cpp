// instance_lock.cpp - the per-program lock file (see instance_lock.h).
#include "runner/instance_lock.h"

#include <fcntl.h>
#include <signal.h>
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

std::string InstanceLock::DisplayName(bool headless) {
    if (headless) return "headless";
    const char* x = std::getenv("DISPLAY");
    if (x && *x) {
        // ":0" and ":0.1" are one display of one server.
        std::string name = x;
        size_t colon = name.rfind(':');
        size_t dot = name.find('.', colon == std::string::npos ? 0 : colon);
        if (colon != std::string::npos && dot != std::string::npos) name.resize(dot);
        return "x11-" + name;
    }
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if (wayland && *wayland) return std::string("wayland-") + wayland;
    return "display";
}

std::string InstanceLock::FileNameFor(const std::string& program, const std::string& display) {
    auto tame = [](const std::string& text) {
        std::string name;
        for (char c : text) {
            if (c >= 'A' && c <= 'Z')
                name += static_cast<char>(c - 'A' + 'a');
            else if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.')
                name += c;
            else
                name += '_';
        }
        return name;
    };
    std::string name = tame(program);
    if (name.empty() || name[0] == '.') name = "_" + name;
    if (!display.empty()) name += "@" + tame(display);
    return name + ".lock";
}

bool InstanceLock::Acquire(const std::string& program, const std::string& display, const std::string& directory,
                           std::string* error) {
    Release();
#ifdef __EMSCRIPTEN__
    // A page is a process of its own: there is no other instance to find
    // (and no lock to take: open-file-description locks fail there).
    (void)program, (void)display, (void)directory, (void)error;
    return false;
#endif
    std::string dir = directory.empty() ? DefaultDirectory() : directory;
    if (directory.empty()) {
        // $XDG_RUNTIME_DIR itself is the system's; only our subfolder is made.
        if (!EnsurePrivateDirectory(dir, error)) return false;
    }
    path_ = dir + "/" + FileNameFor(program, display);
    fd_ = open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd_ < 0) {
        *error = path_ + ": " + std::strerror(errno);
        return false;
    }
    if (SetLock(fd_, F_WRLCK)) {
        // Alone: say who holds the file, then keep a shared lock from now
        // on, so later starts see us. Nobody reads the file before that.
        // Only the message of a refused start uses it, so a failed write
        // costs nothing else.
        std::string pid = std::to_string(getpid()) + "\n";
        bool written =
            ftruncate(fd_, 0) == 0 && pwrite(fd_, pid.data(), pid.size(), 0) == static_cast<ssize_t>(pid.size());
        (void)written;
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

bool InstanceLock::IsHeld(const std::string& program, const std::string& display, const std::string& directory) {
    std::string path = (directory.empty() ? DefaultDirectory() : directory) + "/" + FileNameFor(program, display);
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return false;  // no file: nobody ever ran it
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    bool held = fcntl(fd, F_OFD_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
    close(fd);
    return held;
}

pid_t InstanceLock::Holder() const {
    if (fd_ < 0) return 0;
    char text[32] = {};
    ssize_t n = pread(fd_, text, sizeof text - 1, 0);
    if (n <= 0) return 0;
    char* end = nullptr;
    long pid = std::strtol(text, &end, 10);
    if (pid <= 0 || pid == getpid() || end == text || *end != '\n') return 0;
    // The first holder may have ended while later ones run on.
    if (kill(static_cast<pid_t>(pid), 0) != 0 && errno != EPERM) return 0;
    return static_cast<pid_t>(pid);
}

void InstanceLock::Release() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
}

}  // namespace platform::runner
