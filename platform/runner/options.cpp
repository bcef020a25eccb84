// options.cpp - parsing and listing the host switches (see options.h): a
// word's row (switches.h) sets its field, then what concerns several
// switches at once is checked here.
#include "runner/options.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "runner/switches.h"

namespace platform::runner {
namespace {

// A word of the command line and the row whose spelling it is written in.
struct Match {
    const SwitchRow* row = nullptr;
    Spelling spelling;
};

// The row a word is written as: a flag's word, a value's word followed by
// "=VALUE", or the word of a spelling whose value is the next word.
Match FindRow(std::string_view word) {
    for (const SwitchRow& row : SwitchRows()) {
        for (const char* text : row.Spellings()) {
            Spelling s = ReadSpelling(text);
            bool match = s.value == Spelling::Value::InWord
                             ? word.size() > s.word.size() && word.substr(0, s.word.size()) == s.word &&
                                   word[s.word.size()] == '='
                             : word == s.word;
            if (match) return {&row, s};
        }
    }
    return {};
}

// A spelling whose word is `name`, or none.
std::optional<Spelling> SpellingNamed(std::string_view name) {
    for (const SwitchRow& row : SwitchRows())
        for (const char* text : row.Spellings())
            if (ReadSpelling(text).word == name) return ReadSpelling(text);
    return std::nullopt;
}

// "--screen needs a value: --screen=WxH".
std::string NeedsValue(const Spelling& s) {
    const std::string word(s.word);
    return word + " needs a value: " + word + (s.value == Spelling::Value::InWord ? "=" : " ") +
           std::string(s.placeholder);
}

// What is wrong with a word that starts with "--" but is written as none
// of the switches: an unknown name, a flag given a value, or a value
// switch without one.
std::string Miswritten(std::string_view word) {
    std::string_view name = word.substr(0, word.find('='));
    std::optional<Spelling> s = SpellingNamed(name);
    if (!s) return "unknown switch " + std::string(name);
    if (s->value == Spelling::Value::None) return std::string(name) + " takes no value";
    return NeedsValue(*s);
}

bool LongWord(std::string_view word) { return word.size() >= 3 && word.substr(0, 2) == "--"; }

// Whether a word among the program's names a host switch: "--name" or
// "--name=value" with the name of one, whatever its value. A single-dash
// word is left alone: a program's own words are written so ("-s").
bool NamesASwitch(std::string_view word) {
    return LongWord(word) && SpellingNamed(word.substr(0, word.find('='))).has_value();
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
    auto fail = [&result](std::string error) {
        result.status = ParsedSwitches::Status::Error;
        result.error = std::move(error);
        return result;
    };
    size_t i = 0;
    bool loneDashes = false;
    for (; i < words.size(); ++i) {
        std::string_view word = words[i];
        if (word == "--") {
            ++i;
            loneDashes = true;
            break;
        }
        Match match = FindRow(word);
        if (!match.row) {
            if (LongWord(word)) return fail(Miswritten(word));
            break;
        }
        std::string_view value;
        std::string asWritten(word);  // the switch and its value, for a message
        switch (match.spelling.value) {
            case Spelling::Value::None: break;
            case Spelling::Value::InWord: value = word.substr(match.spelling.word.size() + 1); break;
            case Spelling::Value::NextWord:
                if (i + 1 >= words.size()) return fail(NeedsValue(match.spelling));
                value = words[++i];
                asWritten += " " + std::string(value);
                break;
        }
        std::string why;
        if (!match.row->apply(value, result, &why)) return fail(asWritten + ": " + why);
    }
    const size_t firstProgramWord = i;
    for (; i < words.size(); ++i) {
        if (!o.commandLine.empty()) o.commandLine += ' ';
        o.commandLine += words[i];
    }
    if (!loneDashes) result.warning = LateSwitchWarning(words, firstProgramWord, o.commandLine);
    if (result.status == ParsedSwitches::Status::Help) return result;
    // What concerns several switches at once.
    if (o.headless && o.window) return fail("--window shows a display and cannot be combined with --headless");
    if ((o.root || o.windowId) && (o.headless || o.window)) {
        return fail(std::string(o.root ? "--root" : "--window-id") +
                    " draws into a given X window and cannot be combined with " +
                    (o.headless ? "--headless" : "--window"));
    }
    if (o.traceMessages && o.trace.empty()) return fail("--trace-messages needs --trace=FILE");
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
    for (const SwitchRow& row : SwitchRows()) {
        std::span<const char* const> spellings = row.Spellings();
        std::string left = std::string("  ") + spellings[0];
        if (left.size() < 28)
            left.append(28 - left.size(), ' ');
        else
            left += ' ';
        std::string also;
        for (const char* other : spellings.subspan(1)) also += (also.empty() ? " (also " : ", ") + std::string(other);
        out += left + row.help + (also.empty() ? also : also + ")") + "\n";
    }
    out += "\nThe runner's own exit statuses: 2 for a bad switch (or a file a switch names\n";
    out += "that cannot be read or written); 3 when the --for time ran out; 4 when no\n";
    out += "display could be opened; 5 for an error in a script's commands.\n";
    return out;
}

}  // namespace platform::runner
