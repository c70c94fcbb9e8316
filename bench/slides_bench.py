#!/usr/bin/env python3
# The presentation filter on many slides, and a cancelled build of one:
#   bench/slides_bench.py [--tree build] [--slides 1000 3000 10000] [--runs 3]
# For each count it writes a presentation of that many one-line slides with
# mkslides, as a compound file and as a bare stream, and times filterrun's
# whole conversion of each (the best of --runs); prints both times and their
# ratio. Then it builds a small book, starts a build of the largest
# presentation under the same book name, sends it SIGINT once the read
# filter runs (0.1 s after its status line), and prints how long the build took to end after the signal
# and whether the old book stayed byte-identical.
import argparse
import hashlib
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

TOP = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def slides_text(count):
    return "\n---\n".join(f"Slide {n}\nThe line of slide {n}" for n in range(1, count + 1)) + "\n"


def make_deck(bin_dir, root, count, plain):
    text = f"{root}/slides{count}.txt"
    with open(text, "w") as f:
        f.write(slides_text(count))
    deck = f"{root}/deck{count}{'-bare' if plain else ''}.ppt"
    subprocess.run([f"{bin_dir}/mkslides"] + (["--plain"] if plain else []) + [text, deck],
                   check=True)
    return deck


def time_filter(bin_dir, root, deck, runs):
    best = None
    for _ in range(runs):
        start = time.monotonic()
        done = subprocess.run([f"{bin_dir}/filterrun", "w109f32w.DLL", deck, f"{root}/out.icf",
                               "0A0850"], capture_output=True, text=True)
        took = time.monotonic() - start
        if done.returncode != 0:
            sys.exit(f"filterrun failed on {deck}: {done.stdout}{done.stderr}")
        best = took if best is None else min(best, took)
    return best


def settings(bin_dir, root):
    for sub in ("store", "work", "book", "doc"):
        os.makedirs(f"{root}/{sub}", exist_ok=True)
    with open(f"{bin_dir}/quarn7-defaults.ini") as f:
        defaults = f.read()
    with open(f"{root}/store/quarn7-defaults.ini", "w") as f:
        f.write(defaults + f"DocumentDir={root}/doc/\nRuleDir={bin_dir}/\n"
                f"BookDir={root}/book/\nWorkDir={root}/work/\n")


def notebook(root, document):
    path = f"{root}/slides.bbo.txt"
    with open(path, "w") as f:
        f.write("<NotebookFile>\n<Notebook Name = slides.bbo>\n"
                f"<Document Name = {document}>\n<Rules File Name = sample.rul>\n"
                "<Book File Name = slides.boo>\n<Book Title = Slides>\n"
                "<Table Of Contents = Contents>\n<Language = U.S. English>\n<Codepage = 850>\n"
                "<Include Graphics? = No>\n<Start Skim ? = No>\n"
                "<Continue with missing references? = Yes>\n<Debug Mode = No>\n")
    return path


def digest(path):
    with open(path, "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()


def cancelled_build(bin_dir, root, count):
    settings(bin_dir, root)
    small = make_deck(bin_dir, root, 10, False)
    shutil.copy(small, f"{root}/doc/small.ppt")
    shutil.copy(make_deck(bin_dir, root, count, False), f"{root}/doc/large.ppt")
    build = [f"{bin_dir}/bookbuild", "--settings", f"{root}/store"]
    first = subprocess.run(build + [notebook(root, "small.ppt")], capture_output=True, text=True)
    book = f"{root}/book/slides.boo"
    if first.returncode != 0 or not os.path.exists(book):
        sys.exit(f"the small book was not built: {first.stdout}{first.stderr}")
    before = digest(book)
    child = subprocess.Popen(["stdbuf", "-oL"] + build + [notebook(root, "large.ppt")],
                             stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                             errors="replace")
    lines = []
    for line in child.stdout:
        lines.append(line)
        if "QVX1002W" in line:  # the read filter has started
            break
    time.sleep(0.1)
    if child.poll() is not None:
        sys.exit("the build ended before the signal: more slides are needed")
    sent = time.monotonic()
    child.send_signal(signal.SIGINT)
    rest = child.communicate()[0]
    took = time.monotonic() - sent
    ended = (lines + [rest])[-1].strip().splitlines()[-1:] if rest else lines[-1:]
    return took, child.returncode, digest(book) == before, " ".join(ended)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--tree", default="build")
    parser.add_argument("--slides", type=int, nargs="+", default=[1000, 3000, 10000])
    parser.add_argument("--runs", type=int, default=3)
    args = parser.parse_args()
    bin_dir = os.path.join(TOP, args.tree, "bin")
    root = tempfile.mkdtemp(prefix="slidesbench")
    try:
        print(f"{'slides':>7} {'compound MB':>11} {'compound s':>10} {'bare MB':>8} "
              f"{'bare s':>7} {'ratio':>6}")
        for count in args.slides:
            compound = make_deck(bin_dir, root, count, False)
            bare = make_deck(bin_dir, root, count, True)
            tc = time_filter(bin_dir, root, compound, args.runs)
            tb = time_filter(bin_dir, root, bare, args.runs)
            print(f"{count:>7} {os.path.getsize(compound) / 1048576:11.2f} {tc:10.2f} "
                  f"{os.path.getsize(bare) / 1048576:8.2f} {tb:7.2f} {tc / tb:6.2f}")
        took, code, same, last = cancelled_build(bin_dir, f"{root}/cancel", max(args.slides))
        print(f"build of {max(args.slides)} slides, SIGINT: ended {took:.2f} s after the signal, "
              f"exit {code}, old book {'unchanged' if same else 'CHANGED'} ({last})")
    finally:
        shutil.rmtree(root, ignore_errors=True)


if __name__ == "__main__":
    main()
