#!/usr/bin/env python3
"""Writes lexkern/text/dbcstables_data.cpp: the built-in double-byte code pages
of the linguistic engine: each page's single-byte character table (lead
bytes get the lead-byte value 542), the class, punctuation code and capital
of its double-byte characters, and the host <-> PC conversions as runs.

Everything comes from glibc iconv (each page's characters decoded to
Unicode) and the letter-code charter beside this script, through the same
decoding as gen-lexpages.py. Pages glibc lacks are taken from a neighbour
(docs/letter-codes.md says which, and that they are approximate).

  gen-dbcspages.py [output]      write the table file
  gen-dbcspages.py --check FILE  re-derive and compare with FILE (exit 1 on a difference)
"""
import importlib.util
import os
import sys
import unicodedata

HERE = os.path.dirname(os.path.abspath(__file__))
TOP = os.path.dirname(os.path.dirname(HERE))
sys.dont_write_bytecode = True
_spec = importlib.util.spec_from_file_location("lexpages", os.path.join(HERE, "gen-lexpages.py"))
lexpages = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(lexpages)
genlib = lexpages.genlib
from iconvcall import SHIFT_IN, SHIFT_OUT, convert  # noqa: E402

LEAD_VALUE = 542
NO_CLASS = 256

# (page, iconv name of its characters, flags, partner PC page for host pages)
# 932 and 942 share one character set (IBM943); 944 is taken from EUC-KR,
# 948 from Big5 and 1381 from GB2312 (EUC-CN).
PC_PAGES = [(932, "IBM943"), (942, "IBM943"), (944, "EUC-KR"), (948, "BIG5"), (1381, "GB2312")]
HOST_PAGES = [(933, "IBM933", 944), (935, "IBM935", 1381), (937, "IBM937", 948), (939, "IBM939", 942)]
# Pages whose reverse conversion (PC to host) the engine binds, and 944,
# which converts both ways with 933.
PC_TO_HOST = {935, 937, 939}

# Punctuation codes of the library, the same code for the same mark on every page.
PUNCT = {0xFF0E: 513, 0xFF01: 514, 0xFF1F: 515, 0x3002: 516, 0xFF5D: 517, 0xFF3D: 518,
         0x3015: 519, 0x3011: 520, 0xFF09: 521, 0xFF07: 522, 0xFF02: 523, 0x3009: 524,
         0x300B: 525, 0x2019: 526, 0x201D: 527, 0x300D: 528, 0x300F: 529}
COMMA_LIKE = {0xFF0E}
# Opening marks that pair with the closing ones above: punctuation without a code.
OPENERS = {0x2018, 0x201C, 0xFF08, 0x3014, 0xFF3B, 0xFF5B, 0x3008, 0x300A, 0x300C, 0x300E, 0x3010}


def one_char(utf32):
    if utf32 is None or len(utf32) != 4:
        return None
    return int.from_bytes(utf32, "little")


def pc_pairs(name):
    """{code: unicode} of every double-byte character of a PC page."""
    pairs = {}
    for lead in range(0x81, 0x100):
        for trail in range(0x40, 0xFF):
            u = one_char(convert(name, "UTF-32LE", bytes([lead, trail])))
            if u is not None and u >= 0x80:
                pairs[lead << 8 | trail] = u
    return pairs


def host_pairs(name):
    pairs = {}
    for lead in range(0x40, 0xFF):
        for trail in range(0x40, 0xFF):
            u = one_char(convert(name, "UTF-32LE", bytes([SHIFT_OUT, lead, trail, SHIFT_IN])))
            if u is not None:
                pairs[lead << 8 | trail] = u
    return pairs


def classify(u):
    """(class, punctuation code) of a double-byte character."""
    if u == 0x3000:
        return 9, NO_CLASS
    if 0xFF10 <= u <= 0xFF19:
        return 4, NO_CLASS
    if 0xFF21 <= u <= 0xFF3A:
        return 2, NO_CLASS
    if 0xFF41 <= u <= 0xFF5A:
        return 1, NO_CLASS
    if u in PUNCT:
        return (232 if u in COMMA_LIKE else 136), PUNCT[u]
    if u in OPENERS:
        return 136, NO_CLASS
    if unicodedata.category(chr(u))[0] in "PS":
        return 8, NO_CLASS
    return NO_CLASS, NO_CLASS


def pc_filler(pairs):
    """What an unmapped character becomes on a PC page: its highest code
    below 0xFEFF that no character has (the host pages' filler is 0xFEFE)."""
    code = 0xFEFE
    while code in pairs or (code & 0xFF) < 0x40:
        code -= 1
    return code


def class_entries(pairs):
    by_uni = {u: code for code, u in sorted(pairs.items(), reverse=True)}
    rows = []
    for code, u in sorted(pairs.items()):
        cls, punct = classify(u)
        if cls == NO_CLASS and punct == NO_CLASS:
            continue
        capital = by_uni.get(u - 0x20, 0) if cls == 1 else 0
        rows.append((code, cls, punct, capital, u))
    return rows


def single_bytes(name, pairs, host):
    charter = lexpages.read_charter()
    values = [v for v, _ in lexpages.page_table(name, charter)]
    if not host:
        for lead in {code >> 8 for code in pairs}:
            values[lead] = LEAD_VALUE
    else:
        values[SHIFT_OUT] = values[SHIFT_IN] = lexpages.NO_CODE
    return values


def runs(mapping):
    """[(from, to, count)] of a {from: to} mapping, consecutive codes joined."""
    out = []
    for f, t in sorted(mapping.items()):
        if out and out[-1][0] + out[-1][2] == f and out[-1][1] + out[-1][2] == t:
            out[-1][2] += 1
        else:
            out.append([f, t, 1])
    return out


def conversion(host_name, host, pc_name):
    to_pc, to_host = {}, {}
    for code, u in sorted(host.items()):
        b = convert("UTF-32LE", pc_name, u.to_bytes(4, "little"))
        if b is None or len(b) != 2:
            continue
        pc = b[0] << 8 | b[1]
        to_pc[code] = pc
        to_host.setdefault(pc, code)
    return runs(to_pc), runs(to_host)


def emit_classes(out, ident, rows):
    out.append("const DbcsClassEntry %s[] = {" % ident)
    for code, cls, punct, capital, u in rows:
        # The punctuation code in hex: its decimal values look like message numbers.
        out.append("    {0x%04X, %3d, 0x%03X, 0x%04X},  // U+%04X" % (code, cls, punct, capital, u))
    out += ["};", ""]


def emit_runs(out, ident, rows):
    out.append("const DbcsRun %s[] = {" % ident)
    for i in range(0, len(rows), 4):
        out.append("    " + " ".join("{0x%04X, 0x%04X, %d}," % tuple(r) for r in rows[i:i + 4]))
    out += ["};", ""]


def emit_chars(out, values):
    # Lead bytes by name: 542 reads like a message number.
    for row in range(0, 256, 16):
        out.append("      " + ", ".join("kLead" if v == LEAD_VALUE else "%5d" % v
                                        for v in values[row:row + 16]) + ",")


def render():
    out = ["// Generated by tools/lexpages/gen-dbcspages.py from glibc iconv and the",
           "// letter-code charter; do not edit. The built-in double-byte code pages:",
           "// single-byte characters, double-byte classes and the host <-> PC runs.",
           '#include "dbcspages.h"', "", "namespace qvx::lex {", "namespace {", "",
           "constexpr uint16_t kLead = kDbcsLeadValue;", ""]
    pages = []
    pc_data = {}
    for number, name in PC_PAGES:
        if name not in pc_data:
            pairs = pc_pairs(name)
            pc_data[name] = pairs
            emit_classes(out, "kClasses_" + name.replace("-", ""), class_entries(pairs))
        pages.append((number, 4, name, single_bytes(name, pc_data[name], False),
                      "kClasses_" + name.replace("-", ""), None, None, pc_filler(pc_data[name])))
    pc_names = dict(PC_PAGES)
    for number, name, partner in HOST_PAGES:
        pairs = host_pairs(name)
        ident = "kClasses_" + name
        emit_classes(out, ident, class_entries(pairs))
        to_pc, to_host = conversion(name, pairs, pc_names[partner])
        emit_runs(out, "kToPc_" + name, to_pc)
        emit_runs(out, "kToHost_" + name, to_host)
        back = "kToHost_" + name if number in PC_TO_HOST else None
        pages.append((number, 14, name, single_bytes(name, pairs, True), ident, "kToPc_" + name, back,
                      pc_filler(pc_data[pc_names[partner]])))
        if number == 933:  # 944 converts both ways with 933
            pages = [p if p[0] != 944 else p[:5] + ("kToPc_" + name, "kToHost_" + name, p[7])
                     for p in pages]
    out += ["#define QVX_SPAN(a) a, sizeof a / sizeof a[0]", "", "}  // namespace", "",
            "const DbcsPage kDbcsPages[kDbcsPageCount] = {"]
    for number, flags, name, values, classes, to_pc, to_host, filler in sorted(pages):
        out.append("    {%d, %d, 0x%04X, {  // %s" % (number, flags, filler, name))
        emit_chars(out, values)
        spans = [("QVX_SPAN(%s)" % x) if x else "nullptr, 0" for x in (classes, to_pc, to_host)]
        out.append("     }, %s}," % ", ".join(spans))
    out += ["};", "#undef QVX_SPAN", "", "}  // namespace qvx::lex", ""]
    return "\n".join(out)


def main(argv):
    path = argv[1] if len(argv) == 2 else os.path.join(TOP, "lexkern", "text", "dbcstables_data.cpp")
    return genlib.main(argv, render, path, "glibc iconv and the charter", "utf-8")


if __name__ == "__main__":
    sys.exit(main(sys.argv))
