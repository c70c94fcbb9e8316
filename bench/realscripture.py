#!/usr/bin/env python3
# Writes the King James text that Debian's bible-kjv package holds (through
# its `bible` command) as a document of gendoc's scripture shape, for
# measuring the build on a real book beside the generated one:
#   bench/realscripture.py OUTDIR
# Writes OUTDIR/kjv.bif and OUTDIR/kjv-icf.txt: a first-level heading with an
# index entry per book, a second-level heading and a link back to its book
# per chapter, a numbered paragraph per verse. Needs `apt-get install
# bible-kjv`; no test uses it.
import os
import re
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import gendoc  # noqa: E402

HEADING = re.compile(r"^(\S.*) (\d+)$")
VERSE = re.compile(r"^\s+(\d+) (.*)$")


def chapters(lines):
    """(book title, chapter number, [verse lines]) in the order of the text."""
    current = None
    for line in lines:
        line = line.rstrip()
        heading, verse = HEADING.match(line), VERSE.match(line)
        if heading:
            if current:
                yield current
            current = (heading.group(1), int(heading.group(2)), [])
        elif verse and current:
            current[2].append(f"{verse.group(1)} {verse.group(2).strip()}")
    if current:
        yield current


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: realscripture.py OUTDIR")
    text = subprocess.run(["bible", "-l10000", "gen1:1-rev22:21"], check=True,
                          capture_output=True, text=True).stdout
    w = gendoc.Writer([gendoc.BIF_HEAD], [gendoc.ICF_HEAD])
    books = {}
    for title, number, verses in chapters(text.splitlines()):
        if title not in books:
            books[title] = len(books) + 1
            gendoc.scripture_book(w, books[title], title)
        gendoc.scripture_chapter(w, books[title], title, number)
        for verse in verses:
            w.paragraph(verse)
    w.bif.append("</body>\n</Quirepk>\n")
    out = sys.argv[1]
    with open(f"{out}/kjv.bif", "w", encoding="cp850") as f:
        f.write("".join(w.bif))
    with open(f"{out}/kjv-icf.txt", "w", encoding="utf-8") as f:
        f.write("".join(w.icf))
    print(f"{len(books)} books, {len(w.bif)} BIF pieces", file=sys.stderr)


if __name__ == "__main__":
    main()
