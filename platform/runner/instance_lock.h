// instance_lock.h - telling whether another process of the same program
// runs for the same user on the same display (the entry's "previous
// instance").
//
// Every running process of a program holds a shared lock on one file per
// program, display and user; a process that starts first tries for an
// exclusive lock, which it only gets when nobody else holds one, and then
// writes its process id into the file so that a later start can say who
// holds it. The locks are open file description locks: the kernel drops
// them when a process dies, so a crashed program never blocks the next
// start. Taking the exclusive lock and turning it into the shared one is
// atomic, so two programs starting at once never both see themselves
// alone.
//
// The display is part of the name because the previous-instance rule is
// about what one user sees: a saver running headless (a test, a clip
// being recorded) does not stop one from starting on the user's screen,
// and two X displays of one user are two screens.
#pragma once

#include <sys/types.h>

#include <string>

namespace platform::runner {

class InstanceLock {
public:
    InstanceLock() = default;
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // Takes the lock for `program` on `display` in `directory` (empty: the
    // per-user runtime directory). Returns whether another process already
    // held it. When the directory cannot be used, *error says why and the
    // result is false (no other instance is assumed).
    bool Acquire(const std::string& program, const std::string& display, const std::string& directory,
                 std::string* error);
    void Release();
    const std::string& Path() const { return path_; }

    // Whether some process holds the lock for `program` on `display` (in
    // `directory`, empty: the per-user runtime directory) at this moment.
    // It only asks, and takes nothing, so a program that starts meanwhile
    // never sees the one asking as another instance.
    static bool IsHeld(const std::string& program, const std::string& display,
                       const std::string& directory = std::string());

    // The process that took the lock first, when it still runs; 0 when
    // that cannot be told (it ended while later ones run on).
    pid_t Holder() const;

    // The per-user directory: $XDG_RUNTIME_DIR/kelvo, else /tmp/kelvo-<uid>.
    static std::string DefaultDirectory();
    // The display a run is on, as it goes into the file name: "headless"
    // for a run without a display; else the X display ($DISPLAY without
    // its screen number, "x11-:0"), else the Wayland one
    // ("wayland-wayland-0"); "display" when neither is set.
    static std::string DisplayName(bool headless);
    // The file name for a program on a display: "popcorn@headless.lock";
    // lower case, anything but letters, digits, '-', '_' and '.' replaced
    // by '_'.
    static std::string FileNameFor(const std::string& program, const std::string& display);

private:
    int fd_ = -1;
    std::string path_;
};

}  // namespace platform::runner
