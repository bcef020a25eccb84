// options.cpp - parsing and listing the host switches (see options.h).
#include "runner/options.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string_view>

namespace platform::runner {
namespace {

// A whole decimal number without sign, at most `max`.
std::optional<uint64_t> ParseNumber(std::string_view text, uint64_t max) {
    if (text.empty() || text.size() > 12) return std::nullopt;
    uint64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + static_cast<uint64_t>(c - '0');
    }
    if (value > max) return std::nullopt;
    return value;
}

struct SwitchInfo {
    const char* name;
    const char* value;  // nullptr: a flag without a value
    const char* help;
};

constexpr SwitchInfo kSwitches[] = {
    {"headless", nullptr, "run without a display, on a virtual clock"},
    {"window", nullptr, "show the screen in an ordinary window instead of full screen"},
    {"screen", "WxH", "the platform's screen size (default 640x480)"},
    {"depth", "1|4|8|24", "the display's bits per pixel (default 24)"},
    {"clock", "MS", "the value the clock starts from (headless default 10000)"},
    {"ini-dir", "DIR", "the directory of profile files named without a directory"},
    {"desktop", "FILE.png", "what the screen shows before the program draws"},
    {"script", "FILE", "run a script of timed input and checks (see docs/scripts.md)"},
    {"trace", "FILE", "write every platform call the program makes to FILE (- is stderr)"},
    {"trace-messages", nullptr, "also trace the messages dispatched to window procedures"},
    {"fail", "NAME[@N],...", "make calls of NAME fail (only the Nth with @N)"},
    {"for", "MS", "give up after MS of clock time (headless default 60000)"},
    {"scale", "N|auto", "draw each platform pixel as NxN display pixels"},
    {"display", "N", "the monitor to use (default 0)"},
    {"root", nullptr, "draw into the X root window (also -root)"},
    {"window-id", "ID", "draw into the X window ID, hex or decimal (also -window-id ID)"},
    {"record", "FILE.gif", "record the screen as an animated GIF"},
    {"snapshot", "FILE.png", "write the screen as a PNG picture when the run ends"},
    {"audio-out", "FILE.wav", "write the sounds played as a WAVE file"},
    {"help", nullptr, "say what the program is, its modes and switches, and exit"},
};

const SwitchInfo* FindSwitch(std::string_view name) {
    for (const SwitchInfo& s : kSwitches)
        if (name == s.name) return &s;
    return nullptr;
}

// An X window id: hex with 0x, or decimal; never 0 (no window).
std::optional<unsigned long> ParseWindowId(std::string_view text) {
    int base = 10;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
    }
    if (text.empty() || text.size() > 10) return std::nullopt;
    uint64_t value = 0;
    for (char c : text) {
        int digit = c >= '0' && c <= '9'                 ? c - '0'
                    : base == 16 && c >= 'a' && c <= 'f' ? c - 'a' + 10
                    : base == 16 && c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                         : -1;
        if (digit < 0) return std::nullopt;
        value = value * static_cast<uint64_t>(base) + static_cast<uint64_t>(digit);
    }
    // X resource ids have 29 bits.
    if (value == 0 || value > 0x1FFFFFFFu) return std::nullopt;
    return static_cast<unsigned long>(value);
}

// Applies one switch with its value; false with *error when the value is
// not acceptable.
bool Apply(const SwitchInfo& sw, std::string_view value, HostOptions& o, bool& help, std::string* error) {
    std::string_view name = sw.name;
    auto bad = [&](const char* what) {
        *error = "--" + std::string(name) + "=" + std::string(value) + ": " + what;
        return false;
    };
    auto text = [&](std::string& field) {
        if (value.empty()) return bad("needs a file or directory name");
        field = std::string(value);
        return true;
    };
    if (name == "headless")
        o.headless = true;
    else if (name == "window")
        o.window = true;
    else if (name == "trace-messages")
        o.traceMessages = true;
    else if (name == "help")
        help = true;
    else if (name == "root")
        o.root = true;
    else if (name == "window-id") {
        auto id = ParseWindowId(value);
        if (!id) return bad("expected an X window id, hex (0x2a00007) or decimal");
        o.windowId = *id;
    } else if (name == "screen") {
        size_t x = value.find('x');
        if (x == std::string_view::npos) return bad("expected WIDTHxHEIGHT, such as 640x480");
        auto w = ParseNumber(value.substr(0, x), 8192);
        auto h = ParseNumber(value.substr(x + 1), 8192);
        if (!w || !h || *w == 0 || *h == 0) return bad("width and height must be whole numbers from 1 to 8192");
        o.width = static_cast<int>(*w);
        o.height = static_cast<int>(*h);
        o.screenGiven = true;
    } else if (name == "depth") {
        auto d = ParseNumber(value, 24);
        if (!d || (*d != 1 && *d != 4 && *d != 8 && *d != 24)) return bad("the depth is 1, 4, 8 or 24");
        o.depth = static_cast<int>(*d);
    } else if (name == "clock") {
        auto ms = ParseNumber(value, UINT32_MAX);
        if (!ms) return bad("expected milliseconds from 0 to 4294967295");
        o.clock = static_cast<uint32_t>(*ms);
    } else if (name == "for") {
        auto ms = ParseNumber(value, UINT32_MAX);
        if (!ms || *ms == 0) return bad("expected milliseconds from 1 to 4294967295");
        o.runFor = static_cast<uint32_t>(*ms);
    } else if (name == "scale") {
        if (value == "auto") {
            o.scale = 0;
        } else {
            auto n = ParseNumber(value, 16);
            if (!n || *n == 0) return bad("expected a whole scale from 1 to 16, or auto");
            o.scale = static_cast<int>(*n);
        }
    } else if (name == "display") {
        auto n = ParseNumber(value, 63);
        if (!n) return bad("expected a monitor number from 0 to 63");
        o.display = static_cast<int>(*n);
    } else if (name == "fail") {
        if (value.empty()) return bad("needs a call name");
        // Several --fail switches add up.
        if (!o.fail.empty()) o.fail += ',';
        o.fail += std::string(value);
    } else if (name == "ini-dir")
        return text(o.iniDir);
    else if (name == "desktop")
        return text(o.desktop);
    else if (name == "script")
        return text(o.script);
    else if (name == "trace")
        return text(o.trace);
    else if (name == "record")
        return text(o.record);
    else if (name == "snapshot")
        return text(o.snapshot);
    else if (name == "audio-out")
        return text(o.audioOut);
    return true;
}

// Whether a word is written as one of the host switches ("--name" or
// "--name=value" with a known name).
bool NamesASwitch(std::string_view word) {
    if (word.size() < 3 || word.substr(0, 2) != "--") return false;
    std::string_view body = word.substr(2);
    return FindSwitch(body.substr(0, body.find('='))) != nullptr;
}

// The warning for host switches among the program's words: which ones,
// what the program got, and the order that means what was most likely
// meant.
std::string LateSwitchWarning(const std::vector<std::string>& words, size_t firstProgramWord,
                              const std::string& commandLine) {
    const std::vector<std::string> before(words.begin(), words.begin() + static_cast<long>(firstProgramWord));
    std::string late, moved, programWords;
    auto add = [](std::string& list, const std::string& word) {
        if (!word.empty()) list += (list.empty() ? "" : " ") + word;
    };
    for (size_t k = firstProgramWord; k < words.size(); ++k) {
        if (!NamesASwitch(words[k])) {
            add(programWords, words[k]);
            continue;
        }
        add(late, words[k]);
        // A switch given in its place already need not be moved there.
        if (std::find(before.begin(), before.end(), words[k]) == before.end()) add(moved, words[k]);
    }
    if (late.empty()) return std::string();
    std::string order;
    for (const std::string& word : before) add(order, word);
    add(order, moved);
    add(order, programWords);
    return late + ": a host switch after the program's words is passed to the program (its command line is \"" +
           commandLine + "\"); host switches go first: " + order;
}

}  // namespace

ParsedSwitches ParseHostSwitches(const std::vector<std::string>& words) {
    ParsedSwitches result;
    HostOptions& o = result.options;
    bool help = false;
    size_t i = 0;
    bool loneDashes = false;
    for (; i < words.size(); ++i) {
        std::string_view word = words[i];
        if (word == "--") {
            ++i;
            loneDashes = true;
            break;
        }
        // The two words the screen-saver daemon of X starts its hacks with,
        // in its own single-dash spelling.
        if (word == "-root") {
            o.root = true;
            continue;
        }
        if (word == "-window-id") {
            if (i + 1 >= words.size()) {
                result.status = ParsedSwitches::Status::Error;
                result.error = "-window-id needs a value: -window-id ID";
                return result;
            }
            auto id = ParseWindowId(words[++i]);
            if (!id) {
                result.status = ParsedSwitches::Status::Error;
                result.error = "-window-id " + words[i] + ": expected an X window id, hex (0x2a00007) or decimal";
                return result;
            }
            o.windowId = *id;
            continue;
        }
        if (word.size() < 3 || word.substr(0, 2) != "--") break;
        std::string_view body = word.substr(2);
        size_t eq = body.find('=');
        std::string_view name = body.substr(0, eq);
        const SwitchInfo* sw = FindSwitch(name);
        if (!sw) {
            result.status = ParsedSwitches::Status::Error;
            result.error =
                "unknown switch " + std::string(word.substr(0, eq == std::string_view::npos ? word.size() : eq + 2));
            return result;
        }
        if (sw->value && eq == std::string_view::npos) {
            result.status = ParsedSwitches::Status::Error;
            result.error = "--" + std::string(name) + " needs a value: --" + std::string(name) + "=" + sw->value;
            return result;
        }
        if (!sw->value && eq != std::string_view::npos) {
            result.status = ParsedSwitches::Status::Error;
            result.error = "--" + std::string(name) + " takes no value";
            return result;
        }
        std::string_view value = eq == std::string_view::npos ? std::string_view() : body.substr(eq + 1);
        if (!Apply(*sw, value, o, help, &result.error)) {
            result.status = ParsedSwitches::Status::Error;
            return result;
        }
    }
    const size_t firstProgramWord = i;
    for (; i < words.size(); ++i) {
        if (!o.commandLine.empty()) o.commandLine += ' ';
        o.commandLine += words[i];
    }
    if (!loneDashes) result.warning = LateSwitchWarning(words, firstProgramWord, o.commandLine);
    if (help) {
        result.status = ParsedSwitches::Status::Help;
        return result;
    }
    if (o.headless && o.window) {
        result.status = ParsedSwitches::Status::Error;
        result.error = "--window shows a display and cannot be combined with --headless";
    } else if ((o.root || o.windowId) && (o.headless || o.window)) {
        result.status = ParsedSwitches::Status::Error;
        result.error = std::string(o.root ? "--root" : "--window-id") +
                       " draws into a given X window and cannot be combined with " +
                       (o.headless ? "--headless" : "--window");
    } else if (o.traceMessages && o.trace.empty()) {
        result.status = ParsedSwitches::Status::Error;
        result.error = "--trace-messages needs --trace=FILE";
    }
    return result;
}

std::string ProgramHelp(const std::string& program, const std::string& description) {
    static const std::string kSaverPrefix = "SCRNSAVE :";
    const bool saver = description.rfind(kSaverPrefix, 0) == 0;
    std::string out;
    if (saver) {
        out += program + " - " + description.substr(kSaverPrefix.size()) + ", a screen saver of the family\n\n";
        out += "usage: " + program + " [HOST SWITCHES] [--] [MODE]\n\n";
        out += "Modes, as the desktop's settings start a saver:\n";
        out += "  /s, -s or s        run the saver full screen until a key or a mouse button\n";
        out += "                     ends it (moving the mouse too, where its settings say so);\n";
        out += "                     exit status 0\n";
        out += "  /c, -c or c        its settings dialog, owned by the active window;\n";
        out += "                     exit status 1\n";
        out += "  none, or any other its settings dialog without an owner; exit status 1\n";
        out += "A run-mode start while the same saver runs for this user on this display ends\n";
        out += "at once with status 0, saying so on the standard error.\n\n";
        out += "In an X window it is given (--root, --window-id, or XSCREENSAVER_WINDOW in the\n";
        out += "environment, which wins), as the X screen-saver daemon runs its hacks, the mode\n";
        out += "is /s when none is given, and the daemon owns the keyboard, the pointer and the\n";
        out += "password: the saver does not close on input and asks for no password; it ends\n";
        out += "on SIGTERM or when the window goes away, with status 0.\n\n";
    } else {
        out +=
            program + " - " + (description.empty() ? std::string("a program on the platform") : description) + "\n\n";
        out += "usage: " + program + " [HOST SWITCHES] [--] [PROGRAM COMMAND LINE]\n\n";
        out += "The command line is the program's own; so is its exit status.\n\n";
    }
    out += "Host switches come first; the words after them (or after a lone --) are\n";
    out += "joined with single blanks into the program's command-line text:\n";
    for (const SwitchInfo& s : kSwitches) {
        std::string left = std::string("  --") + s.name;
        if (s.value) left += std::string("=") + s.value;
        if (left.size() < 28)
            left.append(28 - left.size(), ' ');
        else
            left += ' ';
        out += left + s.help + "\n";
    }
    out += "\nThe runner's own exit statuses: 2 for a bad switch (or a file a switch names\n";
    out += "that cannot be read or written); 3 when the --for time ran out; 4 when no\n";
    out += "display could be opened; 5 for an error in a script's commands.\n";
    return out;
}

}  // namespace platform::runner
