// script.cpp - parsing and running scripts (see script.h, docs/scripts.md).
#include "runner/script.h"

#include <windows.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "gdi/surface.h"
#include "runner/dump.h"
#include "host/desktop/png.h"
#include "host/host.h"
#include "user/user_internal.h"

namespace platform::runner {
namespace {

// How long a wait looks when the script gives no timeout.
constexpr uint32_t kDefaultWaitTimeout = 10000;

struct Token {
    std::string text;
    bool quoted = false;
};

std::string Lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// Splits a line into words and quoted texts; '#' outside quotes starts a
// comment. Quoted texts take the escapes \" \\ \n \t and \xHH.
bool Tokenize(const std::string& line, std::vector<Token>* tokens, std::string* error) {
    size_t i = 0;
    while (i < line.size()) {
        char c = line[i];
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
            continue;
        }
        if (c == '#') break;
        Token token;
        if (c == '"') {
            token.quoted = true;
            ++i;
            bool closed = false;
            while (i < line.size()) {
                char d = line[i++];
                if (d == '"') {
                    closed = true;
                    break;
                }
                if (d != '\\') {
                    token.text += d;
                    continue;
                }
                if (i >= line.size()) break;
                char e = line[i++];
                switch (e) {
                    case 'n': token.text += '\n'; break;
                    case 't': token.text += '\t'; break;
                    case '"': token.text += '"'; break;
                    case '\\': token.text += '\\'; break;
                    case 'x': {
                        auto hex = [](char h) {
                            if (h >= '0' && h <= '9') return h - '0';
                            if (h >= 'a' && h <= 'f') return h - 'a' + 10;
                            if (h >= 'A' && h <= 'F') return h - 'A' + 10;
                            return -1;
                        };
                        if (i + 1 >= line.size() || hex(line[i]) < 0 || hex(line[i + 1]) < 0) {
                            *error = "\\x needs two hex digits";
                            return false;
                        }
                        token.text += static_cast<char>(hex(line[i]) * 16 + hex(line[i + 1]));
                        i += 2;
                        break;
                    }
                    default: *error = std::string("unknown escape \\") + e; return false;
                }
            }
            if (!closed) {
                *error = "unterminated quoted text";
                return false;
            }
        } else {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') {
                if (line[i] == '"') {
                    *error = "a quote inside a word";
                    return false;
                }
                token.text += line[i++];
            }
        }
        tokens->push_back(std::move(token));
    }
    return true;
}

std::optional<long long> Number(const std::string& text, long long min, long long max) {
    if (text.empty() || text.size() > 11) return std::nullopt;
    size_t i = 0;
    bool negative = false;
    if (text[0] == '-') {
        negative = true;
        i = 1;
        if (text.size() == 1) return std::nullopt;
    }
    long long value = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
        value = value * 10 + (text[i] - '0');
    }
    if (negative) value = -value;
    if (value < min || value > max) return std::nullopt;
    return value;
}

struct NamedKey {
    const char* name;
    int vk;
};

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

bool IsModifier(int vk) { return vk == VK_SHIFT || vk == VK_CONTROL || vk == VK_MENU; }

}  // namespace

int VirtualKeyFromName(const std::string& raw) {
    std::string name = Lower(raw);
    if (name.rfind("vk_", 0) == 0) name = name.substr(3);
    if (name.size() == 1) {
        char c = name[0];
        if (c >= 'a' && c <= 'z') return c - 'a' + 'A';
        if (c >= '0' && c <= '9') return c;
    }
    for (const NamedKey& k : kKeys)
        if (name == k.name) return k.vk;
    if (name.size() >= 2 && name[0] == 'f') {
        auto n = Number(name.substr(1), 1, 12);
        if (n) return VK_F1 + static_cast<int>(*n) - 1;
    }
    if (name.rfind("numpad", 0) == 0 && name.size() == 7 && name[6] >= '0' && name[6] <= '9')
        return VK_NUMPAD0 + (name[6] - '0');
    return 0;
}

std::optional<int> ControlIdFromText(const std::string& text) {
    static const NamedKey kIds[] = {{"idok", IDOK},       {"idcancel", IDCANCEL}, {"idabort", IDABORT},
                                    {"idretry", IDRETRY}, {"idignore", IDIGNORE}, {"idyes", IDYES},
                                    {"idno", IDNO}};
    std::string lower = Lower(text);
    for (const NamedKey& k : kIds)
        if (lower == k.name) return k.vk;
    auto n = Number(text, -1, 65535);
    if (!n) return std::nullopt;
    return static_cast<int>(*n == -1 ? 65535 : *n);
}

std::unique_ptr<Script> Script::Load(const std::string& path, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        *error = path + ": cannot read the script";
        return nullptr;
    }
    std::stringstream text;
    text << in.rdbuf();
    return Parse(text.str(), path, error);
}

std::unique_ptr<Script> Script::Parse(const std::string& text, const std::string& name, std::string* error) {
    auto script = std::unique_ptr<Script>(new Script());
    script->name_ = name;
    std::istringstream in(text);
    std::string line;
    int lineNumber = 0;
    while (std::getline(in, line)) {
        ++lineNumber;
        std::vector<Token> t;
        std::string what;
        auto fail = [&](const std::string& message) {
            *error = name + ":" + std::to_string(lineNumber) + ": " + message;
            return nullptr;
        };
        if (!Tokenize(line, &t, &what)) return fail(what);
        if (t.empty()) continue;
        if (t[0].quoted) return fail("a line starts with a command, not a quoted text");
        ScriptCommand c;
        c.line = lineNumber;
        const std::string command = Lower(t[0].text);
        const size_t n = t.size() - 1;  // arguments
        auto arity = [&](size_t min, size_t max) { return n >= min && n <= max; };
        auto usage = [&](const char* form) { return fail("usage: " + std::string(form)); };
        auto ms = [&](size_t i, uint32_t* out) {
            auto v = Number(t[i].text, 0, UINT32_MAX);
            if (!v || t[i].quoted) return false;
            *out = static_cast<uint32_t>(*v);
            return true;
        };
        auto coord = [&](size_t i, int* out) {
            auto v = Number(t[i].text, -32768, 32767);
            if (!v || t[i].quoted) return false;
            *out = static_cast<int>(*v);
            return true;
        };
        auto id = [&](size_t i) {
            auto v = t[i].quoted ? std::nullopt : ControlIdFromText(t[i].text);
            if (v) c.id = *v;
            return v.has_value();
        };
        auto onOff = [&](size_t i, const char* yes, const char* no) {
            std::string v = Lower(t[i].text);
            if (v == yes)
                c.flag = true;
            else if (v == no)
                c.flag = false;
            else
                return false;
            return true;
        };
        auto timeout = [&](size_t i) {
            c.ms = kDefaultWaitTimeout;
            return i > n || ms(i, &c.ms);
        };
        auto key = [&](const std::string& word, int* vk) {
            *vk = VirtualKeyFromName(word);
            return *vk != 0;
        };

        if (command == "at" || command == "wait") {
            c.op = command == "at" ? ScriptOp::At : ScriptOp::Wait;
            if (!arity(1, 1) || !ms(1, &c.ms)) return usage(command == "at" ? "at MS" : "wait MS");
        } else if (command == "move") {
            c.op = ScriptOp::Move;
            if (!arity(2, 2) || !coord(1, &c.x) || !coord(2, &c.y)) return usage("move X Y");
        } else if (command == "click") {
            c.op = ScriptOp::Click;
            if (!arity(2, 3) || !coord(1, &c.x) || !coord(2, &c.y)) return usage("click X Y [left|right|middle]");
            if (n == 3) {
                std::string b = Lower(t[3].text);
                if (b == "left")
                    c.button = 0;
                else if (b == "right")
                    c.button = 1;
                else if (b == "middle")
                    c.button = 2;
                else
                    return usage("click X Y [left|right|middle]");
            }
        } else if (command == "key") {
            c.op = ScriptOp::Key;
            if (!arity(1, 1) || t[1].quoted) return usage("key [MODIFIER+]NAME, such as key shift+tab");
            std::string word = t[1].text;
            size_t start = 0;
            for (;;) {
                size_t plus = word.find('+', start);
                std::string part = word.substr(start, plus == std::string::npos ? std::string::npos : plus - start);
                int vk = 0;
                if (!key(part, &vk)) return fail("unknown key name \"" + part + "\"");
                c.keys.push_back(vk);
                if (plus == std::string::npos) break;
                start = plus + 1;
            }
            for (size_t k = 0; k + 1 < c.keys.size(); ++k)
                if (!IsModifier(c.keys[k])) return fail("only shift, ctrl and alt can be held with another key");
        } else if (command == "keydown" || command == "keyup") {
            c.op = command == "keydown" ? ScriptOp::KeyDown : ScriptOp::KeyUp;
            int vk = 0;
            if (!arity(1, 1) || t[1].quoted) return usage(command == "keydown" ? "keydown NAME" : "keyup NAME");
            if (!key(t[1].text, &vk)) return fail("unknown key name \"" + t[1].text + "\"");
            c.keys.push_back(vk);
        } else if (command == "type") {
            c.op = ScriptOp::Type;
            if (!arity(1, 1) || !t[1].quoted) return usage("type \"TEXT\"");
            c.text = t[1].text;
        } else if (command == "wait-window") {
            c.op = ScriptOp::WaitWindow;
            if (!arity(1, 2) || !timeout(2)) return usage("wait-window CLASS|\"CAPTION\" [TIMEOUT]");
            c.match.kind = t[1].quoted ? WindowMatch::Kind::Caption : WindowMatch::Kind::Class;
            c.match.text = t[1].text;
        } else if (command == "wait-dialog") {
            c.op = ScriptOp::WaitDialog;
            if (!arity(1, 2) || !timeout(2)) return usage("wait-dialog NUMBER|\"CAPTION\" [TIMEOUT]");
            if (t[1].quoted) {
                c.match.kind = WindowMatch::Kind::DialogCaption;
                c.match.text = t[1].text;
            } else {
                auto v = Number(t[1].text, 1, 65535);
                if (!v) return usage("wait-dialog NUMBER|\"CAPTION\" [TIMEOUT]");
                c.match.kind = WindowMatch::Kind::DialogId;
                c.match.number = static_cast<int>(*v);
            }
        } else if (command == "wait-messagebox") {
            c.op = ScriptOp::WaitMessageBox;
            if (!arity(0, 1) || !timeout(1)) return usage("wait-messagebox [TIMEOUT]");
            c.match.kind = WindowMatch::Kind::MessageBox;
        } else if (command == "wait-gone") {
            c.op = ScriptOp::WaitGone;
            const char* form = "wait-gone window CLASS|\"CAPTION\" | dialog NUMBER|\"CAPTION\" | messagebox [TIMEOUT]";
            if (n < 1 || t[1].quoted) return usage(form);
            std::string kind = Lower(t[1].text);
            if (kind == "messagebox") {
                if (!arity(1, 2) || !timeout(2)) return usage(form);
                c.match.kind = WindowMatch::Kind::MessageBox;
            } else if (kind == "window" || kind == "dialog") {
                if (!arity(2, 3) || !timeout(3)) return usage(form);
                if (t[2].quoted) {
                    c.match.kind = kind == "window" ? WindowMatch::Kind::Caption : WindowMatch::Kind::DialogCaption;
                    c.match.text = t[2].text;
                } else if (kind == "window") {
                    c.match.kind = WindowMatch::Kind::Class;
                    c.match.text = t[2].text;
                } else {
                    auto v = Number(t[2].text, 1, 65535);
                    if (!v) return usage(form);
                    c.match.kind = WindowMatch::Kind::DialogId;
                    c.match.number = static_cast<int>(*v);
                }
            } else {
                return usage(form);
            }
        } else if (command == "press") {
            c.op = ScriptOp::Press;
            if (!arity(1, 1) || !id(1)) return usage("press ID");
        } else if (command == "check") {
            c.op = ScriptOp::Check;
            if (!arity(2, 2) || !id(1) || !onOff(2, "on", "off")) return usage("check ID on|off");
        } else if (command == "set-text") {
            c.op = ScriptOp::SetText;
            if (!arity(2, 2) || !id(1) || !t[2].quoted) return usage("set-text ID \"TEXT\"");
            c.text = t[2].text;
        } else if (command == "select") {
            c.op = ScriptOp::Select;
            if (!arity(2, 2) || !id(1) || !t[2].quoted) return usage("select ID \"ITEM\"");
            c.text = t[2].text;
        } else if (command == "expect-text") {
            c.op = ScriptOp::ExpectText;
            if (!arity(2, 2) || !id(1) || !t[2].quoted) return usage("expect-text ID \"TEXT\"");
            c.text = t[2].text;
        } else if (command == "expect-checked") {
            c.op = ScriptOp::ExpectChecked;
            if (!arity(2, 2) || !id(1) || !onOff(2, "on", "off")) return usage("expect-checked ID on|off");
        } else if (command == "expect-enabled") {
            c.op = ScriptOp::ExpectEnabled;
            if (!arity(2, 2) || !id(1) || !onOff(2, "yes", "no")) return usage("expect-enabled ID yes|no");
        } else if (command == "expect-messagebox") {
            c.op = ScriptOp::ExpectMessageBox;
            if (!arity(1, 1) || !t[1].quoted) return usage("expect-messagebox \"TEXT\"");
            c.text = t[1].text;
        } else if (command == "snapshot") {
            c.op = ScriptOp::Snapshot;
            if (!arity(1, 1) || t[1].text.empty()) return usage("snapshot FILE.png");
            c.text = t[1].text;
        } else if (command == "dump") {
            c.op = ScriptOp::Dump;
            if (!arity(0, 1)) return usage("dump [FILE]");
            if (n == 1) c.text = t[1].text;
        } else if (command == "end") {
            c.op = ScriptOp::End;
            if (!arity(0, 0)) return usage("end");
        } else {
            return fail("unknown command \"" + t[0].text + "\"");
        }
        script->commands_.push_back(std::move(c));
    }
    return script;
}

void Script::Begin(uint32_t start) { start_ = start; }

Script::Step Script::Fail(const ScriptCommand& c, const std::string& what) const {
    Step step;
    step.kind = Step::Kind::Error;
    step.message = name_ + ":" + std::to_string(c.line) + ": " + what;
    return step;
}

Script::Step Script::Run(uint32_t now) {
    while (next_ < commands_.size()) {
        bool done = false;
        Step step = Execute(commands_[next_], now, &done);
        if (done) {
            ++next_;
            progress_ = Progress();
        }
        if (step.kind == Step::Kind::Error || step.kind == Step::Kind::End) next_ = commands_.size();
        if (step.kind != Step::Kind::Finished) return step;
    }
    return Step();
}

namespace {

InputEvent KeyEvent(InputEvent::Type type, int vk, bool alt) {
    InputEvent e;
    e.type = type;
    e.virtualKey = vk;
    e.alt = alt;
    return e;
}

InputEvent MouseEvent(InputEvent::Type type, int x, int y, int button) {
    InputEvent e;
    e.type = type;
    e.x = x;
    e.y = y;
    e.button = button;
    return e;
}

void ClickAt(int x, int y, int button) {
    PushInput(MouseEvent(InputEvent::Type::MouseMove, x, y, 0));
    PushInput(MouseEvent(InputEvent::Type::ButtonDown, x, y, button));
    PushInput(MouseEvent(InputEvent::Type::ButtonUp, x, y, button));
}

void ClickCentre(HWND control) {
    RECT r{};
    GetWindowRect(control, &r);
    ClickAt((r.left + r.right) / 2, (r.top + r.bottom) / 2, 0);
}

std::string Describe(const WindowMatch& m) {
    switch (m.kind) {
        case WindowMatch::Kind::Class: return "window of class " + m.text;
        case WindowMatch::Kind::Caption: return "window \"" + m.text + "\"";
        case WindowMatch::Kind::DialogId: return "dialog " + std::to_string(m.number);
        case WindowMatch::Kind::DialogCaption: return "dialog \"" + m.text + "\"";
        case WindowMatch::Kind::MessageBox: return "message box";
    }
    return "window";
}

bool IsList(HWND control, bool* combo) {
    std::string cls = Lower(user::ClassNameOf(control));
    *combo = cls == "combobox";
    return *combo || cls == "listbox";
}

std::string Shown(HWND control, const std::string& text) {
    if (IsPasswordField(control)) return "\"" + std::string(text.size(), '*') + "\" (a password field)";
    return "\"" + text + "\"";
}

}  // namespace

Script::Step Script::Execute(const ScriptCommand& c, uint32_t now, bool* done) {
    Step input;
    input.kind = Step::Kind::Input;
    Step sleep;
    sleep.kind = Step::Kind::Sleep;
    Step next;  // Finished: go on with the next command at once
    *done = true;

    // Finds the control a command names, or says why it cannot be used.
    auto control = [&](bool mustBeUsable, HWND* out, Step* error) {
        HWND top = 0;
        HWND h = FindControl(c.id, &top);
        if (!h) {
            *error = Fail(c, "no window shows a control with id " + std::to_string(c.id));
            return false;
        }
        if (mustBeUsable && (!IsWindowVisible(h) || !IsWindowEnabled(h) || !IsWindowEnabled(top))) {
            *error = Fail(c, "control " + std::to_string(c.id) + " is " +
                                 (!IsWindowVisible(h) ? "hidden" : "disabled") + ": a user could not use it");
            return false;
        }
        *out = h;
        return true;
    };

    switch (c.op) {
        case ScriptOp::At: {
            uint32_t target = start_ + c.ms;
            if (static_cast<int32_t>(now - target) >= 0) return next;
            *done = false;
            sleep.wakeAt = target;
            return sleep;
        }
        case ScriptOp::Wait: {
            if (!progress_.started) {
                progress_.started = true;
                progress_.until = now + c.ms;
            }
            if (static_cast<int32_t>(now - progress_.until) >= 0) return next;
            *done = false;
            sleep.wakeAt = progress_.until;
            return sleep;
        }
        case ScriptOp::Move: PushInput(MouseEvent(InputEvent::Type::MouseMove, c.x, c.y, 0)); return input;
        case ScriptOp::Click: ClickAt(c.x, c.y, c.button); return input;
        case ScriptOp::Key: {
            bool alt = altHeld_;
            for (size_t i = 0; i + 1 < c.keys.size(); ++i) {
                if (c.keys[i] == VK_MENU) alt = true;
                PushInput(KeyEvent(InputEvent::Type::KeyDown, c.keys[i], alt));
            }
            int key = c.keys.back();
            if (key == VK_MENU) alt = true;
            PushInput(KeyEvent(InputEvent::Type::KeyDown, key, alt));
            PushInput(KeyEvent(InputEvent::Type::KeyUp, key, alt));
            for (size_t i = c.keys.size() - 1; i-- > 0;) PushInput(KeyEvent(InputEvent::Type::KeyUp, c.keys[i], alt));
            return input;
        }
        case ScriptOp::KeyDown:
        case ScriptOp::KeyUp: {
            int key = c.keys[0];
            if (key == VK_MENU && c.op == ScriptOp::KeyDown) altHeld_ = true;
            PushInput(KeyEvent(c.op == ScriptOp::KeyDown ? InputEvent::Type::KeyDown : InputEvent::Type::KeyUp, key,
                               altHeld_));
            if (key == VK_MENU && c.op == ScriptOp::KeyUp) altHeld_ = false;
            return input;
        }
        case ScriptOp::Type: {
            for (unsigned char ch : c.text) {
                InputEvent e;
                e.type = InputEvent::Type::Char;
                e.character = ch;
                PushInput(e);
            }
            return c.text.empty() ? next : input;
        }
        case ScriptOp::WaitWindow:
        case ScriptOp::WaitDialog:
        case ScriptOp::WaitMessageBox:
        case ScriptOp::WaitGone: {
            if (!progress_.started) {
                progress_.started = true;
                progress_.until = now + c.ms;
            }
            bool present = !MatchingWindows(c.match).empty();
            if (present != (c.op == ScriptOp::WaitGone)) return next;
            if (static_cast<int32_t>(now - progress_.until) >= 0) {
                return Fail(c, (c.op == ScriptOp::WaitGone ? "the " + Describe(c.match) + " was still there after "
                                                           : "no " + Describe(c.match) + " appeared within ") +
                                   std::to_string(c.ms) + " ms");
            }
            *done = false;
            sleep.wakeAt = progress_.until;
            return sleep;
        }
        case ScriptOp::Press: {
            HWND h = 0;
            Step error;
            if (!control(true, &h, &error)) return error;
            ClickCentre(h);
            return input;
        }
        case ScriptOp::Check: {
            HWND h = 0;
            Step error;
            if (progress_.phase == 0) {
                if (!control(true, &h, &error)) return error;
                if (!HasCheckState(h))
                    return Fail(c, "control " + std::to_string(c.id) + " is no check box or radio button");
                bool checked = SendMessage(h, BM_GETCHECK, 0, 0) != 0;
                if (checked == c.flag) return next;
                progress_.phase = 1;
                progress_.control = h;
                ClickCentre(h);
                *done = false;
                return input;
            }
            // The click has been handled: the box must show the state now.
            h = progress_.control;
            if (!IsWindow(h) || (SendMessage(h, BM_GETCHECK, 0, 0) != 0) != c.flag)
                return Fail(c,
                            "clicking control " + std::to_string(c.id) + " did not turn it " + (c.flag ? "on" : "off"));
            return next;
        }
        case ScriptOp::SetText: {
            HWND h = 0;
            Step error;
            if (progress_.phase == 0) {
                // A click gives the field the focus as a user's would.
                if (!control(true, &h, &error)) return error;
                if (Lower(user::ClassNameOf(h)) != "edit")
                    return Fail(c, "control " + std::to_string(c.id) + " is no edit field");
                progress_.phase = 1;
                progress_.control = h;
                ClickCentre(h);
                *done = false;
                return input;
            }
            // Select everything, then type over it: each character changes
            // the text, so the field raises EN_CHANGE as for a user.
            h = progress_.control;
            if (!IsWindow(h)) return Fail(c, "control " + std::to_string(c.id) + " went away");
            PostMessage(h, EM_SETSEL, 0, MAKELPARAM(0, 0xFFFF));
            if (c.text.empty()) {
                PushInput(KeyEvent(InputEvent::Type::KeyDown, VK_DELETE, false));
                PushInput(KeyEvent(InputEvent::Type::KeyUp, VK_DELETE, false));
            }
            for (unsigned char ch : c.text) {
                InputEvent e;
                e.type = InputEvent::Type::Char;
                e.character = ch;
                PushInput(e);
            }
            return input;
        }
        case ScriptOp::Select: {
            HWND h = 0;
            Step error;
            bool combo = false;
            if (progress_.phase == 0) {
                if (!control(true, &h, &error)) return error;
                if (!IsList(h, &combo)) return Fail(c, "control " + std::to_string(c.id) + " is no list or combo box");
                UINT countMsg = combo ? CB_GETCOUNT : LB_GETCOUNT;
                UINT lenMsg = combo ? CB_GETLBTEXTLEN : LB_GETTEXTLEN;
                UINT textMsg = combo ? CB_GETLBTEXT : LB_GETTEXT;
                int count = static_cast<int>(SendMessage(h, countMsg, 0, 0));
                int found = -1;
                for (int i = 0; i < count && i < 65535 && found < 0; ++i) {
                    int len = static_cast<int>(SendMessage(h, lenMsg, static_cast<WPARAM>(i), 0));
                    if (len < 0 || len > 65535) continue;
                    std::string item(static_cast<size_t>(len) + 1, '\0');
                    SendMessage(h, textMsg, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(item.data()));
                    item.resize(std::string(item.c_str()).size());
                    if (Lower(item) == Lower(c.text)) found = i;
                }
                if (found < 0) return Fail(c, "control " + std::to_string(c.id) + " has no item \"" + c.text + "\"");
                // Choosing an entry selects it and tells the owner, as a click
                // on the entry does.
                HWND parent = GetParent(h);
                PostMessage(h, combo ? CB_SETCURSEL : LB_SETCURSEL, static_cast<WPARAM>(found), 0);
                bool notify = combo || (GetWindowLong(h, GWL_STYLE) & LBS_NOTIFY);
                if (notify && parent)
                    PostMessage(parent, WM_COMMAND, static_cast<WPARAM>(c.id),
                                MAKELPARAM(h, combo ? CBN_SELCHANGE : LBN_SELCHANGE));
                progress_.phase = 1;
                progress_.control = h;
                progress_.expected = found;
                *done = false;
                return input;
            }
            h = progress_.control;
            IsList(h, &combo);
            if (!IsWindow(h) ||
                static_cast<int>(SendMessage(h, combo ? CB_GETCURSEL : LB_GETCURSEL, 0, 0)) != progress_.expected)
                return Fail(c, "control " + std::to_string(c.id) + " did not select \"" + c.text + "\"");
            return next;
        }
        case ScriptOp::ExpectText: {
            HWND h = 0;
            Step error;
            if (!control(false, &h, &error)) return error;
            std::string text = ControlText(h);
            if (text != c.text)
                return Fail(c, "control " + std::to_string(c.id) + " shows " + Shown(h, text) + ", expected " +
                                   Shown(h, c.text));
            return next;
        }
        case ScriptOp::ExpectChecked: {
            HWND h = 0;
            Step error;
            if (!control(false, &h, &error)) return error;
            bool checked = SendMessage(h, BM_GETCHECK, 0, 0) != 0;
            if (checked != c.flag)
                return Fail(c, "control " + std::to_string(c.id) + " is " + (checked ? "on" : "off") + ", expected " +
                                   (c.flag ? "on" : "off"));
            return next;
        }
        case ScriptOp::ExpectEnabled: {
            HWND h = 0;
            Step error;
            if (!control(false, &h, &error)) return error;
            bool enabled = IsWindowEnabled(h) != 0;
            if (enabled != c.flag)
                return Fail(c, "control " + std::to_string(c.id) + " is " + (enabled ? "enabled" : "disabled") +
                                   ", expected " + (c.flag ? "enabled" : "disabled"));
            return next;
        }
        case ScriptOp::ExpectMessageBox: {
            HWND box = TopMessageBox();
            if (!box) return Fail(c, "no message box is showing");
            std::string text = MessageBoxText(box);
            if (text != c.text) return Fail(c, "the message box says \"" + text + "\", expected \"" + c.text + "\"");
            return next;
        }
        case ScriptOp::Snapshot: {
            std::string error;
            if (!WritePng(c.text, gdi::Screen(), &error)) return Fail(c, "snapshot: " + error);
            return next;
        }
        case ScriptOp::Dump: {
            std::string tree = DumpWindowTree();
            if (c.text.empty()) {
                std::fwrite(tree.data(), 1, tree.size(), stdout);
                std::fflush(stdout);
                return next;
            }
            bool again = false;
            for (const std::string& f : dumpFiles_) again = again || f == c.text;
            FILE* f = std::fopen(c.text.c_str(), again ? "ab" : "wb");
            if (!f) return Fail(c, "dump: cannot write " + c.text);
            bool ok = std::fwrite(tree.data(), 1, tree.size(), f) == tree.size();
            ok = std::fclose(f) == 0 && ok;
            if (!ok) return Fail(c, "dump: cannot write " + c.text);
            if (!again) dumpFiles_.push_back(c.text);
            return next;
        }
        case ScriptOp::End: {
            Step end;
            end.kind = Step::Kind::End;
            return end;
        }
    }
    return next;
}

}  // namespace platform::runner
