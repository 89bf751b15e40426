#!/usr/bin/env python3
"""Writes the binary seeds of the skin archive fuzz target into skin_archive/.

Run it from this folder (fuzz/seeds) when the archive layout changes; the
description texts in skin_text/ are plain text kept as they are, and the
largest of them is packed into the archives.
"""
import struct
import zlib


def bmp(width, height, bgr=(0, 0, 255)):
    stride = (width * 3 + 3) & ~3
    pixels = b"".join(bytes(bgr) * width + b"\0" * (stride - width * 3) for _ in range(height))
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    return b"BM" + struct.pack("<IHHI", 14 + 40 + len(pixels), 0, 0, 54) + info + pixels


def run_length_bmp(width, height):
    """A run-length BMP header that declares width x height with two bytes of data."""
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 8, 1, 2, 0, 0, 1, 0)
    return b"BM" + struct.pack("<IHHI", 14 + 40 + 4 + 2, 0, 0, 58) + info + b"\0\0\0\0" + b"\0\1"


def archive(payload, file_format=3):
    stream = zlib.compress(payload, 9)
    return struct.pack("<ii", file_format, len(stream)) + stream


def payload(payload_format, slots, actives, text, extra=None):
    out = struct.pack("<i", payload_format)
    for image in slots + (extra or []):
        out += b"\1" if image is None else b"\0" + image
    out += struct.pack("<i", len(actives)) + b"".join(actives)
    return out + text


text = open("skin_text/full.ini", "rb").read()
seeds = {
    "full.dat": archive(payload(3, [bmp(4, 3), None, bmp(4, 3, (0, 0, 0))], [bmp(2, 2), bmp(1, 5)], text)),
    "format2.dat": archive(payload(2, [bmp(1, 1), None, None], [bmp(1, 1)], text, extra=[bmp(2, 1), None])),
    "nopictures.dat": archive(payload(0, [None, None, None], [], b"[VERSION]\nskinname=x\n")),
    "format4.dat": archive(payload(4, [None, None, None], [], b"")),
    # Counts that claim the largest list there can be, over one or no entry.
    "count-active-pictures.dat": archive(
        payload(3, [None, None, None], [], b"[PICTURES]\nactivepicturescount=2147483647\n0=a.bmp\n")),
    "count-objects.dat": archive(
        payload(3, [None, None, None], [], b"[SKINOBJECTS]\ncount=2147483647\n5=c:caption\n")),
    "count-controls.dat": archive(
        payload(3, [None, None, None], [], b"[SKINCONTROLS]\ncount=2147483647\n0=p:panel\n")),
    # Shapes that once made a small archive claim gigabytes: run-length
    # pictures that declare 16384 x 4095 pixels in two bytes, a picture name
    # at a far index, and a description of many short lines.
    "run-length-pictures.dat": archive(payload(3, [None, None, None], [run_length_bmp(16384, 4095)] * 200, b"")),
    "far-picture-name.dat": archive(
        payload(3, [None, None, None], [], b"[PICTURES]\nactivepicturescount=100000000\n99999999=x\n")),
    "many-lines.dat": archive(payload(3, [None, None, None], [], b"a=b\n" * 200000)),
}
for name, data in seeds.items():
    with open("skin_archive/" + name, "wb") as f:
        f.write(data)
