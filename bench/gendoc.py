#!/usr/bin/env python3
# Writes one large generated document in two forms, a BIF file and an
# intermediate-stream description for mkicf, for the build benchmark:
#   gendoc.py SCALE OUTDIR [MEGABYTES] [--kind handbook|verses|scripture]
# SCALE multiplies MEGABYTES of text (default 4; the scripture kind's 4.2,
# which makes a BIF of about 4.4 MB). The "handbook" kind (files
# genSCALE.*) holds headings on three levels, paragraphs with index entries,
# numbered and bulleted lists and one table per chapter. The "verses" kind
# (files versesSCALE.*) is a scripture-like text: books of chapters, one
# heading (so one topic) per chapter and one short numbered paragraph per
# verse, which makes many small records and many topics. The words are English words
# (so the dictionary finds base forms) mixed with made-up ones; the word
# list is fixed, as a real book's vocabulary grows far slower than its text.
# The "scripture" kind (files scriptureSCALE.*) is shaped like a real one:
# 66 books of 1,189 chapters in all, a first-level heading with an index
# entry per book, a second-level heading per chapter with a link back to its
# book, and numbered verse paragraphs of about 25 words drawn from a
# vocabulary of some 14,000 forms by frequency (a few words very common, most
# rare; proper names capitalised), so about 31,000 verses at 4.4 MB.
import random
import sys

COMMON = """the a of and to in is it that for on with as was be by this are or from at
which an have not they but all one were their has more when there can so been some
what would into other out if about up them these its than only then two who time
first very made may like over such our after through also most where much before
well should because each just those people how too little state good great could
world still own see men work long here between both life being under never day same
another know while last might us great old year off come since against go came right
used take three states himself few house use during without again place around
however home small found thought went say part once general high upon school every
does got united left number course war until always away something fact though
water less public put think almost hand enough far took head yet government system
better set told nothing night end why called didn't eyes find going look asked later
knew point next program city business give group toward young days let room president
side social given present several order national possible rather second face per
among form important often things looked early white case john become large big need
four within felt along children saw best church ever least power development light
seemed family interest want members mind country began keep open held room
ropes boats harbour winches cleats anchors sails masts decks hulls tides charts
builds building built runs running ran keeps kept keeping holds holding pulls pulled
pulling sails sailed sailing ties tied tying checks checked checking moves moved
moving turns turned turning lifts lifted lifting writes wrote written writing reads
reading books pages chapters sections topics indexes tables lists items entries""".split()


def made_up_words(rng, count):
    syllables = ["ka", "lo", "mi", "ne", "ru", "sa", "te", "vo", "qua", "zer", "bri", "dal",
                 "fen", "gor", "hul", "jin", "pex", "tor", "wyn", "xan"]
    words = set()
    while len(words) < count:
        words.add("".join(rng.choice(syllables) for _ in range(rng.randint(2, 4))))
    return sorted(words)


class Writer:
    """The same document written as BIF and as a mkicf description."""

    def __init__(self, bif, icf):
        self.bif, self.icf, self.size = bif, icf, 0

    def heading(self, level, ident, text, index=None):
        bif_text, icf_text = text, text
        if index:
            bif_text += f"<i1>{index}</i1>"
            icf_text += "{index " + index + "}"
        self.bif.append(f"<h{level} id='{ident}'>{bif_text}\n")
        self.icf.append(f'para "Heading {level}" {icf_text}{{anchor {ident}}}\n')
        self.size += len(text) + 20

    def link(self, before, target, text):
        """A paragraph that is a link to a heading's identifier."""
        self.bif.append(f"<p>{before} <hdref refid='{target}'>{text}</hdref>\n")
        self.icf.append(f'para "Normal" {before} {{ref {target} {text}}}\n')
        self.size += len(before) + len(text) + 30

    def paragraph(self, text, index=None):
        bif_text, icf_text = text, text
        if index:
            bif_text += f"<i1>{index}</i1>"
            icf_text += "{index " + index + "}"
        # BIF lines of about 72 characters, as an editor writes them.
        self.bif.append("<p>" + wrap(bif_text) + "\n")
        self.icf.append('para "Normal" ' + icf_text + "\n")
        self.size += len(text) + 4

    def items(self, ordered, texts):
        tag = "ol" if ordered else "ul"
        self.bif.append(f"<{tag}>\n")
        for n, text in enumerate(texts, 1):
            self.bif.append("<li>" + wrap(text) + "\n")
            self.icf.append(f"item {n if ordered else '-'}{'.' if ordered else ''} {text}\n")
            self.size += len(text) + 5
        self.bif.append(f"</{tag}>\n")

    def table(self, ident, caption, rows):
        cols = len(rows[0])
        self.bif.append(f"<table id='{ident}' colcount={cols} rowcount={len(rows)}>\n<tcap>{caption}\n")
        self.bif.append("<tblcol width=1440>\n" * cols)
        self.icf.append(f'para "Table Caption" {caption}\n')
        self.icf.append("table " + " ".join(["20"] * cols) + "\n")
        for r, row in enumerate(rows):
            self.bif.append("<tblrow tblhead='yes'>\n" if r == 0 else "<tblrow>\n")
            for cell in row:
                self.bif.append(f"<tblentry>{cell}\n</tblentry>\n")
            self.bif.append("</tblrow>\n")
            self.icf.append("row " + " | ".join(cell for cell in row) + "\n")
            self.size += sum(len(c) + 1 for c in row)
        self.bif.append("</table>\n")
        self.icf.append("end\n")


def wrap(text, width=72):
    lines, line = [], ""
    for word in text.split(" "):
        if line and len(line) + 1 + len(word) > width:
            lines.append(line)
            line = word
        else:
            line = f"{line} {word}" if line else word
    lines.append(line)
    return "\n".join(lines)


BIF_HEAD = """<!DOCTYPE Quirepk Public "+//ISBN 0-517204::ZEV//DTD QuireWright book input format //EN"><Quirepk>
<version level='1.2' codepage=850>
<front>
<bifdoc language='ENU' front='Front Matter' contents='Contents' figures='Figures'
tables='Tables' index='Index' picture='Picture'>
<title>Generated Handbook
<toc>Contents
<tlist>Tables
</front>
<body>
"""

ICF_HEAD = """document 200
style "Normal"
style "Heading 1"
style "Heading 2"
style "Heading 3"
style "Table Caption"
"""


def generate(scale, megabytes):
    rng = random.Random(1234)
    made_up = made_up_words(rng, 3000)

    def word():
        # Most words of a text are common ones.
        return rng.choice(COMMON) if rng.random() < 0.7 else rng.choice(made_up)

    target = int(megabytes * 1024 * 1024 * scale)
    w = Writer([BIF_HEAD], [ICF_HEAD])

    def sentence():
        words = [word() for _ in range(rng.randint(6, 18))]
        return words[0].capitalize() + " " + " ".join(words[1:]) + rng.choice([".", ".", ".", ",", ";"])

    def paragraph_text():
        return " ".join(sentence() for _ in range(rng.randint(4, 9)))

    chapter = 0
    while w.size < target:
        chapter += 1
        w.heading(1, f"c{chapter}", f"Chapter {chapter} {word()}")
        w.paragraph(paragraph_text())
        for section in range(1, 5):
            w.heading(2, f"c{chapter}s{section}", f"Section {chapter}.{section} {word()}")
            w.paragraph(paragraph_text(), index=word())
            for sub in range(1, 4):
                w.heading(3, f"c{chapter}s{section}u{sub}", f"Part {chapter}.{section}.{sub} {word()}")
                for p in range(rng.randint(5, 9)):
                    w.paragraph(paragraph_text(), index=word() if p % 3 == 0 else None)
                w.items(sub % 2 == 1, [sentence() for _ in range(rng.randint(3, 6))])
        w.table(f"t{chapter}", f"Figures of chapter {chapter}",
                [["Name", "Count", "Use"]] +
                [[word(), str(rng.randint(1, 999)), word()] for _ in range(5)])
    w.bif.append("<index>Index\n</body>\n</Quirepk>\n")
    return "".join(w.bif), "".join(w.icf)


def generate_verses(scale, megabytes):
    rng = random.Random(4321)
    made_up = made_up_words(rng, 3000)
    names = [w.capitalize() for w in made_up_words(random.Random(77), 66)]

    def word():
        return rng.choice(COMMON) if rng.random() < 0.75 else rng.choice(made_up)

    def verse_text():
        words = [word() for _ in range(rng.randint(12, 28))]
        return words[0].capitalize() + " " + " ".join(words[1:]) + rng.choice([".", ".", ";", ":"])

    target = int(megabytes * 1024 * 1024 * scale)
    w = Writer([BIF_HEAD], [ICF_HEAD])
    chapter = 0
    while w.size < target:
        # About 18 chapters a book and 26 verses a chapter, as a scripture has.
        name = names[(chapter // 18) % len(names)]
        number = chapter % 18 + 1
        cycle = chapter // (18 * len(names))
        chapter += 1
        title = f"{name} {number}" + (f" ({cycle + 1})" if cycle else "")
        w.heading(1, f"v{chapter}", title)
        for verse in range(1, rng.randint(16, 36) + 1):
            w.paragraph(f"{verse} {verse_text()}")
    w.bif.append("</body>\n</Quirepk>\n")
    return "".join(w.bif), "".join(w.icf)


# Chapters of each of the 66 books of a scripture, 1,189 in all.
SCRIPTURE_CHAPTERS = [50, 40, 27, 36, 34, 24, 21, 4, 31, 24, 22, 25, 29, 36, 10, 13, 10, 42, 150,
                      31, 12, 8, 66, 52, 5, 48, 12, 14, 3, 9, 1, 4, 7, 3, 3, 3, 2, 14, 4,
                      28, 16, 24, 21, 28, 16, 16, 13, 6, 6, 4, 4, 5, 3, 6, 4, 3, 1, 13, 5, 5,
                      3, 5, 1, 1, 1, 22]


def scripture_book(w, book, title):
    """A book of a scripture: a first-level heading with an index entry."""
    w.heading(1, f"b{book}", title, index=title)


def scripture_chapter(w, book, title, chapter):
    """A chapter: a second-level heading and a link back to its book."""
    w.heading(2, f"b{book}c{chapter}", f"{title} {chapter}")
    w.link("Book of", f"b{book}", title)


def scripture_vocabulary(rng):
    """Words by falling frequency: the common words, their inflected forms,
    made-up words and capitalised names mixed below them."""
    common = list(dict.fromkeys(COMMON))
    inflected = sorted({w + end for w in common if w.isalpha() and len(w) > 2
                        for end in ("s", "ed", "eth", "est", "ing", "ly")})
    rng.shuffle(inflected)
    made_up = made_up_words(rng, 10000)
    names = [w.capitalize() for w in made_up[::4]]
    made_up = [w for w in made_up if w.capitalize() not in set(names)]
    rest = inflected[:1600] + made_up + names
    rng.shuffle(rest)
    return common + rest


def generate_scripture(scale, megabytes):
    rng = random.Random(2611)
    vocabulary = scripture_vocabulary(rng)
    # Zipf's law: the word of rank r is drawn with weight about 1 / r.
    cumulative, total = [], 0.0
    for rank in range(1, len(vocabulary) + 1):
        total += rank ** -1.1
        cumulative.append(total)
    book_names = [w.capitalize() for w in made_up_words(random.Random(66), 66)]

    def verse_text():
        words = rng.choices(vocabulary, cum_weights=cumulative, k=rng.randint(6, 41))
        text, clause = [], 0
        for n, w in enumerate(words):
            text.append(w.capitalize() if n == 0 else w)
            clause += 1
            if clause > 5 and n + 1 < len(words) and rng.random() < 0.15:
                text[-1] += rng.choice([",", ",", ";", ":"])
                clause = 0
        return " ".join(text) + rng.choice([".", ".", ".", ";", ":"])

    target = int(megabytes * 1024 * 1024 * scale)
    w = Writer([BIF_HEAD], [ICF_HEAD])
    book = 0
    while w.size < target:
        name = book_names[book % 66]
        cycle = book // 66
        book += 1
        title = name + (f" ({cycle + 1})" if cycle else "")
        scripture_book(w, book, title)
        for chapter in range(1, SCRIPTURE_CHAPTERS[(book - 1) % 66] + 1):
            if w.size >= target:
                break
            scripture_chapter(w, book, title, chapter)
            for verse in range(1, rng.randint(10, 42) + 1):
                w.paragraph(f"{verse} {verse_text()}")
    w.bif.append("</body>\n</Quirepk>\n")
    return "".join(w.bif), "".join(w.icf)


# Each kind: its files' prefix, its generator, its megabytes at scale 1.
KINDS = {"handbook": ("gen", generate, 4), "verses": ("verses", generate_verses, 4),
         "scripture": ("scripture", generate_scripture, 4.2)}


def file_names(kind, scale, out):
    """The BIF file and the mkicf description a kind and scale are written to."""
    prefix = KINDS[kind][0]
    return f"{out}/{prefix}{scale}.bif", f"{out}/{prefix}{scale}-icf.txt"


def main():
    argv = sys.argv[1:]
    kind = "handbook"
    if "--kind" in argv:
        at = argv.index("--kind")
        kind = argv[at + 1] if at + 1 < len(argv) else ""
        del argv[at:at + 2]
    if len(argv) < 2 or kind not in KINDS:
        sys.exit("usage: gendoc.py SCALE OUTDIR [MEGABYTES] [--kind handbook|verses|scripture]")
    scale, out = int(argv[0]), argv[1]
    megabytes = float(argv[2]) if len(argv) > 2 else KINDS[kind][2]
    bif, icf = KINDS[kind][1](scale, megabytes)
    bif_path, icf_path = file_names(kind, scale, out)
    with open(bif_path, "w", encoding="cp850") as f:
        f.write(bif)
    with open(icf_path, "w", encoding="utf-8") as f:
        f.write(icf)


if __name__ == "__main__":
    main()
