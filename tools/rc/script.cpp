// script.cpp - the resource compiler's statement parser: STRINGTABLE,
// DIALOG with its control statements, and resources read from files.
//
// Control statements get the classic default styles (WS_CHILD | WS_VISIBLE
// and the class's own bits); a style argument adds to them and NOT takes
// bits away, as the classic compiler does.
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <set>

#include "rc.h"

namespace kelvo::rc {
namespace {

namespace fs = std::filesystem;

// Takes the text by value, so the token keeps its own spelling for messages and for names stored
// in resources.
std::string Upper(std::string text) {
    // The unsigned char parameter matters: toupper is undefined for negative values, which plain
    // char gives for bytes above 0x7F where it is signed.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
    return text;
}

// Window-style values the control defaults need; the script's own names
// come from the included header.
constexpr uint32_t kChild = 0x40000000, kVisible = 0x10000000, kBorder = 0x00800000, kVScroll = 0x00200000,
                   kGroup = 0x00020000, kTabStop = 0x00010000, kPopup = 0x80000000, kSysMenu = 0x00080000,
                   kCaption = 0x00C00000, kSetFont = 0x40;

struct ControlKind {
    const char* keyword;
    uint8_t classCode;
    uint32_t style;  // besides WS_CHILD | WS_VISIBLE
    // Form sets the argument order: Text has a text before the id, NoText starts at the id, and
    // Icon also takes a number or bare name as its text and may leave out the size.
    enum class Form { Text, NoText, Icon } form;
};

// Keywords must be upper case, since Control compares them with an upper-cased token. The class
// codes must agree with the order of kClasses in Control, so that LTEXT and CONTROL with class
// STATIC both give 0x82.
const ControlKind kControls[] = {
    {"LTEXT", 0x82, 0x0 | kGroup, ControlKind::Form::Text},
    {"RTEXT", 0x82, 0x2 | kGroup, ControlKind::Form::Text},
    {"CTEXT", 0x82, 0x1 | kGroup, ControlKind::Form::Text},
    {"ICON", 0x82, 0x3, ControlKind::Form::Icon},
    {"PUSHBUTTON", 0x80, 0x0 | kTabStop, ControlKind::Form::Text},
    {"DEFPUSHBUTTON", 0x80, 0x1 | kTabStop, ControlKind::Form::Text},
    {"CHECKBOX", 0x80, 0x2 | kTabStop, ControlKind::Form::Text},
    {"AUTOCHECKBOX", 0x80, 0x3 | kTabStop, ControlKind::Form::Text},
    {"RADIOBUTTON", 0x80, 0x4 | kTabStop, ControlKind::Form::Text},
    {"STATE3", 0x80, 0x5 | kTabStop, ControlKind::Form::Text},
    {"AUTO3STATE", 0x80, 0x6 | kTabStop, ControlKind::Form::Text},
    {"AUTORADIOBUTTON", 0x80, 0x9 | kTabStop, ControlKind::Form::Text},
    {"GROUPBOX", 0x80, 0x7, ControlKind::Form::Text},
    {"EDITTEXT", 0x81, 0x0 | kBorder | kTabStop, ControlKind::Form::NoText},
    {"LISTBOX", 0x83, 0x1 | kBorder | kVScroll, ControlKind::Form::NoText},
    {"COMBOBOX", 0x85, 0x1 | kTabStop, ControlKind::Form::NoText},
    {"SCROLLBAR", 0x84, 0x0, ControlKind::Form::NoText},
};

// These words are accepted and dropped; nothing about them reaches the resource. The null entry
// ends the loop in IsMemoryOption.
const char* const kMemoryOptions[] = {"PRELOAD", "LOADONCALL", "FIXED",  "MOVEABLE",  "DISCARDABLE",
                                      "PURE",    "IMPURE",     "SHARED", "NONSHARED", nullptr};

bool IsMemoryOption(const Token& token) {
    // Only bare words count, so a quoted file name that happens to spell an option is still read
    // as a file name.
    if (token.type != Token::Type::Identifier) return false;
    std::string word = Upper(token.text);
    for (const char* const* option = kMemoryOptions; *option; ++option)
        if (word == *option) return true;
    return false;
}

// A recursive-descent parser over one token list. position_ is the only cursor: each method starts
// at it and leaves it just past what it consumed, and failures leave through Fail, so no method
// has to back up. Finished resources collect in resources_ in script order.
class Parser {
public:
    explicit Parser(const Preprocessed& script) : script_(script), tokens_(script.tokens) {}

    // Good for one call per Parser, because the result is moved out of the member.
    std::vector<Resource> Run() {
        while (!AtEnd()) Statement();
        return std::move(resources_);
    }

private:
    bool AtEnd() const { return position_ >= tokens_.size(); }
    // Past the end this yields the last token, so that errors still have a file and line. It
    // therefore can't signal the end: callers that act on the token must check AtEnd first. The
    // static empty token covers a script with no tokens.
    const Token& Peek() const {
        static const Token kEnd;
        return AtEnd() ? (tokens_.empty() ? kEnd : tokens_.back()) : tokens_[position_];
    }
    const Token& Last() const { return tokens_[position_ ? position_ - 1 : 0]; }
    [[noreturn]] void Error(const Token& at, const std::string& text) const { Fail(at.file, at.line, text); }
    [[noreturn]] void ErrorHere(const std::string& text) const {
        if (AtEnd()) {
            const Token& last = Peek();
            Fail(last.file, last.line, text + " (the script ends)");
        }
        Error(Peek(), text);
    }
    // The reference points into the token list, which stays unchanged during parsing, so callers
    // may keep it for later messages while the cursor moves on.
    const Token& Next() {
        if (AtEnd()) ErrorHere("unexpected end of script");
        return tokens_[position_++];
    }
    bool IsPunct(const char* text) const {
        return !AtEnd() && Peek().type == Token::Type::Punct && Peek().text == text;
    }
    // Matches in any letter case, but the word passed in must be upper case. A quoted string never
    // matches.
    bool IsWord(const char* word) const {
        return !AtEnd() && Peek().type == Token::Type::Identifier && Upper(Peek().text) == word;
    }
    bool AcceptPunct(const char* text) {
        if (!IsPunct(text)) return false;
        ++position_;
        return true;
    }
    void Comma() {
        if (!AcceptPunct(",")) ErrorHere("expected ','");
    }
    bool IsBegin() const { return IsPunct("{") || IsWord("BEGIN"); }
    // False at the end of the script, so a loop waiting for the end of a block must test AtEnd
    // itself or it would not stop cleanly.
    bool IsEndBlock() const { return IsPunct("}") || IsWord("END"); }
    void Begin() {
        if (!IsBegin()) ErrorHere("expected BEGIN or '{'");
        ++position_;
    }

    // Evaluates a constant expression from the cursor with the script's macros, then takes over
    // the position where the evaluator stopped. Without that copy the same tokens would be parsed
    // again.
    int64_t Number() {
        Evaluator evaluator(tokens_, position_, script_.macros, false);
        if (AtEnd()) ErrorHere("expected a number");
        int64_t value = evaluator.BitOr();
        position_ = evaluator.Position();
        return value;
    }
    int16_t Coordinate() {
        // Remembers the first token, since after Number the cursor is already past the expression
        // and the error would point at the wrong place.
        const Token& at = Peek();
        int64_t value = Number();
        if (value < -32768 || value > 32767) Error(at, "coordinate out of range");
        return static_cast<int16_t>(value);
    }
    // Accepts both signed and unsigned spellings of a 16-bit id: -1 and 65535 both give 0xFFFF,
    // while -32769 and 65536 are refused.
    uint16_t Id() {
        const Token& at = Peek();
        int64_t value = Number();
        if (value < -32768 || value > 65535) Error(at, "id out of range");
        return static_cast<uint16_t>(value);
    }

    // A style expression: terms joined by "|"; "NOT term" clears bits.
    uint32_t Style(uint32_t start) {
        // Terms apply from left to right to the starting bits. From 0x50000000 (WS_CHILD |
        // WS_VISIBLE), "NOT 0x10000000 | 0x00800000" first gives 0x40000000 and then 0x40800000.
        uint32_t value = start;
        do {
            if (IsWord("NOT")) {
                ++position_;
                // BitAnd rather than BitOr, so that the evaluator stops before "|" and the loop
                // sees each term. With BitOr, one NOT would swallow the terms after it and clear
                // them all.
                Evaluator evaluator(tokens_, position_, script_.macros, false);
                value &= ~static_cast<uint32_t>(evaluator.BitAnd());
                position_ = evaluator.Position();
            } else {
                Evaluator evaluator(tokens_, position_, script_.macros, false);
                value |= static_cast<uint32_t>(evaluator.BitAnd());
                position_ = evaluator.Position();
            }
        } while (AcceptPunct("|"));
        return value;
    }

    std::string String() {
        const Token& token = Next();
        if (token.type == Token::Type::String) return token.text;
        if (token.type == Token::Type::Identifier) {
            // A macro stands for a string only if its body is exactly one string token. The lookup
            // goes one level deep and uses the exact spelling, unlike keywords.
            auto found = script_.macros.find(token.text);
            if (found != script_.macros.end() && found->second.body.size() == 1 &&
                found->second.body[0].type == Token::Type::String)
                return found->second.body[0].text;
        }
        Error(token, "expected a string");
    }

    // A resource name: a number (or a #define that is one), else a name.
    ResourceId Name() {
        const Token& token = Peek();
        ResourceId id;
        if (token.type == Token::Type::Identifier) {
            // A macro with a numeric value wins over the name itself: with "#define IDI_APP 101",
            // IDI_APP becomes number 101, and without the define it stays the name "IDI_APP".
            if (auto value = MacroValue(script_.macros, token.text)) {
                ++position_;
                id.number = static_cast<uint16_t>(*value);
                return id;
            }
            ++position_;
            id.isNumber = false;
            id.name = token.text;
            return id;
        }
        if (token.type == Token::Type::String) {
            ++position_;
            id.isNumber = false;
            id.name = token.text;
            return id;
        }
        // Everything else must be a numeric expression; Id reports the error if it isn't.
        id.number = Id();
        return id;
    }

    std::string FilePath(const Token& statement) {
        const Token& token = Next();
        if (token.type != Token::Type::String && token.type != Token::Type::Identifier)
            Error(token, "expected a file name");
        std::string name = token.text;
        // Scripts write Windows separators, which the host's path type would otherwise take as
        // part of a file name.
        std::replace(name.begin(), name.end(), '\\', '/');
        fs::path path(name);
        // Relative names start from the folder of the file holding the statement, not from the
        // working directory: "res\a.bmp" in "app/main.rc" gives "app/res/a.bmp".
        if (path.is_relative()) path = fs::path(statement.file).parent_path() / path;
        return path.string();
    }

    void SkipMemoryOptions() {
        // At the end Peek gives the last token again, which may be an option.
        while (!AtEnd() && IsMemoryOption(Peek())) ++position_;
    }

    void Statement() {
        const Token& first = Peek();
        // Tested before Name, because STRINGTABLE has no name in front of it and would be taken
        // for one.
        if (first.type == Token::Type::Identifier && Upper(first.text) == "STRINGTABLE") {
            ++position_;
            StringTable(first);
            return;
        }
        if (first.type == Token::Type::Punct) Error(first, "unexpected '" + first.text + "'");
        ResourceId name = Name();
        const Token& typeToken = Next();
        // The origin is the place of the type word; it goes with the resource and is also handed
        // to ReadFileBytes.
        std::string origin = typeToken.file + ":" + std::to_string(typeToken.line);
        if (typeToken.type == Token::Type::Identifier) {
            std::string type = Upper(typeToken.text);
            if (type == "DIALOG") {
                DialogStatement(name, typeToken);
                return;
            }
            // Refused by name here, since the code below would otherwise accept these words as
            // custom type names and store the file's bytes as they are.
            if (type == "DIALOGEX" || type == "MENU" || type == "ACCELERATORS" || type == "VERSIONINFO" ||
                type == "RCDATA" || type == "MENUEX")
                Error(typeToken, "unsupported resource type " + typeToken.text);
        }
        Resource resource;
        resource.origin = origin;
        resource.name = name;
        if (typeToken.type == Token::Type::Identifier) {
            std::string type = Upper(typeToken.text);
            if (type == "BITMAP")
                resource.type.number = 2;
            else if (type == "ICON")
                resource.type.number = 3;
            else if (type == "CURSOR")
                resource.type.number = 1;
            else if (auto value = MacroValue(script_.macros, typeToken.text))
                resource.type.number = static_cast<uint16_t>(*value);
            else {
                // A word that is neither a known type nor a numeric macro becomes a custom type,
                // stored with the script's spelling.
                resource.type.isNumber = false;
                resource.type.name = typeToken.text;
            }
        } else if (typeToken.type == Token::Type::Number) {
            resource.type.number = static_cast<uint16_t>(typeToken.number);
        } else if (typeToken.type == Token::Type::String) {
            resource.type.isNumber = false;
            resource.type.name = typeToken.text;
        } else {
            Error(typeToken, "expected a resource type");
        }
        SkipMemoryOptions();
        // Must come before FilePath, which takes any identifier and would try to open a file
        // called BEGIN.
        if (IsBegin()) Error(Peek(), "inline resource data is not supported; keep the data in a file");
        std::string path = FilePath(typeToken);
        resource.data = ReadFileBytes(path, origin);
        // Adds up the bytes of all file-based resources so far, so the limit applies to their sum
        // and not to each file.
        dataBytes_ += resource.data.size();
        if (dataBytes_ > kMaxModuleBytes)
            Error(typeToken, "the module's resources exceed " + std::to_string(kMaxModuleBytes >> 20) + " MB");
        resource.path = path;
        resources_.push_back(std::move(resource));
    }

    // Makes one resource of type 6 per string, with the string's id as its name, instead of one
    // resource for the whole table.
    void StringTable(const Token& statement) {
        SkipMemoryOptions();
        Begin();
        while (!IsEndBlock()) {
            // Reports the STRINGTABLE line, which helps more than the end of the script when END
            // is missing.
            if (AtEnd()) Error(statement, "STRINGTABLE has no END");
            const Token& at = Peek();
            uint16_t id = Id();
            // The comma between id and text is optional.
            AcceptPunct(",");
            std::string text = String();
            // The set belongs to the parser, so a repeated id is caught across separate tables
            // too. It compares converted ids, so -1 and 65535 clash.
            if (!stringIds_.insert(id).second) Error(at, "string " + std::to_string(id) + " is defined twice");
            Resource resource;
            resource.type.number = 6;
            resource.name.number = id;
            // The raw characters only, with no length or closing zero; an empty string gives empty
            // data.
            resource.data.assign(text.begin(), text.end());
            resource.origin = at.file + ":" + std::to_string(at.line);
            resources_.push_back(std::move(resource));
        }
        ++position_;
    }

    void DialogStatement(const ResourceId& name, const Token& statement) {
        Dialog dialog;
        SkipMemoryOptions();
        dialog.x = Coordinate();
        Comma();
        dialog.y = Coordinate();
        Comma();
        dialog.cx = Coordinate();
        Comma();
        dialog.cy = Coordinate();
        bool styleGiven = false;
        // The style when no STYLE is given, 0x80880000. A caption makes it 0x80C80000, and a font
        // then 0x80C80040.
        uint32_t style = kPopup | kBorder | kSysMenu;
        // The optional clauses may come in any order, and a repeated one replaces the earlier
        // value. The first other token ends the list and must be BEGIN or "{".
        for (;;) {
            if (IsWord("STYLE")) {
                ++position_;
                // Starts from 0, so an explicit STYLE replaces the defaults and any caption bits
                // set so far; those return after the loop if the caption isn't empty.
                style = Style(0);
                styleGiven = true;
            } else if (IsWord("CAPTION")) {
                ++position_;
                dialog.caption = String();
                // Matters for an empty caption, which the check after the loop passes over:
                // CAPTION "" without a STYLE still gets a title bar.
                if (!styleGiven) style |= kCaption;
            } else if (IsWord("FONT")) {
                ++position_;
                const Token& at = Peek();
                int64_t size = Number();
                if (size < 0 || size > 65535) Error(at, "font size out of range");
                dialog.pointSize = static_cast<uint16_t>(size);
                Comma();
                dialog.face = String();
                dialog.hasFont = true;
            } else if (IsWord("CLASS")) {
                ++position_;
                dialog.className = String();
            } else if (IsWord("MENU")) {
                ++position_;
                dialog.menu = Name();
            } else if (IsWord("EXSTYLE") || IsWord("LANGUAGE") || IsWord("CHARACTERISTICS") || IsWord("VERSION")) {
                // Rejected by name so that the message says why, instead of a puzzling "expected
                // BEGIN".
                const Token& at = Next();
                Error(at, Upper(at.text) + " is not part of a 16-bit dialog template");
            } else {
                break;
            }
        }
        // The classic compiler adds the caption bits when a caption is
        // given after an explicit style as well.
        if (!dialog.caption.empty()) style |= kCaption;
        if (dialog.hasFont) style |= kSetFont;
        dialog.style = style;
        Begin();
        while (!IsEndBlock()) {
            if (AtEnd()) Error(statement, "DIALOG has no END");
            Control(dialog);
        }
        ++position_;
        // The template stores the count in one byte, where 256 would wrap to 0.
        if (dialog.items.size() > 255) Error(statement, "a dialog holds at most 255 controls");
        Resource resource;
        resource.type.number = 5;
        resource.name = name;
        resource.data = EncodeDialog(dialog);
        resource.origin = statement.file + ":" + std::to_string(statement.line);
        resources_.push_back(std::move(resource));
    }

    // Reads a control's first argument. With icon set, a bare word without a numeric value is kept
    // as a name and a number becomes an ordinal; otherwise it must be a string or a string macro.
    void ItemText(DialogItem& item, bool icon) {
        const Token& token = Peek();
        if (token.type == Token::Type::String) {
            item.text = Next().text;
            return;
        }
        if (icon) {
            if (token.type == Token::Type::Identifier && !MacroValue(script_.macros, token.text)) {
                item.text = Next().text;
                return;
            }
            item.textIsOrdinal = true;
            item.textOrdinal = Id();
            return;
        }
        item.text = String();
    }

    void Control(Dialog& dialog) {
        const Token& keyword = Next();
        if (keyword.type != Token::Type::Identifier) Error(keyword, "expected a control statement");
        std::string word = Upper(keyword.text);
        DialogItem item;
        // The general form puts the style before the rectangle and requires it, unlike the keyword
        // statements, where it is last and optional. That is why it is handled apart from the
        // table.
        if (word == "CONTROL") {
            ItemText(item, true);
            Comma();
            item.id = Id();
            Comma();
            const Token& classToken = Next();
            if (classToken.type != Token::Type::String && classToken.type != Token::Type::Identifier)
                Error(classToken, "expected a control class");
            std::string upper = Upper(classToken.text);
            static const char* const kClasses[] = {"BUTTON", "EDIT", "STATIC", "LISTBOX", "SCROLLBAR", "COMBOBOX"};
            // The index gives the class code: BUTTON is 0x80 and COMBOBOX, at index 5, is 0x85.
            // The order of kClasses is therefore fixed.
            for (int i = 0; i < 6; ++i)
                if (upper == kClasses[i]) item.classCode = static_cast<uint8_t>(0x80 + i);
            // A class code of 0 means the class goes by name; EncodeDialog makes the same test.
            if (!item.classCode) item.className = classToken.text;
            Comma();
            item.style = Style(kChild | kVisible);
            Comma();
            Position(item);
            if (AcceptPunct(",")) Error(Peek(), "extended styles are not part of a 16-bit dialog template");
            dialog.items.push_back(item);
            return;
        }
        const ControlKind* kind = nullptr;
        for (const ControlKind& candidate : kControls)
            if (word == candidate.keyword) kind = &candidate;
        if (!kind) Error(keyword, "unknown control statement " + keyword.text);
        item.classCode = kind->classCode;
        if (kind->form != ControlKind::Form::NoText) {
            ItemText(item, kind->form == ControlKind::Form::Icon);
            Comma();
        }
        item.id = Id();
        Comma();
        item.x = Coordinate();
        Comma();
        item.y = Coordinate();
        // For LTEXT this is 0x50020000. A style argument starts from this value, so only NOT can
        // remove a default.
        uint32_t style = kChild | kVisible | kind->style;
        if (kind->form == ControlKind::Form::Icon) {
            // ICON text, id, x, y [, cx, cy [, style]]: the size is the icon's.
            if (AcceptPunct(",")) {
                // When the size is left out, cx and cy keep their DialogItem defaults. Once cx is
                // given, cy must follow.
                item.cx = Coordinate();
                Comma();
                item.cy = Coordinate();
                if (AcceptPunct(",")) style = Style(style);
            }
        } else {
            Comma();
            item.cx = Coordinate();
            Comma();
            item.cy = Coordinate();
            if (AcceptPunct(",")) style = Style(style);
        }
        // Without this, a surplus comma would be left for the next Control call, which would
        // complain about a missing statement instead.
        if (IsPunct(",")) Error(Peek(), "too many arguments for " + keyword.text);
        item.style = style;
        dialog.items.push_back(item);
    }

    // Only for CONTROL; the keyword statements read their coordinates themselves because an ICON
    // may stop after y.
    void Position(DialogItem& item) {
        item.x = Coordinate();
        Comma();
        item.y = Coordinate();
        Comma();
        item.cx = Coordinate();
        Comma();
        item.cy = Coordinate();
    }

    const Preprocessed& script_;
    const std::vector<Token>& tokens_;
    size_t position_ = 0;
    std::vector<Resource> resources_;
    // Ids of all strings seen so far, in every STRINGTABLE of the script.
    std::set<uint16_t> stringIds_;
    size_t dataBytes_ = 0;
};

// Writes the low byte first whatever the host's byte order.
void PutWord(std::vector<uint8_t>& out, uint16_t value) {
    out.push_back(static_cast<uint8_t>(value & 0xFF));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

// Low word first, so 0x50020000 is written as 00 00 02 50.
void PutLong(std::vector<uint8_t>& out, uint32_t value) {
    PutWord(out, static_cast<uint16_t>(value & 0xFFFF));
    PutWord(out, static_cast<uint16_t>(value >> 16));
}

void PutString(std::vector<uint8_t>& out, const std::string& text) {
    out.insert(out.end(), text.begin(), text.end());
    out.push_back(0);
}

}  // namespace

// Writes the packed template: fixed header, menu, class, caption, optional font, then the
// controls. Fields follow each other without padding, so the order and width of each write are the
// format itself.
std::vector<uint8_t> EncodeDialog(const Dialog& dialog) {
    std::vector<uint8_t> out;
    uint32_t style = dialog.style;
    // Keeps the style bit and the font fields in step for a Dialog that didn't come through
    // DialogStatement.
    if (dialog.hasFont) style |= kSetFont;
    PutLong(out, style);
    // One byte; DialogStatement limits the count to 255 so that it fits.
    out.push_back(static_cast<uint8_t>(dialog.items.size()));
    // The cast keeps the bit pattern of negative coordinates: -1 is written as FF FF.
    PutWord(out, static_cast<uint16_t>(dialog.x));
    PutWord(out, static_cast<uint16_t>(dialog.y));
    PutWord(out, static_cast<uint16_t>(dialog.cx));
    PutWord(out, static_cast<uint16_t>(dialog.cy));
    // The first byte tells the reader which form follows: 0 for no menu, 0xFF for a 16-bit number,
    // else the start of a zero-terminated name.
    if (!dialog.menu) {
        out.push_back(0);
    } else if (dialog.menu->isNumber) {
        out.push_back(0xFF);
        PutWord(out, dialog.menu->number);
    } else {
        PutString(out, dialog.menu->name);
    }
    PutString(out, dialog.className);
    PutString(out, dialog.caption);
    // Tests the bit and not hasFont, because a script's STYLE can set 0x40 without a FONT clause,
    // and a reader that sees the bit expects the font fields.
    if (style & kSetFont) {
        PutWord(out, dialog.pointSize);
        PutString(out, dialog.face);
    }
    for (const DialogItem& item : dialog.items) {
        PutWord(out, static_cast<uint16_t>(item.x));
        PutWord(out, static_cast<uint16_t>(item.y));
        PutWord(out, static_cast<uint16_t>(item.cx));
        PutWord(out, static_cast<uint16_t>(item.cy));
        PutWord(out, item.id);
        PutLong(out, item.style);
        // A predefined class takes one byte from 0x80 to 0x85, which can't be confused with the
        // first letter of an ASCII class name.
        if (item.classCode)
            out.push_back(item.classCode);
        else
            PutString(out, item.className);
        // Same marking as for the menu: ordinal 101 is written as FF 65 00, and a plain text as
        // its characters and a zero.
        if (item.textIsOrdinal) {
            out.push_back(0xFF);
            PutWord(out, item.textOrdinal);
        } else {
            PutString(out, item.text);
        }
        out.push_back(0);  // no creation data
    }
    return out;
}

// The parser keeps references to the script, which is fine here because it lives only for this
// call.
std::vector<Resource> ParseScript(const Preprocessed& script) { return Parser(script).Run(); }

}  // namespace kelvo::rc
