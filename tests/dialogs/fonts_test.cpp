// Tests of the platform's faces: the choice of a face for a request and
// the metrics dialogs are laid out with.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "gdi/fonts/fonts.h"

namespace fonts = platform::gdi::fonts;

// Checks fonts::Match, which picks a face from a name, a height and a weight, and the metrics and
// glyph tables of the faces themselves. Two tests send requests to Match and look at what comes
// back. The other two walk the whole list by index with FaceCount and FaceAt and hold each face to
// the same rules, so a face added to the list is covered without a change here.
TEST(Fonts, DialogFacesGiveTheClassicBaseUnits) {
    // An 8-point dialog (character height 11 at 96 dpi) gets 6 x 13.
    for (const char* name : {"MS Sans Serif", "Helv", "ms sans serif"}) {
        const fonts::Face& face = fonts::Match(name, -11, FW_NORMAL);
        EXPECT_EQ(face.height, 13) << name;
        EXPECT_EQ(face.averageWidth, 6) << name;
        EXPECT_EQ(face.weight, 400) << name;
    }
}

TEST(Fonts, AverageWidthIsTheAlphabetOverFiftyTwo) {
    for (int i = 0; i < fonts::FaceCount(); ++i) {
        const fonts::Face& face = fonts::FaceAt(i);
        int sum = 0;
        for (int c = 'A'; c <= 'Z'; ++c) sum += face.glyphs[c].advance;
        for (int c = 'a'; c <= 'z'; ++c) sum += face.glyphs[c].advance;
        // Adding 26, half of 52, rounds the average to the nearest whole number: a sum of 337
        // gives 363 / 52 = 6, and 338 gives 364 / 52 = 7.
        EXPECT_EQ(face.averageWidth, (sum + 26) / 52) << face.name;
        EXPECT_EQ(face.height, face.ascent + face.descent) << face.name;
    }
}

TEST(Fonts, MatchTable) {
    struct Case {
        const char* name;
        int height;
        int weight;
        const char* face;
    };
    // Heights are given in both signs, as in a LOGFONT, where a negative one is a character height
    // and a positive one a cell height. "System" keeps its one bold face whatever height and
    // weight are asked for, while an unknown, null or empty name falls back to Sans 10.
    const Case cases[] = {
        {"MS Sans Serif", 0, FW_NORMAL, "Sans 10"},
        {"MS Sans Serif", -11, FW_BOLD, "Sans Bold 10"},
        {"Helv", -12, FW_NORMAL, "Sans 12"},
        {"Helv", 14, FW_BOLD, "Sans Bold 12"},
        {"System", 0, FW_NORMAL, "Sans Bold 14"},
        {"system", -20, FW_BOLD, "Sans Bold 14"},
        {"No Such Face", 0, FW_NORMAL, "Sans 10"},
        {nullptr, 0, FW_NORMAL, "Sans 10"},
        {"", 0, FW_NORMAL, "Sans 10"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(std::string(fonts::Match(c.name, c.height, c.weight).name), c.face)
            << (c.name ? c.name : "null") << " " << c.height;
}

TEST(Fonts, GlyphTablesAreWellFormed) {
    for (int i = 0; i < fonts::FaceCount(); ++i) {
        const fonts::Face& face = fonts::FaceAt(i);
        EXPECT_GT(face.glyphs[face.defaultChar].advance, 0) << face.name;
        for (int c = 0; c < 256; ++c) {
            const fonts::Glyph& g = face.glyphs[c];
            if (g.width > 0 && g.height > 0) {
                EXPECT_NE(g.rows, nullptr) << face.name << " " << c;
            }
            // The bottom edge may pass the face's height by 2 rows at most: in a face 13 high a
            // glyph may end at 15 but not at 16.
            EXPECT_LE(g.top + g.height, face.height + 2) << face.name << " " << c;
        }
        // Latin-1 letters are there (A0-FF agree with Windows-1252).
        EXPECT_GT(face.glyphs[0xE9].advance, 0) << face.name;
        EXPECT_GT(face.glyphs['A'].advance, 0) << face.name;
    }
    // An index just outside either end must give the first face.
    EXPECT_EQ(std::string(fonts::FaceAt(-1).name), fonts::FaceAt(0).name);
    EXPECT_EQ(std::string(fonts::FaceAt(fonts::FaceCount()).name), fonts::FaceAt(0).name);
}
