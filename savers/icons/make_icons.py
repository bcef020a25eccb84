#!/usr/bin/env python3
"""Draws the class icons (resource 100) of the scroller, kaleidoscope and
light-beam savers and writes them as .ico files beside each saver's script.

Each icon is one 32x32 image in the 16 standard display colours, as the
icon file format holds it: a 4-bit colour image and a 1-bit mask, both
stored bottom-up. The pictures are drawn here from simple shapes, so they
can be changed and written again with `python3 make_icons.py`.
"""
import math
import os
import struct

SIZE = 32

# The 16 standard colours in palette order.
PALETTE = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0),
    (0, 0, 128), (128, 0, 128), (0, 128, 128), (192, 192, 192),
    (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0),
    (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255),
]
BLACK, MAROON, GREEN, OLIVE, NAVY, PURPLE, TEAL, SILVER = range(8)
GREY, RED, LIME, YELLOW, BLUE, FUCHSIA, AQUA, WHITE = range(8, 16)


class Picture:
    def __init__(self, background=None):
        # None marks a transparent pixel.
        self.pixels = [[background] * SIZE for _ in range(SIZE)]

    def set(self, x, y, colour):
        if 0 <= x < SIZE and 0 <= y < SIZE:
            self.pixels[y][x] = colour

    def rect(self, left, top, right, bottom, colour):
        for y in range(top, bottom):
            for x in range(left, right):
                self.set(x, y, colour)

    def frame(self, left, top, right, bottom, colour):
        for x in range(left, right):
            self.set(x, top, colour)
            self.set(x, bottom - 1, colour)
        for y in range(top, bottom):
            self.set(left, y, colour)
            self.set(right - 1, y, colour)

    def line(self, x0, y0, x1, y1, colour):
        steps = max(abs(x1 - x0), abs(y1 - y0), 1)
        for i in range(steps + 1):
            self.set(round(x0 + (x1 - x0) * i / steps), round(y0 + (y1 - y0) * i / steps), colour)

    def encode(self):
        """The bytes of a one-image .ico file."""
        xor_rows = []
        and_rows = []
        for y in reversed(range(SIZE)):
            row = self.pixels[y]
            colours = bytearray()
            for x in range(0, SIZE, 2):
                high = row[x] if row[x] is not None else 0
                low = row[x + 1] if row[x + 1] is not None else 0
                colours.append((high << 4) | low)
            xor_rows.append(bytes(colours))
            mask = 0
            for x in range(SIZE):
                if row[x] is None:
                    mask |= 1 << (SIZE - 1 - x)
            and_rows.append(struct.pack(">I", mask))
        palette = b"".join(struct.pack("BBBB", b, g, r, 0) for (r, g, b) in PALETTE)
        image = (struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE * 2, 1, 4, 0, 0, 0, 0, 16, 0) + palette +
                 b"".join(xor_rows) + b"".join(and_rows))
        header = struct.pack("<HHH", 0, 1, 1)
        entry = struct.pack("<BBBBHHII", SIZE, SIZE, 16, 0, 1, 4, len(image), 6 + 16)
        return header + entry + image


def desktop(picture, left, top, right, bottom, shift=0):
    """A small desktop: a teal background with a window on it."""
    picture.rect(left, top, right, bottom, TEAL)
    wx, wy = left + 4 + shift, top + 3
    picture.rect(wx, wy, wx + 14, wy + 10, WHITE)
    picture.rect(wx, wy, wx + 14, wy + 3, NAVY)
    picture.frame(wx, wy, wx + 14, wy + 10, BLACK)


def scroller():
    """A screen whose picture is split by the scroll and an arrow down."""
    picture = Picture()
    picture.rect(1, 1, 31, 25, SILVER)
    picture.frame(1, 1, 31, 25, BLACK)
    desktop(picture, 3, 3, 29, 23)
    # The picture moved down: what left at the bottom comes in at the top.
    picture.rect(3, 3, 29, 5, GREY)
    picture.rect(12, 25, 20, 28, GREY)
    picture.rect(7, 28, 25, 31, GREY)
    for i in range(6):
        picture.line(17 + i, 9 + i, 27 - i, 9 + i, YELLOW)
    picture.rect(21, 4, 24, 9, YELLOW)  # the shaft; the head points down
    return picture


def kaleidoscope():
    """A six-fold mirrored star of coloured strokes on black."""
    picture = Picture()
    cx = cy = 15.5
    for y in range(SIZE):
        for x in range(SIZE):
            if (x - cx) ** 2 + (y - cy) ** 2 <= 15.8 ** 2:
                picture.set(x, y, BLACK)
    colours = [RED, YELLOW, AQUA, FUCHSIA, LIME, BLUE]
    for k in range(6):
        angle = k * math.pi / 3
        for mirror in (1, -1):
            a = angle + mirror * 0.35
            x0 = cx + 4 * math.cos(angle)
            y0 = cy + 4 * math.sin(angle)
            x1 = cx + 14 * math.cos(a)
            y1 = cy + 14 * math.sin(a)
            picture.line(round(x0), round(y0), round(x1), round(y1), colours[k])
        tip = (round(cx + 10 * math.cos(angle)), round(cy + 10 * math.sin(angle)))
        picture.set(*tip, WHITE)
    picture.rect(14, 14, 18, 18, WHITE)
    return picture


def spotlight():
    """A black screen with a round light showing the desktop beneath."""
    picture = Picture()
    picture.rect(1, 1, 31, 25, SILVER)
    picture.frame(1, 1, 31, 25, BLACK)
    picture.rect(3, 3, 29, 23, BLACK)
    lit = Picture()
    desktop(lit, 3, 3, 29, 23, shift=2)
    cx, cy, radius = 17, 12, 7.5
    for y in range(3, 23):
        for x in range(3, 29):
            if (x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2 <= radius ** 2:
                picture.set(x, y, lit.pixels[y][x])
    # The torch below the screen, its beam pointing up into the light.
    picture.rect(13, 26, 21, 31, GREY)
    picture.rect(14, 25, 20, 26, YELLOW)
    picture.frame(13, 26, 21, 31, BLACK)
    return picture


def polygons():
    """Bright polygon outlines crossing on a black screen."""
    picture = Picture()
    picture.rect(1, 1, 31, 25, SILVER)
    picture.frame(1, 1, 31, 25, BLACK)
    picture.rect(3, 3, 29, 23, BLACK)
    shapes = (
        (RED, [(5, 6), (20, 4)]),
        (YELLOW, [(8, 20), (14, 9), (22, 18)]),
        (FUCHSIA, [(4, 14), (12, 5), (18, 12), (9, 21)]),
        (AQUA, [(16, 7), (27, 5), (26, 15), (21, 21), (15, 15)]),
    )
    for colour, corners in shapes:
        for i, (x0, y0) in enumerate(corners):
            x1, y1 = corners[(i + 1) % len(corners)]
            picture.line(x0, y0, x1, y1, colour)
    # The monitor's stand.
    picture.rect(12, 25, 20, 28, GREY)
    picture.rect(7, 28, 25, 31, GREY)
    return picture


def popcorn():
    """A black screen with small bright figures flying, two of them meeting
    in a burst."""
    picture = Picture()
    picture.rect(1, 1, 31, 25, SILVER)
    picture.frame(1, 1, 31, 25, BLACK)
    picture.rect(3, 3, 29, 23, BLACK)
    # Each figure with a short trail behind it, the way it came.
    for cx, cy, colour, trail in ((9, 8, YELLOW, -1), (23, 8, RED, 1), (10, 18, LIME, -1), (21, 18, AQUA, 1)):
        for dy in range(-2, 2):
            for dx in range(-2, 2):
                if abs(dx + 0.5) + abs(dy + 0.5) <= 2.5:
                    picture.set(cx + dx, cy + dy, colour)
        picture.set(cx - 1, cy - 1, WHITE)
        picture.line(cx + 4 * trail, cy - 4, cx + 3 * trail, cy - 3, GREY)
    # The burst where the green and the blue figures meet.
    for dx, dy in ((0, -1), (0, 1), (-1, 0), (1, 0)):
        picture.set(15 + 2 * dx, 17 + 2 * dy, WHITE)
        picture.set(15 + 3 * dx, 17 + 3 * dy, WHITE)
    for dx, dy in ((-2, -2), (2, 2), (-2, 2), (2, -2)):
        picture.set(15 + dx, 17 + dy, YELLOW)
    picture.set(15, 17, WHITE)
    picture.rect(13, 26, 19, 29, GREY)
    picture.rect(8, 29, 24, 31, GREY)
    return picture


def line_chain():
    """A black screen on which a chain of segments creeps and bounces."""
    picture = Picture()
    picture.rect(1, 1, 31, 25, SILVER)
    picture.frame(1, 1, 31, 25, BLACK)
    picture.rect(3, 3, 29, 23, BLACK)
    # Each segment is the one before it with its ends moved a little; the
    # upper end bounces off the top edge and the colour moves on there.
    for i in range(11):
        upper = 10 - i if i <= 6 else i - 2
        colour = RED if i <= 6 else BLUE
        picture.line(4 + 2 * i, 21 - i // 2, 7 + 2 * i, upper, colour)
    # The stand below the screen.
    picture.rect(12, 25, 20, 28, GREY)
    picture.rect(7, 28, 25, 31, GREY)
    return picture


def solids():
    """A perspective room on a black screen with a wire-frame box in it."""
    picture = Picture()
    picture.rect(1, 1, 31, 25, SILVER)
    picture.frame(1, 1, 31, 25, BLACK)
    picture.rect(3, 3, 29, 23, BLACK)
    # The room: its back wall and the edges running to the screen's corners.
    picture.frame(12, 9, 21, 17, BLUE)
    for (x0, y0, x1, y1) in ((3, 3, 12, 9), (28, 3, 20, 9), (3, 22, 12, 16), (28, 22, 20, 16)):
        picture.line(x0, y0, x1, y1, BLUE)
    # The box: a front face, a smaller back face and the edges joining them.
    picture.frame(5, 11, 13, 19, YELLOW)
    picture.frame(8, 12, 14, 18, YELLOW)
    for (x0, y0, x1, y1) in ((5, 11, 8, 12), (12, 11, 13, 12), (5, 18, 8, 17), (12, 18, 13, 17)):
        picture.line(x0, y0, x1, y1, YELLOW)
    # A red cross further back.
    picture.rect(23, 12, 25, 19, RED)
    picture.rect(21, 14, 27, 16, RED)
    # The stand.
    picture.rect(12, 25, 20, 28, GREY)
    picture.rect(7, 28, 25, 31, GREY)
    return picture


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    savers = os.path.dirname(here)
    for name, draw in (("bouncer", scroller), ("mirrors", kaleidoscope), ("torch", spotlight),
                       ("poly", polygons), ("popcorn", popcorn), ("original", line_chain),
                       ("solids", solids)):
        path = os.path.join(savers, name, name + ".ico")
        with open(path, "wb") as out:
            out.write(draw().encode())
        print(path)


if __name__ == "__main__":
    main()
