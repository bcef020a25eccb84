// passcode.cpp - the password store's normalisation and scramble, shared by
// every saver program.
//
// The stored form of the one screen-saver password is the typed text,
// upper-cased and scrambled in two passes; it is only ever compared in that
// form, never turned back. PasswordMixChar and PasswordCharSet are chosen
// here once for the whole system.
//
// Why two different passwords never pass for one another: MixIfPrintable
// with any mixing value maps PasswordCharSet onto itself one to one (a
// character whose mix would leave the set stays as it is, and no other
// character of the set mixes into it). Each position of a pass is changed
// by such a map whose mixing values are fixed once the positions before it
// are known, so a pass, and the whole scramble, maps texts of set
// characters one to one onto texts of set characters of the same length.
// The set holds no small letters, so the case-blind comparison cannot find
// two of its texts equal either. That holds only for texts of set
// characters: the password fields take nothing else (PasswordFieldTakes),
// and a text that holds anything else never matches.
//
// The set is the printable ASCII characters but the small letters (typed
// ones are upper-cased first), the space, and the characters a one-line
// profile value cannot hold as they are: '=', '[', ']', the quotes that the
// profile reader strips from a value's ends, and ';'.
#include <string.h>

#include "scrnsave.h"

extern "C" {

const char PasswordMixChar = 'K';

BOOL InPasswordCharSet(BYTE c) {
    if (c < 0x21 || c > 0x7E) return FALSE;
    if (c >= 'a' && c <= 'z') return FALSE;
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

BOOL PasswordFieldTakes(char c) {
    // AnsiUpper changes no character of the set, and of the others it turns
    // only the small ASCII letters into set characters: the accented ones
    // become accented capitals, which the set leaves out. Deciding here
    // without the platform's call keeps typed characters out of the trace.
    BYTE b = static_cast<BYTE>(c);
    return (b >= 'a' && b <= 'z') || InPasswordCharSet(b);
}

BOOL IsPasswordText(LPCSTR text) {
    if (!text) return FALSE;
    for (; *text; ++text)
        if (!PasswordFieldTakes(*text)) return FALSE;
    return TRUE;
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
