// keymap.cpp - SDL keys to virtual keys, and text to Windows-1252 (see
// keymap.h).
#include "host/sdl/keymap.h"

#include <windows.h>

namespace platform::sdlhost {
namespace {

// The punctuation keys of the US keyboard have no VK_ names in the classic
// header; these are the codes its keyboard driver gave them.
constexpr int kVkSemicolon = 0xBA, kVkEquals = 0xBB, kVkComma = 0xBC, kVkMinus = 0xBD, kVkPeriod = 0xBE,
              kVkSlash = 0xBF, kVkBackquote = 0xC0, kVkLeftBracket = 0xDB, kVkBackslash = 0xDC, kVkRightBracket = 0xDD,
              kVkQuote = 0xDE;

// Windows-1252 codes 0x80-0x9F and the Unicode characters they stand for.
constexpr uint16_t kHigh1252[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

}  // namespace

int VirtualKeyFromSdl(SDL_Keycode key) {
    // SDL's letter keycodes are the lower-case ASCII codes and the virtual keys the upper-case
    // ones, both consecutive, so an offset converts them: SDLK_c is 2 past SDLK_a and gives 'A' +
    // 2, 0x43.
    if (key >= SDLK_a && key <= SDLK_z) return 'A' + (key - SDLK_a);
    if (key >= SDLK_0 && key <= SDLK_9) return '0' + (key - SDLK_0);
    if (key >= SDLK_F1 && key <= SDLK_F12) return VK_F1 + (key - SDLK_F1);
    // SDL numbers keypad 0 after keypad 9, while VK_NUMPAD0 comes before VK_NUMPAD1, so 0 cannot
    // join this range and has its own case below.
    if (key >= SDLK_KP_1 && key <= SDLK_KP_9) return VK_NUMPAD1 + (key - SDLK_KP_1);
    switch (key) {
        case SDLK_BACKSPACE: return VK_BACK;
        case SDLK_TAB: return VK_TAB;
        case SDLK_CLEAR: return VK_CLEAR;
        case SDLK_RETURN: return VK_RETURN;
        case SDLK_KP_ENTER: return VK_RETURN;
        // The left and right keys of Shift, Ctrl and Alt share one code each; which side was
        // pressed is lost here.
        case SDLK_LSHIFT:
        case SDLK_RSHIFT: return VK_SHIFT;
        case SDLK_LCTRL:
        case SDLK_RCTRL: return VK_CONTROL;
        case SDLK_LALT:
        case SDLK_RALT: return VK_MENU;
        case SDLK_PAUSE: return VK_PAUSE;
        case SDLK_CAPSLOCK: return VK_CAPITAL;
        case SDLK_ESCAPE: return VK_ESCAPE;
        case SDLK_SPACE: return VK_SPACE;
        case SDLK_PAGEUP: return VK_PRIOR;
        case SDLK_PAGEDOWN: return VK_NEXT;
        case SDLK_END: return VK_END;
        case SDLK_HOME: return VK_HOME;
        case SDLK_LEFT: return VK_LEFT;
        case SDLK_UP: return VK_UP;
        case SDLK_RIGHT: return VK_RIGHT;
        case SDLK_DOWN: return VK_DOWN;
        case SDLK_SELECT: return VK_SELECT;
        case SDLK_PRINTSCREEN: return VK_SNAPSHOT;
        case SDLK_EXECUTE: return VK_EXECUTE;
        case SDLK_INSERT: return VK_INSERT;
        case SDLK_DELETE: return VK_DELETE;
        case SDLK_HELP: return VK_HELP;
        case SDLK_KP_0: return VK_NUMPAD0;
        case SDLK_KP_MULTIPLY: return VK_MULTIPLY;
        case SDLK_KP_PLUS: return VK_ADD;
        case SDLK_KP_MINUS: return VK_SUBTRACT;
        case SDLK_KP_PERIOD: return VK_DECIMAL;
        case SDLK_KP_DIVIDE: return VK_DIVIDE;
        case SDLK_NUMLOCKCLEAR: return VK_NUMLOCK;
        case SDLK_SCROLLLOCK: return VK_SCROLL;
        case SDLK_SEMICOLON: return kVkSemicolon;
        case SDLK_EQUALS: return kVkEquals;
        case SDLK_COMMA: return kVkComma;
        case SDLK_MINUS: return kVkMinus;
        case SDLK_PERIOD: return kVkPeriod;
        case SDLK_SLASH: return kVkSlash;
        case SDLK_BACKQUOTE: return kVkBackquote;
        case SDLK_LEFTBRACKET: return kVkLeftBracket;
        case SDLK_BACKSLASH: return kVkBackslash;
        case SDLK_RIGHTBRACKET: return kVkRightBracket;
        case SDLK_QUOTE: return kVkQuote;
        default: return 0;
    }
}

int Windows1252FromUnicode(uint32_t codepoint) {
    // Outside 0x80-0x9F the code equals the character's number, so é (U+00E9) is 0xE9.
    if (codepoint < 0x80 || (codepoint >= 0xA0 && codepoint <= 0xFF)) return static_cast<int>(codepoint);
    // The table is indexed by code, so the reverse look-up scans it: U+2122 stands at index 25 and
    // gives 0x99. The control characters U+0080-U+009F are not in it and end at 0.
    for (int i = 0; i < 32; ++i)
        if (kHigh1252[i] != 0 && kHigh1252[i] == codepoint) return 0x80 + i;
    return 0;
}

uint32_t UnicodeFromWindows1252(unsigned char code) {
    return code >= 0x80 && code < 0xA0 ? kHigh1252[code - 0x80] : code;
}

std::vector<int> CharsWithoutKey(const char* utf8) {
    std::vector<int> out;
    const auto* p = reinterpret_cast<const unsigned char*>(utf8);
    // A null pointer gives an empty list, as an empty string does.
    while (p && *p) {
        uint32_t cp = 0;
        int extra = 0;
        // The high bits of the lead byte tell how many continuation bytes follow; its remaining
        // bits begin the code point.
        if (*p < 0x80)
            cp = *p, extra = 0;
        else if ((*p & 0xE0) == 0xC0)
            cp = *p & 0x1F, extra = 1;
        else if ((*p & 0xF0) == 0xE0)
            cp = *p & 0x0F, extra = 2;
        else if ((*p & 0xF8) == 0xF0)
            cp = *p & 0x07, extra = 3;
        else {
            ++p;  // a stray continuation byte: skip it
            continue;
        }
        ++p;
        bool valid = true;
        // A byte that does not continue the sequence is left unread, so the outer loop takes it as
        // the next lead byte. The terminating zero fails this test too, which keeps a sequence cut
        // short from running past the end of the string.
        for (int i = 0; i < extra; ++i, ++p) {
            if ((*p & 0xC0) != 0x80) {
                valid = false;
                break;
            }
            // Each continuation byte adds six bits: C3 A9 starts with 0x03 and becomes (0x03 << 6)
            // | 0x29 = 0xE9.
            cp = (cp << 6) | (*p & 0x3F);
        }
        if (!valid) continue;
        // Printable ASCII is what the US layout's keys type.
        if (cp >= 0x20 && cp < 0x7F) continue;
        int code = Windows1252FromUnicode(cp);
        // This drops characters with no Windows-1252 code, which come back as 0, and also control
        // characters such as tab and return, whose codes are below 0x20.
        if (code >= 0x20) out.push_back(code);
    }
    return out;
}

}  // namespace platform::sdlhost
