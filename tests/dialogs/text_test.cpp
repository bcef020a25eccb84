// Tests of the text layout the controls and message boxes share: the &
// markers and word wrapping measured with the platform's faces.
#include <gtest/gtest.h>
#include <windows.h>

#include "user/dialogs/controls.h"

using namespace platform::dialogs;
namespace fonts = platform::gdi::fonts;

TEST(Text, PrefixMarkers) {
    struct Case {
        const char* text;
        const char* shown;
        int underline;
        int mnemonic;
    };
    const Case cases[] = {
        {"&OK", "OK", 0, 'o'},
        {"Set &Password...", "Set Password...", 4, 'p'},
        {"A && B", "A & B", -1, 0},
        {"No marker", "No marker", -1, 0},
        {"Trailing &", "Trailing &", -1, 0},
        {"&First &Second", "First Second", 0, 'f'},
    };
    for (const Case& c : cases) {
        int underline = -2;
        EXPECT_EQ(StripPrefix(c.text, &underline), c.shown) << c.text;
        EXPECT_EQ(underline, c.underline) << c.text;
        EXPECT_EQ(MnemonicOf(c.text), c.mnemonic) << c.text;
    }
}

TEST(Text, WrapsBetweenWordsAndAtLineFeeds) {
    const fonts::Face& face = fonts::Match("MS Sans Serif", -11, FW_NORMAL);
    const int width = TextWidth(face, "alpha beta");
    auto lines = WrapText(face, "alpha beta it is", width);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "alpha beta");
    EXPECT_EQ(lines[1], "it is");
    for (const auto& line : lines) EXPECT_LE(TextWidth(face, line), width);

    lines = WrapText(face, "one\ntwo\n\nthree", 0);
    EXPECT_EQ(lines, (std::vector<std::string>{"one", "two", "", "three"}));

    // A word wider than the line is broken where it stops fitting.
    const int narrow = TextWidth(face, "abc");
    lines = WrapText(face, "abcdefgh", narrow);
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], "abc");
    std::string joined;
    for (const auto& line : lines) joined += line;
    EXPECT_EQ(joined, "abcdefgh");
}

TEST(Text, WidthsComeFromTheGlyphAdvances) {
    const fonts::Face& face = fonts::Match("MS Sans Serif", -11, FW_NORMAL);
    EXPECT_EQ(TextWidth(face, ""), 0);
    EXPECT_EQ(TextWidth(face, "AA"), 2 * face.glyphs['A'].advance);
    // A code the face lacks is as wide as the default character.
    EXPECT_EQ(TextWidth(face, "\x81"), face.glyphs[face.defaultChar].advance);
}
