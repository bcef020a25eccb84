// password_test.cpp - the password store: what is hashed (the typed text
// upper-cased) tells every two passwords apart but for letter case,
// exhaustively over one and two characters, and the hash itself does, on
// a sample (each hash takes a noticeable fraction of a second by design);
// the older forms still read (MixIfPrintable keeps every scrambled
// character inside PasswordCharSet, the classic and the early scramble
// give the values control.ini holds, so they must never change, and no
// two passwords scramble to one value); and the check against every form
// of stored value.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "scrnsave.h"

namespace {

std::string Scrambled(std::string text) {
    ScramblePassword(text.data());
    return text;
}

std::string Encoded(std::string text) {
    EncodePassword(text.data());
    return text;
}

std::string Upper(std::string text) {
    AnsiUpper(text.data());
    return text;
}

// Every character a password field takes, small letters included.
std::vector<char> FieldCharacters() {
    std::vector<char> out;
    for (int c = 1; c < 256; ++c)
        if (PasswordFieldTakes(static_cast<char>(c))) out.push_back(static_cast<char>(c));
    return out;
}

bool LessByComparison(const std::string& a, const std::string& b) { return lstrcmpi(a.c_str(), b.c_str()) < 0; }

// Encodes every password of `plain` and checks that two of them compare
// equal in stored form only when they are one password in other letter
// case. The comparison orders texts, so sorting by it puts any two that it
// finds equal side by side.
void ExpectNoTwoPassForOneAnother(const std::vector<std::string>& plain) {
    struct Entry {
        std::string stored, password;
    };
    std::vector<Entry> entries;
    for (const std::string& p : plain) entries.push_back({Encoded(p), Upper(p)});
    std::sort(entries.begin(), entries.end(),
              [](const Entry& a, const Entry& b) { return LessByComparison(a.stored, b.stored); });
    size_t clashes = 0;
    for (size_t i = 1; i < entries.size(); ++i)
        if (lstrcmpi(entries[i - 1].stored.c_str(), entries[i].stored.c_str()) == 0 &&
            entries[i - 1].password != entries[i].password && ++clashes <= 5)
            ADD_FAILURE() << "\"" << entries[i - 1].password << "\" and \"" << entries[i].password
                          << "\" both store as \"" << entries[i].stored << "\"";
    EXPECT_EQ(clashes, 0u) << "of " << plain.size() << " passwords";
}

}  // namespace

TEST(PasswordCharSet, PrintableOneLineProfileCharactersWithoutSmallLetters) {
    for (int c = 0; c < 256; ++c) {
        bool expected = c >= 0x21 && c <= 0x7E && !(c >= 'a' && c <= 'z') && std::strchr("=[]\"';", c) == nullptr;
        EXPECT_EQ(InPasswordCharSet(static_cast<BYTE>(c)) != 0, expected) << c;
    }
    EXPECT_TRUE(InPasswordCharSet(static_cast<BYTE>(PasswordMixChar)));
}

TEST(PasswordCharSet, FieldsTakeWhatUpperCasesIntoTheSet) {
    // Every byte against the platform's own upper-casing.
    for (int c = 1; c < 256; ++c) {
        char upper[2] = {static_cast<char>(c), 0};
        AnsiUpper(upper);
        EXPECT_EQ(PasswordFieldTakes(static_cast<char>(c)) != 0, InPasswordCharSet(static_cast<BYTE>(upper[0])) != 0)
            << c;
    }
    EXPECT_TRUE(IsPasswordText(""));
    EXPECT_TRUE(IsPasswordText("hunter2ZZ!~"));
    for (const char* refused : {"hunter;zz", "HUN]ER2ZZ", "two words", "caf\xe9", "a=b", "\"q\"", "tab\t"})
        EXPECT_FALSE(IsPasswordText(refused)) << refused;
}

TEST(MixIfPrintable, MixesOnlyIntoTheSet) {
    struct Case {
        char c;
        WORD value;
        char expected;
    } cases[] = {
        {'A', 0x00, 'A'},       // nothing to mix
        {'A', 0x01, '@'},       // into the set
        {'A', 0x20, 'A'},       // would be a small letter
        {'A', 0x41, 'A'},       // would be NUL
        {'A', 0x7C, 'A'},       // would be '='
        {'A', 0x161, 'A'},      // only the low 8 bits count: would be a space
        {'\x01', 0x40, 'A'},    // a control character mixes into the set
        {'\xC1', 0xC0, '\xC1'}  // would be a control character
    };
    for (const Case& c : cases) EXPECT_EQ(MixIfPrintable(c.c, c.value), c.expected) << int(c.c) << " " << c.value;
}

TEST(MixIfPrintable, MapsTheSetOntoItselfOneToOneForEveryValue) {
    // The step the whole scramble is made of: with this, every pass, and so
    // the scramble, is one to one on texts of set characters.
    for (int value = 0; value < 256; ++value) {
        std::set<BYTE> images;
        int members = 0;
        for (int c = 0; c < 256; ++c) {
            if (!InPasswordCharSet(static_cast<BYTE>(c))) continue;
            ++members;
            BYTE image = static_cast<BYTE>(MixIfPrintable(static_cast<char>(c), static_cast<WORD>(value)));
            ASSERT_TRUE(InPasswordCharSet(image)) << value << " " << c;
            images.insert(image);
        }
        ASSERT_EQ(static_cast<int>(images.size()), members) << value;
    }
}

TEST(MixIfPrintable, TheComparisonTellsEverySetCharacterApart) {
    for (int a = 0; a < 256; ++a)
        for (int b = 0; b < 256; ++b) {
            if (a == b || !InPasswordCharSet(static_cast<BYTE>(a)) || !InPasswordCharSet(static_cast<BYTE>(b)))
                continue;
            char x[2] = {static_cast<char>(a), 0}, y[2] = {static_cast<char>(b), 0};
            ASSERT_NE(lstrcmpi(x, y), 0) << a << " " << b;
        }
}

TEST(ScramblePassword, StoredFormsAreFixed) {
    struct Case {
        const char* plain;
        const char* stored;
    } cases[] = {
        {"", ""},
        {"A", "@"},  // one pass: A ^ 1 = '@'; '@' ^ 'K' is a control character
        {"AB", "AC"},
        {"SECRET", "SECREQ"},
        {"HUNTER2ZZ", "HTN^E^2Z:"},
        {"12345678901234567890", "13%#567890%2+-!-#)9#"},
    };
    for (const Case& c : cases) EXPECT_EQ(Scrambled(c.plain), c.stored) << c.plain;
}

TEST(ScramblePassword, KeepsLengthAndOnlyWritesSetCharacters) {
    // Every byte value at every position of every length up to 20.
    for (int length = 1; length <= 20; ++length) {
        for (int value = 1; value < 256; ++value) {
            std::string plain(static_cast<size_t>(length), 'Q');
            plain[static_cast<size_t>(value % length)] = static_cast<char>(value);
            std::string stored = Scrambled(plain);
            ASSERT_EQ(stored.size(), plain.size());
            for (size_t i = 0; i < stored.size(); ++i)
                ASSERT_TRUE(stored[i] == plain[i] || InPasswordCharSet(static_cast<BYTE>(stored[i])))
                    << length << " " << value << " " << i;
        }
    }
}

TEST(EncodePassword, IgnoresLetterCase) {
    EXPECT_EQ(Encoded("secret"), Scrambled("SECRET"));
    EXPECT_EQ(Encoded("SeCrEt"), Encoded("sEcReT"));
    EXPECT_EQ(Encoded(""), "");
}

TEST(EncodePassword, NoTwoPasswordsOfOneOrTwoCharactersPassForOneAnother) {
    std::vector<char> chars = FieldCharacters();
    std::vector<std::string> plain;
    for (char a : chars) {
        plain.push_back(std::string(1, a));
        for (char b : chars) plain.push_back(std::string{a, b});
    }
    ExpectNoTwoPassForOneAnother(plain);
}

TEST(EncodePassword, NoTwoLongerPasswordsPassForOneAnother) {
    // A fixed sample of lengths 3 to 20, with near neighbours of each: the
    // same text with one character changed.
    std::vector<char> chars = FieldCharacters();
    std::mt19937 random(21);
    std::uniform_int_distribution<size_t> pick(0, chars.size() - 1);
    std::uniform_int_distribution<int> length(3, 20);
    std::vector<std::string> plain;
    for (int i = 0; i < 100000; ++i) {
        std::string p(static_cast<size_t>(length(random)), ' ');
        for (char& c : p) c = chars[pick(random)];
        plain.push_back(p);
        std::string near = p;
        near[pick(random) % near.size()] = chars[pick(random)];
        plain.push_back(near);
    }
    ExpectNoTwoPassForOneAnother(plain);
}

TEST(ScrambleEarlyPassword, StoredFormsAreFixed) {
    // What the first releases wrote: the same scramble over a set that
    // still held the small letters.
    struct Case {
        const char* plain;
        const char* stored;
    } cases[] = {
        {"", ""},
        {"A", "@"},
        {"SECRET", "SECREQ"},
        {"SECRET7", "SECREx,"},
        {"HUNTER2Z", "t<`.z?mu"},
        {"HUNTER2ZZ", "HTN^E^U9&"},
    };
    for (const Case& c : cases) {
        std::string text = c.plain;
        ScrambleEarlyPassword(text.data());
        EXPECT_EQ(text, c.stored) << c.plain;
    }
}

namespace {

std::string Hash(const char* text) {
    char hash[PASSWORD_HASH_SIZE];
    EXPECT_TRUE(HashPasswordText(text, hash)) << text;
    std::string out = hash;
    WipePassword(hash, sizeof hash);
    return out;
}

// The text the store hashes for a typed one.
std::string Hashed(const std::string& typed) { return IsPasswordText(typed.c_str()) ? Upper(typed) : "<refused>"; }

}  // namespace

TEST(PasswordStore, WhatIsHashedTellsEveryTwoPasswordsApartButForLetterCase) {
    // Exhaustive over one and two characters of every kind the fields
    // take. Upper-casing goes character by character and keeps the
    // length, so two longer texts hash alike only if every position does.
    std::vector<char> chars = FieldCharacters();
    std::vector<std::string> plain;
    for (char a : chars) {
        plain.push_back(std::string(1, a));
        for (char b : chars) plain.push_back(std::string{a, b});
    }
    std::map<std::string, std::string> byHashed;
    size_t clashes = 0;
    for (const std::string& p : plain) {
        std::string h = Hashed(p);
        ASSERT_EQ(h.size(), p.size()) << p;
        auto [it, fresh] = byHashed.emplace(h, p);
        bool sameButCase =
            fresh || std::equal(p.begin(), p.end(), it->second.begin(), [](char x, char y) {
                return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
            });
        if (!sameButCase && ++clashes <= 5) ADD_FAILURE() << "\"" << p << "\" and \"" << it->second << "\" hash alike";
    }
    EXPECT_EQ(clashes, 0u);
    // Upper-casing a whole text is upper-casing each of its characters.
    std::mt19937 random(29);
    std::uniform_int_distribution<size_t> pick(0, chars.size() - 1);
    for (int i = 0; i < 1000; ++i) {
        std::string p(20, ' ');
        for (char& c : p) c = chars[pick(random)];
        std::string each;
        for (char c : p) each += Upper(std::string(1, c));
        ASSERT_EQ(Upper(p), each) << p;
    }
}

TEST(PasswordStore, TheHashTellsPasswordsApartOnASample) {
    // Near neighbours of each password: other letter case (right), one
    // character changed, dropped or added, the classic scramble's text,
    // and nothing (all wrong).
    for (const char* password : {"A", "SECRET7", "HUNTER2ZZ", "ABCDEFGHIJKLMNOPQRST"}) {
        SCOPED_TRACE(password);
        std::string hash = Hash(password);
        EXPECT_TRUE(IsPasswordHash(hash.c_str()));
        EXPECT_EQ(hash.rfind("$argon2id$", 0), 0u) << hash;
        std::string p = password;
        std::string lower = p;
        for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        std::string changed = p, dropped = p.substr(0, p.size() - 1), added = p + "Z";
        changed[p.size() / 2] = changed[p.size() / 2] == 'Q' ? 'R' : 'Q';
        struct Try {
            std::string typed;
            int match;
        } tries[] = {
            {p, PASSWORD_RIGHT},       {lower, PASSWORD_RIGHT}, {changed, PASSWORD_WRONG},
            {dropped, PASSWORD_WRONG}, {added, PASSWORD_WRONG}, {Scrambled(p), PASSWORD_WRONG},
        };
        for (const Try& t : tries) EXPECT_EQ(MatchStoredPassword(t.typed.c_str(), hash.c_str()), t.match) << t.typed;
    }
    // Each hash has a salt of its own: two of one password differ, and both
    // are right for it.
    std::string a = Hash("SECRET7"), b = Hash("SECRET7");
    EXPECT_NE(a, b);
    EXPECT_EQ(MatchStoredPassword("secret7", b.c_str()), PASSWORD_RIGHT);
}

TEST(PasswordStore, EveryFormOfStoredValue) {
    const std::string hash = Hash("SECRET7");
    const std::string twentyFive = Scrambled("ABCDEFGHIJKLMNOPQRST") + "EXTRA";
    struct Case {
        const char* what;
        std::string stored;
        bool form;
        const char* typed;
        int match;
    } cases[] = {
        {"hash", hash, true, "Secret7", PASSWORD_RIGHT},
        {"hash, wrong", hash, true, "Secret", PASSWORD_WRONG},
        {"hash, refused character", hash, true, "Secret7 ", PASSWORD_WRONG},
        {"no password", "", true, "", PASSWORD_RIGHT},
        {"no password, text typed", "", true, "x", PASSWORD_WRONG},
        {"classic", "SECRET+", true, "secret7", PASSWORD_RIGHT_OLDER_FORM},
        {"classic, wrong", "SECRET+", true, "secret", PASSWORD_WRONG},
        // Stored before the small letters left the set: its owner's
        // password is right, and the text that passed for it once is not.
        {"early", "t<`.z?mu", true, "Hunter2Z", PASSWORD_RIGHT_OLDER_FORM},
        {"early, what passed for it", "t<`.z?mu", true, "TUN.Z?MZ", PASSWORD_WRONG},
        {"early, in other case", "T<`.Z?MU", true, "Hunter2Z", PASSWORD_WRONG},
        // Read as the classic store read it: the first 20 characters.
        {"older, too long", twentyFive, true, "abcdefghijklmnopqrst", PASSWORD_RIGHT_OLDER_FORM},
        {"'='", "=", false, "", PASSWORD_WRONG},
        {"broken hash", "$argon2id$v=19$m=65536,t=2,p=1$broken", false, "", PASSWORD_WRONG},
        {"cut hash", hash.substr(0, 60), false, "Secret7", PASSWORD_WRONG},
        {"control bytes", "\x01\x02\x7f", false, "", PASSWORD_WRONG},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsStoredPasswordForm(c.stored.c_str()) != 0, c.form) << c.what;
        EXPECT_EQ(MatchStoredPassword(c.typed, c.stored.c_str()), c.match) << c.what;
    }
    // No single character, nor nothing, is right for '=' or a broken hash.
    for (const char* stored : {"=", "$argon2id$v=19$m=65536,t=2,p=1$broken"})
        for (char c : FieldCharacters())
            EXPECT_EQ(MatchStoredPassword(std::string(1, c).c_str(), stored), PASSWORD_WRONG);
}

TEST(WipePassword, ClearsTheBuffer) {
    PasswordBuffer buffer = "typed secret";
    WipePassword(buffer, sizeof buffer);
    for (char c : buffer) EXPECT_EQ(c, 0);
}
