#!/usr/bin/env python3
"""Writes the damaged GIF seeds of the gif fuzz target into gif/.

Run it from this folder (fuzz/seeds). Each file is one way a GIF has broken
the reader before: many large frames in a tiny file, frames without pixels,
and data that ends inside an extension.
"""
import struct

PALETTE = bytes([0, 0, 0, 255, 255, 255, 255, 0, 0, 0, 0, 255])


def header(width, height):
    # Global table of 4 entries (2 bits).
    return b"GIF89a" + struct.pack("<HHBBB", width, height, 0x80 | 0x10 | 1, 0, 0) + PALETTE


def frame(width, height, code=b"\x02\x01\x2c\x00"):
    # Default code: minimum code size 2, one sub-block holding clear + end.
    return b"," + struct.pack("<HHHHB", 0, 0, width, height, 0) + code


# Two pixels: clear, 0, 1, end (code width 3).
SMALL = b"\x02\x02\x44\x0a\x00"

seeds = {
    # 40 frames of 8192 x 8192 and of 1024 x 1024: each frame is within the
    # frame limit (of the program, of the fuzz target), all of them are not.
    "bomb-8192.gif": header(8192, 8192) + frame(8192, 8192) * 40 + b";",
    "bomb-1024.gif": header(1024, 1024) + frame(1024, 1024) * 40 + b";",
    # Frames of 0 pixels; a size of 0 takes the screen's, which is 0 too.
    "zero-screen-zero-frame.gif": header(0, 0) + frame(0, 0) + frame(0, 3) + frame(2, 1, SMALL) + b";",
    # Data that ends inside an extension's fixed part, after a whole frame.
    "cut-graphic-control.gif": header(2, 1) + frame(2, 1, SMALL) + b"!\xf9\x04\x01",
    "cut-application.gif": header(2, 1) + frame(2, 1, SMALL) + b"!\xff\x0bNET",
    "introducer-after-header.gif": header(2, 1) + b"!",
}
for name, data in seeds.items():
    with open("gif/" + name, "wb") as f:
        f.write(data)
