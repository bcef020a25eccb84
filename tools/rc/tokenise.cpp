// tokenise.cpp - the resource compiler's input: reading a file whole and
// splitting a text into tokens (names, numbers, strings, punctuation), and
// the error that names a file and line.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>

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

bool IsIdentifierStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }

namespace {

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

}  // namespace kelvo::rc
