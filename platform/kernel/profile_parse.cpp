// profile_parse.cpp - reading a profile's text: its lines, section headers,
// keys and values, by the classic rules.
//
// Section and key names match without regard to case, blanks around names
// and values are ignored, a value in matching quotes loses them, and the
// first section or key of a name wins when a file has duplicates. Any bytes
// at all are read without harm; a line ends at LF, CR LF or a lone CR.
// Nothing here touches a file: the store reads it, the cache keeps it.
#include <unordered_set>

#include "kernel/kernel_internal.h"
#include "kernel/profile.h"

namespace platform::kernel::profile {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

bool IsLineEnd(char c) { return c == '\n' || c == '\r'; }

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

bool EqualFolded(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (AnsiUpperChar(a[i]) != AnsiUpperChar(b[i])) return false;
    return true;
}

std::string Fold(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = AnsiUpperChar(c);
    return out;
}

Line LineAt(std::string_view text, size_t pos) {
    Line line;
    line.begin = pos;
    size_t stop = pos;
    while (stop < text.size() && text[stop] != '\n' && text[stop] != '\r') ++stop;
    line.end = stop;
    if (stop == text.size())
        line.next = stop;
    else if (text[stop] == '\r' && stop + 1 < text.size() && text[stop + 1] == '\n')
        line.next = stop + 2;
    else
        line.next = stop + 1;
    return line;
}

std::string_view TextOf(std::string_view text, const Line& line) {
    std::string_view s = text.substr(line.begin, line.end - line.begin);
    // A file saved by an editor that marks UTF-8 starts with a byte-order
    // mark; it is not part of the first section's name.
    if (line.begin == 0 && s.substr(0, 3) == "\xEF\xBB\xBF") s.remove_prefix(3);
    return s;
}

bool SectionHeader(std::string_view line, std::string_view* name) {
    std::string_view s = Trim(line);
    if (s.empty() || s.front() != '[') return false;
    s.remove_prefix(1);
    size_t close = s.find(']');
    *name = Trim(close == std::string_view::npos ? s : s.substr(0, close));
    return true;
}

bool KeyLine(std::string_view line, std::string_view* key, size_t* valueOffset) {
    std::string_view s = Trim(line);
    if (s.empty() || s.front() == '[' || s.front() == ';') return false;
    size_t eq = line.find('=');
    if (eq == std::string_view::npos) return false;
    *key = Trim(line.substr(0, eq));
    if (key->empty()) return false;
    *valueOffset = eq + 1;
    return true;
}

std::string CleanValue(std::string_view raw) {
    std::string_view v = Trim(raw);
    if (size_t nul = v.find('\0'); nul != std::string_view::npos) v = Trim(v.substr(0, nul));
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) {
        v.remove_prefix(1);
        v.remove_suffix(1);
    }
    return std::string(v);
}

std::optional<SectionRange> FindSection(std::string_view text, std::string_view name) {
    size_t pos = 0;
    std::optional<SectionRange> found;
    while (pos < text.size()) {
        Line line = LineAt(text, pos);
        std::string_view header;
        if (SectionHeader(TextOf(text, line), &header)) {
            if (found) {
                found->end = line.begin;
                return found;
            }
            if (EqualFolded(header, name)) found = SectionRange{line.begin, line.next, text.size()};
        }
        pos = line.next;
    }
    return found;
}

std::optional<KeyHit> FindKey(std::string_view text, const SectionRange& range, std::string_view key) {
    for (size_t pos = range.body; pos < range.end;) {
        Line line = LineAt(text, pos);
        std::string_view name;
        size_t offset = 0;
        std::string_view content = TextOf(text, line);
        if (KeyLine(content, &name, &offset) && EqualFolded(name, key))
            return KeyHit{line, static_cast<size_t>(content.data() - text.data()) + offset};
        pos = line.next;
    }
    return std::nullopt;
}

namespace {

std::string_view ListName(std::string_view name) {
    size_t nul = name.find('\0');
    return nul == std::string_view::npos ? name : name.substr(0, nul);
}

}  // namespace

std::vector<std::string_view> SectionNames(std::string_view text) {
    std::vector<std::string_view> names;
    std::unordered_set<std::string> seen;
    for (size_t pos = 0; pos < text.size();) {
        Line line = LineAt(text, pos);
        std::string_view name;
        if (SectionHeader(TextOf(text, line), &name) && seen.insert(Fold(name)).second) names.push_back(ListName(name));
        pos = line.next;
    }
    return names;
}

std::vector<std::string_view> KeyNames(std::string_view text, const SectionRange& range) {
    std::vector<std::string_view> names;
    for (size_t pos = range.body; pos < range.end;) {
        Line line = LineAt(text, pos);
        std::string_view name;
        size_t offset;
        if (KeyLine(TextOf(text, line), &name, &offset)) names.push_back(ListName(name));
        pos = line.next;
    }
    return names;
}

}  // namespace platform::kernel::profile
