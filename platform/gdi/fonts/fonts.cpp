// fonts.cpp - the list of faces the platform ships and the choice of a face
// for a requested name, height and weight.
//
// Programs name the classic faces ("MS Sans Serif", "Helv", "System"); we
// ship free bitmap faces in their place (see LICENSE-fonts.txt) and pick the
// nearest size. The 10-pixel faces sit in a 13-pixel cell, so that an
// 8-point dialog font gives the classic dialog base units of 6 x 13.
#include "gdi/fonts/fonts.h"

#include <cctype>
#include <cstdlib>
#include <string_view>

namespace platform::gdi::fonts {

extern const Face kSans10;
extern const Face kSansBold10;
extern const Face kSans12;
extern const Face kSansBold12;
extern const Face kSansBold14;

namespace {

const Face* const kFaces[] = {&kSans10, &kSansBold10, &kSans12, &kSansBold12, &kSansBold14};

bool SameName(const char* name, std::string_view wanted) {
    size_t i = 0;
    for (; name[i] != '\0'; ++i) {
        if (i >= wanted.size()) return false;
        if (std::tolower(static_cast<unsigned char>(name[i])) != std::tolower(static_cast<unsigned char>(wanted[i])))
            return false;
    }
    return i == wanted.size();
}

// How far a face is from the requested height: a positive height asks for
// the cell, a negative one for the character height without the leading.
int Distance(const Face& face, int pixelHeight) {
    if (pixelHeight > 0) return std::abs(face.height - pixelHeight);
    return std::abs(face.height - face.internalLeading + pixelHeight);
}

}  // namespace

int FaceCount() { return static_cast<int>(std::size(kFaces)); }

const Face& FaceAt(int index) {
    if (index < 0 || index >= FaceCount()) return kSans10;
    return *kFaces[index];
}

const Face& Match(const char* faceName, int pixelHeight, int weight) {
    if (faceName != nullptr && SameName(faceName, "System")) return kSansBold14;
    // Every other name, known or not, gets the sans-serif faces.
    const bool bold = weight >= 600;
    const Face& small = bold ? kSansBold10 : kSans10;
    const Face& large = bold ? kSansBold12 : kSans12;
    if (pixelHeight == 0) return small;
    return Distance(large, pixelHeight) < Distance(small, pixelHeight) ? large : small;
}

}  // namespace platform::gdi::fonts
