// instance_lock.h - telling whether another process of the same program
// runs for the same user (the entry's "previous instance").
//
// Every running process of a program holds a shared lock on one file per
// program and user; a process that starts first tries for an exclusive
// lock, which it only gets when nobody else holds one. The locks are open
// file description locks: the kernel drops them when a process dies, so a
// crashed program never blocks the next start. Taking the exclusive lock
// and turning it into the shared one is atomic, so two programs starting
// at once never both see themselves alone.
#pragma once

#include <string>

namespace platform::runner {

class InstanceLock {
public:
    InstanceLock() = default;
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // Takes the lock for `program` in `directory` (empty: the per-user
    // runtime directory). Returns whether another process already held it.
    // When the directory cannot be used, *error says why and the result
    // is false (no other instance is assumed).
    bool Acquire(const std::string& program, const std::string& directory, std::string* error);
    void Release();
    const std::string& Path() const { return path_; }

    // Whether some process holds the lock for `program` (in `directory`,
    // empty: the per-user runtime directory) at this moment. It only asks,
    // and takes nothing, so a program that starts meanwhile never sees the
    // one asking as another instance.
    static bool IsHeld(const std::string& program, const std::string& directory = std::string());

    // The per-user directory: $XDG_RUNTIME_DIR/kelvo, else /tmp/kelvo-<uid>.
    static std::string DefaultDirectory();
    // The file name for a program: lower case, anything but letters,
    // digits, '-', '_' and '.' replaced by '_'.
    static std::string FileNameFor(const std::string& program);

private:
    int fd_ = -1;
    std::string path_;
};

}  // namespace platform::runner
