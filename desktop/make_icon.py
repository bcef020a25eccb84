#!/usr/bin/env python3
"""Draws the icon (resource 100) of the desktop's settings program and
writes it as desktop.ico beside this script: a monitor showing the desktop
with a window on it, as the savers' icons draw their screens (with the
drawing helpers of tools/pictures)."""
import os
import sys

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(os.path.dirname(here), "tools", "pictures"))
import pictures as icons  # noqa: E402


def settings():
    picture = icons.Picture()
    icons.monitor(picture)
    icons.desktop(picture, 3, 3, 29, 23, shift=5)
    # A small dialog in front, with its two buttons.
    picture.rect(5, 12, 17, 21, icons.WHITE)
    picture.rect(5, 12, 17, 14, icons.NAVY)
    picture.frame(5, 12, 17, 21, icons.BLACK)
    picture.rect(7, 17, 10, 19, icons.SILVER)
    picture.rect(12, 17, 15, 19, icons.SILVER)
    icons.stand(picture)
    return picture


def main():
    icons.write(os.path.join(here, "desktop.ico"), settings().ico())


if __name__ == "__main__":
    main()
