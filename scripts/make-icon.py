#!/usr/bin/env python3
"""Draws Corvella's program icon in the sizes the desktop's icon theme wants.

The icon is a page on a rounded blue square: a white sheet with a folded
corner, a headline bar in the accent blue, three bullet lines and an orange
sign-up button. Every size is drawn from the same shapes with 4 x 4
supersampling and written by the small PNG encoder below (no libraries), so
the output is the same bytes on every machine.

Run from anywhere: python3 scripts/make-icon.py [OUTPUT_FOLDER]
(default data/desktop/icons); it writes SIZE.png for each size.
"""

import os
import struct
import sys
import zlib

SIZES = [16, 24, 32, 48, 64, 128, 256]
SAMPLES = 4

BLUE = (38, 99, 196)
DEEP = (24, 64, 140)
WHITE = (255, 255, 255)
FOLD = (206, 220, 240)
ACCENT = (38, 99, 196)
LINE = (150, 160, 175)
ORANGE = (245, 130, 32)


def rounded(x, y, left, top, right, bottom, radius):
    """True when (x, y) lies in the rectangle with rounded corners."""
    if x < left or x >= right or y < top or y >= bottom:
        return False
    cx = min(max(x, left + radius), right - radius)
    cy = min(max(y, top + radius), bottom - radius)
    return (x - cx) ** 2 + (y - cy) ** 2 <= radius ** 2


def sample(x, y):
    """The colour and coverage at a point of the unit square."""
    # The page on top of the square, drawn from the front shape backwards.
    if 0.26 <= x < 0.74 and 0.16 <= y < 0.84:
        # The folded corner at the top right.
        if x - 0.62 > y - 0.16:
            return (FOLD, 1.0) if x - 0.62 <= (y - 0.16) + 0.12 and y < 0.28 else (BLUE, 1.0)
        if rounded(x, y, 0.34, 0.24, 0.60, 0.32, 0.02):
            return ACCENT, 1.0
        for top in (0.40, 0.48, 0.56):
            if rounded(x, y, 0.34, top, 0.66, top + 0.035, 0.015):
                return LINE, 1.0
        if rounded(x, y, 0.38, 0.66, 0.62, 0.76, 0.03):
            return ORANGE, 1.0
        return WHITE, 1.0
    if rounded(x, y, 0.04, 0.04, 0.96, 0.96, 0.18):
        # A darker lower edge gives the square some depth.
        return (DEEP if y > 0.90 else BLUE), 1.0
    return (0, 0, 0), 0.0


def draw(size):
    rows = []
    for py in range(size):
        row = bytearray([0])  # filter type None
        for px in range(size):
            r = g = b = a = 0.0
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    colour, cover = sample((px + (sx + 0.5) / SAMPLES) / size,
                                           (py + (sy + 0.5) / SAMPLES) / size)
                    r += colour[0] * cover
                    g += colour[1] * cover
                    b += colour[2] * cover
                    a += cover
            n = SAMPLES * SAMPLES
            if a > 0:
                row += bytes([round(r / a), round(g / a), round(b / a), round(255 * a / n)])
            else:
                row += bytes([0, 0, 0, 0])
        rows.append(bytes(row))
    return b"".join(rows)


def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)


def png(size):
    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(draw(size), 9)) + chunk(b"IEND", b""))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "data", "desktop", "icons")
    os.makedirs(folder, exist_ok=True)
    for size in SIZES:
        with open(os.path.join(folder, "%d.png" % size), "wb") as out:
            out.write(png(size))


if __name__ == "__main__":
    main()
