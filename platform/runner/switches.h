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
struct Spelling {
    enum class Value { None, InWord, NextWord };
    std::string_view word;  // what the command line holds: "--screen", "-window-id"
    Value value = Value::None;
    std::string_view placeholder;  // "WxH", "ID"; empty for a flag
};

constexpr Spelling ReadSpelling(std::string_view written) {
    size_t at = written.find_first_of("= ");
    if (at == std::string_view::npos) return {written, Spelling::Value::None, {}};
    return {written.substr(0, at), written[at] == '=' ? Spelling::Value::InWord : Spelling::Value::NextWord,
            written.substr(at + 1)};
}

struct SwitchRow {
    // Its spellings, the one --help lists first; --help names the others
    // after its help line, "(also -root)". The places after the last are
    // null.
    std::array<const char*, 4> spellings;
    // Its line of --help, after the first spelling.
    const char* help;
    // Parses the value (empty for a flag) and sets the switch's field of
    // parsed.options. False with *why saying what is wrong with the value;
    // the parser puts the switch as written in front of it.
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
