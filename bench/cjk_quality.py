#!/usr/bin/env python3
"""Word boundaries of the project's Japanese and Chinese segmenters against
free yardsticks: MeCab with the IPA dictionary (Debian mecab,
mecab-ipadic-utf8) for Japanese and jieba (python3-jieba) for Chinese, on
sentences of this script's own. Each sentence's inner boundaries (character
offsets where one word ends and the next begins) are compared; precision,
recall and F1 are summed over all sentences.

The project's side runs `lxtok --func 259` with the demonstration
dictionaries lxqjpn.dic (page 932) and lxqchs.dic (page 1381).

usage: cjk_quality.py [--bin build/bin] [--show]
"""
import argparse
import os
import re
import shutil
import subprocess
import sys

JAPANESE = [
    "私は毎朝七時に起きて、コーヒーを飲みます。",
    "東京駅から新幹線に乗って大阪へ行きました。",
    "この本はとても面白いので、友達にも勧めたいです。",
    "昨日の会議では新しい計画について話し合った。",
    "雨が降りそうなので、傘を持って出かけましょう。",
    "彼女は大学で経済学を勉強しています。",
    "駅前の店で美味しいラーメンを食べた。",
    "日本の夏は暑くて湿気が多い。",
    "子供たちは公園でサッカーをして遊んでいる。",
    "明日は天気が良ければ山に登るつもりです。",
    "このコンピュータは古いけれど、まだよく動きます。",
    "先生の説明はわかりやすかった。",
    "図書館で静かに本を読むのが好きだ。",
    "兄は銀行に勤めていて、毎日忙しそうです。",
    "週末に家族と一緒に映画を見に行った。",
    "新しい携帯電話を買ったばかりです。",
    "電車が遅れたので、会社に遅刻してしまった。",
    "彼は英語と中国語を話すことができる。",
    "この町には古いお寺がたくさんあります。",
    "料理を作るのは楽しいけれど、片付けは面倒だ。",
    "政府は来年から新しい税金を導入する予定だ。",
    "桜の花が咲く季節になりました。",
    "海外旅行の準備はもうできましたか。",
    "私たちは駅の近くのホテルに泊まった。",
    "母が作ったケーキはとても甘かった。",
    "この問題を解決するには時間がかかる。",
    "彼の意見には賛成できません。",
    "夜遅くまでテレビを見ていたので眠い。",
    "インターネットで情報を調べるのは便利です。",
    "空港までタクシーで三十分ぐらいかかります。",
    "去年の冬は雪がたくさん降った。",
    "新聞によると、物価が上がっているそうだ。",
    "犬を連れて川沿いを散歩した。",
    "学生たちは試験の結果を心配している。",
    "部屋の窓から富士山がよく見える。",
    "健康のために毎日野菜を食べるようにしている。",
    "会議の資料を明日までに準備してください。",
    "祖父は田舎で米を作っています。",
    "この道をまっすぐ行くと郵便局があります。",
    "週に二回、ピアノのレッスンを受けている。",
    "日本語の文法は思ったより難しい。",
    "彼らは来月結婚する予定です。",
]

CHINESE = [
    "我们明天去北京参观故宫。",
    "这个问题很难回答。",
    "国家经济发展得很快。",
    "他在银行工作了十年。",
    "你今天晚上想吃什么？",
    "学生们在图书馆里认真学习。",
    "中国人民热爱和平。",
    "这家公司的产品质量很好。",
    "我喜欢在周末和朋友一起看电影。",
    "天气预报说明天会下雨。",
    "她是一位非常有名的歌手。",
    "政府决定提高教师的工资。",
    "城市交通问题越来越严重。",
    "我们应该保护环境。",
    "这本书对我的帮助很大。",
    "医生建议他多休息。",
    "孩子们在公园里玩得很开心。",
    "他每天早上跑步锻炼身体。",
    "科学技术是第一生产力。",
    "我的哥哥在上海读大学。",
    "会议将在下午三点开始。",
    "这个地方的风景非常美丽。",
    "经过多年的努力，他终于成功了。",
    "市场上的蔬菜价格上涨了。",
    "我们需要更多的时间来完成这个项目。",
    "老师正在给学生讲历史故事。",
    "他们计划明年去美国旅行。",
    "互联网改变了人们的生活方式。",
    "这座桥是去年建成的。",
    "请把窗户关上。",
    "我对这个结果很满意。",
    "电脑出了问题，需要修理。",
    "农民们正在田里收割庄稼。",
    "社会主义市场经济不断发展。",
    "他的中文说得越来越流利。",
    "这次比赛我们队获得了冠军。",
    "父母总是关心孩子的健康。",
    "图书馆每天早上八点开门。",
    "研究人员发现了一种新的药物。",
    "飞机因为天气原因推迟起飞。",
    "银行今天不营业。",
    "这是我第一次来中国。",
]


def boundaries(words):
    out, at = set(), 0
    for w in words[:-1]:
        at += len(w)
        out.add(at)
    return out


def unescape(text, encoding):
    # lxtok writes \xNN for bytes outside ASCII's printable range, \\ and \".
    raw = re.sub(rb"\\(x[0-9A-Fa-f]{2}|.)",
                 lambda m: bytes([int(m.group(1)[1:], 16)]) if len(m.group(1)) == 3 else m.group(1), text)
    return raw.decode(encoding, errors="replace")


def project_words(lxtok, bins, sentences, lang, page, dictionary, encoding):
    """Each sentence's words as lxtok delivers them (one element a line)."""
    text = "\n".join(sentences).encode(encoding)
    run = subprocess.run([lxtok, "--func", "259", "--lang", str(lang), "--cp", str(page), "--path", bins,
                          "--dict", dictionary], input=text, capture_output=True, timeout=600)
    tokens = []
    for line in run.stdout.splitlines():
        m = re.match(rb'^1 \d+ \d+ 0x[0-9a-fA-F]+ "(.*)"', line)
        if m:
            word = unescape(m.group(1), encoding).strip()
            if word:
                tokens.append(word)
    out, k = [], 0
    for s in sentences:
        words, got = [], 0
        while got < len(s) and k < len(tokens):
            words.append(tokens[k])
            got += len(tokens[k])
            k += 1
        if "".join(words) != s:
            raise SystemExit("lxtok's words do not spell %r: %r\n%s" % (s, words, run.stderr.decode("latin-1")))
        out.append(words)
    return out


def mecab_words(sentences):
    run = subprocess.run(["mecab", "-Owakati"], input="\n".join(sentences) + "\n", capture_output=True,
                         text=True, check=True)
    return [line.split() for line in run.stdout.splitlines()[:len(sentences)]]


def jieba_words(sentences):
    import jieba  # noqa: E402  (python3-jieba)
    jieba.setLogLevel(60)
    return [list(jieba.cut(s, HMM=True)) for s in sentences]


def score(ours, theirs, show, label):
    hit = got = want = 0
    for a, b in zip(ours, theirs):
        ba, bb = boundaries(a), boundaries(b)
        hit += len(ba & bb)
        got += len(ba)
        want += len(bb)
        if show and ba != bb:
            print("  %s ours:   %s\n  %s theirs: %s" % (label, "|".join(a), label, "|".join(b)))
    p = hit / got if got else 0.0
    r = hit / want if want else 0.0
    f = 2 * p * r / (p + r) if p + r else 0.0
    return p, r, f


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--bin", default="build/bin")
    ap.add_argument("--show", action="store_true", help="print the sentences cut differently")
    a = ap.parse_args()
    lxtok = os.path.join(a.bin, "lxtok")
    rows = []
    if shutil.which("mecab") and os.path.exists(os.path.join(a.bin, "lxqjpn.dic")):
        ours = project_words(lxtok, a.bin, JAPANESE, 10564, 932, "lxqjpn.dic", "cp932")
        rows.append(("Japanese vs MeCab", len(JAPANESE)) + score(ours, mecab_words(JAPANESE), a.show, "ja"))
    else:
        print("Japanese skipped: mecab or lxqjpn.dic missing")
    try:
        import jieba  # noqa: F401
        have_jieba = True
    except ImportError:
        # Debian's python3-jieba, when another Python runs the script.
        sys.path.append("/usr/lib/python3/dist-packages")
        try:
            import jieba  # noqa: F401,F811
            have_jieba = True
        except ImportError:
            have_jieba = False
    if have_jieba and os.path.exists(os.path.join(a.bin, "lxqchs.dic")):
        ours = project_words(lxtok, a.bin, CHINESE, 4029, 1381, "lxqchs.dic", "gb2312")
        rows.append(("Chinese vs jieba", len(CHINESE)) + score(ours, jieba_words(CHINESE), a.show, "zh"))
    else:
        print("Chinese skipped: jieba or lxqchs.dic missing")
    print("%-20s %9s %9s %9s %9s" % ("", "sentences", "precision", "recall", "F1"))
    for name, n, p, r, f in rows:
        print("%-20s %9d %9.3f %9.3f %9.3f" % (name, n, p, r, f))
    return 0


if __name__ == "__main__":
    sys.exit(main())
