// profile_edit.cpp - the changes a write makes to a profile's text: set a
// key, delete a key, delete a section.
//
// Everything an edit does not touch stays byte for byte: other sections and
// keys, comments, blank lines, their order, the file's line ends, a missing
// final newline (unless the write appends after it). The store runs an
// edit on the text it read under the file's lock.
#include "kernel/profile.h"

namespace platform::kernel::profile {
namespace {

// The line end the file's first line has (LF for a file without one).
std::string NewlineOf(std::string_view text) {
    Line first = LineAt(text, 0);
    return first.terminated() ? std::string(text.substr(first.end, first.next - first.end)) : "\n";
}

// The last line of a text that is not empty.
Line LastLine(std::string_view text) {
    Line line = LineAt(text, 0);
    while (line.next < text.size()) line = LineAt(text, line.next);
    return line;
}

// Removes [begin, next) of a line; when that line ends the file without a
// newline, the line end before it goes too, so the file still ends the way
// it did.
void EraseLines(std::string& text, size_t begin, size_t next, bool terminated) {
    if (!terminated && begin > 0) {
        size_t cut = begin - 1;  // the line end before: LF, CR or CR LF
        if (text[cut] == '\n' && cut > 0 && text[cut - 1] == '\r') --cut;
        begin = cut;
    }
    text.erase(begin, next - begin);
}

}  // namespace

bool SetKey(std::string& text, std::string_view section, std::string_view key, std::string_view value) {
    std::string nl = NewlineOf(text);
    std::string entry = std::string(key) + "=" + std::string(value);
    if (auto range = FindSection(text, section)) {
        if (auto hit = FindKey(text, *range, key)) {
            // Only the value changes; the key keeps its spelling and blanks.
            text.replace(hit->valueBegin, hit->line.end - hit->valueBegin, value);
            return true;
        }
        // A new key goes after the section's last key (or its header), so
        // that comments and blank lines before the next section stay there.
        Line after = LineAt(text, range->header);
        for (size_t pos = range->body; pos < range->end;) {
            Line line = LineAt(text, pos);
            std::string_view name;
            size_t offset;
            if (KeyLine(TextOf(text, line), &name, &offset)) after = line;
            pos = line.next;
        }
        if (after.terminated())
            text.insert(after.next, entry + nl);
        else
            text.insert(after.next, nl + entry + nl);
        return true;
    }
    std::string tail;
    if (!text.empty()) {
        if (!IsLineEnd(text.back())) tail += nl;
        // A blank line between the last section and the new one, unless
        // the file already ends with one.
        if (!Trim(TextOf(text, LastLine(text))).empty()) tail += nl;
    }
    text += tail + "[" + std::string(section) + "]" + nl + entry + nl;
    return true;
}

bool DeleteKey(std::string& text, std::string_view section, std::string_view key) {
    if (auto range = FindSection(text, section)) {
        if (auto hit = FindKey(text, *range, key))
            EraseLines(text, hit->line.begin, hit->line.next, hit->line.terminated());
    }
    return true;
}

bool DeleteSection(std::string& text, std::string_view section) {
    if (auto range = FindSection(text, section)) {
        bool terminated = range->end > 0 && IsLineEnd(text[range->end - 1]);
        EraseLines(text, range->header, range->end, terminated);
    }
    return true;
}

}  // namespace platform::kernel::profile
