#!/usr/bin/env python3
"""Draws the four sprite pictures of the popcorn saver and writes them as
.bmp files beside its resource script: PIPA (a yellow chick), TOKO (a red
spotted mushroom), GRUMO (a green frog) and BLUVA (a blue jelly).

Each picture is 32x32 pixels in the 16 standard display colours, stored as
an uncompressed 4-bit bitmap file (tools/pictures writes it). The background is colour 0,
black, because the saver draws the pictures with a bitwise OR onto a black
screen: anything but black around a figure would show as a box. The
figures are drawn here from simple shapes, so they can be changed and
written again with `python3 make_pictures.py`.
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "pictures"))
import pictures  # noqa: E402
from pictures import (AQUA, BLACK, BLUE, FUCHSIA, GREEN, LIME, MAROON, NAVY, OLIVE, RED, SILVER,  # noqa: E402
                      WHITE, YELLOW)


class Picture(pictures.Picture):
    """A sprite: black around the figure, as the saver ORs it on black."""

    def __init__(self):
        super().__init__(BLACK)

    def smile(self, cx, top, half, colour):
        """A small upturned mouth, `half` pixels each side of cx."""
        for dx in range(-half, half + 1):
            self.set(cx + dx, top + (1 if abs(dx) < half else 0), colour)


def eyes(picture, left, right, y, white=WHITE, pupil=BLACK):
    """Two eyes 3 wide and 4 high, looking a little down, each with a
    pupil of 2 x 2."""
    for x in (left, right):
        picture.rect(x, y, x + 3, y + 4, white)
        picture.rect(x + 1, y + 2, x + 3, y + 4, pupil)


def dots(picture, left, right, y, colour=BLACK, shine=WHITE):
    """Two small dark eyes of 2 x 3, each with a shine at the top."""
    for x in (left, right):
        picture.rect(x, y, x + 2, y + 3, colour)
        picture.set(x, y, shine)


def pipa():
    """A round yellow chick with an orange beak, a wing and two feet."""
    p = Picture()
    p.ellipse(16, 17, 11, 11, YELLOW)
    p.ellipse(16, 5.5, 2, 2.5, YELLOW)  # the tuft
    p.set(15, 3, OLIVE)
    p.set(17, 4, OLIVE)
    p.line(20, 20, 21, 23, OLIVE)        # the wing
    p.line(22, 24, 24, 24, OLIVE)
    p.line(25, 23, 26, 20, OLIVE)
    dots(p, 11, 18, 11)
    p.rect(13, 16, 18, 17, RED)          # the beak
    p.rect(14, 17, 17, 18, RED)
    p.set(15, 18, MAROON)
    p.ellipse(9.5, 17, 1.5, 1, FUCHSIA)  # the cheeks
    p.ellipse(20.5, 17, 1.5, 1, FUCHSIA)
    for x in (11, 19):                   # the feet
        p.rect(x, 28, x + 2, 30, RED)
        p.rect(x - 1, 30, x + 4, 31, RED)
    return p


def toko():
    """A red mushroom with white spots on a white stem, smiling."""
    p = Picture()
    p.ellipse(16, 13, 15, 11, RED)
    p.rect(0, 13, 32, 24, BLACK)          # the cap's flat underside
    p.rect(3, 13, 29, 15, MAROON)
    for cx, cy, r in ((9, 7, 2.5), (18, 5, 2), (24, 10, 2.5), (14, 10.5, 1.8), (5, 11.5, 1.5)):
        p.ellipse(cx, cy, r, r, WHITE)
    p.rect(9, 15, 23, 30, WHITE)          # the stem
    p.rect(8, 17, 24, 29, WHITE)
    p.rect(9, 29, 23, 31, SILVER)
    dots(p, 12, 18, 18, shine=SILVER)
    p.smile(15, 23, 3, RED)
    p.set(10, 22, FUCHSIA)
    p.set(21, 22, FUCHSIA)
    return p


def grumo():
    """A wide green frog with bulging eyes and a big red grin."""
    p = Picture()
    p.ellipse(16, 20, 15, 10, LIME)
    p.ellipse(9, 9, 5.5, 5.5, LIME)       # the eye bumps
    p.ellipse(23, 9, 5.5, 5.5, LIME)
    p.ellipse(9, 9, 3.5, 3.5, WHITE)
    p.ellipse(23, 9, 3.5, 3.5, WHITE)
    p.rect(9, 8, 11, 11, BLACK)
    p.rect(23, 8, 25, 11, BLACK)
    p.ellipse(16, 27, 8, 2.5, GREEN)      # the belly's shade
    for dx in range(-9, 10):              # the grin
        y = 20 + (2 if abs(dx) < 7 else (1 if abs(dx) < 9 else 0))
        p.set(16 + dx, y, RED)
        if abs(dx) < 7:
            p.set(16 + dx, y - 1, MAROON if abs(dx) < 6 else RED)
    p.set(13, 16, GREEN)                  # the nostrils
    p.set(19, 16, GREEN)
    return p


def bluva():
    """A blue jellyfish: a round dome with a happy face and a shine, and
    wavy tentacles below."""
    p = Picture()
    p.ellipse(16, 15, 14, 13, BLUE)
    p.rect(0, 19, 32, 32, BLACK)          # the dome's flat underside
    p.rect(3, 19, 29, 21, NAVY)
    for i, x in enumerate((6, 11, 16, 21, 26)):  # the tentacles
        for y in range(21, 31 - (i % 2) * 2):
            wave = (0, 1, 1, 0, -1, -1)[(y + i) % 6]
            p.set(x + wave, y, AQUA if i % 2 else BLUE)
            p.set(x + wave + 1, y, BLUE if i % 2 else AQUA)
    p.ellipse(10, 6.5, 3, 1.6, AQUA)      # the shine
    p.set(7, 9, AQUA)
    eyes(p, 10, 19, 10)
    p.smile(16, 16, 3, WHITE)
    p.ellipse(7.5, 15, 1.5, 1, FUCHSIA)
    p.ellipse(24.5, 15, 1.5, 1, FUCHSIA)
    return p


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    for name, draw in (("pipa", pipa), ("toko", toko), ("grumo", grumo), ("bluva", bluva)):
        pictures.write(os.path.join(here, name + ".bmp"), draw().bmp())


if __name__ == "__main__":
    main()
