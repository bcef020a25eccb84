// words.cpp - the words of a script line: splitting a line, and reading
// the words of the forms the commands take (see rows.h).
#include "runner/script/rows.h"

namespace platform::runner {
namespace script {
namespace {

// How long a wait looks when the script gives no timeout.
constexpr uint32_t kDefaultWaitTimeout = 10000;

}  // namespace

// Appends to tokens without clearing it, and words read before an error stay there. An empty or
// comment-only line succeeds and adds nothing.
bool Tokenize(const std::string& line, std::vector<Token>* tokens, std::string* error) {
    size_t i = 0;
    while (i < line.size()) {
        char c = line[i];
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
            continue;
        }
        // Tested just where a word would begin, so a#b stays one word and a '#' between quotes is
        // plain text.
        if (c == '#') break;
        Token token;
        if (c == '"') {
            token.quoted = true;
            ++i;
            bool closed = false;
            while (i < line.size()) {
                char d = line[i++];
                if (d == '"') {
                    closed = true;
                    break;
                }
                if (d != '\\') {
                    token.text += d;
                    continue;
                }
                // A backslash that ends the line leaves closed false, so the error told is the
                // unterminated text.
                if (i >= line.size()) break;
                char e = line[i++];
                switch (e) {
                    case 'n': token.text += '\n'; break;
                    case 't': token.text += '\t'; break;
                    case '"': token.text += '"'; break;
                    case '\\': token.text += '\\'; break;
                    case 'x': {
                        auto hex = [](char h) {
                            if (h >= '0' && h <= '9') return h - '0';
                            if (h >= 'a' && h <= 'f') return h - 'a' + 10;
                            if (h >= 'A' && h <= 'F') return h - 'A' + 10;
                            return -1;
                        };
                        // Here i is at the first digit, so i + 1 must still lie inside the line
                        // before either is read. For \x41 the digits give 4 * 16 + 1 = 65, the
                        // letter A.
                        if (i + 1 >= line.size() || hex(line[i]) < 0 || hex(line[i + 1]) < 0) {
                            *error = "\\x needs two hex digits";
                            return false;
                        }
                        token.text += static_cast<char>(hex(line[i]) * 16 + hex(line[i + 1]));
                        i += 2;
                        break;
                    }
                    default: *error = std::string("unknown escape \\") + e; return false;
                }
            }
            // The closing quote ends the token by itself, with no blank needed after it: "a"b
            // gives a quoted a and a bare b. An empty pair of quotes still gives a token, quoted
            // and with no text.
            if (!closed) {
                *error = "unterminated quoted text";
                return false;
            }
        } else {
            // A bare word knows no escapes, so the backslashes of a path are kept as they are.
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') {
                if (line[i] == '"') {
                    *error = "a quote inside a word";
                    return false;
                }
                token.text += line[i++];
            }
        }
        tokens->push_back(std::move(token));
    }
    return true;
}

// The limit of 11 characters lets -2147483648 through and keeps the sum below 10^11, so it cannot
// overflow a long long before the range is checked. A plus sign, a blank or a lone minus is
// refused.
std::optional<long long> Number(const std::string& text, long long min, long long max) {
    if (text.empty() || text.size() > 11) return std::nullopt;
    size_t i = 0;
    bool negative = false;
    if (text[0] == '-') {
        negative = true;
        i = 1;
        if (text.size() == 1) return std::nullopt;
    }
    long long value = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
        value = value * 10 + (text[i] - '0');
    }
    if (negative) value = -value;
    if (value < min || value > max) return std::nullopt;
    return value;
}

// The upper end is 4294967295, the most a uint32_t holds, so the cast loses nothing. A quoted
// number is refused and *out is then left alone.
bool Arguments::Milliseconds(size_t i, uint32_t* out) const {
    if (i >= Count()) return false;
    auto v = Number(words_[i].text, 0, UINT32_MAX);
    if (!v || words_[i].quoted) return false;
    *out = static_cast<uint32_t>(*v);
    return true;
}

// The range is that of a signed 16-bit value, the size in which mouse messages carry each
// coordinate.
bool Arguments::Coordinate(size_t i, int* out) const {
    if (i >= Count()) return false;
    auto v = Number(words_[i].text, -32768, 32767);
    if (!v || words_[i].quoted) return false;
    *out = static_cast<int>(*v);
    return true;
}

// The default is stored first, so a line without the word succeeds with 10000 ms. A word that is
// there but is no bare number still fails the command.
bool Arguments::Timeout(size_t i, uint32_t* out) const {
    *out = kDefaultWaitTimeout;
    return i >= Count() || Milliseconds(i, out);
}

bool Arguments::ControlId(size_t i, int* out) const {
    if (i >= Count()) return false;
    auto v = words_[i].quoted ? std::nullopt : ControlIdFromText(words_[i].text);
    if (v) *out = *v;
    return v.has_value();
}

// The script's word is lowered before comparing, so yes and no must be given in lower case.
bool Arguments::Choice(size_t i, const char* yes, const char* no, bool* out) const {
    if (i >= Count()) return false;
    std::string v = Lower(words_[i].text);
    if (v == yes)
        *out = true;
    else if (v == no)
        *out = false;
    else
        return false;
    return true;
}

bool ParseText(const Arguments& words, ScriptCommand* c, std::string*) {
    if (!words.Between(1, 1) || !words[0].quoted) return false;
    c->text = words[0].text;
    return true;
}

// The count is checked first because words[1] may be read only when it is there.
bool ParseControlAndText(const Arguments& words, ScriptCommand* c, std::string*) {
    if (!words.Between(2, 2) || !words.ControlId(0, &c->id) || !words[1].quoted) return false;
    c->text = words[1].text;
    return true;
}

bool ParseControlOnOff(const Arguments& words, ScriptCommand* c, std::string*) {
    return words.Between(2, 2) && words.ControlId(0, &c->id) && words.Choice(1, "on", "off", &c->flag);
}

}  // namespace script

// Names are tried first, in any case, then numbers; IdCancel and 2 both give IDCANCEL.
std::optional<int> ControlIdFromText(const std::string& text) {
    struct NamedId {
        const char* name;
        int id;
    };
    static const NamedId kIds[] = {{"idok", IDOK},       {"idcancel", IDCANCEL}, {"idabort", IDABORT},
                                   {"idretry", IDRETRY}, {"idignore", IDIGNORE}, {"idyes", IDYES},
                                   {"idno", IDNO}};
    std::string lower = Lower(text);
    for (const NamedId& k : kIds)
        if (lower == k.name) return k.id;
    auto n = script::Number(text, -1, 65535);
    if (!n) return std::nullopt;
    // Ids are kept as unsigned 16-bit values, where -1 is 65535, so both spellings name the same
    // control.
    return static_cast<int>(*n == -1 ? 65535 : *n);
}

}  // namespace platform::runner
