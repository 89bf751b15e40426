#!/usr/bin/env python3
"""Draws Corvella's house banners and writes the example branding folder.

Three animated GIF banners of 468 x 60 pixels, ten frames each, written by
the small GIF encoder below (no libraries), so the output is the same bytes
on every machine:

  dbimg1.dat  corvella-sweep.gif   a gold bar runs under the name; every frame
                                   after the first is a strip that is kept
                                   (disposal 1)
  dbimg2.dat  corvella-bounce.gif  a ball bounces over a see-through banner:
                                   a transparent colour, frames put back to
                                   the background (disposal 2)
  dbimg3.dat  corvella-badge.gif   a badge blinks along the line and each
                                   frame is taken back (disposal 3)

Run from anywhere: python3 scripts/make-house-banners.py [OUTPUT_FOLDER]
(default data/branding). The folder also gets dbconfig.dat.
"""

import os
import struct
import sys

WIDTH, HEIGHT = 468, 60

# The palette shared by the banners: index 0 is the transparent colour.
PALETTE = [
    (255, 0, 255),    # 0 key
    (255, 255, 255),  # 1 white
    (10, 36, 106),    # 2 navy
    (166, 202, 240),  # 3 sky
    (255, 140, 0),    # 4 orange
    (64, 64, 64),     # 5 dark grey
    (212, 208, 200),  # 6 face grey
    (255, 215, 0),    # 7 gold
    (0, 150, 80),     # 8 green
    (200, 30, 40),    # 9 red
    (0, 0, 0), (0, 0, 0), (0, 0, 0), (0, 0, 0), (0, 0, 0), (0, 0, 0),
]
KEY, WHITE, NAVY, SKY, ORANGE, DARK, FACE, GOLD, GREEN, RED = range(10)

# A 5 x 7 pixel font for the letters the banners use.
GLYPHS = {
    'A': ["01110", "10001", "10001", "11111", "10001", "10001", "10001"],
    'B': ["11110", "10001", "10001", "11110", "10001", "10001", "11110"],
    'C': ["01111", "10000", "10000", "10000", "10000", "10000", "01111"],
    'D': ["11110", "10001", "10001", "10001", "10001", "10001", "11110"],
    'E': ["11111", "10000", "10000", "11110", "10000", "10000", "11111"],
    'F': ["11111", "10000", "10000", "11110", "10000", "10000", "10000"],
    'G': ["01111", "10000", "10000", "10011", "10001", "10001", "01111"],
    'I': ["11111", "00100", "00100", "00100", "00100", "00100", "11111"],
    'L': ["10000", "10000", "10000", "10000", "10000", "10000", "11111"],
    'M': ["10001", "11011", "10101", "10101", "10001", "10001", "10001"],
    'N': ["10001", "11001", "10101", "10011", "10001", "10001", "10001"],
    'O': ["01110", "10001", "10001", "10001", "10001", "10001", "01110"],
    'P': ["11110", "10001", "10001", "11110", "10000", "10000", "10000"],
    'Q': ["01110", "10001", "10001", "10001", "10101", "10010", "01101"],
    'R': ["11110", "10001", "10001", "11110", "10100", "10010", "10001"],
    'S': ["01111", "10000", "10000", "01110", "00001", "00001", "11110"],
    'T': ["11111", "00100", "00100", "00100", "00100", "00100", "00100"],
    'U': ["10001", "10001", "10001", "10001", "10001", "10001", "01110"],
    'V': ["10001", "10001", "10001", "10001", "10001", "01010", "00100"],
    'W': ["10001", "10001", "10001", "10101", "10101", "11011", "10001"],
    'Y': ["10001", "10001", "01010", "00100", "00100", "00100", "00100"],
    'Z': ["11111", "00001", "00010", "00100", "01000", "10000", "11111"],
    ' ': ["00000"] * 7,
}


class Picture:
    """A rectangle of palette indexes."""

    def __init__(self, width, height, fill):
        self.width, self.height = width, height
        self.pixels = [fill] * (width * height)

    def rect(self, left, top, width, height, index):
        for y in range(max(0, top), min(self.height, top + height)):
            for x in range(max(0, left), min(self.width, left + width)):
                self.pixels[y * self.width + x] = index

    def disc(self, cx, cy, radius, index):
        for y in range(cy - radius, cy + radius + 1):
            for x in range(cx - radius, cx + radius + 1):
                if (x - cx) ** 2 + (y - cy) ** 2 <= radius * radius:
                    self.rect(x, y, 1, 1, index)

    def text(self, left, top, text, scale, index):
        x = left
        for letter in text:
            for row, bits in enumerate(GLYPHS[letter]):
                for column, bit in enumerate(bits):
                    if bit == '1':
                        self.rect(x + column * scale, top + row * scale, scale, scale, index)
            x += 6 * scale
        return x


def text_width(text, scale):
    return len(text) * 6 * scale - scale


def lzw(indexes, code_size):
    """The GIF variant of LZW: variable-width codes packed from the low bit."""
    clear, end = 1 << code_size, (1 << code_size) + 1
    out = bytearray()
    buffer = bits = 0

    def emit(code, width):
        nonlocal buffer, bits
        buffer |= code << bits
        bits += width
        while bits >= 8:
            out.append(buffer & 0xFF)
            buffer >>= 8
            bits -= 8

    width = code_size + 1
    table = {(i,): i for i in range(clear)}
    next_code = end + 1
    emit(clear, width)
    current = ()
    for index in indexes:
        candidate = current + (index,)
        if candidate in table:
            current = candidate
            continue
        emit(table[current], width)
        if next_code < 4096:
            table[candidate] = next_code
            if next_code == 1 << width and width < 12:
                width += 1
            next_code += 1
        else:
            emit(clear, width)
            table = {(i,): i for i in range(clear)}
            next_code = end + 1
            width = code_size + 1
        current = (index,)
    if current:
        emit(table[current], width)
    emit(end, width)
    if bits:
        out.append(buffer & 0xFF)
    return bytes(out)


def sub_blocks(data):
    out = bytearray()
    for start in range(0, len(data), 255):
        chunk = data[start:start + 255]
        out.append(len(chunk))
        out += chunk
    out.append(0)
    return bytes(out)


def gif(frames):
    """frames: (left, top, picture, delay in hundredths, disposal, transparent)."""
    bits = 4
    out = bytearray(b"GIF89a")
    out += struct.pack("<HHBBB", WIDTH, HEIGHT, 0x80 | ((bits - 1) << 4) | (bits - 1), 0, 0)
    for red, green, blue in PALETTE:
        out += bytes((red, green, blue))
    out += b"\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00"  # loop for ever
    for left, top, picture, delay, disposal, transparent in frames:
        out += struct.pack("<BBBBHBB", 0x21, 0xF9, 4, (disposal << 2) | (1 if transparent else 0), delay,
                           KEY, 0)
        out += struct.pack("<BHHHHB", 0x2C, left, top, picture.width, picture.height, 0)
        out.append(bits)
        out += sub_blocks(lzw(picture.pixels, bits))
    out.append(0x3B)
    return bytes(out)


def sweep():
    first = Picture(WIDTH, HEIGHT, NAVY)
    first.text(16, 16, "CORVELLA", 3, WHITE)
    tagline = "SQUEEZE PAGES IN MINUTES"
    first.text(WIDTH - 12 - text_width(tagline, 2), 22, tagline, 2, SKY)
    frames = [(0, 0, first, 10, 1, False)]
    for step in range(1, 10):
        strip = Picture(WIDTH, 4, NAVY)
        strip.rect(16 + (step - 1) * 50, 0, 40, 4, GOLD)
        frames.append((0, 50, strip, 10, 1, False))
    return gif(frames)


def bounce():
    first = Picture(WIDTH, HEIGHT, KEY)
    first.text(180, 20, "BUILD YOUR LIST", 3, NAVY)
    frames = [(0, 0, first, 10, 1, True)]
    for step in range(1, 10):
        ball = Picture(15, 15, KEY)
        ball.disc(7, 7, 7, ORANGE)
        ball.disc(5, 5, 2, GOLD)
        x = 10 + (step - 1) * 18
        y = 4 + abs(4 - (step - 1)) * 8
        frames.append((x, y, ball, 10, 2, True))
    return gif(frames)


def badge():
    first = Picture(WIDTH, HEIGHT, DARK)
    first.text(20, 16, "FREE TEMPLATES", 4, WHITE)
    frames = [(0, 0, first, 50, 1, False)]
    for step in range(1, 10):
        mark = Picture(60, 28, RED if step % 2 else GREEN)
        mark.text(8, 7, "NEW", 2, GOLD)
        frames.append((372 - (step % 3) * 4, 16, mark, 10, 3, False))
    return gif(frames)


CONFIG = """[Settings]
AppName=Corvella - House Edition
AfiliateID=house
BannerPath1=corvella-sweep.gif
BannerURL1=https://example.com/corvella
BannerPath2=corvella-bounce.gif
BannerURL2=https://example.com/corvella/lists
BannerPath3=corvella-badge.gif
BannerURL3=https://example.com/corvella/templates
Link1URL=https://example.com/corvella/help
Link1Name=Corvella help
Link2URL=https://example.com/corvella/templates
Link2Name=More templates
Link3URL=https://example.com/corvella/autoresponders
Link3Name=Autoresponder services
"""


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "data", "branding")
    os.makedirs(folder, exist_ok=True)
    for number, banner in enumerate((sweep, bounce, badge), start=1):
        with open(os.path.join(folder, "dbimg%d.dat" % number), "wb") as out:
            out.write(banner())
    with open(os.path.join(folder, "dbconfig.dat"), "wb") as out:
        out.write(CONFIG.replace("\n", "\r\n").encode("ascii"))


if __name__ == "__main__":
    main()
