#!/usr/bin/env python3
"""The Chinese and Japanese segmenters through lxtok (function 259) with the
demonstration dictionaries: long runs are delivered whole under the default
reply area, long katakana runs are cut, host-page sentences that begin with
a shift-out are cut as their PC twins, half-width kana keep their voicing
marks, and numerals with the ordinal prefix are one word on every Chinese
page. Expectations are written by hand; text is encoded with iconv.

usage: cjk_lxtok.py LXTOK BIN_DIR [GROUP]  (a group of checks, see PARTS; all without)
"""
import os
import re
import subprocess
import sys

SO, SI = b"\x0e", b"\x0f"
failures = []


def iconv(text, page):
    return subprocess.run(["iconv", "-f", "UTF-8", "-t", page], input=text.encode("utf-8"),
                          capture_output=True, check=True).stdout


PYTHON_CODECS = {"CP932": "cp932", "GB2312": "gb2312", "BIG5": "big5"}


def from_page(raw, page):
    if page in PYTHON_CODECS:
        return raw.decode(PYTHON_CODECS[page])
    return subprocess.run(["iconv", "-c", "-f", page, "-t", "UTF-8"], input=raw, capture_output=True,
                          ).stdout.decode("utf-8")


def lxtok(args, data):
    run = subprocess.run([LXTOK, "--func", "259", "--path", BIN] + args, input=data, capture_output=True,
                         timeout=900)
    return run.stdout


def tokens(output):
    """(flags, raw bytes) of every text token, batch by batch."""
    out = []
    for line in output.splitlines():
        m = re.match(rb'^1 \d+ \d+ 0x([0-9a-fA-F]+) "(.*)"', line)
        if m:
            # lxtok writes \xNN for bytes outside ASCII's printable range, \\ and \".
            raw = re.sub(rb"\\(x[0-9A-Fa-f]{2}|.)",
                         lambda x: bytes([int(x.group(1)[1:], 16)]) if len(x.group(1)) == 3 else x.group(1),
                         m.group(2))
            out.append((int(m.group(1), 16), raw))
    return out


def answers(output):
    return [int(m) for m in re.findall(rb"^call: rc (\d+)", output, re.M)]


def words(output, page, host=False):
    """The text tokens as Unicode words; host double-byte text between shift codes."""
    found = []
    for flags, raw in tokens(output):
        if host and raw == b" ":
            continue  # lxtok's blank for the line end, an ASCII byte
        if host:
            # lxtok shows host double-byte text between shift codes, and a
            # token may hold its element's own: one pair of them around it.
            raw = raw.replace(SO, b"").replace(SI, b"")
            raw = SO + raw + SI if flags & 0x40 else raw
        found.append(from_page(raw, page).strip())
    return [w for w in found if w]


def check(name, ok, detail=""):
    if not ok:
        failures.append("%s: %s" % (name, detail))


def whole(name, text, page, args):
    encoding = {932: "CP932", 1381: "GB2312"}[page]
    out = lxtok(args + ["--cp", str(page)], iconv(text, encoding))
    cut = words(out, encoding)
    got = "".join(cut)
    rc = answers(out)
    check(name, got == text and rc and rc[-1] == 45 and 93 not in rc and 86 not in rc,
          "answers %s, %d of %d characters back" % (rc[:8], len(got), len(text)))
    return cut


JA = ["--lang", "10564", "--dict", "lxqjpn.dic"]
ZH = ["--lang", "4029", "--dict", "lxqchs.dic"]


def ja_kanji():
    # A run whose words outgrow the token pool of one reply area many times.
    cut = whole("30000 kanji", "東京大学" * 7500, 932, JA)
    check("30000 kanji are cut", len(cut) > 1000 and max(map(len, cut)) <= 16,
          "%d words, longest %d" % (len(cut), max(map(len, cut), default=0)))


def ja_runs():
    cut = whole("2000 hiragana", "あいうえお" * 400, 932, JA)
    check("2000 hiragana are cut", len(cut) > 10, "%d words" % len(cut))
    whole("300 katakana", "ア" * 300, 932, JA)
    whole("300 long-vowel marks", "ー" * 300, 932, JA)
    # A page the Japanese segmenter does not read: the unit comes uncut.
    out = lxtok(JA + ["--cp", "850"], b"abc def. ghi")
    check("refused page", answers(out) == [45] and words(out, "CP932") == ["abc", "def", ".", "ghi"],
          "%s %s" % (answers(out), words(out, "CP932")))
    # Half-width kana: the voicing mark stays with its kana.
    out = lxtok(JA + ["--cp", "932"], "ﾃﾚﾋﾞを見る".encode("cp932"))
    got = words(out, "CP932")
    check("half-width voicing", "ﾃﾚﾋﾞ" in got and "ﾞ" not in got, got)
    # A host sentence that begins with a shift-out, as iconv writes it.
    for text in ["私は東京へ行きます。", "新しい携帯電話を買った。", "Windowsを使います。"]:
        pc = words(lxtok(JA + ["--cp", "932"], iconv(text, "CP932")), "CP932")
        host = words(lxtok(JA + ["--cp", "939"], iconv(text, "IBM939")), "IBM939", host=True)
        check("939 %s" % text, pc == host and len(pc) > 1, "%s on 939, %s on 932" % (host, pc))


def zh_10000():
    cut = whole("10000 hanzi", "中国人民银行" * 1666 + "中国人民", 1381, ZH)
    check("hanzi are cut", len(cut) > 1000, "%d words" % len(cut))


def zh_30000():
    whole("30000 hanzi", "国家经济发展" * 5000, 1381, ZH)


def zh_pages():
    # The same after a single-byte word, where the element does not
    # begin with the shift-out.
    for text in ["我们明天去北京参观故宫。", "这个问题很难回答。", "中国人民银行发展得很快。",
                 "abc 中国人民银行发展得很快。"]:
        pc = words(lxtok(ZH + ["--cp", "1381"], iconv(text, "GB2312")), "GB2312")
        host = words(lxtok(ZH + ["--cp", "935"], iconv(text, "IBM935")), "IBM935", host=True)
        check("935 %s" % text, pc == host and len(pc) > 1, "%s on 935, %s on 1381" % (host, pc))
    # The ordinal prefix and the numerals after it are one word on
    # every Chinese page.
    for page, name, text in [(1381, "GB2312", "第三十五届"), (948, "BIG5", "第三十五屆"),
                             (937, "IBM937", "第三十五屆")]:
        got = words(lxtok(ZH + ["--cp", str(page)], iconv(text, name)), name, host=page == 937)
        check("numerals on %d" % page, got[:1] == ["第三十五"], got)


# The checks in groups, each with the dictionary it needs. The long runs
# take most of the time, so CTest runs each group as a test of its own, side
# by side; without a group named, all run.
PARTS = {"ja_kanji": ("lxqjpn.dic", ja_kanji), "ja": ("lxqjpn.dic", ja_runs),
         "zh_10000": ("lxqchs.dic", zh_10000), "zh_30000": ("lxqchs.dic", zh_30000),
         "zh": ("lxqchs.dic", zh_pages)}


def main(parts):
    for name in parts:
        dictionary, run = PARTS[name]
        if os.path.exists(os.path.join(BIN, dictionary)):
            run()
    for f in failures:
        print("FAIL", f)
    return 1 if failures else 0


if __name__ == "__main__":
    LXTOK, BIN = sys.argv[1], sys.argv[2]
    if len(sys.argv) > 3 and sys.argv[3] not in PARTS:
        sys.exit("unknown group %s (%s)" % (sys.argv[3], " ".join(PARTS)))
    sys.exit(main(sys.argv[3:4] or list(PARTS)))
