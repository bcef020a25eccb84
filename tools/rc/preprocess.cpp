// preprocess.cpp - the resource compiler's preprocessor.
//
// Scripts include the Win16 header for its style names and the framework's
// shared fragment, so the preprocessor does what those need: #include with
// "..." and <...>, object-like #define, #undef, #ifdef, #ifndef, #if with
// defined(), #elif, #else, #endif, #pragma once and #error. A header (.h)
// contributes only its directives, so the C declarations in it are skipped.
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <set>

#include "rc.h"

namespace kelvo::rc {

namespace {

namespace fs = std::filesystem;

// Replaces comments by blanks (keeping line feeds) and joins continued
// lines, so directives are whole lines and line numbers stay true.
std::string StripComments(const std::string& text, const std::string& file) {
    std::string out;
    // Enough for the result, since a comment is replaced by no more characters than it had.
    out.reserve(text.size());
    size_t i = 0;
    int line = 1;
    while (i < text.size()) {
        char c = text[i];
        // Quoted text is copied as it stands, so the slashes in "a//b" do not start a comment. The
        // copy stops before a line feed, which leaves the counting of lines to the main loop.
        if (c == '"') {
            out += c;
            ++i;
            while (i < text.size() && text[i] != '\n') {
                // An escaped character is copied together with its backslash, so \" does not end
                // the string.
                if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] != '\n') {
                    out += text[i];
                    out += text[i + 1];
                    i += 2;
                    continue;
                }
                out += text[i];
                if (text[i++] == '"') {
                    // A doubled quote stands for a quote inside the string, so "a""b" is copied as
                    // one string.
                    if (i < text.size() && text[i] == '"') {
                        out += text[i++];
                        continue;
                    }
                    break;
                }
            }
            continue;
        }
        // The line feed itself is left for the main loop, which copies and counts it.
        if (c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
            while (i < text.size() && text[i] != '\n') ++i;
            continue;
        }
        if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
            int startLine = line;
            i += 2;
            out += ' ';
            while (i < text.size() && !(text[i] == '*' && i + 1 < text.size() && text[i + 1] == '/')) {
                if (text[i] == '\n') {
                    out += '\n';
                    ++line;
                }
                ++i;
            }
            // Reported at the line where the comment opened, as the end of the file would not help
            // to find it.
            if (i >= text.size()) Fail(file, startLine, "unterminated comment");
            i += 2;
            continue;
        }
        if (c == '\n') ++line;
        out += c;
        ++i;
    }
    return out;
}

struct Line {
    std::string text;
    int number;  // of its first physical line
    int span;    // physical lines it covers
};

// Continued lines are joined here, after the comments are gone. For the three physical lines "a\",
// "b" and "c" it gives "ab" with number 1 and span 2, then "c" with number 3 and span 1.
std::vector<Line> SplitLines(const std::string& text) {
    std::vector<Line> lines;
    std::string current;
    int number = 1, start = 1;
    // Runs one step past the last character, so a last line without a line feed is stored too.
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == '\n') {
            // The carriage return goes first; otherwise it would hide a backslash before a CR LF
            // line end.
            if (!current.empty() && current.back() == '\r') current.pop_back();
            // A backslash at the very end of the text has no line to join and stays.
            if (!current.empty() && current.back() == '\\' && i < text.size()) {
                current.pop_back();
                ++number;
                continue;
            }
            lines.push_back({current, start, number - start + 1});
            current.clear();
            ++number;
            start = number;
            continue;
        }
        current += text[i];
    }
    return lines;
}

// The extension is compared in lower case, so .H counts as well. The answer decides whether
// ordinary lines give tokens, and how Directive treats system includes it cannot find and macro
// bodies it cannot tokenise.
bool IsHeader(const std::string& path) {
    std::string ext = fs::path(path).extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext == ".h" || ext == ".hpp" || ext == ".hh";
}

// The state of one open #if. In #if 0, #elif 1, #elif 1, #else, the first #elif sets active and
// taken; the later branches find taken set and stay inactive.
struct Conditional {
    bool active;  // lines are taken now
    bool taken;   // some branch of this #if was taken
    bool outer;   // the enclosing block is active
    bool sawElse;
    int line;
};

class Preprocessor {
public:
    Preprocessor(const std::vector<std::string>& includeDirs, Preprocessed& out) : dirs_(includeDirs), out_(out) {
        // Defined before the first file is read, so conditions in the script and its headers can
        // test it.
        out_.macros["RC_INVOKED"] = Macro{{Token{Token::Type::Number, "1", 1, "", 0}}, false};
    }

    // Turns one file into tokens appended to the result, and is called again by Directive for an
    // #include, so the included tokens land where the directive stands. origin is the place that
    // asked for the file and starts the messages about reading it.
    void Read(const std::string& path, const std::string& origin, int depth) {
        // The script itself has depth 0, so includes may nest 32 deep. This also ends a file that
        // keeps including itself.
        if (depth > 32) throw Error(origin + ": includes nested too deeply");
        std::error_code error;
        std::string canonical = fs::weakly_canonical(fs::path(path), error).string();
        if (error) canonical = path;
        if (once_.count(canonical)) return;
        if (++reads_ > kMaxIncludes)
            throw Error(origin + ": more than " + std::to_string(kMaxIncludes) + " files read");
        const std::string tooMuchText = origin + ": " + path + ": the script and its includes exceed " +
                                        std::to_string(kMaxScriptBytes >> 20) + " MB of text";
        struct stat st;
        // Looks at the size first, so a file that is too large is not loaded. The subtraction
        // cannot wrap, because a text_ above the limit ends the run below.
        if (stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
            static_cast<unsigned long long>(st.st_size) > kMaxScriptBytes - text_)
            throw Error(tooMuchText);
        std::vector<uint8_t> bytes = ReadFileBytes(path, origin);
        // A file that grew since it was looked at.
        text_ += bytes.size();
        if (text_ > kMaxScriptBytes) throw Error(tooMuchText);
        // The command's dependency file is built from this list; a file read twice is listed
        // twice.
        out_.files.push_back(canonical);
        std::string text(bytes.begin(), bytes.end());
        std::string shown = path;
        bool header = IsHeader(path);
        std::vector<Line> lines = SplitLines(StripComments(text, shown));
        std::vector<Conditional> stack;
        for (const Line& line : lines) {
            size_t first = line.text.find_first_not_of(" \t\f\v");
            // Worked out afresh for each line, since the directive before it may have changed the
            // stack.
            bool active = stack.empty() || stack.back().active;
            if (first != std::string::npos && line.text[first] == '#') {
                // Directives are passed on from inactive blocks too, or a nested #endif there
                // would close the wrong #if.
                Directive(line, first + 1, shown, canonical, header, depth, stack);
                continue;
            }
            if (!active || header) continue;
            // Names go into the result unexpanded; the macros travel beside the tokens in
            // out_.macros.
            std::vector<Token> tokens = Tokenise(line.text, shown, line.number);
            out_.tokens.insert(out_.tokens.end(), tokens.begin(), tokens.end());
        }
        // An #if must be closed in the file that opens it. The innermost open one is reported.
        if (!stack.empty()) Fail(shown, stack.back().line, "#if without #endif");
    }

private:
    // A quoted name is looked for beside the including file first and then in the include
    // directories in their given order; a name in <> tries the directories first. An empty result
    // means not found.
    std::string FindInclude(const std::string& name, bool quoted, const std::string& current) {
        std::vector<fs::path> candidates;
        fs::path here = fs::path(current).parent_path();
        if (quoted) candidates.push_back(here / name);
        for (const std::string& dir : dirs_) candidates.push_back(fs::path(dir) / name);
        if (!quoted) candidates.push_back(here / name);
        for (const fs::path& candidate : candidates) {
            std::error_code error;
            // The error_code form does not throw, so a candidate that cannot be examined counts as
            // absent and the search goes on.
            if (fs::is_regular_file(candidate, error)) return candidate.string();
        }
        return std::string();
    }

    // Works in two halves. The conditional directives come first and run in inactive blocks as
    // well, to keep the stack in step; after the test of active come those that read files, change
    // macros or raise errors. at is the offset just after the "#".
    void Directive(const Line& line, size_t at, const std::string& file, const std::string& canonical, bool header,
                   int depth, std::vector<Conditional>& stack) {
        std::string rest = line.text.substr(at);
        size_t nameStart = rest.find_first_not_of(" \t");
        if (nameStart == std::string::npos) return;  // a lone "#"
        // The name ends at the first character that is not a letter, so #include"a.h" and #if(1)
        // need no blank.
        size_t nameEnd = nameStart;
        while (nameEnd < rest.size() && std::isalpha(static_cast<unsigned char>(rest[nameEnd]))) ++nameEnd;
        std::string name = rest.substr(nameStart, nameEnd - nameStart);
        std::string argument = rest.substr(nameEnd);
        bool active = stack.empty() || stack.back().active;
        int number = line.number;

        if (name == "ifdef" || name == "ifndef") {
            // The argument is not tokenised in an inactive block, where it may be text that
            // Tokenise refuses.
            std::vector<Token> tokens = active ? Tokenise(argument, file, number) : std::vector<Token>{};
            bool value = false;
            if (active) {
                if (tokens.size() != 1 || tokens[0].type != Token::Type::Identifier)
                    Fail(file, number, "#" + name + " needs one name");
                value = out_.macros.count(tokens[0].text) != 0;
                if (name == "ifndef") value = !value;
            }
            // Pushed even when inactive, so that the matching #endif has something to pop. With
            // outer false, no later #elif or #else can become active.
            stack.push_back({active && value, active && value, active, false, number});
            return;
        }
        if (name == "if") {
            // The condition is evaluated only in an active block, so a skipped one cannot raise an
            // error.
            bool value = active && Condition(argument, file, number);
            stack.push_back({value, value, active, false, number});
            return;
        }
        if (name == "elif") {
            if (stack.empty() || stack.back().sawElse) Fail(file, number, "#elif without #if");
            Conditional& top = stack.back();
            // The order matters: once a branch was taken or the outer block is inactive, the
            // condition is not evaluated.
            bool value = top.outer && !top.taken && Condition(argument, file, number);
            top.active = value;
            top.taken = top.taken || value;
            return;
        }
        if (name == "else") {
            if (stack.empty() || stack.back().sawElse) Fail(file, number, "#else without #if");
            Conditional& top = stack.back();
            top.active = top.outer && !top.taken;
            // Together with sawElse this closes the block: a further #elif or #else is an error.
            top.taken = true;
            top.sawElse = true;
            return;
        }
        if (name == "endif") {
            if (stack.empty()) Fail(file, number, "#endif without #if");
            stack.pop_back();
            return;
        }
        if (!active) return;

        if (name == "include") {
            // Whichever mark comes first decides the form. For " <a.h>" open is 1 and end is 5, so
            // the three characters between them, a.h, are the name.
            size_t open = argument.find_first_of("\"<");
            if (open == std::string::npos) Fail(file, number, "#include needs \"file\" or <file>");
            char close = argument[open] == '"' ? '"' : '>';
            size_t end = argument.find(close, open + 1);
            if (end == std::string::npos) Fail(file, number, "#include name is not closed");
            std::string included = argument.substr(open + 1, end - open - 1);
            // The canonical path is passed, so "beside the file" means the directory it resolves
            // to, even when it was reached through a link.
            std::string found = FindInclude(included, close == '"', canonical);
            if (found.empty()) {
                // A header's system includes (<stddef.h>) hold nothing a
                // script needs.
                if (header && close == '>') return;
                Fail(file, number, "cannot find include file " + included);
            }
            // Read to its end before the next line here, so the macros it defines hold from that
            // line on.
            Read(found, file + ":" + std::to_string(number), depth + 1);
            return;
        }
        if (name == "define") {
            size_t start = argument.find_first_not_of(" \t");
            if (start == std::string::npos || !IsIdentifierStart(argument[start]))
                Fail(file, number, "#define needs a name");
            size_t end = start;
            while (end < argument.size() &&
                   (std::isalnum(static_cast<unsigned char>(argument[end])) || argument[end] == '_'))
                ++end;
            Macro macro;
            std::string body;
            // Only a parenthesis directly after the name means arguments: #define F (1) has the
            // body (1). A macro with arguments gets no body, and Evaluator refuses its use.
            if (end < argument.size() && argument[end] == '(') {
                macro.functionLike = true;
            } else {
                body = argument.substr(end);
                // A header's macro that does not tokenise (a C cast, a
                // character literal) is kept without a body: using it is an
                // error, defining it is not.
                try {
                    macro.body = Tokenise(body, file, number);
                } catch (const Error&) {
                    if (!header) throw;
                    macro.body.clear();
                }
            }
            // A later #define replaces an earlier one without a message.
            out_.macros[argument.substr(start, end - start)] = std::move(macro);
            return;
        }
        if (name == "undef") {
            std::vector<Token> tokens = Tokenise(argument, file, number);
            if (tokens.size() != 1 || tokens[0].type != Token::Type::Identifier)
                Fail(file, number, "#undef needs one name");
            // Removing a name that is not defined does nothing.
            out_.macros.erase(tokens[0].text);
            return;
        }
        if (name == "pragma") {
            // Takes effect at the next Read of the same canonical path; the present reading goes
            // on.
            if (argument.find("once") != std::string::npos) once_.insert(canonical);
            return;
        }
        // The argument still has its leading blank, so none is added.
        if (name == "error") Fail(file, number, "#error" + argument);
        // Accepted without effect: messages keep the file's own line numbers.
        if (name == "line") return;
        Fail(file, number, "unknown directive #" + name);
    }

    // Sees the macros as they stand at this line, so a #define further down does not count. Tokens
    // left over are an error: #if 1 2 stops at position 1 of 2 and fails.
    bool Condition(const std::string& text, const std::string& file, int line) {
        std::vector<Token> tokens = Tokenise(text, file, line);
        if (tokens.empty()) Fail(file, line, "#if needs an expression");
        Evaluator evaluator(tokens, 0, out_.macros, true);
        int64_t value = evaluator.Full();
        if (evaluator.Position() != tokens.size()) Fail(file, line, "unexpected text after #if expression");
        return value != 0;
    }

    const std::vector<std::string>& dirs_;
    Preprocessed& out_;
    std::set<std::string> once_;
    // Counts readings, not different files, so a header included twice counts twice.
    int reads_ = 0;
    size_t text_ = 0;  // of the scripts and headers read
};

}  // namespace

// The script has no including line, so the program's name stands as its origin. Errors leave as
// exceptions, and the caller then gets no partial result.
Preprocessed Preprocess(const std::string& path, const std::vector<std::string>& includeDirs) {
    Preprocessed out;
    Preprocessor preprocessor(includeDirs, out);
    preprocessor.Read(path, "kelvo-rc", 0);
    return out;
}

}  // namespace kelvo::rc
