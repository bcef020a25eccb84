// password_test.cpp - the password store's encoding: MixIfPrintable keeps
// every scrambled character inside PasswordCharSet, ScramblePassword gives
// the stored form every saver shares (these values are what control.ini
// holds, so they must never change), and EncodePassword ignores letter
// case.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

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

}  // namespace

TEST(PasswordCharSet, PrintableOneLineProfileCharactersOnly) {
    for (int c = 0; c < 256; ++c) {
        bool expected = c >= 0x21 && c <= 0x7E && std::strchr("=[]\"';", c) == nullptr;
        EXPECT_EQ(InPasswordCharSet(static_cast<BYTE>(c)) != 0, expected) << c;
    }
    EXPECT_TRUE(InPasswordCharSet(static_cast<BYTE>(PasswordMixChar)));
}

TEST(MixIfPrintable, MixesOnlyIntoTheSet) {
    struct Case {
        char c;
        WORD value;
        char expected;
    } cases[] = {
        {'A', 0x00, 'A'},                             // nothing to mix
        {'A', 0x20, 'a'},                             // into the set
        {'A', 0x41, 'A'},                             // would be NUL
        {'A', 0x7C, 'A'},                             // would be '='
        {'A', 0x161, 'A'},                            // only the low 8 bits count: would be a space
        {'a', 0x101, '`'},      {'\x01', 0x40, 'A'},  // a control character mixes into the set
        {'\xC1', 0xC0, '\xC1'},                       // would be a control character
    };
    for (const Case& c : cases) EXPECT_EQ(MixIfPrintable(c.c, c.value), c.expected) << int(c.c) << " " << c.value;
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
        {"PASS WORD", "h8y*yrT18"},
        {"12345678901234567890", "zj6Y&IE*oo,CW,ot#xQh"},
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

TEST(WipePassword, ClearsTheBuffer) {
    PasswordBuffer buffer = "typed secret";
    WipePassword(buffer, sizeof buffer);
    for (char c : buffer) EXPECT_EQ(c, 0);
}
