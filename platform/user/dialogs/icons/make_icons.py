#!/usr/bin/env python3
"""Draws the platform's system icons and cursors and writes them as .ico
and .cur files beside this script, and as byte arrays in
../system_resources_data.cpp, which registers them as resources of the
"USER" module. Run it by hand when a drawing changes; the output is
committed. The drawings are our own: 32 x 32 pixels, 16 colours."""

import math
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))

# The 16-colour palette of the classic display, in the order of its indexes.
PALETTE = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128), (0, 128, 128),
    (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0), (0, 0, 255),
    (255, 0, 255), (0, 255, 255), (255, 255, 255),
]
BLACK, DARKRED, NAVY, GREY, DARKGREY, RED, YELLOW, BLUE, WHITE = 0, 1, 4, 7, 8, 9, 11, 12, 15
NONE = None  # transparent

# 5 x 7 glyphs for the marks drawn on the icons, scaled up.
GLYPHS = {
    "?": ["01110", "10001", "00001", "00110", "00100", "00000", "00100"],
    "!": ["00100", "00100", "00100", "00100", "00100", "00000", "00100"],
    "i": ["00100", "00000", "01100", "00100", "00100", "00100", "01110"],
}


def canvas():
    return [[NONE] * 32 for _ in range(32)]


def disc(img, cx, cy, r, colour):
    for y in range(32):
        for x in range(32):
            if (x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2 <= r * r:
                img[y][x] = colour


def glyph(img, ch, x0, y0, scale, colour):
    for gy, row in enumerate(GLYPHS[ch]):
        for gx, bit in enumerate(row):
            if bit == "1":
                for dy in range(scale):
                    for dx in range(scale):
                        img[y0 + gy * scale + dy][x0 + gx * scale + dx] = colour


def balloon(mark, colour):
    img = canvas()
    disc(img, 16, 15, 14, BLACK)
    disc(img, 16, 15, 13, WHITE)
    # The balloon's tail at the lower left.
    for i in range(6):
        for x in range(5 - i, 8 - i):
            img[26 + i][x] = BLACK if x == 5 - i or i == 5 else WHITE
    glyph(img, mark, 16 - 5 * 2 // 2 - 2, 15 - 7 * 3 // 2, 3 if mark != "i" else 3, colour)
    return img


def hand():
    img = canvas()
    # An octagon: a disc cut at 45 degrees, red inside a black rim.
    for y in range(32):
        for x in range(32):
            dx, dy = abs(x + 0.5 - 16), abs(y + 0.5 - 16)
            if max(dx, dy) <= 15 and dx + dy <= 21:
                img[y][x] = BLACK
            if max(dx, dy) <= 13.5 and dx + dy <= 19.2:
                img[y][x] = RED
    # A white bar across the middle.
    for y in range(13, 19):
        for x in range(6, 26):
            img[y][x] = WHITE
    return img


def exclamation():
    img = canvas()
    # A yellow warning triangle with a black rim and mark.
    for y in range(2, 31):
        half = (y - 2) * 15 / 28
        for x in range(32):
            d = abs(x + 0.5 - 16)
            if d <= half + 1:
                img[y][x] = BLACK
            if d <= half - 1 and 4 <= y <= 28:
                img[y][x] = YELLOW
    glyph(img, "!", 16 - 7, 9, 3, BLACK)
    return img


def application():
    img = canvas()
    for y in range(3, 29):
        for x in range(1, 31):
            edge = y in (3, 28) or x in (1, 30) or y == 8
            img[y][x] = BLACK if edge else (NAVY if y < 8 else WHITE)
    return img


def ico_bytes(img, hotspot=None):
    """A one-image .ico (or .cur with a hotspot): 4-bit colour and mask."""
    header = struct.pack("<IiiHHIIiiII", 40, 32, 64, 1, 4, 0, 0, 0, 0, 16, 0)
    table = b"".join(struct.pack("<BBBB", b, g, r, 0) for (r, g, b) in PALETTE)
    colour = b""
    mask = b""
    for y in range(31, -1, -1):
        row = img[y]
        for x in range(0, 32, 2):
            a = row[x] if row[x] is not None else 0
            b = row[x + 1] if row[x + 1] is not None else 0
            colour += bytes([(a << 4) | b])
        bits = 0
        for x in range(32):
            bits = (bits << 1) | (1 if row[x] is None else 0)
        mask += struct.pack(">I", bits)
    image = header + table + colour + mask
    kind = 2 if hotspot else 1
    planes, bitcount = (hotspot if hotspot else (1, 4))
    entry = struct.pack("<BBBBHHII", 32, 32, 16, 0, planes, bitcount, len(image), 6 + 16)
    return struct.pack("<HHH", 0, kind, 1) + entry + image


def cursor(shape):
    """A cursor from a text drawing: 'X' black, '.' white, ' ' clear; the
    hotspot is the 'H' (drawn black)."""
    img = canvas()
    hot = (0, 0)
    for y, row in enumerate(shape):
        for x, c in enumerate(row):
            if c in "XH":
                img[y][x] = BLACK
            elif c == ".":
                img[y][x] = WHITE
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
        data = ico_bytes(img)
        with open(os.path.join(HERE, name + ".ico"), "wb") as f:
            f.write(data)
        blobs.append(("RT_ICON", number, name + "Icon", data))
    for number, name, shape in cursors:
        img, hot = cursor(shape)
        data = ico_bytes(img, hot)
        with open(os.path.join(HERE, name + ".cur"), "wb") as f:
            f.write(data)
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
