// input.cpp - the input commands: the pointer, keys by name and typed
// text, pushed to the host's input as a user's would arrive.
#include "runner/script/rows.h"

#include <algorithm>

#include "user/host_windows.h"

namespace platform::runner {
namespace {

struct NamedKey {
    const char* name;
    int vk;
};

// Names are in lower case because the lookup lowers what it is given; several names may share one
// code.
constexpr NamedKey kKeys[] = {
    {"back", VK_BACK},       {"backspace", VK_BACK},    {"tab", VK_TAB},         {"return", VK_RETURN},
    {"enter", VK_RETURN},    {"shift", VK_SHIFT},       {"control", VK_CONTROL}, {"ctrl", VK_CONTROL},
    {"menu", VK_MENU},       {"alt", VK_MENU},          {"pause", VK_PAUSE},     {"capital", VK_CAPITAL},
    {"escape", VK_ESCAPE},   {"esc", VK_ESCAPE},        {"space", VK_SPACE},     {"prior", VK_PRIOR},
    {"pageup", VK_PRIOR},    {"next", VK_NEXT},         {"pagedown", VK_NEXT},   {"end", VK_END},
    {"home", VK_HOME},       {"left", VK_LEFT},         {"up", VK_UP},           {"right", VK_RIGHT},
    {"down", VK_DOWN},       {"insert", VK_INSERT},     {"delete", VK_DELETE},   {"del", VK_DELETE},
    {"help", VK_HELP},       {"multiply", VK_MULTIPLY}, {"add", VK_ADD},         {"subtract", VK_SUBTRACT},
    {"decimal", VK_DECIMAL}, {"divide", VK_DIVIDE},     {"numlock", VK_NUMLOCK}, {"scroll", VK_SCROLL},
};

}  // namespace

// Tries single characters, then the table, then the function keys and the number pad. An empty
// name matches none of them and gives 0.
int VirtualKeyFromName(const std::string& raw) {
    std::string name = Lower(raw);
    if (name.rfind("vk_", 0) == 0) name = name.substr(3);
    if (name.size() == 1) {
        char c = name[0];
        // Letter keys have the codes of the capital letters, so "a" gives 65; digit keys have the
        // codes of the digits themselves.
        if (c >= 'a' && c <= 'z') return c - 'a' + 'A';
        if (c >= '0' && c <= '9') return c;
    }
    for (const NamedKey& k : kKeys)
        if (name == k.name) return k.vk;
    if (name.size() >= 2 && name[0] == 'f') {
        // "f5" becomes VK_F1 + 4. A lone "f" was already taken as the letter above.
        auto n = script::Number(name.substr(1), 1, 12);
        if (n) return VK_F1 + static_cast<int>(*n) - 1;
    }
    // The exact length admits one digit: "numpad7" is VK_NUMPAD0 + 7, while "numpad10" is unknown.
    if (name.rfind("numpad", 0) == 0 && name.size() == 7 && name[6] >= '0' && name[6] <= '9')
        return VK_NUMPAD0 + (name[6] - '0');
    return 0;
}

namespace script {

void PushKey(InputEvent::Type type, int vk, bool alt) {
    InputEvent e;
    e.type = type;
    e.virtualKey = vk;
    e.alt = alt;
    PushInput(e);
}

// Sends one Char event per byte, with no key going down or up. Reading the bytes as unsigned keeps
// those above 127 from turning negative where char is signed.
void PushCharacters(std::string_view text) {
    for (unsigned char ch : text) {
        InputEvent e;
        e.type = InputEvent::Type::Char;
        e.character = ch;
        PushInput(e);
    }
}

namespace {

void PushMouse(InputEvent::Type type, int x, int y, int button) {
    InputEvent e;
    e.type = type;
    e.x = x;
    e.y = y;
    e.button = button;
    PushInput(e);
}

bool IsModifier(int vk) { return vk == VK_SHIFT || vk == VK_CONTROL || vk == VK_MENU; }

bool KeyByName(const std::string& name, int* vk, std::string* error) {
    *vk = VirtualKeyFromName(name);
    if (*vk == 0) *error = "unknown key name \"" + name + "\"";
    return *vk != 0;
}

using Step = Script::Step;

// move X Y
bool ParseMove(const Arguments& words, ScriptCommand* c, std::string*) {
    return words.Between(2, 2) && words.Coordinate(0, &c->x) && words.Coordinate(1, &c->y);
}

Step RunMove(const ScriptCommand& c, Running& run) {
    PushMouse(InputEvent::Type::MouseMove, c.x, c.y, 0);
    return run.Input();
}

// click X Y [left|right|middle]
bool ParseClick(const Arguments& words, ScriptCommand* c, std::string*) {
    if (!words.Between(2, 3) || !words.Coordinate(0, &c->x) || !words.Coordinate(1, &c->y)) return false;
    // Without a third word the button keeps its default from ScriptCommand, 0 for left.
    if (words.Count() < 3) return true;
    std::string b = Lower(words[2].text);
    if (b == "left")
        c->button = 0;
    else if (b == "right")
        c->button = 1;
    else if (b == "middle")
        c->button = 2;
    else
        return false;
    return true;
}

Step RunClick(const ScriptCommand& c, Running& run) {
    ClickAt(c.x, c.y, c.button);
    return run.Input();
}

// key [MODIFIER+]NAME: the modifiers go down in order, the key goes down
// and up, and the modifiers come up in reverse order.
bool ParseKey(const Arguments& words, ScriptCommand* c, std::string* error) {
    // Returning false with no error set makes Script::Parse show the usage.
    if (!words.Between(1, 1) || words[0].quoted) return false;
    const std::string& word = words[0].text;
    size_t start = 0;
    for (;;) {
        // For "shift+tab" the first pass takes "shift" and moves start to 6, and the second finds
        // no plus and takes "tab". A trailing plus, as in "ctrl+", leaves an empty part, which
        // fails as an unknown name. So a parsed command has at least one key, and RunKey counts on
        // that.
        size_t plus = word.find('+', start);
        std::string part = word.substr(start, plus == std::string::npos ? std::string::npos : plus - start);
        int vk = 0;
        if (!KeyByName(part, &vk, error)) return false;
        c->keys.push_back(vk);
        if (plus == std::string::npos) break;
        start = plus + 1;
    }
    // The last key is exempt, so "key a" and a lone "key alt" both pass, while "key a+b" is
    // refused.
    for (size_t k = 0; k + 1 < c->keys.size(); ++k) {
        if (!IsModifier(c->keys[k])) {
            *error = "only shift, ctrl and alt can be held with another key";
            return false;
        }
    }
    return true;
}

Step RunKey(const ScriptCommand& c, Running& run) {
    // A local copy: alt pressed within this command does not stay held for later ones, but an
    // earlier `keydown alt` counts here too.
    bool alt = run.State().altHeld;
    for (size_t i = 0; i + 1 < c.keys.size(); ++i) {
        // Set before the push, so the alt key's own event already carries the flag. In
        // "ctrl+alt+x" ctrl goes down without it, alt and x with it.
        if (c.keys[i] == VK_MENU) alt = true;
        PushKey(InputEvent::Type::KeyDown, c.keys[i], alt);
    }
    int key = c.keys.back();
    if (key == VK_MENU) alt = true;
    PushKey(InputEvent::Type::KeyDown, key, alt);
    PushKey(InputEvent::Type::KeyUp, key, alt);
    // The test lowers i before the body uses it, so this runs from the last modifier down to index
    // 0, and not at all for a single key.
    for (size_t i = c.keys.size() - 1; i-- > 0;) PushKey(InputEvent::Type::KeyUp, c.keys[i], alt);
    return run.Input();
}

// keydown NAME, keyup NAME. From `keydown alt` to `keyup alt` every key
// comes with alt held, so the program gets system keys as from a user.
bool ParseOneKey(const Arguments& words, ScriptCommand* c, std::string* error) {
    // The whole word is looked up as one name, so "shift+a" is refused here as unknown.
    if (!words.Between(1, 1) || words[0].quoted) return false;
    int vk = 0;
    if (!KeyByName(words[0].text, &vk, error)) return false;
    c->keys.push_back(vk);
    return true;
}

Step RunKeyDown(const ScriptCommand& c, Running& run) {
    // A reference into the run state, which outlasts this command, unlike its progress.
    bool& altHeld = run.State().altHeld;
    if (c.keys[0] == VK_MENU) altHeld = true;
    PushKey(InputEvent::Type::KeyDown, c.keys[0], altHeld);
    return run.Input();
}

Step RunKeyUp(const ScriptCommand& c, Running& run) {
    bool& altHeld = run.State().altHeld;
    // Pushed before the flag is cleared, so the release of alt itself still comes with alt held,
    // mirroring RunKeyDown.
    PushKey(InputEvent::Type::KeyUp, c.keys[0], altHeld);
    if (c.keys[0] == VK_MENU) altHeld = false;
    return run.Input();
}

// type "TEXT"
Step RunType(const ScriptCommand& c, Running& run) { return c.text.empty() ? run.Next() : TypePiece(c.text, run); }

constexpr CommandRow kRows[] = {
    {ScriptOp::Move, "move", "move X Y", ParseMove, RunMove},
    {ScriptOp::Click, "click", "click X Y [left|right|middle]", ParseClick, RunClick},
    {ScriptOp::Key, "key", "key [MODIFIER+]NAME, such as key shift+tab", ParseKey, RunKey},
    {ScriptOp::KeyDown, "keydown", "keydown NAME", ParseOneKey, RunKeyDown},
    {ScriptOp::KeyUp, "keyup", "keyup NAME", ParseOneKey, RunKeyUp},
    {ScriptOp::Type, "type", "type \"TEXT\"", ParseText, RunType},
};

}  // namespace

// Types the next piece and asks to be called again while text remains, so the program handles each
// piece before more arrives. A text of 600 characters goes as 256, 256 and 88; the first two steps
// keep the command, the third finishes it. The offset in the progress never passes the text's
// length, so the subtraction cannot wrap.
Script::Step TypePiece(const std::string& text, Running& run) {
    // Enough for any text a test types in one piece.
    constexpr size_t kPiece = 256;
    size_t& typed = run.Progress().typed;
    size_t n = std::min(kPiece, text.size() - typed);
    PushCharacters(std::string_view(text).substr(typed, n));
    typed += n;
    return typed < text.size() ? run.InputThenAgain() : run.Input();
}

// The move comes first so that the pointer is already at the spot when the button goes down. The
// commands that click a control use this too.
void ClickAt(int x, int y, int button) {
    PushMouse(InputEvent::Type::MouseMove, x, y, 0);
    PushMouse(InputEvent::Type::ButtonDown, x, y, button);
    PushMouse(InputEvent::Type::ButtonUp, x, y, button);
}

// The span points at a constant table with static lifetime, so it stays valid after the return;
// AllRows copies the rows from it.
std::span<const CommandRow> InputRows() { return kRows; }

}  // namespace script
}  // namespace platform::runner
