#!/usr/bin/env python3
"""Writes a compound file whose storages nest N deep (each storage "S" holds
the next), written from the published compound-file layout: allocation
table with extension sectors when it needs more than 109 sectors, a
directory of N + 1 entries, no streams.

usage: deepcfb.py N OUTPUT
"""
import struct
import sys

END = 0xFFFFFFFE
FREE = 0xFFFFFFFF
FATSECT = 0xFFFFFFFD
DIFSECT = 0xFFFFFFFC
NOSTREAM = 0xFFFFFFFF


def layout(dir_sectors):
    """Allocation-table sectors and extension sectors that cover everything."""
    fat = 1
    while True:
        ext = 0 if fat <= 109 else (fat - 109 + 126) // 127
        if (fat + ext + dir_sectors + 127) // 128 <= fat:
            return fat, ext
        fat += 1


def entry(name, kind, child):
    e = bytearray(128)
    units = name.encode("utf-16-le")
    e[0:len(units)] = units
    struct.pack_into("<H", e, 64, len(units) + 2 if name else 0)
    e[66] = kind
    e[67] = 1  # black
    struct.pack_into("<III", e, 68, NOSTREAM, NOSTREAM, child)
    struct.pack_into("<I", e, 116, END if kind else 0)
    return e


def deep(n):
    entries = n + 1
    dir_sectors = (entries + 3) // 4
    fat, ext = layout(dir_sectors)
    first_dir = fat + ext
    table = [FREE] * (fat * 128)
    for i in range(fat):
        table[i] = FATSECT
    for i in range(fat, fat + ext):
        table[i] = DIFSECT
    for i in range(dir_sectors):
        table[first_dir + i] = first_dir + i + 1 if i + 1 < dir_sectors else END

    header = bytearray(512)
    header[0:8] = bytes.fromhex("D0CF11E0A1B11AE1")
    struct.pack_into("<HHHHH", header, 0x18, 0x3E, 3, 0xFFFE, 9, 6)
    struct.pack_into("<IIIIIIIII", header, 0x2C, fat, first_dir, 0, 4096, END, 0,
                     fat if ext else END, ext, 0)
    for i in range(109):
        struct.pack_into("<I", header, 0x4C + 4 * i, i if i < fat else FREE)

    out = bytearray(header)
    for i in range(fat):
        out += struct.pack("<128I", *table[i * 128:(i + 1) * 128])
    rest = list(range(109, fat))
    for x in range(ext):
        chunk = rest[x * 127:(x + 1) * 127]
        chunk += [FREE] * (127 - len(chunk))
        out += struct.pack("<128I", *chunk, fat + x + 1 if x + 1 < ext else END)
    out += entry("Root Entry", 5, 1 if n else NOSTREAM)
    for k in range(1, entries):
        out += entry("S", 1, k + 1 if k < n else NOSTREAM)
    for _ in range(dir_sectors * 4 - entries):
        out += entry("", 0, NOSTREAM)
    return bytes(out)


def main():
    if len(sys.argv) != 3:
        sys.stderr.write(__doc__)
        return 2
    with open(sys.argv[2], "wb") as f:
        f.write(deep(int(sys.argv[1])))
    return 0


if __name__ == "__main__":
    sys.exit(main())
