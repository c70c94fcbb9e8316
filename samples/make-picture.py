#!/usr/bin/env python3
# Writes the sample handbook's picture, a small open book, as a 24-bit BMP.
import struct
import sys

# One character a pixel, top row first.
ROWS = [
    "........................",
    "........................",
    "..####..........####....",
    ".#====###....###====#...",
    ".#=--===##..##===--=#...",
    ".#======##..##======#...",
    ".#=---==##..##=---==#...",
    ".#======##..##======#...",
    ".#=--===##..##===--=#...",
    ".#======##..##======#...",
    ".#=---==##..##=---==#...",
    ".#======##..##======#...",
    ".######################.",
    "..######################",
    "........................",
    "........................",
]
COLOURS = {  # blue, green, red: the order of a BMP pixel
    ".": (255, 255, 255),
    "#": (40, 50, 120),
    "=": (230, 245, 250),
    "-": (90, 90, 90),
}


def bmp(rows):
    width, height = len(rows[0]), len(rows)
    stride = (width * 3 + 3) // 4 * 4
    pixels = b""
    for row in reversed(rows):  # a BMP keeps its bottom row first
        line = b"".join(bytes(COLOURS[c]) for c in row)
        pixels += line + b"\0" * (stride - len(line))
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    head = struct.pack("<2sIHHI", b"BM", 14 + len(info) + len(pixels), 0, 0, 14 + len(info))
    return head + info + pixels


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit("usage: make-picture.py OUT.bmp")
    assert all(len(r) == len(ROWS[0]) for r in ROWS)
    with open(sys.argv[1], "wb") as out:
        out.write(bmp(ROWS))
