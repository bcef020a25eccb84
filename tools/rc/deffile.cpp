// deffile.cpp - module-definition files: NAME or LIBRARY, DESCRIPTION and
// EXPORTS. The other classic statements (EXETYPE, STUB, CODE, DATA,
// HEAPSIZE, STACKSIZE, SEGMENTS, IMPORTS ...) are accepted and ignored,
// because the platform has no use for them.
#include <algorithm>
#include <cctype>
#include <set>

#include "rc.h"

namespace kelvo::rc {
namespace {

// Turns the text of a module-definition file into a ModuleDefinition, one line at a time. Each
// line is cut into words, and its first word decides whether it opens a statement or continues the
// list the parser is in. Statement words are compared in capitals, so their letter case does not
// matter, while export names keep theirs. The current section is the one state carried from line
// to line besides the record of what was already given, which is there to refuse repeats. The
// first error throws through Fail, so a caller gets a complete definition or none.
std::string Upper(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
    return text;
}

// The quoted mark lets the parser tell a bare NAME, '=' or '@' from the same characters inside
// quotes, which are plain text.
struct Word {
    std::string text;
    bool quoted = false;
};

// Splits a line into words, quoted texts ('...' or "...", the quote
// doubled inside) and the single characters '@' and '='; ';' starts a
// comment.
std::vector<Word> SplitWords(const std::string& line, const std::string& file, int number) {
    std::vector<Word> words;
    size_t i = 0;
    while (i < line.size()) {
        char c = line[i];
        if (c == ';') break;
        if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
            continue;
        }
        if (c == '\'' || c == '"') {
            Word word;
            word.quoted = true;
            ++i;
            bool closed = false;
            while (i < line.size()) {
                if (line[i] == c) {
                    // A doubled quote stands for one and does not close the text: 'it''s' gives
                    // it's.
                    if (i + 1 < line.size() && line[i + 1] == c) {
                        word.text += c;
                        i += 2;
                        continue;
                    }
                    ++i;
                    closed = true;
                    break;
                }
                word.text += line[i++];
            }
            if (!closed) Fail(file, number, "unterminated quoted text");
            words.push_back(word);
            continue;
        }
        if (c == '@' || c == '=') {
            words.push_back({std::string(1, c), false});
            ++i;
            continue;
        }
        // A bare word also ends at the special characters, so Foo=Bar@2 gives Foo, =, Bar, @ and 2
        // without any blanks. The first character is none of these, so the loop moves on by at
        // least one.
        size_t start = i;
        while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i])) && line[i] != ';' &&
               line[i] != '@' && line[i] != '=' && line[i] != '\'' && line[i] != '"')
            ++i;
        words.push_back({line.substr(start, i - start), false});
    }
    return words;
}

// Expects a word already in capitals. A word missing from the list is taken as an entry of the
// open section, or refused when no section is open.
bool IsStatement(const std::string& upper) {
    static const char* const kStatements[] = {"NAME",      "LIBRARY", "DESCRIPTION", "EXETYPE",  "STUB",
                                              "CODE",      "DATA",    "SEGMENTS",    "HEAPSIZE", "STACKSIZE",
                                              "EXPORTS",   "IMPORTS", "PROTMODE",    "REALMODE", "VERSION",
                                              "APPLOADER", "OLD",     "SUBSYSTEM",   "SECTIONS", nullptr};
    for (const char* const* statement = kStatements; *statement; ++statement)
        if (upper == *statement) return true;
    return false;
}

// The rule for module and export names: a letter or underscore, then letters, digits and
// underscores. Empty text is refused.
bool IsIdentifier(const std::string& text) {
    if (text.empty() || !(std::isalpha(static_cast<unsigned char>(text[0])) || text[0] == '_')) return false;
    return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isalnum(c) || c == '_'; });
}

}  // namespace

ModuleDefinition ParseDefinitionText(const std::string& text, const std::string& file) {
    ModuleDefinition module;
    std::set<std::string> exportNames;
    std::set<int> ordinals;
    bool named = false, described = false;
    enum class Section { None, Exports, Other } section = Section::None;
    int number = 0;
    size_t start = 0;
    // The last line may lack a line feed: end is then the text's size, and start passes it, which
    // ends the loop. Empty text counts as one blank line and fails below for want of a module
    // name.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::vector<Word> words = SplitWords(line, file, number);
        if (words.empty()) {
            if (end == text.size()) break;
            continue;
        }
        // A quoted first word leaves the head empty, so "NAME" in quotes opens no statement.
        std::string head = words[0].quoted ? std::string() : Upper(words[0].text);
        if (!words[0].quoted && IsStatement(head)) {
            // Any statement closes the list before it; only EXPORTS, IMPORTS and SEGMENTS open a
            // new one below.
            section = Section::None;
            if (head == "NAME" || head == "LIBRARY") {
                if (named) Fail(file, number, "the module is named twice");
                // Words after the module name are let through and ignored.
                if (words.size() < 2 || words[1].quoted || !IsIdentifier(words[1].text))
                    Fail(file, number, head + " needs a module name");
                module.name = Upper(words[1].text);
                module.isLibrary = head == "LIBRARY";
                named = true;
            } else if (head == "DESCRIPTION") {
                if (described) Fail(file, number, "DESCRIPTION given twice");
                if (words.size() != 2 || !words[1].quoted) Fail(file, number, "DESCRIPTION needs one quoted text");
                module.description = words[1].text;
                described = true;
            } else if (head == "EXPORTS") {
                section = Section::Exports;
                // With the keyword removed, an entry on the same line, as in EXPORTS Foo @1, falls
                // through to the export code with its name in words[0].
                words.erase(words.begin());
                if (words.empty()) continue;
            } else {
                // These two have lists that run over the following lines, so those lines must be
                // skipped and not taken for unknown statements.
                if (head == "IMPORTS" || head == "SEGMENTS") section = Section::Other;
                continue;
            }
            if (section != Section::Exports) continue;
        }
        if (section == Section::Exports) {
            // name[=internal] [@ordinal] [RESIDENTNAME] [NODATA] [PRIVATE] [n]
            Export entry;
            if (words[0].quoted || !IsIdentifier(words[0].text)) Fail(file, number, "expected an export name");
            entry.name = words[0].text;
            size_t i = 1;
            if (i < words.size() && words[i].text == "=" && !words[i].quoted) {
                // The internal name is checked for its form but not stored.
                if (i + 1 >= words.size() || !IsIdentifier(words[i + 1].text))
                    Fail(file, number, "expected an internal name after '='");
                i += 2;
            }
            if (i < words.size() && words[i].text == "@" && !words[i].quoted) {
                // Five digits at most keep stoi within an int; 99999 gets past this test and is
                // stopped by the range test below.
                if (i + 1 >= words.size() || words[i + 1].text.empty() ||
                    !std::all_of(words[i + 1].text.begin(), words[i + 1].text.end(),
                                 [](unsigned char c) { return std::isdigit(c); }) ||
                    words[i + 1].text.size() > 5)
                    Fail(file, number, "expected an ordinal number after '@'");
                entry.ordinal = std::stoi(words[i + 1].text);
                if (entry.ordinal < 1 || entry.ordinal > 65535) Fail(file, number, "ordinal out of range");
                i += 2;
            }
            // Flags are checked in any letter case and then dropped, as is a plain number such as
            // the 4 in Foo @2 NODATA 4.
            for (; i < words.size(); ++i) {
                std::string flag = Upper(words[i].text);
                bool digits = !flag.empty() &&
                              std::all_of(flag.begin(), flag.end(), [](unsigned char c) { return std::isdigit(c); });
                if (flag != "RESIDENTNAME" && flag != "NODATA" && flag != "PRIVATE" && !digits)
                    Fail(file, number, "unexpected '" + words[i].text + "' in export");
            }
            // Names are compared as written, so Foo and foo are two exports.
            if (!exportNames.insert(entry.name).second) Fail(file, number, "export " + entry.name + " listed twice");
            // Zero was refused above as a written ordinal, so here it marks an export without one,
            // and many of those may stand side by side.
            if (entry.ordinal && !ordinals.insert(entry.ordinal).second)
                Fail(file, number, "ordinal " + std::to_string(entry.ordinal) + " used twice");
            module.exports.push_back(entry);
            continue;
        }
        if (section == Section::Other) continue;
        Fail(file, number, "unknown statement " + words[0].text);
    }
    if (!named) Fail(file, 1, "no NAME or LIBRARY statement");
    return module;
}

// A file that cannot be read throws from ReadFileBytes, with the program's name in front as there
// is no script line to blame.
ModuleDefinition ParseDefinition(const std::string& path) {
    std::vector<uint8_t> bytes = ReadFileBytes(path, "kelvo-rc");
    return ParseDefinitionText(std::string(bytes.begin(), bytes.end()), path);
}

}  // namespace kelvo::rc
