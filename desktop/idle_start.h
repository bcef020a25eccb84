// idle_start.h - starting the idle watch (kelvo-desktop --daemon) at every
// login, the way the desktop starts programs there, in the user's own
// configuration folder ($XDG_CONFIG_HOME, else ~/.config):
//
//   autostart/kelvo-desktop-daemon.desktop     an XDG autostart entry, which
//       every desktop that follows the autostart rules runs at login
//   systemd/user/kelvo-desktop-daemon.service  a link to the unit installed
//       beside the program, and its link in
//       systemd/user/graphical-session.target.wants/, as `systemctl --user
//       enable` makes them: a session run by the systemd user manager starts
//       the watch with graphical-session.target, and skips the autostart
//       entry (X-GNOME-HiddenUnderSystemd), so that one watch starts
//
// Off until the user turns it on in the dialog; the files are the user's,
// so nothing an install or a package puts down starts the watch by itself.
#pragma once

#include <string>

namespace desktop {

struct IdleStartFiles {
    std::string entry;      // the autostart entry
    std::string unitLink;   // the unit's link in the user's units
    std::string wantsLink;  // its link in graphical-session.target.wants/
    std::string unit;       // the unit installed beside the program; empty when there is none (a build tree)
};

// Where idle start of the program file `program` (kelvo-desktop itself)
// lives; `unitFromProgram` is the installed unit's path relative to the
// program's folder.
IdleStartFiles FindIdleStartFiles(const std::string& program, const std::string& unitFromProgram);

// On while the autostart entry is there and not hidden (Hidden=true is how
// a user takes an entry out by hand).
bool IdleStartIsOn(const IdleStartFiles& files);

// Puts the files down (on) or takes them away (off); false with a message
// that names the file and the reason.
bool SetIdleStart(const IdleStartFiles& files, const std::string& program, bool on, std::string* error);

// The autostart entry that runs `program --daemon`.
std::string AutostartEntry(const std::string& program, bool hiddenUnderSystemd);

}  // namespace desktop
