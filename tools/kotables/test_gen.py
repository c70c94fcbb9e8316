#!/usr/bin/env python3
"""The generator refuses damaged lists: a wrong count, an entry out of order,
an entry too long for its field. Run by CTest; exit 1 on a failure."""
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
GEN = os.path.join(HERE, "gen-kotables.py")


def lists():
    with open(os.path.join(HERE, "lists.txt"), encoding="utf-8") as f:
        return f.read().split("\n")


def damaged(lines, section, change):
    start = lines.index("[%s]" % section) + 1
    out = list(lines)
    change(out, start)
    return out


def drop(out, at):
    del out[at]


def swap(out, at):
    out[at], out[at + 1] = out[at + 1], out[at]


CASES = [
    ("particles", drop, "413"),
    ("endings", drop, "756"),
    ("pronouns", drop, "70"),
    ("particles", swap, "sort"),
    ("endings", swap, "sort"),
]


def run(lines):
    with tempfile.TemporaryDirectory() as d:
        path = os.path.join(d, "lists.txt")
        with open(path, "w", encoding="utf-8") as f:
            f.write("\n".join(lines))
        h, cpp = os.path.join(d, "t.h"), os.path.join(d, "t.cpp")
        open(h, "w").close()
        open(cpp, "w").close()
        p = subprocess.run([sys.executable, GEN, "--lists", path, "--check", h, cpp],
                           capture_output=True, text=True)
        return p.returncode, p.stdout + p.stderr


def main():
    failures = 0
    base = lists()
    for section, change, word in CASES:
        code, text = run(damaged(base, section, change))
        if code == 0 or word not in text:
            print("FAIL: %s %s: %d %s" % (section, change.__name__, code, text))
            failures += 1
    # The last ending made too long for its 21-byte field (it still sorts last).
    lines = list(base)
    last = lines.index("[endings]") + 756
    lines[last] = "질까지만은까지도요요요"
    code, text = run(lines)
    if code == 0 or "field" not in text:
        print("FAIL: over-long ending: %d %s" % (code, text))
        failures += 1
    print("%d failures" % failures)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
