#!/usr/bin/env python3
"""Draws the class icon (resource 100) of every saver in savers/savers.list
and writes it as <name>/<name>.ico beside the saver's resource script.

Each icon is one 32x32 image in the 16 standard display colours
(tools/pictures writes the file). Each picture is drawn from simple shapes
by the function named after its saver, so it can be changed and written
again with `python3 make_icons.py`; a listed saver without one is an error.
"""
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "pictures"))
from pictures import (AQUA, BLACK, BLUE, FUCHSIA, GREY, LIME, RED, SIZE, WHITE, YELLOW,  # noqa: E402
                      Picture, desktop, monitor, stand, top, write)


def bouncer():
    """A screen whose picture is split by the scroll and an arrow down."""
    picture = Picture()
    monitor(picture)
    desktop(picture, 3, 3, 29, 23)
    # The picture moved down: what left at the bottom comes in at the top.
    picture.rect(3, 3, 29, 5, GREY)
    stand(picture)
    for i in range(6):
        picture.line(17 + i, 9 + i, 27 - i, 9 + i, YELLOW)
    picture.rect(21, 4, 24, 9, YELLOW)  # the shaft; the head points down
    return picture


def mirrors():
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


def torch():
    """A black screen with a round light showing the desktop beneath."""
    picture = Picture()
    monitor(picture)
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


def poly():
    """Bright polygon outlines crossing on a black screen."""
    picture = Picture()
    monitor(picture)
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
    stand(picture)
    return picture


def popcorn():
    """A black screen with small bright figures flying, two of them meeting
    in a burst."""
    picture = Picture()
    monitor(picture)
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


def original():
    """A black screen on which a chain of segments creeps and bounces."""
    picture = Picture()
    monitor(picture)
    picture.rect(3, 3, 29, 23, BLACK)
    # Each segment is the one before it with its ends moved a little; the
    # upper end bounces off the top edge and the colour moves on there.
    for i in range(11):
        upper = 10 - i if i <= 6 else i - 2
        colour = RED if i <= 6 else BLUE
        picture.line(4 + 2 * i, 21 - i // 2, 7 + 2 * i, upper, colour)
    # The stand below the screen.
    stand(picture)
    return picture


def solids():
    """A perspective room on a black screen with a wire-frame box in it."""
    picture = Picture()
    monitor(picture)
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
    stand(picture)
    return picture


def listed_savers():
    """The savers of savers/savers.list, in its order."""
    with open(os.path.join(top(), "savers", "savers.list")) as listing:
        lines = (line.split("#", 1)[0].strip() for line in listing)
        return [line for line in lines if line]


def main():
    savers = listed_savers()
    # Each saver's drawing is the function of its name.
    missing = [name for name in savers if not callable(globals().get(name))]
    if missing:
        sys.exit("make_icons.py: no drawing for " + ", ".join(missing))
    for name in savers:
        write(os.path.join(top(), "savers", name, name + ".ico"), globals()[name]().ico())


if __name__ == "__main__":
    main()
