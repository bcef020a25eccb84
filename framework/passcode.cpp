// passcode.cpp - the password store's normalisation and scramble, shared by
// every saver program.
//
// The stored form of the one screen-saver password is the typed text,
// upper-cased and scrambled in two passes; it is only ever compared in that
// form, never turned back. PasswordMixChar and PasswordCharSet are chosen
// here once for the whole system: a scrambled character stays a printable
// character that a one-line profile value can hold ('=', '[', ']', the
// space, the quotes that the profile reader strips from a value's ends, and
// ';' are left out).
#include <string.h>

#include "scrnsave.h"

extern "C" {

const char PasswordMixChar = 'K';

BOOL InPasswordCharSet(BYTE c) {
    if (c < 0x21 || c > 0x7E) return FALSE;
    switch (c) {
        case '=':
        case '[':
        case ']':
        case '"':
        case '\'':
        case ';': return FALSE;
        default: return TRUE;
    }
}

char MixIfPrintable(char c, WORD mixingValue) {
    BYTE mixed = static_cast<BYTE>(static_cast<BYTE>(c) ^ static_cast<BYTE>(mixingValue & 0xFF));
    return InPasswordCharSet(mixed) ? static_cast<char>(mixed) : c;
}

void ScramblePassword(LPSTR text) {
    if (!text) return;
    size_t length = strlen(text);
    WORD n = static_cast<WORD>(length);
    int passes = length < 2 ? static_cast<int>(length) : 2;
    for (int pass = 0; pass < passes; ++pass) {
        bool forward = pass == 0;
        for (size_t step = 0; step < length; ++step) {
            size_t i = forward ? step : length - 1 - step;
            char c = text[i];
            if (step == 0) {
                c = MixIfPrintable(c, n);
                c = MixIfPrintable(c, static_cast<BYTE>(PasswordMixChar));
            } else {
                BYTE neighbour = static_cast<BYTE>(forward ? text[i - 1] : text[i + 1]);
                c = MixIfPrintable(c, n);
                c = MixIfPrintable(c, static_cast<WORD>(i));
                c = MixIfPrintable(c, neighbour);
            }
            text[i] = c;
        }
    }
}

void EncodePassword(LPSTR text) {
    if (!text) return;
    AnsiUpper(text);
    ScramblePassword(text);
}

void WipePassword(void* buffer, size_t size) {
    if (buffer && size) explicit_bzero(buffer, size);
}

}  // extern "C"
