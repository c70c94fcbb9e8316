#!/usr/bin/env python3
# Builds the same books with two build trees and compares them byte by byte:
#   bench/samebooks.py OLD_TREE NEW_TREE [--keep DIR]
# A change that must not move a stored byte (a speed-up, a new layout of the
# code) is checked with it: build the tree before the change and the tree
# after, then compare. The books: the two samples (stream and plain-text
# documents through bookbuild, with the sample picture), every BIF file the
# tests and samples hold (through bif2boo), and two generated documents of
# the benchmark in both forms: a small handbook, the 4 MB verses and the
# 4.4 MB scripture. Every
# build runs under faketime with the clock stopped, so the dates written into
# a book are the same for both trees. Exits 0 when every book
# is identical, 1 when one differs or a build failed in one tree only.
import argparse
import glob
import hashlib
import os
import shutil
import subprocess
import sys
import tempfile

TOP = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(TOP, "bench"))
import buildbench  # noqa: E402
import gendoc  # noqa: E402

CLOCK = "2024-01-01 12:00:00"
FIXTURE_BIFS = ["samples/handbook.bif", "bookconv/tests/goldens/*.bif",
                "filters/bifwrite/tests/data/*.bif", "tools/bif2boo/*.bif"]
# The generated documents (book name, gendoc kind) and their megabytes: a
# small handbook, and the verses and scripture documents at the benchmark's
# full size.
GENERATED = [("generated", "handbook"), ("verses", "verses"), ("scripture", "scripture")]
GENERATED_MB = {"handbook": "0.25", "verses": "4", "scripture": "4.2"}
SAMPLES = [("sample-notebook.txt", "sample.boo"), ("bakery-notebook.txt", "bakery.boo")]


def fixed_clock_env():
    env = dict(os.environ)
    # A stopped clock: a running one (FAKETIME "@...") lets a build that takes
    # over a second write a later time than the same build in the other tree.
    env["FAKETIME"] = CLOCK
    env["LD_PRELOAD"] = subprocess.run(["sh", "-c", "ls /usr/lib/*/faketime/libfaketime.so.1"],
                                       capture_output=True, text=True).stdout.split()[0]
    env["QVX_KEEP_MODULES"] = "1"
    return env


def run(argv, env):
    done = subprocess.run(argv, env=env, capture_output=True, text=True, errors="replace")
    return done.returncode


def sample_books(bin_dir, root, env):
    """The two samples through bookbuild, as scripts/sample-book.sh builds them."""
    for sub in ("store", "work", "book"):
        os.makedirs(f"{root}/samples/{sub}", exist_ok=True)
    with open(f"{bin_dir}/quarn7-defaults.ini") as f:
        defaults = f.read()
    with open(f"{root}/samples/store/quarn7-defaults.ini", "w") as f:
        f.write(defaults + f"DocumentDir={bin_dir}/\nRuleDir={bin_dir}/\n"
                f"BookDir={root}/samples/book/\nWorkDir={root}/samples/work/\n")
    books = {}
    for notebook, book in SAMPLES:
        code = run([f"{bin_dir}/bookbuild", "--settings", f"{root}/samples/store",
                    f"{TOP}/samples/{notebook}"], env)
        books[book] = (code, f"{root}/samples/book/{book}")
    return books


def fixture_books(bin_dir, root, env):
    books = {}
    for pattern in FIXTURE_BIFS:
        for bif in sorted(glob.glob(os.path.join(TOP, pattern))):
            name = os.path.relpath(bif, TOP).replace("/", "_")
            work = f"{root}/bif/{name}"
            os.makedirs(work, exist_ok=True)
            code = run([f"{bin_dir}/bif2boo", "--work", work, "--instance", "same",
                        "--book", f"{work}/book.boo", bif], env)
            books[name] = (code, f"{work}/book.boo")
    return books


def generated_pair(bin_dir, root, name, bif, icf_desc, env):
    """One generated document's book in both forms: BIF and stream."""
    books = {}
    work = f"{root}/{name}-bif"
    os.makedirs(work, exist_ok=True)
    code = run([f"{bin_dir}/bif2boo", "--work", work, "--instance", "gen",
                "--book", f"{work}/gen.boo", bif], env)
    books[f"{name}.bif"] = (code, f"{work}/gen.boo")
    # The stream form: buildbench writes its notebook and settings; run its
    # build under the fixed clock by giving the environment to the child.
    old_env = dict(os.environ)
    os.environ.update(env)
    try:
        _, code, _ = buildbench.icf_build(bin_dir, f"{root}/{name}-icf", icf_desc, 1)
    finally:
        os.environ.clear()
        os.environ.update(old_env)
    books[f"{name}.icf"] = (code, f"{root}/{name}-icf/book/gen1.boo")
    return books


def generated_books(bin_dir, root, docs, env):
    books = {}
    for name, kind in GENERATED:
        bif, icf_desc = gendoc.file_names(kind, 1, docs)
        books.update(generated_pair(bin_dir, root, name, bif, icf_desc, env))
    return books


def build_all(tree, root, docs):
    bin_dir = os.path.join(os.path.abspath(tree), "bin")
    env = fixed_clock_env()
    books = {}
    books.update(sample_books(bin_dir, root, env))
    books.update(fixture_books(bin_dir, root, env))
    books.update(generated_books(bin_dir, root, docs, env))
    return books


def digest(path):
    if not os.path.exists(path):
        return None
    with open(path, "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("old")
    parser.add_argument("new")
    parser.add_argument("--keep", help="folder for the books of both trees (kept)")
    args = parser.parse_args()
    root = args.keep or tempfile.mkdtemp(prefix="samebooks")
    try:
        docs = f"{root}/docs"
        os.makedirs(docs, exist_ok=True)
        for _, kind in GENERATED:
            subprocess.run([sys.executable, f"{TOP}/bench/gendoc.py", "1", docs,
                            GENERATED_MB[kind], "--kind", kind], check=True)
        old = build_all(args.old, f"{root}/old", docs)
        new = build_all(args.new, f"{root}/new", docs)
        failures = 0
        for name in sorted(old):
            (old_code, old_path), (new_code, new_path) = old[name], new[name]
            old_sum, new_sum = digest(old_path), digest(new_path)
            same = old_code == new_code and old_sum == new_sum
            failures += not same
            size = os.path.getsize(new_path) if new_sum else 0
            print(f"{'same' if same else 'DIFFERS':<8} {name:<50} exit {old_code}/{new_code} "
                  f"{size:>9} bytes")
        print(f"{len(old) - failures} of {len(old)} books identical")
        return 1 if failures else 0
    finally:
        if not args.keep:
            shutil.rmtree(root, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
