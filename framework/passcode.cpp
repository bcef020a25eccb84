// passcode.cpp - the password store: the shared password's normalisation,
// its stored forms, reading and writing it, and the check of a typed text.
//
// What is stored, under "Password" in section "ScreenSaver" of
// control.ini, is a slow, salted hash (passhash.h) of the typed text
// upper-cased with AnsiUpper: the text every saver of the family checks a
// typed password against. An empty value means that no password is set.
//
// Two older forms are still read, and a right entry against either is
// rewritten as a hash at once (by the prompt, or by Change Password's old
// password check): the classic scramble below, and the early scramble that
// the first releases wrote, whose character set still held the small
// letters (it let the case-blind comparison of those days find two of its
// texts equal, and passwords stored with it were refused once the set
// changed). Each older value is read as the classic store read it, its
// first 20 characters, and compared exactly with both scrambles of the
// typed text, in constant time.
//
// Why two different passwords never pass for one another: the hashed text
// is the typed text upper-cased, and of the characters the fields take
// (PasswordFieldTakes) only a small letter and its capital upper-case
// alike; a right entry is one whose text the hash was made from. Of the
// older forms, each scramble maps texts of set characters one to one onto
// texts of set characters of the same length: MixIfPrintable with any
// mixing value maps the set onto itself one to one (a character whose mix
// would leave the set stays as it is, and no other character of the set
// mixes into it), and each position of a pass is changed by such a map
// whose mixing values are fixed once the positions before it are known. So
// an older value is right for at most two passwords, one for each form,
// until the first right entry replaces it with a hash.
//
// The set is the printable ASCII characters but the small letters (typed
// ones are upper-cased first), the space, and the characters a one-line
// profile value cannot hold as they are: '=', '[', ']', the quotes that the
// profile reader strips from a value's ends, and ';'.
#include <string.h>

#include "passhash.h"
#include "scrnsave.h"

namespace {

// The early set: the classic one with the small letters.
BOOL InEarlyPasswordCharSet(BYTE c) { return InPasswordCharSet(c) || (c >= 'a' && c <= 'z'); }

char MixInto(BOOL (*inSet)(BYTE), char c, WORD mixingValue) {
    BYTE mixed = static_cast<BYTE>(static_cast<BYTE>(c) ^ static_cast<BYTE>(mixingValue & 0xFF));
    return inSet(mixed) ? static_cast<char>(mixed) : c;
}

void Scramble(BOOL (*inSet)(BYTE), LPSTR text) {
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
                c = MixInto(inSet, c, n);
                c = MixInto(inSet, c, static_cast<BYTE>(PasswordMixChar));
            } else {
                BYTE neighbour = static_cast<BYTE>(forward ? text[i - 1] : text[i + 1]);
                c = MixInto(inSet, c, n);
                c = MixInto(inSet, c, static_cast<WORD>(i));
                c = MixInto(inSet, c, neighbour);
            }
            text[i] = c;
        }
    }
}

// A typed text (at most 20 characters) upper-cased, in a buffer of its own.
void UpperCopy(LPCSTR typed, PasswordBuffer upper) {
    memset(upper, 0, PASSWORD_BUFFER_SIZE);
    strncpy(upper, typed, PASSWORD_BUFFER_SIZE - 1);
    AnsiUpper(upper);
}

// Whether the upper-cased text is the one an older value was stored from:
// both scrambles are made and compared, whichever matches.
BOOL MatchesOlderForm(const PasswordBuffer upper, LPCSTR stored) {
    PasswordBuffer value = {}, classic = {}, early = {};
    strncpy(value, stored, PASSWORD_BUFFER_SIZE - 1);
    memcpy(classic, upper, PASSWORD_BUFFER_SIZE);
    memcpy(early, upper, PASSWORD_BUFFER_SIZE);
    ScramblePassword(classic);
    ScrambleEarlyPassword(early);
    BOOL right = SecretsEqual(classic, value, PASSWORD_BUFFER_SIZE) | SecretsEqual(early, value, PASSWORD_BUFFER_SIZE);
    WipeSecret(value, sizeof value);
    WipeSecret(classic, sizeof classic);
    WipeSecret(early, sizeof early);
    return right;
}

}  // namespace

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

char MixIfPrintable(char c, WORD mixingValue) { return MixInto(InPasswordCharSet, c, mixingValue); }

void ScramblePassword(LPSTR text) { Scramble(InPasswordCharSet, text); }

void ScrambleEarlyPassword(LPSTR text) { Scramble(InEarlyPasswordCharSet, text); }

void EncodePassword(LPSTR text) {
    if (!text) return;
    AnsiUpper(text);
    ScramblePassword(text);
}

void WipePassword(void* buffer, size_t size) { WipeSecret(buffer, size); }

BOOL IsStoredPasswordForm(LPCSTR value) {
    if (!value) return FALSE;
    if (!value[0] || IsPasswordHash(value)) return TRUE;
    // An older value, of which the classic read took 20 characters.
    for (size_t i = 0; i < PASSWORD_BUFFER_SIZE - 1 && value[i]; ++i)
        if (!InEarlyPasswordCharSet(static_cast<BYTE>(value[i]))) return FALSE;
    return TRUE;
}

int MatchStoredPassword(LPCSTR typed, LPCSTR stored) {
    // A text the fields could not have taken (one set by a program, or
    // longer than they take) is never right; nothing secret decides that.
    if (!typed || !stored || !IsPasswordText(typed) || strnlen(typed, PASSWORD_BUFFER_SIZE) >= PASSWORD_BUFFER_SIZE)
        return PASSWORD_WRONG;
    PasswordBuffer upper;
    UpperCopy(typed, upper);
    int match = PASSWORD_WRONG;
    if (!stored[0])
        match = upper[0] ? PASSWORD_WRONG : PASSWORD_RIGHT;  // no password is set
    else if (IsPasswordHash(stored))
        match = PasswordHashMatches(stored, upper) ? PASSWORD_RIGHT : PASSWORD_WRONG;
    else
        match = MatchesOlderForm(upper, stored) ? PASSWORD_RIGHT_OLDER_FORM : PASSWORD_WRONG;
    WipeSecret(upper, sizeof upper);
    return match;
}

}  // extern "C"
