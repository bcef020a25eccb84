// password_test.cpp - the password store's encoding: MixIfPrintable keeps
// every scrambled character inside PasswordCharSet, ScramblePassword gives
// the stored form every saver shares (these values are what control.ini
// holds, so they must never change), EncodePassword ignores letter case,
// and no two different passwords scramble to texts that the comparison
// finds equal.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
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

TEST(WipePassword, ClearsTheBuffer) {
    PasswordBuffer buffer = "typed secret";
    WipePassword(buffer, sizeof buffer);
    for (char c : buffer) EXPECT_EQ(c, 0);
}
