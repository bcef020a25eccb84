"""What the picture generators share: a 32 x 32 picture in the 16 standard
display colours, the drawing helpers they use, and the writers of the two
file formats the resources take (a 4-bit .bmp; a one-image .ico or .cur of
a 4-bit colour image and a 1-bit mask, both stored bottom-up).

The generators are savers/icons/make_icons.py (the savers' icons),
savers/popcorn/make_pictures.py (popcorn's sprites),
platform/user/dialogs/icons/make_icons.py (the system icons and cursors)
and desktop/make_icon.py (kelvo-desktop's icon). Each adds this folder to
its path: `sys.path.insert(0, <top>/tools/pictures)`."""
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

# The palette as the bitmap formats store it: blue, green, red, 0.
_PALETTE_BYTES = b"".join(struct.pack("BBBB", b, g, r, 0) for (r, g, b) in PALETTE)


class Picture:
    """SIZE x SIZE pixels, each a palette index or None (transparent: the
    mask of an icon or cursor)."""

    def __init__(self, background=None):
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

    def disc(self, cx, cy, r, colour):
        """Fills the pixels whose centres lie within r of (cx, cy)."""
        for y in range(SIZE):
            for x in range(SIZE):
                if (x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2 <= r * r:
                    self.set(x, y, colour)

    def ellipse(self, cx, cy, rx, ry, colour):
        """Fills the pixels whose centres lie inside the ellipse."""
        for y in range(SIZE):
            for x in range(SIZE):
                dx = (x + 0.5 - cx) / rx
                dy = (y + 0.5 - cy) / ry
                if dx * dx + dy * dy <= 1.0:
                    self.set(x, y, colour)

    def _rows(self):
        """The 4-bit colour rows, bottom-up; a transparent pixel is 0."""
        rows = []
        for y in reversed(range(SIZE)):
            row = [0 if c is None else c for c in self.pixels[y]]
            rows.append(bytes((row[x] << 4) | row[x + 1] for x in range(0, SIZE, 2)))
        return rows

    def ico(self, hotspot=None):
        """The bytes of a one-image .ico file, or of a .cur file with the
        hotspot (x, y)."""
        masks = []
        for y in reversed(range(SIZE)):
            bits = 0
            for x in range(SIZE):
                bits = (bits << 1) | (1 if self.pixels[y][x] is None else 0)
            masks.append(struct.pack(">I", bits))
        image = (struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE * 2, 1, 4, 0, 0, 0, 0, 16, 0) + _PALETTE_BYTES +
                 b"".join(self._rows()) + b"".join(masks))
        # A cursor's directory entry holds its hotspot where an icon's holds
        # its planes and bit count.
        kind, (first, second) = (2, hotspot) if hotspot else (1, (1, 4))
        entry = struct.pack("<BBBBHHII", SIZE, SIZE, 16, 0, first, second, len(image), 6 + 16)
        return struct.pack("<HHH", 0, kind, 1) + entry + image

    def bmp(self):
        """The bytes of a 4-bit .bmp file (no transparency)."""
        bits = b"".join(self._rows())
        info = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE, 1, 4, 0, len(bits), 0, 0, 16, 0)
        offset = 14 + len(info) + len(_PALETTE_BYTES)
        header = struct.pack("<2sIHHI", b"BM", offset + len(bits), 0, 0, offset)
        return header + info + _PALETTE_BYTES + bits


def monitor(picture):
    """The grey monitor the savers' icons show their screens in."""
    picture.rect(1, 1, 31, 25, SILVER)
    picture.frame(1, 1, 31, 25, BLACK)


def stand(picture):
    """The monitor's stand below it."""
    picture.rect(12, 25, 20, 28, GREY)
    picture.rect(7, 28, 25, 31, GREY)


def desktop(picture, left, top, right, bottom, shift=0):
    """A small desktop: a teal background with a window on it."""
    picture.rect(left, top, right, bottom, TEAL)
    wx, wy = left + 4 + shift, top + 3
    picture.rect(wx, wy, wx + 14, wy + 10, WHITE)
    picture.rect(wx, wy, wx + 14, wy + 3, NAVY)
    picture.frame(wx, wy, wx + 14, wy + 10, BLACK)


def write(path, data):
    """Writes a generated file and names it."""
    with open(path, "wb") as out:
        out.write(data)
    print(path)


def top():
    """The top of the source tree."""
    return os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
