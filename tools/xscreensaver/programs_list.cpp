// programs_list.cpp - the family's entries in an xscreensaver settings
// file's programs: list (see programs_list.h).
#include "programs_list.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string_view>
#include <utility>

namespace kelvo_xscreensaver {
namespace {

bool Blank(char c) { return c == ' ' || c == '\t'; }

std::string_view TrimBlanks(std::string_view s) {
    while (!s.empty() && Blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && (Blank(s.back()) || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// The text as lines without their line ends; `final` says whether the last
// one had one.
struct Lines {
    std::vector<std::string> lines;
    bool final = true;
};

Lines Split(const std::string& text) {
    Lines l;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            l.lines.push_back(text.substr(start));
            l.final = false;
            return l;
        }
        l.lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return l;
}

std::string Join(const Lines& l) {
    std::string text;
    for (size_t k = 0; k < l.lines.size(); ++k) {
        text += l.lines[k];
        if (k + 1 < l.lines.size() || l.final) text += '\n';
    }
    return text;
}

// Whether a line goes on in the next: it ends in a backslash.
bool Continues(std::string_view line) {
    while (!line.empty() && (line.back() == '\r')) line.remove_suffix(1);
    return !line.empty() && line.back() == '\\';
}

// The number of entry ends ("\n" written out) in a line; a backslash that
// continues the line is not one.
int EntryEnds(std::string_view line) {
    int n = 0;
    for (size_t k = 0; k + 1 < line.size(); ++k)
        if (line[k] == '\\') {
            if (line[k + 1] == 'n') ++n;
            ++k;
        }
    return n;
}

// Where the value of the programs: resource starts in a line that names it
// ("programs:", "*programs:", "XScreenSaver.programs:"), or nothing.
std::optional<size_t> ProgramsValue(std::string_view line) {
    size_t k = 0;
    while (k < line.size() && Blank(line[k])) ++k;
    std::string_view rest = line.substr(k);
    for (std::string_view prefix : {"XScreenSaver.", "XScreenSaver*", "*"})
        if (rest.substr(0, prefix.size()) == prefix) {
            rest.remove_prefix(prefix.size());
            k += prefix.size();
            break;
        }
    constexpr std::string_view kName = "programs";
    if (rest.substr(0, kName.size()) != kName) return std::nullopt;
    k += kName.size();
    while (k < line.size() && Blank(line[k])) ++k;
    if (k >= line.size() || line[k] != ':') return std::nullopt;
    return k + 1;
}

// One entry of the list on lines of its own: lines [first, last] of the
// file, the first from column `from` (after "programs:" on the resource's
// own line).
struct Unit {
    size_t first = 0, last = 0;
    size_t from = 0;
    std::string program;  // the command's first word
    bool labelled = false;
    size_t commandColumn = std::string::npos;  // where the command starts in the first line, when it does
    bool single = true;                        // one entry (not several on a line)
};

// Reads an entry's text: "-", a visual, a label, the command.
void ReadEntry(const Lines& l, Unit* u) {
    std::string text;
    for (size_t k = u->first; k <= u->last; ++k) {
        std::string_view line = l.lines[k];
        if (k == u->first) line.remove_prefix(std::min(u->from, line.size()));
        if (Continues(line)) line = line.substr(0, line.find_last_of('\\'));
        text += std::string(line) + ' ';
    }
    // The entry's end, "\n", is not part of it.
    if (size_t end = text.rfind("\\n"); end != std::string::npos) text.erase(end);
    std::string_view e = TrimBlanks(text);
    if (!e.empty() && e.front() == '-') e = TrimBlanks(e.substr(1));
    // A visual: one word ending in ':' before the rest.
    size_t space = e.find_first_of(" \t");
    if (space != std::string_view::npos && space > 0 && e[space - 1] == ':' && e.front() != '"')
        e = TrimBlanks(e.substr(space));
    if (!e.empty() && e.front() == '"') {
        size_t close = e.find('"', 1);
        u->labelled = close != std::string_view::npos;
        e = close == std::string_view::npos ? std::string_view() : TrimBlanks(e.substr(close + 1));
    }
    u->program = std::string(e.substr(0, e.find_first_of(" \t")));
    // Where the command starts in the first line, to put a label before it.
    if (!u->labelled && !u->program.empty()) {
        const std::string& first = l.lines[u->first];
        size_t at = first.find(u->program, u->from);
        if (at != std::string::npos) u->commandColumn = at;
    }
}

// The programs: resource of a file: its lines, and the entries on lines of
// their own.
struct Block {
    size_t header = 0, end = 0;  // the resource's first line and its last (which does not go on)
    size_t valueColumn = 0;
    std::vector<Unit> units;
};

std::optional<Block> FindBlock(const Lines& l) {
    for (size_t k = 0; k < l.lines.size(); ++k) {
        std::optional<size_t> value = ProgramsValue(l.lines[k]);
        if (!value) continue;
        Block b;
        b.header = k;
        b.valueColumn = *value;
        b.end = k;
        while (b.end + 1 < l.lines.size() && Continues(l.lines[b.end])) ++b.end;
        // The entries: each from its first line with something on it to
        // the line where it ends ("\n"), or to the end.
        std::optional<size_t> start;
        for (size_t j = k; j <= b.end; ++j) {
            std::string_view line = l.lines[j];
            if (j == k) line.remove_prefix(std::min(b.valueColumn, line.size()));
            std::string_view content = Continues(line) ? line.substr(0, line.find_last_of('\\')) : line;
            if (!start && TrimBlanks(content).empty()) continue;
            if (!start) start = j;
            const int ends = EntryEnds(line);
            if (ends == 0 && j != b.end) continue;
            Unit u;
            u.first = *start;
            u.last = j;
            u.from = *start == k ? b.valueColumn : 0;
            u.single = ends <= 1;
            ReadEntry(l, &u);
            if (!u.program.empty()) b.units.push_back(u);
            start.reset();
        }
        return b;
    }
    return std::nullopt;
}

std::string BaseName(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The saver an entry is of, or none.
const Saver* SaverOf(const Unit& u, const std::vector<Saver>& savers) {
    if (!u.single) return nullptr;
    std::string name = BaseName(u.program);
    for (const Saver& s : savers)
        if (BaseName(s.program) == name) return &s;
    return nullptr;
}

std::string EntryLine(const Saver& s) { return "\t\t\t\t\"" + s.label + "\"  " + s.command + "\t\t    \\n\\"; }

}  // namespace

std::string AddSavers(const std::string& text, const std::vector<Saver>& savers) {
    Lines l = Split(text);
    std::optional<Block> block = FindBlock(l);
    if (!block) {
        // A list of the savers alone: xscreensaver adds its own hacks to it.
        if (!l.lines.empty() && !TrimBlanks(l.lines.back()).empty()) l.lines.emplace_back();
        l.lines.push_back("programs:\t\t\t\t\t\t\t\t      \\");
        for (const Saver& s : savers) l.lines.push_back(EntryLine(s));
        l.lines.emplace_back();
        l.final = true;
        return Join(l);
    }
    std::vector<const Saver*> missing;
    for (const Saver& s : savers) {
        auto there = std::find_if(block->units.begin(), block->units.end(),
                                  [&](const Unit& u) { return SaverOf(u, savers) == &s; });
        if (there == block->units.end()) {
            missing.push_back(&s);
            continue;
        }
        // Its entry stays; a label makes xscreensaver-settings list it by
        // its name.
        if (!there->labelled && there->commandColumn != std::string::npos)
            l.lines[there->first].insert(there->commandColumn, "\"" + s.label + "\"  ");
    }
    if (missing.empty()) return Join(l);
    // The new entries go at the list's end: before the blank line that ends
    // it, or after its last line, which is then made to go on.
    size_t at = block->end;
    std::string& last = l.lines[at];
    const bool blankEnd = at != block->header && TrimBlanks(last).empty();
    std::vector<std::string> added;
    for (const Saver* s : missing) added.push_back(EntryLine(*s));
    if (!blankEnd) {
        std::string_view value = std::string_view(last).substr(at == block->header ? block->valueColumn : 0);
        if (TrimBlanks(value).empty())
            last += " \\";  // "programs:" with nothing after it
        else if (EntryEnds(value) > 0 && TrimBlanks(value).substr(TrimBlanks(value).size() - 2) == "\\n")
            last += "\\";
        else
            last += " \\n\\";
        ++at;
        added.emplace_back();  // the blank line that ends the list
    }
    l.lines.insert(l.lines.begin() + static_cast<long>(at), added.begin(), added.end());
    return Join(l);
}

std::string RemoveSavers(const std::string& text, const std::vector<Saver>& savers) {
    Lines l = Split(text);
    std::optional<Block> block = FindBlock(l);
    if (!block) return text;
    // From the last entry up, so that the line numbers above stay.
    for (auto u = block->units.rbegin(); u != block->units.rend(); ++u) {
        if (!SaverOf(*u, savers)) continue;
        std::vector<std::string> instead;
        if (u->first == block->header) {
            // The resource's name stays, and goes on if it went on.
            std::string head = l.lines[u->first].substr(0, u->from);
            instead.push_back(head + (u->last == block->end ? "" : "\t\\"));
        }
        // The list's last line ends it: a blank line does that instead.
        if (u->last == block->end && u->first != block->header) instead.emplace_back();
        l.lines.erase(l.lines.begin() + static_cast<long>(u->first), l.lines.begin() + static_cast<long>(u->last) + 1);
        l.lines.insert(l.lines.begin() + static_cast<long>(u->first), instead.begin(), instead.end());
    }
    return Join(l);
}

std::optional<std::string> XmlAttribute(std::string_view element, std::string_view name) {
    for (size_t at = element.find(name); at != std::string_view::npos; at = element.find(name, at + 1)) {
        if (at == 0 || !(Blank(element[at - 1]) || element[at - 1] == '\n')) continue;
        size_t k = at + name.size();
        while (k < element.size() && Blank(element[k])) ++k;
        if (k >= element.size() || element[k] != '=') continue;
        ++k;
        while (k < element.size() && Blank(element[k])) ++k;
        if (k >= element.size() || (element[k] != '"' && element[k] != '\'')) continue;
        size_t close = element.find(element[k], k + 1);
        if (close == std::string_view::npos) return std::nullopt;
        std::string value(element.substr(k + 1, close - k - 1));
        for (auto [entity, c] : {std::pair{"&apos;", "'"}, std::pair{"&quot;", "\""}, std::pair{"&lt;", "<"},
                                 std::pair{"&gt;", ">"}, std::pair{"&amp;", "&"}})
            for (size_t e; (e = value.find(entity)) != std::string::npos;) value.replace(e, std::strlen(entity), c);
        return value;
    }
    return std::nullopt;
}

std::vector<std::string> XmlElements(const std::string& text, std::string_view name) {
    // Comments name no element.
    std::string xml = text;
    for (size_t open; (open = xml.find("<!--")) != std::string::npos;) {
        size_t close = xml.find("-->", open + 4);
        xml.erase(open, close == std::string::npos ? std::string::npos : close + 3 - open);
    }
    std::vector<std::string> found;
    const std::string open = "<" + std::string(name);
    for (size_t at = xml.find(open); at != std::string::npos; at = xml.find(open, at + 1)) {
        size_t after = at + open.size();
        if (after < xml.size() && !(Blank(xml[after]) || xml[after] == '\n' || xml[after] == '>' || xml[after] == '/'))
            continue;
        size_t close = xml.find('>', after);
        if (close == std::string::npos) break;
        found.push_back(xml.substr(at, close - at + 1));
    }
    return found;
}

bool ReadDescription(const std::string& xml, const std::string& hackDir, Saver* saver) {
    std::vector<std::string> top = XmlElements(xml, "screensaver");
    if (top.empty()) return false;
    std::optional<std::string> name = XmlAttribute(top.front(), "name"), label = XmlAttribute(top.front(), "_label");
    if (!name || name->empty() || name->find_first_of(" \t/\"") != std::string::npos) return false;
    saver->program = *name;
    saver->label = label && !label->empty() ? *label : *name;
    // A label holds no double quote: it ends the label in the list.
    std::replace(saver->label.begin(), saver->label.end(), '"', '\'');
    saver->command = hackDir.empty() ? *name : hackDir + "/" + *name;
    for (const std::string& command : XmlElements(xml, "command"))
        if (std::optional<std::string> arg = XmlAttribute(command, "arg")) saver->command += " " + *arg;
    return true;
}

}  // namespace kelvo_xscreensaver
