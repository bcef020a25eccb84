// expression.cpp - the resource compiler's expression evaluator: the
// numbers of a script's ids and styles, and the conditions of #if, over
// the macros the preprocessor has defined. Nesting and macro expansion
// are bounded, and arithmetic (sums, differences, negation, shifts) is
// checked.
#include "rc.h"

namespace kelvo::rc {

// Parses by recursive descent, one method per precedence level, computing the value as the tokens
// are read with position_ as the shared cursor. Tokens that do not belong to the expression are
// left unread, so a caller must compare Position() with the end to learn whether the whole text
// was used.
Evaluator::Evaluator(const std::vector<Token>& tokens, size_t position, const std::map<std::string, Macro>& macros,
                     bool preprocessor)
    : tokens_(tokens), position_(position), macros_(macros), preprocessor_(preprocessor) {}

// Counts one level on a counter reached through a pointer, which macro bodies share with the
// expression using them, so parentheses, unary chains and expansions draw on the same limit.
Evaluator::Nested::Nested(Evaluator& evaluator, const Token& at) : level_(evaluator.level_) {
    if (++*level_ > kMaxNesting) {
        // The count is taken back by hand because a constructor that throws gets no destructor
        // call.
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
    // Peek does not fail: past the end it repeats the last token, so an error there still has a
    // file and line. A peeked token may therefore be one already consumed, which is why Accept and
    // Unary test position_ themselves.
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

// Moves on only when the whole text matches, so "<" does not take the start of a "<<" token.
bool Evaluator::Accept(const char* punct) {
    if (position_ < tokens_.size() && tokens_[position_].type == Token::Type::Punct &&
        tokens_[position_].text == punct) {
        ++position_;
        return true;
    }
    return false;
}

// Outside the preprocessor the grammar starts at "|", and "||" or "&&" is left unread for the
// caller.
int64_t Evaluator::Full() { return preprocessor_ ? LogicalOr() : BitOr(); }

int64_t Evaluator::LogicalOr() {
    int64_t value = LogicalAnd();
    while (Accept("||")) {
        // The right side is read even when the left already decides, because its tokens must be
        // consumed for parsing to go on.
        int64_t right = LogicalAnd();
        value = (value || right) ? 1 : 0;
    }
    return value;
}

// Binds tighter than "||": 1 || 0 && 0 is 1 || (0 && 0), which gives 1.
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

// Comparisons bind tighter than "&", as in C: in a condition, 6 & 3 == 3 is 6 & 1, which gives 0.
int64_t Evaluator::BitAnd() {
    int64_t value = Equality();
    while (Accept("&")) value &= Equality();
    return value;
}

int64_t Evaluator::Equality() {
    int64_t value = Relational();
    // In a script's numbers "==" is no operator, so the expression ends before it.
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

// Chains group from the left on results of 0 or 1: 3 > 2 > 1 becomes 1 > 1, which gives 0.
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

// A shift moves by 0 to 63 bits, and a left shift is a product by a power
// of two, checked as a sum is: bits pushed out, or into the sign, are an
// overflow.
int64_t Evaluator::Shift() {
    int64_t value = Additive();
    for (;;) {
        // Taken before Accept moves the cursor, so an error points at the operator.
        const Token& at = Peek();
        bool left = Accept("<<");
        if (!left && !Accept(">>")) return value;
        // Sums bind tighter than shifts: 1 << 2 + 1 shifts by 3 and gives 8.
        int64_t count = Additive();
        if (count < 0 || count > 63) {
            const Token& site = site_ ? *site_ : at;
            Fail(site.file, site.line, "shift by " + std::to_string(count) + " in expression (0 to 63 bits)");
        }
        if (!left) {
            value >>= count;
            continue;
        }
        // Shifted as unsigned, since bits may be lost here; the next line finds out by shifting
        // back. For 1 << 63 the way back gives -1, not 1, so it is an overflow, while -1 << 63
        // comes back as -1 and passes.
        int64_t shifted = static_cast<int64_t>(static_cast<uint64_t>(value) << count);
        if ((shifted >> count) != value) Overflow(at);
        value = shifted;
    }
}

// Groups from the left, so 10 - 3 - 2 gives 5. Operands come straight from Unary: there is no
// level for products, and a "*" ends the expression.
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
    // The position is tested too, because Peek repeats the last token at the end. For "2 -" the
    // call goes on to Primary, whose Next reports that the expression ends too early.
    bool unary = position_ < tokens_.size() && at.type == Token::Type::Punct &&
                 (at.text == "-" || at.text == "+" || at.text == "~" || at.text == "!");
    if (!unary) return Primary();
    // A chain of unary operators recurses as deeply as parentheses do.
    Nested nested(*this, at);
    if (Accept("-")) {
        int64_t value = Unary(), result;
        // Negation overflows for one value, the lowest int64_t, which has no positive counterpart.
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
        // Starts again at the loosest level the mode allows, and the level counted by nested is
        // held until the closing parenthesis has been read.
        int64_t value = Full();
        if (!Accept(")")) Fail(token.file, token.line, "missing ')'");
        return value;
    }
    if (token.type == Token::Type::Identifier) {
        if (preprocessor_ && token.text == "defined") {
            // Both defined NAME and defined(NAME) are taken. The name is read as a plain token and
            // not expanded, so macros without a value and macros with arguments count as defined
            // too.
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
            // In a condition an undefined name counts as 0, as in C.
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
        // Unlike the level, this count is not lowered when a macro is done. With A as 1, B as A +
        // A and C as B + B, using C costs 1 + 2 + 4 = 7 expansions.
        if (++*expansions_ > kMaxExpansions) Fail(site.file, site.line, "macro " + site.text + " expands too far");
        // The body is evaluated as a unit, as if in parentheses: with A defined as 1 + 2, -A gives
        // -3.
        Evaluator inner(found->second.body, 0, macros_, preprocessor_);
        inner.site_ = &site;
        inner.level_ = level_;
        inner.expansions_ = expansions_;
        int64_t value = inner.Full();
        // The body must be used up: one such as 1 2 would otherwise pass as 1.
        if (inner.position_ != found->second.body.size()) Fail(site.file, site.line, token.text + " is not a number");
        return value;
    }
    Fail(token.file, token.line, "unexpected '" + token.text + "' in expression");
}

// Asks for a macro's value without making a bad one an error: a missing name, a macro with
// arguments, an empty body, leftover tokens or an Error from the evaluator gives nullopt. Script
// rules apply, so a body using "==" has no value here.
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

}  // namespace kelvo::rc
