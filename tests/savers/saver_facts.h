// saver_facts.h - what the tests that go over every saver of
// savers/savers.list (dialog_template_test.cpp, lifecycle_order_test.cpp,
// mouse_move_test.cpp) expect of one saver beyond what its files say. Each
// saver's own tests, <name>_test.cpp, give its facts once:
//
//     const bool kFacts = RegisterFacts("bouncer", {...});
//
// and a listed saver that gives none fails those tests by its name.
#pragma once

#include <windows.h>

#include <cctype>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace savers_test {

// One control of a dialog template, as the template draws it.
struct Control {
    int id;
    const char* className;
    const char* text;
    unsigned long style;  // the control's own style bits and WS_GROUP, WS_TABSTOP, WS_BORDER
    int x, y, cx, cy;     // position and size in dialog units
};

struct SaverFacts {
    // The settings dialog (2003): its caption, whether it has a system
    // menu, and its controls in template order.
    const char* caption;
    bool systemMenu;
    std::vector<Control> controls;
    // The set-up and clean-up calls lifecycle_order_test.cpp watches: those
    // of WM_CREATE, and those from KillTimer to the quit.
    std::vector<std::string> create;
    std::vector<std::string> destroy;
    // How a flag of the settings reads: on only when 1, or whenever it is
    // not 0 (so a hand-edited "mousemove=2" keeps mouse moves ignored).
    bool flagOnWhenNotZero = false;
};

inline std::map<std::string, SaverFacts>& FactsBySaver() {
    static std::map<std::string, SaverFacts> facts;
    return facts;
}

// Gives the saver's facts; true, so that it can start a constant.
inline bool RegisterFacts(const std::string& saver, SaverFacts facts) {
    return FactsBySaver().emplace(saver, std::move(facts)).second;
}

// The facts of the saver, or null when its tests give none.
inline const SaverFacts* FactsOf(const std::string& saver) {
    auto found = FactsBySaver().find(saver);
    return found == FactsBySaver().end() ? nullptr : &found->second;
}

// The section of the saver's settings in control.ini: string 1007 of its
// resource script, "" when the script gives none.
inline std::string SettingsSection(const std::string& saver) {
    const std::string script = test_support::ReadFile(test_support::SourceDir() / "savers" / saver / (saver + ".rc"));
    const std::string marker = "1007, \"";
    const size_t at = script.find(marker);
    if (at == std::string::npos) return {};
    const size_t end = script.find('"', at + marker.size());
    return end == std::string::npos ? std::string() : script.substr(at + marker.size(), end - at - marker.size());
}

// A profile of the saver's settings section with `keys` in it.
inline std::string ProfileOf(const std::string& saver, const std::string& keys) {
    return "[" + SettingsSection(saver) + "]\n" + keys;
}

inline std::string ProfileOf(const std::string& saver, const std::map<std::string, int>& keys) {
    std::string text;
    for (const auto& [key, value] : keys) text += key + "=" + std::to_string(value) + "\n";
    return ProfileOf(saver, text);
}

// A test's case name from the saver's: "mirrors" is "Mirrors".
inline std::string CaseName(const std::string& saver) {
    std::string name;
    for (char c : saver)
        if (std::isalnum(static_cast<unsigned char>(c))) name += c;
    if (!name.empty()) name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    return name;
}

// Building blocks of the watched calls.
inline std::vector<std::string> Repeat(const std::vector<std::string>& part, int times) {
    std::vector<std::string> out;
    for (int i = 0; i < times; ++i) out.insert(out.end(), part.begin(), part.end());
    return out;
}

inline std::vector<std::string> Join(std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// The nine strings every saver loads, and the screen's size.
inline const std::vector<std::string> kStrings = Repeat({"LoadString"}, 9);
inline const std::vector<std::string> kScreenSize = {"GetDeviceCaps 8", "GetDeviceCaps 10"};

// Control styles the templates share.
constexpr unsigned long kAutoCheck = BS_AUTOCHECKBOX | WS_TABSTOP;
constexpr unsigned long kPush = BS_PUSHBUTTON | WS_TABSTOP;
constexpr unsigned long kDefault = BS_DEFPUSHBUTTON | WS_GROUP | WS_TABSTOP;
constexpr unsigned long kDropDownList = CBS_DROPDOWNLIST | CBS_SORT | WS_TABSTOP;

}  // namespace savers_test
