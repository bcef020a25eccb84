// settings.h - the choice of saver and the delay, kept in the platform's
// profile file "control.ini" in a section of the desktop's own:
//
//   [Desktop]
//   saver=/usr/lib/kelvo/torch   the chosen saver's file; empty or missing: (None)
//   delay=2                      minutes without input before it starts, 1 to 99
//
// The dialog reads them when it opens and writes both on OK; the idle
// watch (--daemon) reads them again every second, so a change reaches it
// without a restart.
#pragma once

#include <string>

namespace desktop {

constexpr int kMinimumDelay = 1;
constexpr int kMaximumDelay = 99;
constexpr int kDefaultDelay = 2;

struct DesktopSettings {
    std::string saver;          // the file of the chosen saver; empty: none
    int delay = kDefaultDelay;  // minutes, always within 1 to 99
    // The stored delay when it was there but not a whole number from 1 to
    // 99 (a hand-edited file): `delay` is then the default.
    std::string badDelay;
};

// Reads the section from `file` (a profile file name as the platform takes
// it: "control.ini" lives in the profile directory).
DesktopSettings ReadDesktopSettings(const char* file);
// Writes both keys; false when the file could not be written.
bool WriteDesktopSettings(const char* file, const DesktopSettings& settings);

}  // namespace desktop
