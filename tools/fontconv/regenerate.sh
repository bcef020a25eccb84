#!/bin/sh
# Regenerates the platform's glyph tables (platform/gdi/fonts/face_*.cpp)
# from Debian's xfonts-75dpi and xfonts-100dpi packages. Run it by hand when
# the faces change and commit the result; the build itself needs no font
# package. Needs FreeType's development files.
set -e
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
out=$root/platform/gdi/fonts
x75=/usr/share/fonts/X11/75dpi
x100=/usr/share/fonts/X11/100dpi
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
c++ -std=c++20 -O1 -Wall -Wextra -Werror "$here/fontconv.cpp" $(pkg-config --cflags --libs freetype2) -o "$tmp/fontconv"
# The dialog face: 10-pixel glyphs in a 13-pixel cell (one blank row above),
# so that an 8-point dialog gets the classic 6 x 13 base units.
"$tmp/fontconv" "$out/face_sans10.cpp" kSans10 "Sans 10" 400 1 "$x75/helvR10-ISO8859-1.pcf.gz"
"$tmp/fontconv" "$out/face_sans_bold10.cpp" kSansBold10 "Sans Bold 10" 700 1 "$x75/helvB10-ISO8859-1.pcf.gz"
"$tmp/fontconv" "$out/face_sans12.cpp" kSans12 "Sans 12" 400 0 "$x75/helvR12-ISO8859-1.pcf.gz"
"$tmp/fontconv" "$out/face_sans_bold12.cpp" kSansBold12 "Sans Bold 12" 700 0 "$x75/helvB12-ISO8859-1.pcf.gz"
# The system face: bold, 14-pixel glyphs in a 16-pixel cell.
"$tmp/fontconv" "$out/face_sans_bold14.cpp" kSansBold14 "Sans Bold 14" 700 0 "$x100/helvB10-ISO8859-1.pcf.gz"
command -v clang-format >/dev/null && clang-format -i "$out"/face_*.cpp || true
echo "glyph tables written to $out"
