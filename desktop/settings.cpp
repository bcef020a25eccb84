// settings.cpp - the [Desktop] section of control.ini (see settings.h).
#include "settings.h"

#include <windows.h>

#include <vector>

namespace desktop {
namespace {

const char kSection[] = "Desktop";
const char kSaverKey[] = "saver";
const char kDelayKey[] = "delay";

// The text of a key; *present is false when the key is missing.
std::string ReadText(const char* file, const char* key, bool* present) {
    // A default no real value can have tells a missing key from an empty one.
    static const char kMissing[] = "\x01";
    std::vector<char> buffer(4096);
    GetPrivateProfileString(kSection, key, kMissing, buffer.data(), static_cast<int>(buffer.size()), file);
    std::string text = buffer.data();
    *present = text != kMissing;
    return *present ? text : std::string();
}

}  // namespace

DesktopSettings ReadDesktopSettings(const char* file) {
    DesktopSettings settings;
    bool present = false;
    settings.saver = ReadText(file, kSaverKey, &present);
    std::string delay = ReadText(file, kDelayKey, &present);
    if (!present) return settings;
    int value = 0;
    bool whole = !delay.empty() && delay.size() <= 2;
    for (char c : delay) {
        whole = whole && c >= '0' && c <= '9';
        value = value * 10 + (c - '0');
    }
    if (whole && value >= kMinimumDelay && value <= kMaximumDelay)
        settings.delay = value;
    else
        settings.badDelay = delay;
    return settings;
}

bool WriteDesktopSettings(const char* file, const DesktopSettings& settings) {
    char delay[8];
    wsprintf(delay, "%d", settings.delay);
    BOOL saver = WritePrivateProfileString(kSection, kSaverKey, settings.saver.c_str(), file);
    BOOL minutes = WritePrivateProfileString(kSection, kDelayKey, delay, file);
    return saver && minutes;
}

}  // namespace desktop
