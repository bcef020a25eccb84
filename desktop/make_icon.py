#!/usr/bin/env python3
"""Draws the icon (resource 100) of the desktop's settings program and
writes it as desktop.ico beside this script: a monitor showing the desktop
with a window on it, as the savers' icons draw their screens
(savers/icons/make_icons.py, whose drawing it uses)."""
import os
import sys

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(os.path.dirname(here), "savers", "icons"))
import make_icons as icons  # noqa: E402


def settings():
    picture = icons.Picture()
    picture.rect(1, 1, 31, 25, icons.SILVER)
    picture.frame(1, 1, 31, 25, icons.BLACK)
    icons.desktop(picture, 3, 3, 29, 23, shift=5)
    # A small dialog in front, with its two buttons.
    picture.rect(5, 12, 17, 21, icons.WHITE)
    picture.rect(5, 12, 17, 14, icons.NAVY)
    picture.frame(5, 12, 17, 21, icons.BLACK)
    picture.rect(7, 17, 10, 19, icons.SILVER)
    picture.rect(12, 17, 15, 19, icons.SILVER)
    picture.rect(12, 25, 20, 28, icons.GREY)
    picture.rect(7, 28, 25, 31, icons.GREY)
    return picture


def main():
    path = os.path.join(here, "desktop.ico")
    with open(path, "wb") as out:
        out.write(settings().encode())
    print(path)


if __name__ == "__main__":
    main()
