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

const std::string kSaverPrefix = "SCRNSAVE :";

// A word of the command line and the row whose spelling it is written in;
// for a named switch, the name the word gives.
struct Match {
    const SwitchRow* row = nullptr;
    Spelling spelling;
    std::string_view name;
};

// Whether `word` is written as `s` with its value in the same word, and
// where that value starts.
bool ValueInWord(std::string_view word, const Spelling& s, size_t* valueAt) {
    if (word.size() <= s.word.size() || word.substr(0, s.word.size()) != s.word) return false;
    size_t equals = s.name.empty() ? s.word.size() : word.find('=', s.word.size() + 1);
    if (equals == std::string_view::npos || word[equals] != '=') return false;
    *valueAt = equals + 1;
    return true;
}

// The row a word is written as: a flag's word, a value's word followed by
// "=VALUE", or the word of a spelling whose value is the next word; a named
// switch's word goes on with its name.
Match FindRow(std::string_view word) {
    for (const SwitchRow& row : SwitchRows()) {
        for (const char* text : row.Spellings()) {
            Spelling s = ReadSpelling(text);
            size_t valueAt = 0;
            if (s.value == Spelling::Value::InWord) {
                if (!ValueInWord(word, s, &valueAt)) continue;
                std::string_view name =
                    s.name.empty() ? std::string_view() : word.substr(s.word.size(), valueAt - 1 - s.word.size());
                return {&row, s, name};
            }
            if (!s.name.empty()) {
                // The value in the next word: the rest of this one is the
                // name, which holds no '='.
                if (word.size() > s.word.size() && word.substr(0, s.word.size()) == s.word &&
                    word.find('=') == std::string_view::npos)
                    return {&row, s, word.substr(s.word.size())};
                continue;
            }
            if (word == s.word) return {&row, s, {}};
        }
    }
    return {};
}

// A spelling whose word is `name` (for a named switch: begins with its
// word), or none.
std::optional<Spelling> SpellingNamed(std::string_view name) {
    for (const SwitchRow& row : SwitchRows())
        for (const char* text : row.Spellings()) {
            Spelling s = ReadSpelling(text);
            if (s.name.empty() ? s.word == name : name.substr(0, s.word.size()) == s.word) return s;
        }
    return std::nullopt;
}

// "--screen needs a value: --screen=WxH"; for a named switch, as the word
// was written ("--set-size needs a value: --set-size VALUE").
std::string NeedsValue(const Spelling& s, std::string_view written = {}) {
    const std::string word(written.empty() ? s.word : written);
    return word + " needs a value: " + word + (s.value == Spelling::Value::InWord ? "=" : " ") +
           std::string(s.placeholder);
}

// What is wrong with a word that starts with "--" but is written as none
// of the switches: an unknown name, a flag given a value, a value switch
// without one, or a named switch without its name.
std::string Miswritten(std::string_view word) {
    std::string_view name = word.substr(0, word.find('='));
    std::optional<Spelling> s = SpellingNamed(name);
    if (!s) return "unknown switch " + std::string(name);
    if (!s->name.empty() && name.size() <= s->word.size())
        return std::string(name) + " needs the name of a setting: " + std::string(s->word) + std::string(s->name) +
               " " + std::string(s->placeholder);
    if (s->value == Spelling::Value::None) return std::string(name) + " takes no value";
    return NeedsValue(*s, s->name.empty() ? std::string_view() : name);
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
    // The words ahead of the program's. The caller skips this function after a lone --, so they
    // are all host switches that were accepted.
    const std::vector<std::string> before(words.begin(), words.begin() + static_cast<long>(firstProgramWord));
    std::string late, moved, programWords;
    auto add = [](std::string& list, const std::string& word) {
        if (!word.empty()) list += (list.empty() ? "" : " ") + word;
    };
    // Sorts the words into three lists: late holds each misplaced switch, moved those that the
    // suggested order has to add, and programWords the rest.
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
    // Builds the suggestion as earlier switches, moved switches, program words. For "--window /s
    // --scale=2" it reads "--window --scale=2 /s".
    std::string order;
    for (const std::string& word : before) add(order, word);
    add(order, moved);
    add(order, programWords);
    return late + ": a host switch after the program's words is passed to the program (its command line is \"" +
           commandLine + "\"); host switches go first: " + order;
}

// A saver's mode words written with a dash ("-s", "-c"): the program's,
// never an unknown switch.
bool ModeWord(std::string_view word) {
    return word.size() == 2 && word[0] == '-' && (word[1] == 's' || word[1] == 'S' || word[1] == 'c' || word[1] == 'C');
}

// One pass over the words. With `skipUnknown` a single-dash word that is no
// switch and no mode word is noted in `ignored` and passed over instead of
// ending the switches.
ParsedSwitches Parse(const std::vector<std::string>& words, bool windowInEnvironment, bool skipUnknown) {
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
            if (skipUnknown && word.size() >= 2 && word[0] == '-' && !ModeWord(word)) {
                result.ignored.emplace_back(word);
                continue;
            }
            break;
        }
        std::string_view value;
        std::string asWritten(word);  // the switch and its value, for a message
        switch (match.spelling.value) {
            case Spelling::Value::None: break;
            case Spelling::Value::InWord: value = word.substr(word.find('=', match.spelling.word.size()) + 1); break;
            case Spelling::Value::NextWord:
                if (i + 1 >= words.size())
                    return fail(NeedsValue(match.spelling, match.name.empty() ? std::string_view() : word));
                value = words[++i];
                asWritten += " " + std::string(value);
                break;
        }
        if (match.spelling.value == Spelling::Value::InWord && !match.name.empty())
            asWritten = std::string(word.substr(0, word.find('=', match.spelling.word.size())));
        std::string named = match.name.empty() ? std::string() : std::string(match.name) + "=" + std::string(value);
        std::string why;
        if (!match.row->apply(match.name.empty() ? value : std::string_view(named), result, &why))
            return fail(asWritten + ": " + why);
    }
    const size_t firstProgramWord = i;
    for (; i < words.size(); ++i) {
        if (!o.commandLine.empty()) o.commandLine += ' ';
        o.commandLine += words[i];
    }
    if (!loneDashes) result.warning = LateSwitchWarning(words, firstProgramWord, o.commandLine);
    result.windowGiven = (o.root || o.windowId || windowInEnvironment) && !o.headless && !o.window;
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

}  // namespace

ParsedSwitches ParseHostSwitches(const std::vector<std::string>& words, bool windowInEnvironment) {
    // Words the program does not know are passed over only in a window it
    // is given, where no word is the program's but the mode; whether there
    // is one is known only at the end, so without one the words are read
    // again, the first such word ending the switches.
    ParsedSwitches result = Parse(words, windowInEnvironment, true);
    if (!result.ignored.empty() && !result.windowGiven) result = Parse(words, windowInEnvironment, false);
    return result;
}

bool IsSaverDescription(const std::string& description) { return description.rfind(kSaverPrefix, 0) == 0; }

bool IsRunModeWord(const std::string& commandLine) {
    for (const char* word : {"/s", "-s", "s"})
        if (commandLine.size() == std::char_traits<char>::length(word) &&
            std::equal(commandLine.begin(), commandLine.end(), word,
                       [](char a, char b) { return (a >= 'A' && a <= 'Z' ? a - 'A' + 'a' : a) == b; }))
            return true;
    return false;
}

std::string ModeRefusal(const ParsedSwitches& parsed, const std::string& program, const std::string& description) {
    const HostOptions& o = parsed.options;
    const bool saver = IsSaverDescription(description);
    // In a given window a saver started without a mode word runs.
    const bool runs = IsRunModeWord(o.commandLine) || (parsed.windowGiven && o.commandLine.empty());
    if (saver && parsed.windowGiven && !runs)
        return "the settings dialog (\"" + o.commandLine +
               "\") does not open in a window another program gave (--root, --window-id, XSCREENSAVER_WINDOW); "
               "open it on its own: " +
               program + " /c";
    if (!o.settings.empty()) {
        const std::string word = "--set-" + o.settings.front().first;
        if (!saver) return word + ": " + program + " is no screen saver and has no settings";
        if (!runs)
            return word +
                   ": settings are given for running the saver (/s); its settings dialog shows and saves "
                   "control.ini";
    }
    return std::string();
}

std::string ProgramHelp(const std::string& program, const std::string& description) {
    const bool saver = IsSaverDescription(description);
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
        out += "on SIGTERM or when the window goes away, with status 0. There a word with a\n";
        out += "dash that is no switch (another hack's -speed) is ignored with a warning, and\n";
        out += "the settings dialog is refused with status 2: it opens on its own only.\n";
        out += "--set-KEY VALUE gives one of the saver's settings (a key of its section of\n";
        out += "control.ini) for this run, as xscreensaver's settings program passes them.\n\n";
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
