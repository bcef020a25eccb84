// preprocess.cpp - the resource compiler's tokeniser, expression evaluator
// and preprocessor.
//
// Scripts include the Win16 header for its style names and the framework's
// shared fragment, so the preprocessor does what those need: #include with
// "..." and <...>, object-like #define, #undef, #ifdef, #ifndef, #if with
// defined(), #elif, #else, #endif, #pragma once and #error. A header (.h)
// contributes only its directives, so the C declarations in it are skipped.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <set>

#include "rc.h"

namespace kelvo::rc {

void Fail(const std::string& file, int line, const std::string& text) {
    throw Error(file + ":" + std::to_string(line) + ": " + text);
}

std::vector<uint8_t> ReadFileBytes(const std::string& path, const std::string& origin) {
    // Opening without blocking: a FIFO named by a script must not hang the
    // build before it is found to be no regular file.
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) throw Error(origin + ": cannot open " + path + ": " + std::strerror(errno));
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        throw Error(origin + ": " + path + " is not a regular file");
    }
    if (static_cast<unsigned long long>(st.st_size) > kMaxFileBytes) {
        close(fd);
        throw Error(origin + ": " + path + " is larger than " + std::to_string(kMaxFileBytes >> 20) + " MB");
    }
    // The size fstat gave, and no more, even if the file grows meanwhile.
    std::vector<uint8_t> bytes(static_cast<size_t>(st.st_size));
    size_t got = 0;
    while (got < bytes.size()) {
        ssize_t n = read(fd, bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<size_t>(n);
    }
    close(fd);
    if (got != bytes.size()) throw Error(origin + ": cannot read " + path);
    return bytes;
}

namespace {

bool IsIdentifierStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
// Unquoted file names ("pop1.bmp", "res\\pop1.bmp") read as identifiers.
bool IsIdentifierChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.' || c == '\\' || c == '/';
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

namespace {

// The tokeniser: one pass over a text, dispatching on each token's first
// character to the handler of its kind. `line` follows the text's line
// feeds, so every token and every error names the line it stands on.
class Lexer {
public:
    Lexer(const std::string& text, const std::string& file, int line) : text_(text), file_(file), line_(line) {}

    std::vector<Token> Run() {
        std::vector<Token> tokens;
        while (More()) {
            char c = Peek();
            if (c == '\n') {
                ++line_;
                ++i_;
                continue;
            }
            if (std::isspace(static_cast<unsigned char>(c))) {
                ++i_;
                continue;
            }
            Token token;
            token.file = file_;
            token.line = line_;
            if (IsIdentifierStart(c))
                Identifier(token);
            else if (std::isdigit(static_cast<unsigned char>(c)))
                Number(token);
            else if (c == '"')
                String(token);
            else
                Punct(token);
            tokens.push_back(std::move(token));
        }
        return tokens;
    }

private:
    bool More(size_t ahead = 0) const { return i_ + ahead < text_.size(); }
    char Peek(size_t ahead = 0) const { return text_[i_ + ahead]; }
    [[noreturn]] void Error(const std::string& message) const { Fail(file_, line_, message); }

    void Identifier(Token& token) {
        size_t start = i_;
        while (More() && IsIdentifierChar(Peek())) ++i_;
        token.type = Token::Type::Identifier;
        token.text = text_.substr(start, i_ - start);
    }

    // The value of the digit here in a base (10 or 16), or -1.
    int DigitHere(int base) const {
        if (base == 16) return HexDigit(Peek());
        return std::isdigit(static_cast<unsigned char>(Peek())) ? Peek() - '0' : -1;
    }

    // Digits of a base from here on, as one value of at most 32 bits.
    int64_t Digits(int base) {
        int64_t value = 0;
        for (int digit; More() && (digit = DigitHere(base)) >= 0; ++i_) {
            value = value * base + digit;
            if (value > 0xFFFFFFFFLL) Error("number too large");
        }
        return value;
    }

    // Decimal or 0x hexadecimal, with any L and U suffixes; a letter right
    // after it makes it no number.
    void Number(Token& token) {
        int64_t value = 0;
        if (Peek() == '0' && More(1) && (Peek(1) == 'x' || Peek(1) == 'X')) {
            i_ += 2;
            size_t start = i_;
            value = Digits(16);
            if (i_ == start) Error("bad hexadecimal number");
        } else {
            value = Digits(10);
        }
        while (More() && (Peek() == 'L' || Peek() == 'l' || Peek() == 'U' || Peek() == 'u')) ++i_;
        if (More() && IsIdentifierChar(Peek())) Error(std::string("bad number near '") + Peek() + "'");
        token.type = Token::Type::Number;
        token.number = value;
    }

    // A string: "" stands for one quote; \n, \t, \r, \\, \", \a, \xHH and
    // octal escapes give their characters. It ends on its line.
    void String(Token& token) {
        ++i_;
        std::string bytes;
        bool closed = false;
        while (More()) {
            char d = Peek();
            if (d == '\n') break;
            if (d == '"') {
                if (More(1) && Peek(1) == '"') {
                    bytes += '"';
                    i_ += 2;
                    continue;
                }
                ++i_;
                closed = true;
                break;
            }
            if (d == '\\' && More(1)) {
                Escape(bytes);
                continue;
            }
            bytes += d;
            ++i_;
        }
        if (!closed) Error("unterminated string");
        token.type = Token::Type::String;
        token.text = bytes;
    }

    // The escape at a backslash; an unknown one stands for itself, and a
    // backslash at the end of a line continues the string on the next.
    void Escape(std::string& bytes) {
        char e = Peek(1);
        i_ += 2;
        switch (e) {
            case 'n': bytes += '\n'; return;
            case 't': bytes += '\t'; return;
            case 'r': bytes += '\r'; return;
            case 'a': bytes += '\a'; return;
            case '\\': bytes += '\\'; return;
            case '"': bytes += '"'; return;
            case 'x': bytes += HexEscape(); return;
            case '\n': ++line_; return;
            default:
                if (e >= '0' && e <= '7') {
                    bytes += OctalEscape(e);
                } else {
                    bytes += '\\';
                    bytes += e;
                }
        }
    }

    // \x and one or two hexadecimal digits.
    char HexEscape() {
        int value = 0, digits = 0;
        while (digits < 2 && More() && HexDigit(Peek()) >= 0) {
            value = value * 16 + HexDigit(text_[i_++]);
            ++digits;
        }
        if (digits == 0) Error("bad \\x escape in string");
        return static_cast<char>(value);
    }

    // \ and one to three octal digits, the first already read.
    char OctalEscape(char first) {
        int value = first - '0', digits = 1;
        while (digits < 3 && More() && Peek() >= '0' && Peek() <= '7') {
            value = value * 8 + (text_[i_++] - '0');
            ++digits;
        }
        return static_cast<char>(value & 0xFF);
    }

    // The operators of expressions, two-character ones first.
    void Punct(Token& token) {
        static const char* const kPairs[] = {"&&", "||", "==", "!=", "<=", ">=", "<<", ">>"};
        token.type = Token::Type::Punct;
        for (const char* p : kPairs) {
            if (text_.compare(i_, 2, p) == 0) {
                token.text = p;
                i_ += 2;
                return;
            }
        }
        char c = Peek();
        if (std::string(",|(){}+-~&!<>^=*/%;").find(c) == std::string::npos)
            Error(std::string("unexpected character '") + c + "'");
        token.text = std::string(1, c);
        ++i_;
    }

    const std::string& text_;
    const std::string& file_;
    int line_;
    size_t i_ = 0;
};

}  // namespace

std::vector<Token> Tokenise(const std::string& text, const std::string& file, int line) {
    return Lexer(text, file, line).Run();
}

// ---- Expressions --------------------------------------------------------

Evaluator::Evaluator(const std::vector<Token>& tokens, size_t position, const std::map<std::string, Macro>& macros,
                     bool preprocessor)
    : tokens_(tokens), position_(position), macros_(macros), preprocessor_(preprocessor) {}

Evaluator::Nested::Nested(Evaluator& evaluator, const Token& at) : level_(evaluator.level_) {
    if (++*level_ > kMaxNesting) {
        --*level_;
        const Token& site = evaluator.site_ ? *evaluator.site_ : at;
        Fail(site.file, site.line, "expression nested too deeply");
    }
}

void Evaluator::Overflow(const Token& at) const {
    const Token& site = site_ ? *site_ : at;
    Fail(site.file, site.line, "arithmetic overflow in expression");
}

const Token& Evaluator::Peek() const {
    static const Token kEnd;
    if (position_ < tokens_.size()) return tokens_[position_];
    return tokens_.empty() ? kEnd : tokens_.back();
}

const Token& Evaluator::Next() {
    if (position_ >= tokens_.size()) {
        const Token& last = Peek();
        Fail(last.file, last.line, "expression ends too early");
    }
    return tokens_[position_++];
}

bool Evaluator::Accept(const char* punct) {
    if (position_ < tokens_.size() && tokens_[position_].type == Token::Type::Punct &&
        tokens_[position_].text == punct) {
        ++position_;
        return true;
    }
    return false;
}

int64_t Evaluator::Full() { return preprocessor_ ? LogicalOr() : BitOr(); }

int64_t Evaluator::LogicalOr() {
    int64_t value = LogicalAnd();
    while (Accept("||")) {
        int64_t right = LogicalAnd();
        value = (value || right) ? 1 : 0;
    }
    return value;
}

int64_t Evaluator::LogicalAnd() {
    int64_t value = BitOr();
    while (Accept("&&")) {
        int64_t right = BitOr();
        value = (value && right) ? 1 : 0;
    }
    return value;
}

int64_t Evaluator::BitOr() {
    int64_t value = BitXor();
    while (Accept("|")) value |= BitXor();
    return value;
}

int64_t Evaluator::BitXor() {
    int64_t value = BitAnd();
    while (Accept("^")) value ^= BitAnd();
    return value;
}

int64_t Evaluator::BitAnd() {
    int64_t value = Equality();
    while (Accept("&")) value &= Equality();
    return value;
}

int64_t Evaluator::Equality() {
    int64_t value = Relational();
    if (!preprocessor_) return value;
    for (;;) {
        if (Accept("=="))
            value = value == Relational();
        else if (Accept("!="))
            value = value != Relational();
        else
            return value;
    }
}

int64_t Evaluator::Relational() {
    int64_t value = Shift();
    if (!preprocessor_) return value;
    for (;;) {
        if (Accept("<="))
            value = value <= Shift();
        else if (Accept(">="))
            value = value >= Shift();
        else if (Accept("<"))
            value = value < Shift();
        else if (Accept(">"))
            value = value > Shift();
        else
            return value;
    }
}

int64_t Evaluator::Shift() {
    int64_t value = Additive();
    for (;;) {
        if (Accept("<<"))
            value = static_cast<int64_t>(static_cast<uint64_t>(value) << (Additive() & 63));
        else if (Accept(">>"))
            value >>= (Additive() & 63);
        else
            return value;
    }
}

int64_t Evaluator::Additive() {
    int64_t value = Unary();
    for (;;) {
        const Token& at = Peek();
        int64_t result;
        if (Accept("+")) {
            if (__builtin_add_overflow(value, Unary(), &result)) Overflow(at);
        } else if (Accept("-")) {
            if (__builtin_sub_overflow(value, Unary(), &result)) Overflow(at);
        } else {
            return value;
        }
        value = result;
    }
}

int64_t Evaluator::Unary() {
    const Token& at = Peek();
    bool unary = position_ < tokens_.size() && at.type == Token::Type::Punct &&
                 (at.text == "-" || at.text == "+" || at.text == "~" || at.text == "!");
    if (!unary) return Primary();
    // A chain of unary operators recurses as deeply as parentheses do.
    Nested nested(*this, at);
    if (Accept("-")) {
        int64_t value = Unary(), result;
        if (__builtin_sub_overflow(int64_t(0), value, &result)) Overflow(at);
        return result;
    }
    if (Accept("+")) return Unary();
    if (Accept("~")) return ~Unary();
    if (Accept("!")) return !Unary();
    return Primary();
}

int64_t Evaluator::Primary() {
    const Token& token = Next();
    if (token.type == Token::Type::Number) return token.number;
    if (token.type == Token::Type::Punct && token.text == "(") {
        Nested nested(*this, token);
        int64_t value = Full();
        if (!Accept(")")) Fail(token.file, token.line, "missing ')'");
        return value;
    }
    if (token.type == Token::Type::Identifier) {
        if (preprocessor_ && token.text == "defined") {
            bool parens = Accept("(");
            const Token& name = Next();
            if (name.type != Token::Type::Identifier) Fail(name.file, name.line, "defined needs a name");
            if (parens && !Accept(")")) Fail(name.file, name.line, "missing ')'");
            return macros_.count(name.text) ? 1 : 0;
        }
        auto found = macros_.find(token.text);
        // Errors inside a macro's value are reported where the script uses it.
        const Token& site = site_ ? *site_ : token;
        if (found == macros_.end()) {
            if (preprocessor_) return 0;
            Fail(site.file, site.line, "unknown name " + token.text);
        }
        if (found->second.functionLike)
            Fail(site.file, site.line, token.text + " is a macro with arguments, which scripts cannot use");
        if (found->second.body.empty()) Fail(site.file, site.line, token.text + " has no value");
        // A macro that refers to itself nests without end; macros that
        // each use the one before twice expand to more than any script
        // means.
        if (*level_ >= kMaxNesting) Fail(site.file, site.line, "macro " + site.text + " refers to itself");
        Nested nested(*this, token);
        if (++*expansions_ > kMaxExpansions) Fail(site.file, site.line, "macro " + site.text + " expands too far");
        Evaluator inner(found->second.body, 0, macros_, preprocessor_);
        inner.site_ = &site;
        inner.level_ = level_;
        inner.expansions_ = expansions_;
        int64_t value = inner.Full();
        if (inner.position_ != found->second.body.size()) Fail(site.file, site.line, token.text + " is not a number");
        return value;
    }
    Fail(token.file, token.line, "unexpected '" + token.text + "' in expression");
}

std::optional<int64_t> MacroValue(const std::map<std::string, Macro>& macros, const std::string& name) {
    auto found = macros.find(name);
    if (found == macros.end() || found->second.functionLike || found->second.body.empty()) return std::nullopt;
    try {
        Evaluator evaluator(found->second.body, 0, macros, false);
        int64_t value = evaluator.Full();
        if (evaluator.Position() != found->second.body.size()) return std::nullopt;
        return value;
    } catch (const Error&) {
        return std::nullopt;
    }
}

// ---- The preprocessor ----------------------------------------------------

namespace {

namespace fs = std::filesystem;

// Replaces comments by blanks (keeping line feeds) and joins continued
// lines, so directives are whole lines and line numbers stay true.
std::string StripComments(const std::string& text, const std::string& file) {
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    int line = 1;
    while (i < text.size()) {
        char c = text[i];
        if (c == '"') {
            out += c;
            ++i;
            while (i < text.size() && text[i] != '\n') {
                if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] != '\n') {
                    out += text[i];
                    out += text[i + 1];
                    i += 2;
                    continue;
                }
                out += text[i];
                if (text[i++] == '"') {
                    if (i < text.size() && text[i] == '"') {
                        out += text[i++];
                        continue;
                    }
                    break;
                }
            }
            continue;
        }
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

std::vector<Line> SplitLines(const std::string& text) {
    std::vector<Line> lines;
    std::string current;
    int number = 1, start = 1;
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == '\n') {
            if (!current.empty() && current.back() == '\r') current.pop_back();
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

bool IsHeader(const std::string& path) {
    std::string ext = fs::path(path).extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext == ".h" || ext == ".hpp" || ext == ".hh";
}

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
        out_.macros["RC_INVOKED"] = Macro{{Token{Token::Type::Number, "1", 1, "", 0}}, false};
    }

    void Read(const std::string& path, const std::string& origin, int depth) {
        if (depth > 32) throw Error(origin + ": includes nested too deeply");
        std::error_code error;
        std::string canonical = fs::weakly_canonical(fs::path(path), error).string();
        if (error) canonical = path;
        if (once_.count(canonical)) return;
        if (++reads_ > kMaxIncludes)
            throw Error(origin + ": more than " + std::to_string(kMaxIncludes) + " files read");
        std::vector<uint8_t> bytes = ReadFileBytes(path, origin);
        total_ += bytes.size();
        if (total_ > kMaxModuleBytes)
            throw Error(origin + ": the script and its includes exceed " + std::to_string(kMaxModuleBytes >> 20) +
                        " MB");
        out_.files.push_back(canonical);
        std::string text(bytes.begin(), bytes.end());
        std::string shown = path;
        bool header = IsHeader(path);
        std::vector<Line> lines = SplitLines(StripComments(text, shown));
        std::vector<Conditional> stack;
        for (const Line& line : lines) {
            size_t first = line.text.find_first_not_of(" \t\f\v");
            bool active = stack.empty() || stack.back().active;
            if (first != std::string::npos && line.text[first] == '#') {
                Directive(line, first + 1, shown, canonical, header, depth, stack);
                continue;
            }
            if (!active || header) continue;
            std::vector<Token> tokens = Tokenise(line.text, shown, line.number);
            out_.tokens.insert(out_.tokens.end(), tokens.begin(), tokens.end());
        }
        if (!stack.empty()) Fail(shown, stack.back().line, "#if without #endif");
    }

private:
    std::string FindInclude(const std::string& name, bool quoted, const std::string& current) {
        std::vector<fs::path> candidates;
        fs::path here = fs::path(current).parent_path();
        if (quoted) candidates.push_back(here / name);
        for (const std::string& dir : dirs_) candidates.push_back(fs::path(dir) / name);
        if (!quoted) candidates.push_back(here / name);
        for (const fs::path& candidate : candidates) {
            std::error_code error;
            if (fs::is_regular_file(candidate, error)) return candidate.string();
        }
        return std::string();
    }

    void Directive(const Line& line, size_t at, const std::string& file, const std::string& canonical, bool header,
                   int depth, std::vector<Conditional>& stack) {
        std::string rest = line.text.substr(at);
        size_t nameStart = rest.find_first_not_of(" \t");
        if (nameStart == std::string::npos) return;  // a lone "#"
        size_t nameEnd = nameStart;
        while (nameEnd < rest.size() && std::isalpha(static_cast<unsigned char>(rest[nameEnd]))) ++nameEnd;
        std::string name = rest.substr(nameStart, nameEnd - nameStart);
        std::string argument = rest.substr(nameEnd);
        bool active = stack.empty() || stack.back().active;
        int number = line.number;

        if (name == "ifdef" || name == "ifndef") {
            std::vector<Token> tokens = active ? Tokenise(argument, file, number) : std::vector<Token>{};
            bool value = false;
            if (active) {
                if (tokens.size() != 1 || tokens[0].type != Token::Type::Identifier)
                    Fail(file, number, "#" + name + " needs one name");
                value = out_.macros.count(tokens[0].text) != 0;
                if (name == "ifndef") value = !value;
            }
            stack.push_back({active && value, active && value, active, false, number});
            return;
        }
        if (name == "if") {
            bool value = active && Condition(argument, file, number);
            stack.push_back({value, value, active, false, number});
            return;
        }
        if (name == "elif") {
            if (stack.empty() || stack.back().sawElse) Fail(file, number, "#elif without #if");
            Conditional& top = stack.back();
            bool value = top.outer && !top.taken && Condition(argument, file, number);
            top.active = value;
            top.taken = top.taken || value;
            return;
        }
        if (name == "else") {
            if (stack.empty() || stack.back().sawElse) Fail(file, number, "#else without #if");
            Conditional& top = stack.back();
            top.active = top.outer && !top.taken;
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
            size_t open = argument.find_first_of("\"<");
            if (open == std::string::npos) Fail(file, number, "#include needs \"file\" or <file>");
            char close = argument[open] == '"' ? '"' : '>';
            size_t end = argument.find(close, open + 1);
            if (end == std::string::npos) Fail(file, number, "#include name is not closed");
            std::string included = argument.substr(open + 1, end - open - 1);
            std::string found = FindInclude(included, close == '"', canonical);
            if (found.empty()) {
                // A header's system includes (<stddef.h>) hold nothing a
                // script needs.
                if (header && close == '>') return;
                Fail(file, number, "cannot find include file " + included);
            }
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
            out_.macros[argument.substr(start, end - start)] = std::move(macro);
            return;
        }
        if (name == "undef") {
            std::vector<Token> tokens = Tokenise(argument, file, number);
            if (tokens.size() != 1 || tokens[0].type != Token::Type::Identifier)
                Fail(file, number, "#undef needs one name");
            out_.macros.erase(tokens[0].text);
            return;
        }
        if (name == "pragma") {
            if (argument.find("once") != std::string::npos) once_.insert(canonical);
            return;
        }
        if (name == "error") Fail(file, number, "#error" + argument);
        if (name == "line") return;
        Fail(file, number, "unknown directive #" + name);
    }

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
    int reads_ = 0;
    size_t total_ = 0;
};

}  // namespace

Preprocessed Preprocess(const std::string& path, const std::vector<std::string>& includeDirs) {
    Preprocessed out;
    Preprocessor preprocessor(includeDirs, out);
    preprocessor.Read(path, "kelvo-rc", 0);
    return out;
}

}  // namespace kelvo::rc
