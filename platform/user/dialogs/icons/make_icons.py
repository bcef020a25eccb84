#!/usr/bin/env python3
"""Draws the platform's system icons and cursors and writes them as .ico
and .cur files beside this script, and as byte arrays in
../system_resources_data.cpp, which registers them as resources of the
"USER" module. Run it by hand when a drawing changes and clang-format the
.cpp, as every C++ file; the output is committed. The drawings are our own:
32 x 32 pixels, 16 colours (tools/pictures writes the files)."""

import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "..", "..", "tools", "pictures"))
from pictures import BLACK, BLUE, NAVY, RED, WHITE, YELLOW, Picture, write  # noqa: E402

# 5 x 7 glyphs for the marks drawn on the icons, scaled up.
GLYPHS = {
    "?": ["01110", "10001", "00001", "00110", "00100", "00000", "00100"],
    "!": ["00100", "00100", "00100", "00100", "00100", "00000", "00100"],
    "i": ["00100", "00000", "01100", "00100", "00100", "00100", "01110"],
}


def glyph(img, ch, x0, y0, scale, colour):
    for gy, row in enumerate(GLYPHS[ch]):
        for gx, bit in enumerate(row):
            if bit == "1":
                img.rect(x0 + gx * scale, y0 + gy * scale, x0 + (gx + 1) * scale, y0 + (gy + 1) * scale, colour)


def balloon(mark, colour):
    img = Picture()
    img.disc(16, 15, 14, BLACK)
    img.disc(16, 15, 13, WHITE)
    # The balloon's tail at the lower left.
    for i in range(6):
        for x in range(5 - i, 8 - i):
            img.set(x, 26 + i, BLACK if x == 5 - i or i == 5 else WHITE)
    glyph(img, mark, 16 - 5 * 2 // 2 - 2, 15 - 7 * 3 // 2, 3, colour)
    return img


def hand():
    img = Picture()
    # An octagon: a disc cut at 45 degrees, red inside a black rim.
    for y in range(32):
        for x in range(32):
            dx, dy = abs(x + 0.5 - 16), abs(y + 0.5 - 16)
            if max(dx, dy) <= 15 and dx + dy <= 21:
                img.set(x, y, BLACK)
            if max(dx, dy) <= 13.5 and dx + dy <= 19.2:
                img.set(x, y, RED)
    # A white bar across the middle.
    for y in range(13, 19):
        for x in range(6, 26):
            img.set(x, y, WHITE)
    return img


def exclamation():
    img = Picture()
    # A yellow warning triangle with a black rim and mark.
    for y in range(2, 31):
        half = (y - 2) * 15 / 28
        for x in range(32):
            d = abs(x + 0.5 - 16)
            if d <= half + 1:
                img.set(x, y, BLACK)
            if d <= half - 1 and 4 <= y <= 28:
                img.set(x, y, YELLOW)
    glyph(img, "!", 16 - 7, 9, 3, BLACK)
    return img


def application():
    img = Picture()
    for y in range(3, 29):
        for x in range(1, 31):
            edge = y in (3, 28) or x in (1, 30) or y == 8
            img.set(x, y, BLACK if edge else (NAVY if y < 8 else WHITE))
    return img


def cursor(shape):
    """A cursor from a text drawing: 'X' black, '.' white, ' ' clear; the
    hotspot is the 'H' (drawn black)."""
    img = Picture()
    hot = (0, 0)
    for y, row in enumerate(shape):
        for x, c in enumerate(row):
            if c in "XH":
                img.set(x, y, BLACK)
            elif c == ".":
                img.set(x, y, WHITE)
            if c == "H":
                hot = (x, y)
    return img, hot


ARROW = [
    "H", "XX", "X.X", "X..X", "X...X", "X....X", "X.....X", "X......X", "X.......X", "X........X",
    "X.....XXXXX", "X..X..X", "X.X X..X", "XX  X..X", "X    X..X", "     X..X", "      X..X", "      X..X",
    "       XX",
]
IBEAM = ["XXX XXX", "   X", "   X", "   X", "   X", "   X", "   X", "   H", "   X", "   X", "   X", "   X",
         "   X", "   X", "   X", "XXX XXX"]
WAIT = ["XXXXXXXXXXX", "X.........X", " X.......X", "  X.....X", "   X...X", "    X.X", "     H",
        "    X.X", "   X...X", "  X..X..X", " X..XXX..X", "X..XXXXX..X", "XXXXXXXXXXX"]
CROSS = ["       X", "       X", "       X", "       X", "       X", "       X", "       X",
         "XXXXXXXHXXXXXXX", "       X", "       X", "       X", "       X", "       X", "       X", "       X"]
UPARROW = ["     H", "    XXX", "   XX.XX", "  XX...XX", " XXXX.XXXX", "    X.X", "    X.X", "    X.X",
           "    X.X", "    X.X", "    XXX"]


def main():
    icons = [
        (32512, "application", application()),
        (32513, "hand", hand()),
        (32514, "question", balloon("?", BLUE)),
        (32515, "exclamation", exclamation()),
        (32516, "asterisk", balloon("i", BLUE)),
    ]
    cursors = [(32512, "arrow", ARROW), (32513, "ibeam", IBEAM), (32514, "wait", WAIT),
               (32515, "cross", CROSS), (32516, "uparrow", UPARROW)]
    blobs = []
    for number, name, img in icons:
        data = img.ico()
        write(os.path.join(HERE, name + ".ico"), data)
        blobs.append(("RT_ICON", number, name + "Icon", data))
    for number, name, shape in cursors:
        img, hot = cursor(shape)
        data = img.ico(hot)
        write(os.path.join(HERE, name + ".cur"), data)
        blobs.append(("RT_CURSOR", number, name + "Cursor", data))

    out = ["// Generated by icons/make_icons.py; do not edit.",
           "// The platform's system icons and cursors, as .ico and .cur bytes.",
           '#include "user/dialogs/system_resources.h"', "", "namespace platform::dialogs {", "", "namespace {", ""]
    for _, _, symbol, data in blobs:
        out.append("const unsigned char k%s[] = {" % (symbol[0].upper() + symbol[1:]))
        for i in range(0, len(data), 16):
            out.append("    " + " ".join("0x%02x," % b for b in data[i:i + 16]))
        out.append("};")
    out += ["", "}  // namespace", "", "const SystemResource kSystemResources[] = {"]
    for kind, number, symbol, data in blobs:
        out.append("    {%s, %d, k%s, sizeof k%s}," % (kind, number, symbol[0].upper() + symbol[1:],
                                                   symbol[0].upper() + symbol[1:]))
    out += ["};", "const int kSystemResourceCount = %d;" % len(blobs), "", "}  // namespace platform::dialogs", ""]
    with open(os.path.join(HERE, "..", "system_resources_data.cpp"), "w") as f:
        f.write("\n".join(out))


if __name__ == "__main__":
    main()
