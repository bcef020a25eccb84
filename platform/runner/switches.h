// switches.h - the host switches as a table: one row per switch, with the
// ways it is written, its line of --help and how it sets its field.
//
// The rows live in switches.cpp; ParseHostSwitches (options.cpp) finds a
// word's row by its spellings and lets the row set its one field of
// HostOptions, then checks what concerns several switches at once
// (--window with --headless). Adding a switch is adding a row (and its
// field, when it needs a new one) and a line in the table of
// docs/host-switches.md, which lists the rows in their order: a test holds
// the two together, and the manual pages take their switches from there.
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>

#include "runner/options.h"

namespace platform::runner {

// One way of writing a switch, read from its text as --help and the
// document write it:
//   "--headless"      a flag: the word alone, without a value
//   "--screen=WxH"    the value in the same word, after '='
//   "-window-id ID"   the value in the next word
//   "--set-KEY VALUE" a named switch: the word goes on with a name of the
//                     user's (the capitals after the last dash stand for
//                     it), and its value comes either way
// A row may spell one word both ways, "--window-id=ID" and "--window-id ID".
struct Spelling {
    enum class Value { None, InWord, NextWord };
    // What the command line holds: "--screen", "-window-id"; for a named
    // switch the part before the name, "--set-".
    std::string_view word;
    Value value = Value::None;
    std::string_view placeholder;  // "WxH", "ID"; empty for a flag
    std::string_view name;         // "KEY" for a named switch; empty for the others
};

constexpr bool IsCapital(char c) { return c >= 'A' && c <= 'Z'; }

constexpr Spelling ReadSpelling(std::string_view written) {
    size_t at = written.find_first_of("= ");
    Spelling s{written, Spelling::Value::None, {}, {}};
    if (at != std::string_view::npos) {
        s = {written.substr(0, at),
             written[at] == '=' ? Spelling::Value::InWord : Spelling::Value::NextWord,
             written.substr(at + 1),
             {}};
    }
    // A named switch: the word ends in capitals after a dash.
    size_t dash = s.word.find_last_of('-');
    if (dash != std::string_view::npos && dash + 1 < s.word.size() && dash > 1) {
        bool capitals = true;
        for (char c : s.word.substr(dash + 1)) capitals = capitals && IsCapital(c);
        if (capitals) {
            s.name = s.word.substr(dash + 1);
            s.word = s.word.substr(0, dash + 1);
        }
    }
    return s;
}

struct SwitchRow {
    // Its spellings, the one --help lists first; --help names the others
    // after its help line, "(also -root)". The places after the last are
    // null.
    std::array<const char*, 4> spellings;
    // Its line of --help, after the first spelling.
    const char* help;
    // Parses the value (empty for a flag; "NAME=VALUE" for a named switch)
    // and sets the switch's field of parsed.options. False with *why saying
    // what is wrong with the value; the parser puts the switch as written
    // in front of it.
    bool (*apply)(std::string_view value, ParsedSwitches& parsed, std::string* why);

    // The spellings given, without the null places.
    constexpr std::span<const char* const> Spellings() const {
        size_t n = 0;
        while (n < spellings.size() && spellings[n]) ++n;
        return {spellings.data(), n};
    }
};

// The rows in the order --help and docs/host-switches.md list them.
std::span<const SwitchRow> SwitchRows();

}  // namespace platform::runner
