#!/usr/bin/env python3
"""Writes a Windows icon file holding the given PNG images as they are.

Usage: make_ico.py OUTPUT.ico IMAGE.png...

Each image must be a square PNG of at most 256 pixels a side; others are left
out. Windows Vista and later read PNG images inside icons directly.
"""
import struct
import sys


def png_size(data):
    if data[:8] != b"\x89PNG\r\n\x1a\n" or data[12:16] != b"IHDR":
        return None
    return struct.unpack(">II", data[16:24])


def main(output, paths):
    images = {}
    for path in paths:
        with open(path, "rb") as f:
            data = f.read()
        size = png_size(data)
        # One image a size: the first file given of that size.
        if size and size[0] == size[1] and 0 < size[0] <= 256:
            images.setdefault(size[0], data)
    if not images:
        sys.exit("make_ico.py: no square PNG of at most 256 pixels among " + " ".join(paths))
    images = sorted(images.items())
    header = struct.pack("<HHH", 0, 1, len(images))
    entries = b""
    offset = 6 + 16 * len(images)
    for side, data in images:
        # A side of 256 is written as 0; 32 bits a pixel.
        entries += struct.pack("<BBBBHHII", side % 256, side % 256, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    with open(output, "wb") as f:
        f.write(header + entries + b"".join(data for _, data in images))


if __name__ == "__main__":
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    main(sys.argv[1], sys.argv[2:])
