// keymap.h - SDL's keys and text as the platform's input.
//
// Keys become the classic virtual-key codes. Text is delivered through key
// presses wherever a key press makes it: USER's TranslateMessage turns
// WM_KEYDOWN into WM_CHAR with the US layout, as the classic platform did
// with its keyboard driver. Only text that no key press of the US layout
// makes (accented letters from a dead key or a compose sequence, the
// characters of another layout's extra keys) arrives as a Char event of
// its own, in Windows-1252; text with no Windows-1252 code is dropped.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

namespace platform::sdlhost {

// The VK_ code of an SDL key, 0 for a key with none.
int VirtualKeyFromSdl(SDL_Keycode key);

// The Windows-1252 codes of the characters in an SDL text event (UTF-8)
// that no US-layout key press produces; the others are left out.
std::vector<int> CharsWithoutKey(const char* utf8);

// The Windows-1252 code of a Unicode character, 0 when it has none.
int Windows1252FromUnicode(uint32_t codepoint);
// The Unicode character of a Windows-1252 code, 0 for the five codes with none.
uint32_t UnicodeFromWindows1252(unsigned char code);

}  // namespace platform::sdlhost
