// rc.h - the resource compiler's model of a module: what a resource script
// (.rc) and a module-definition file (.def) describe, and the steps that
// turn them into the C++ which registers the module with the platform.
//
// The compiler is a host tool that runs at build time. It reads the classic
// script form (a small preprocessor with #include, #define and the
// conditionals needed for include guards, then STRINGTABLE, DIALOG and
// file resources), lays dialogs out in the binary template format of
// docs/resources.md, and writes one C++ file per module. Every error names
// the file and line it was found at and stops the build.
//
// Scripts are input it must survive whatever they hold: it reads only
// regular files of bounded size, bounds the nesting of expressions and
// includes and the work a macro may expand to, and computes in checked
// arithmetic, so a hostile script ends in an error, never a crash or a
// run without end.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace kelvo::rc {

// A script or definition error, already formatted as "file:line: text".
class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

[[noreturn]] void Fail(const std::string& file, int line, const std::string& text);

// ---- Tokens and the preprocessor -------------------------------------------

struct Token {
    enum class Type { Identifier, Number, String, Punct, End };
    Type type = Type::End;
    std::string text;    // identifier or punctuation spelling; a string's bytes
    int64_t number = 0;  // Number
    std::string file;
    int line = 0;
};

// A #define: its body as tokens; function-like macros are kept but cannot
// be used in an expression.
struct Macro {
    std::vector<Token> body;
    bool functionLike = false;
};

struct Preprocessed {
    std::vector<Token> tokens;            // the script, directives removed
    std::map<std::string, Macro> macros;  // every #define seen
    std::vector<std::string> files;       // every file read, for the depfile
};

// Reads `path` and everything it includes. Header files (.h) contribute
// only their directives; other files contribute their tokens as well.
Preprocessed Preprocess(const std::string& path, const std::vector<std::string>& includeDirs);

// Tokenises one text (used by Preprocess and by tests).
std::vector<Token> Tokenise(const std::string& text, const std::string& file, int line);
// Whether a name may start with `c`: a letter or '_'.
bool IsIdentifierStart(char c);

// ---- The module -------------------------------------------------------------

// A resource name or type: a number, or a name.
struct ResourceId {
    bool isNumber = true;
    uint16_t number = 0;
    std::string name;
};

struct Resource {
    ResourceId type;
    ResourceId name;
    std::vector<uint8_t> data;
    std::string origin;  // "file:line" of the statement, for messages
    std::string path;    // the file the data came from, if any
};

struct DialogItem {
    int16_t x = 0, y = 0, cx = 0, cy = 0;
    uint16_t id = 0;
    uint32_t style = 0;
    // 0x80 BUTTON ... 0x85 COMBOBOX, or 0 with className set.
    uint8_t classCode = 0;
    std::string className;
    // The text, or an ordinal (FF + id) when textIsOrdinal.
    std::string text;
    bool textIsOrdinal = false;
    uint16_t textOrdinal = 0;
};

struct Dialog {
    uint32_t style = 0;
    int16_t x = 0, y = 0, cx = 0, cy = 0;
    std::optional<ResourceId> menu;
    std::string className;
    std::string caption;
    bool hasFont = false;
    uint16_t pointSize = 0;
    std::string face;
    std::vector<DialogItem> items;
};

// The binary template of docs/resources.md.
std::vector<uint8_t> EncodeDialog(const Dialog& dialog);

// Parses a preprocessed script into resources; file paths in the script are
// relative to the directory of the file the statement is in.
std::vector<Resource> ParseScript(const Preprocessed& script);

struct Export {
    std::string name;
    int ordinal = 0;  // 0 when none was given
};

struct ModuleDefinition {
    std::string name;  // upper case
    bool isLibrary = false;
    std::string description;
    std::vector<Export> exports;
};

ModuleDefinition ParseDefinition(const std::string& path);
ModuleDefinition ParseDefinitionText(const std::string& text, const std::string& file);

// The generated C++ source. With `exportsHeader` (the header that declares
// the module's exported procedures, as scrnsave.h does a saver's), it also
// holds the table of the exports by name and address, which the platform
// reads for GetProcAddress and for the procedure names in a trace on every
// build, the browser's included (which has no dynamic symbols to look in).
// The module registers itself at start-up, or, with `registerFunction`,
// when the extern "C" function of that name is called: the browser's one
// program of all the savers registers only the saver it runs.
std::string GenerateSource(const ModuleDefinition& module, const std::vector<Resource>& resources,
                           const std::string& scriptName, const std::string& exportsHeader = std::string(),
                           const std::string& registerFunction = std::string());

// The description record kept in the program's own ELF section, which
// tools/lssavers reads back: "KELVO1\0" kind "\0" name "\0" description "\0".
inline constexpr const char* kDescriptionSection = ".kelvo.desc";
std::vector<uint8_t> DescriptionRecord(const ModuleDefinition& module);

// The most a script may make the compiler read: one file, and all files
// of one module together (scripts, headers and resource data).
inline constexpr size_t kMaxFileBytes = size_t(16) << 20;
inline constexpr size_t kMaxModuleBytes = size_t(64) << 20;
// The most text (scripts and headers together) one module may have: every
// byte of it may become a token of its own, which costs a hundred times
// the byte, so this is refused before it is read. The family's largest is
// some 50 KB.
inline constexpr size_t kMaxScriptBytes = size_t(1) << 20;
// The most files one script may make the compiler read, itself and each
// include counted every time it is read.
inline constexpr int kMaxIncludes = 4096;
// How deeply expressions may nest (parentheses, unary operators and macro
// values within each other) and how many macro values one expression may
// expand.
inline constexpr int kMaxNesting = 256;
inline constexpr int kMaxExpansions = 100000;

// Reads a whole regular file of at most kMaxFileBytes; throws Error naming
// `origin` when it cannot, or when the path names anything else (a
// directory, a device, a pipe).
std::vector<uint8_t> ReadFileBytes(const std::string& path, const std::string& origin);

}  // namespace kelvo::rc

namespace kelvo::rc {

// Integer expressions over tokens, as #if and the script's numbers use
// them: numbers, #define names, parentheses, unary - ~ ! and the binary
// operators + - << >> & ^ | (and, for #if, comparisons, && || and
// defined). A style term of a script stops before a top-level "|".
class Evaluator {
public:
    Evaluator(const std::vector<Token>& tokens, size_t position, const std::map<std::string, Macro>& macros,
              bool preprocessor);
    int64_t Full();
    int64_t BitOr();
    int64_t BitAnd();
    size_t Position() const { return position_; }
    const Token& Peek() const;

private:
    int64_t LogicalOr();
    int64_t LogicalAnd();
    int64_t Equality();
    int64_t Relational();
    int64_t BitXor();
    int64_t Shift();
    int64_t Additive();
    int64_t Unary();
    int64_t Primary();
    bool Accept(const char* punct);
    const Token& Next();

    // Counts a level of nesting for as long as it lives.
    class Nested {
    public:
        Nested(Evaluator& evaluator, const Token& at);
        ~Nested() { --*level_; }
        Nested(const Nested&) = delete;
        Nested& operator=(const Nested&) = delete;

    private:
        int* level_;
    };
    [[noreturn]] void Overflow(const Token& at) const;

    const std::vector<Token>& tokens_;
    size_t position_;
    const std::map<std::string, Macro>& macros_;
    bool preprocessor_;
    const Token* site_ = nullptr;  // where the outermost macro was used
    // Shared by the evaluators of the macro values within one expression:
    // the outermost one's own counts.
    int ownLevel_ = 0, ownExpansions_ = 0;
    int* level_ = &ownLevel_;
    int* expansions_ = &ownExpansions_;
};

// The value of a #define name, or nothing when the name is no number.
std::optional<int64_t> MacroValue(const std::map<std::string, Macro>& macros, const std::string& name);

}  // namespace kelvo::rc
