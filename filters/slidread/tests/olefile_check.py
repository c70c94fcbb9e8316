#!/usr/bin/env python3
"""Reads a compound file with olefile, an independent reader, strictly (every
incorrect structure is an error), and compares its storages and streams with
a manifest: lines "storage PATH" and "stream PATH SIZE FNV1A64", sorted.
Usage: olefile_check.py FILE MANIFEST. Exit 0 when they agree."""
import sys

import olefile


def fnv1a64(data):
    value = 0xCBF29CE484222325
    for byte in data:
        value ^= byte
        value = (value * 0x100000001B3) & 0xFFFFFFFFFFFFFFFF
    return value


def listing(path):
    ole = olefile.OleFileIO(path, raise_defects=olefile.DEFECT_INCORRECT)
    lines = []
    for entry in ole.listdir(streams=True, storages=True):
        name = "/".join(entry)
        kind = ole.get_type(entry)
        if kind == olefile.STGTY_STORAGE:
            lines.append("storage " + name)
        elif kind == olefile.STGTY_STREAM:
            data = ole.openstream(entry).read()
            if len(data) != ole.get_size(entry):
                raise SystemExit("%s: read %d bytes of %d" % (name, len(data), ole.get_size(entry)))
            lines.append("stream %s %d %016x" % (name, len(data), fnv1a64(data)))
    ole.close()
    return sorted(lines)


def main():
    if len(sys.argv) != 3:
        raise SystemExit(__doc__)
    found = listing(sys.argv[1])
    with open(sys.argv[2], encoding="ascii") as manifest:
        wanted = manifest.read().splitlines()
    if found != wanted:
        print("olefile found:\n  " + "\n  ".join(found))
        print("the writer was given:\n  " + "\n  ".join(wanted))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
