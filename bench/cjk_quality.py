#!/usr/bin/env python3
"""Word boundaries of the project's Japanese and Chinese segmenters against
free yardsticks: MeCab with the IPA dictionary (Debian mecab,
mecab-ipadic-utf8) for Japanese and jieba (python3-jieba) for Chinese, on
sentences of this script's own (Chinese twice: the set the goal is
measured on and a held-out set). Each sentence's inner boundaries (character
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

# A second set, written apart from the sentences above: a change to the
# word list or the segmenter must lift both, or it is fitted to the first.
CHINESE_HELDOUT = [
    "我妹妹每天晚上都要写作业。",
    "这个城市的冬天特别冷。",
    "他们在会议上讨论了新的方案。",
    "我想买一台新的笔记本电脑。",
    "昨天下午我们去超市买了很多水果。",
    "老师让学生们回家复习功课。",
    "这家饭店的菜又便宜又好吃。",
    "中国的经济增长速度很快。",
    "请你帮我把这封信寄出去。",
    "火车站离这里不太远。",
    "他小时候住在农村。",
    "我们公司明年要招聘一百名员工。",
    "你知道他为什么没来上课吗？",
    "这部电影讲的是一个爱情故事。",
    "每个人都应该遵守交通规则。",
    "她把房间打扫得干干净净。",
    "医院里有很多病人在排队。",
    "今年夏天的雨水比往年多。",
    "我的朋友在北京大学学习法律。",
    "政府正在采取措施减少污染。",
    "他每个星期去两次健身房。",
    "这些问题需要大家共同解决。",
    "姐姐送给我一本很有意思的小说。",
    "我们应该节约用水和用电。",
    "商店里的衣服正在打折。",
    "科学家们对这个发现感到非常惊讶。",
    "孩子们在操场上踢足球。",
    "这条河的水很清。",
    "他在一家外国公司当经理。",
    "我不知道明天的考试难不难。",
    "妈妈在厨房里做晚饭。",
    "这个国家的人口越来越多。",
    "学校附近新开了一家书店。",
    "经理要求我们下周一交报告。",
    "他们的婚礼在春天举行。",
    "我们在山上看到了美丽的日出。",
    "公司的管理制度需要改革。",
    "这台机器已经用了十几年了。",
    "历史博物馆星期一不开放。",
    "他的病已经好多了。",
    "你可以在网上查到这些资料。",
    "我们班有三十个学生。",
    "他把钱包忘在出租车上了。",
    "这种水果在南方很常见。",
    "大家都希望世界和平。",
    "我的手机没有电了。",
    "农业技术的进步提高了粮食产量。",
    "她每天坚持学习英语。",
    "明天上午十点在会议室开会。",
    "这个问题比我想的复杂得多。",
    "北京时间今天上午，国务院召开常务会议。",
    "专家认为房价在短期内不会下降。",
    "这所大学在全国很有名。",
    "她在日本工作了三年。",
    "我们在车站等了半个小时。",
    "这项技术在医疗领域应用广泛。",
    "他在上班的路上遇到了老同学。",
    "公司在上个月发布了新产品。",
    "运动员们在比赛中表现得很出色。",
    "她正在准备明天的演讲。",
    "我们的生活水平不断提高。",
    "他的父亲是一名工程师。",
    "这是我见过的最漂亮的花园。",
    "她买了一条红色的裙子。",
    "外面下雨了，你带伞了吗？",
    "我已经吃过晚饭了。",
    "他昨天去医院看病了。",
    "孩子们都睡着了。",
    "新的法律将在明年实施。",
    "学校组织学生参观了科技馆。",
    "这个地区的交通非常方便。",
    "人们对环境问题越来越关注。",
    "他把书放在桌子上。",
    "我们要努力学习科学文化知识。",
    "市政府决定修建一座新的体育馆。",
    "这次考试的题目不太难。",
    "他们正在讨论旅游的计划。",
    "我们村里的年轻人都去城里打工了。",
    "你的意见对我们很重要。",
    "这位作家写了很多优秀的作品。",
    "火车晚点了两个小时。",
    "我们应该尊重别人的选择。",
    "春节是中国最重要的传统节日。",
    "他在家里照顾生病的母亲。",
    "这家工厂的工人每天工作八个小时。",
    "银行的利率下降了。",
    "我们在河边散步聊天。",
    "他说的话让我很感动。",
    "现在的年轻人喜欢用手机购物。",
    "老人在公园里下棋。",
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
        for name, sentences in (("Chinese vs jieba", CHINESE), ("Chinese, held-out", CHINESE_HELDOUT)):
            ours = project_words(lxtok, a.bin, sentences, 4029, 1381, "lxqchs.dic", "gb2312")
            rows.append((name, len(sentences)) + score(ours, jieba_words(sentences), a.show, "zh"))
    else:
        print("Chinese skipped: jieba or lxqchs.dic missing")
    print("%-20s %9s %9s %9s %9s" % ("", "sentences", "precision", "recall", "F1"))
    for name, n, p, r, f in rows:
        print("%-20s %9d %9.3f %9.3f %9.3f" % (name, n, p, r, f))
    return 0


if __name__ == "__main__":
    sys.exit(main())
