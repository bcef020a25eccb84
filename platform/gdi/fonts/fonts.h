// fonts.h - the bitmap faces the platform renders text with.
//
// The faces are proportional bitmap fonts of a free licence, converted at
// development time into glyph tables (tools/fontconv); the licence notices
// stay beside the tables. Text is drawn one bit per pixel, so every run
// draws the same pixels.
#pragma once

#include <cstdint>

namespace platform::gdi::fonts {

struct Glyph {
    int16_t advance;      // pen movement after this glyph, in pixels
    int16_t width;        // bitmap width
    int16_t height;       // bitmap height
    int16_t left;         // bitmap x offset from the pen position
    int16_t top;          // bitmap y offset from the top of the character cell
    const uint8_t* rows;  // height rows of (width + 7) / 8 bytes, MSB = leftmost; may be null when width or height is 0
};

struct Face {
    const char* name;  // our own descriptive name, e.g. "Sans 12"
    int height;        // cell height in pixels (ascent + descent)
    int ascent;
    int descent;
    int internalLeading;
    int averageWidth;  // the width of "A-Z a-z" / 52, rounded
    int maxWidth;
    int weight;        // 400 regular, 700 bold
    uint8_t firstChar;
    uint8_t lastChar;
    uint8_t defaultChar;        // drawn for codes the face lacks
    const Glyph* glyphs;        // 256 entries, indexed by Windows-1252 code
};

// Every face there is.
int FaceCount();
const Face& FaceAt(int index);

// The face that stands for a requested face name, height and weight:
// "MS Sans Serif" and "Helv" map to the sans-serif faces, "System" to the
// bold system face; height is in pixels (0 = the face's default size;
// negative = character height without internal leading). Never null.
const Face& Match(const char* faceName, int pixelHeight, int weight);

}  // namespace platform::gdi::fonts
