#!/usr/bin/env python3
# Times whole book builds of generated documents and each stage of them:
#   bench/buildbench.py [--tree build-rel] [--mb MB] [--scales 1 4 16]
#                       [--kinds handbook verses scripture] [--forms bif icf] [--keep DIR]
# For each kind and scale it generates the document (bench/gendoc.py, MB
# megabytes at scale 1, the kind's own size when not given) and builds its
# book twice: the BIF form with bif2boo, the stream form with bookbuild and a
# notebook (the pass-through read filter, the write filter, the converter,
# the pictures and the book file builder). The stages are told apart by the
# status lines the programs print; at each one the script reads the
# process's processor time and its peak resident memory so far from /proc.
# Prints one table: seconds of wall clock and of processor time per stage,
# the peak memory reached by the end of the stage, and the end status.
import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import time

TOP = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(TOP, "bench"))
import gendoc  # noqa: E402

TICKS = os.sysconf("SC_CLK_TCK")

# The status lines that open a stage, and its name in the table.
STAGES = {
    "QVX1002W": "filter",        # bookbuild: the read and write filters
    "QVX1012W": "conv-format",   # converter: the text (passes 0 and 1)
    "QVX1014W": "conv-topics",   # converter: topics and references (pass 2)
    "QVX1016W": "pictures",
    "QVX1018W": "bookidx",       # the book file builder
}


def proc_figures(pid):
    """Processor seconds (user + system) and peak resident KB of a process."""
    try:
        with open(f"/proc/{pid}/stat") as f:
            fields = f.read().rsplit(")", 1)[1].split()
        cpu = (int(fields[11]) + int(fields[12])) / TICKS
        with open(f"/proc/{pid}/status") as f:
            peak = next(int(l.split()[1]) for l in f if l.startswith("VmHWM:"))
        return cpu, peak
    except (OSError, StopIteration):
        return None, None


def run_timed(argv, env=None, cwd=None):
    """Runs a build; returns its stages [(name, wall, cpu, peak)] and status."""
    # Line-buffered output, so each status line arrives when it is written.
    child = subprocess.Popen(["stdbuf", "-oL"] + argv, stdout=subprocess.PIPE,
                             stderr=subprocess.STDOUT, env=env, cwd=cwd, text=True,
                             errors="replace")
    start = time.monotonic()
    marks = [("start", start, 0.0, 0)]
    last_cpu, last_peak, lines = 0.0, 0, []
    for line in child.stdout:
        lines.append(line)
        for number, name in STAGES.items():
            if number in line:
                cpu, peak = proc_figures(child.pid)
                if cpu is not None:
                    last_cpu, last_peak = cpu, peak
                marks.append((name, time.monotonic(), last_cpu, last_peak))
    # The last figures before the process is reaped.
    _, status, usage = os.wait4(child.pid, 0)
    end = time.monotonic()
    total_cpu = usage.ru_utime + usage.ru_stime
    peak = usage.ru_maxrss
    marks.append(("end", end, total_cpu, peak))
    stages = []
    for (name, t0, c0, _), (_, t1, c1, p1) in zip(marks, marks[1:]):
        stages.append((name if name != "start" else "setup", t1 - t0, c1 - c0, p1))
    stages.append(("total", end - start, total_cpu, peak))
    code = os.waitstatus_to_exitcode(status)
    return stages, code, "".join(lines)


def generate(kind, scale, root, megabytes):
    """Writes a kind's document at a scale; returns its BIF and mkicf description."""
    if megabytes is None:
        megabytes = gendoc.KINDS[kind][2]
    subprocess.run([sys.executable, f"{TOP}/bench/gendoc.py", str(scale), root,
                    str(megabytes), "--kind", kind], check=True)
    return gendoc.file_names(kind, scale, root)


def bif_build(bin_dir, work, bif):
    os.makedirs(work, exist_ok=True)
    return run_timed([f"{bin_dir}/bif2boo", "--work", work, "--instance", "gen",
                      "--book", f"{work}/gen.boo", bif])


def icf_build(bin_dir, work, icf_desc, scale):
    for sub in ("store", "work", "book", "doc"):
        os.makedirs(f"{work}/{sub}", exist_ok=True)
    subprocess.run([f"{bin_dir}/mkicf", icf_desc, f"{work}/doc/gen{scale}.icf"], check=True)
    with open(f"{bin_dir}/quarn7-defaults.ini") as f:
        defaults = f.read()
    with open(f"{work}/store/quarn7-defaults.ini", "w") as f:
        f.write(defaults + f"DocumentDir={work}/doc/\nRuleDir={bin_dir}/\n"
                f"BookDir={work}/book/\nWorkDir={work}/work/\n")
    notebook = f"{work}/gen{scale}.bbo.txt"
    with open(notebook, "w") as f:
        f.write("<NotebookFile>\n<Notebook Name = gen.bbo>\n"
                "<Notebook Description = Generated benchmark book>\n"
                f"<Document Name = gen{scale}.icf>\n<Rules File Name = sample.rul>\n"
                f"<Book File Name = gen{scale}.boo>\n<Book Title = Generated Handbook>\n"
                "<Table Of Contents = Contents>\n<Language = U.S. English>\n<Codepage = 850>\n"
                "<Include Graphics? = No>\n<Start Skim ? = No>\n"
                "<Continue with missing references? = Yes>\n<Debug Mode = No>\n")
    return run_timed([f"{bin_dir}/bookbuild", "--settings", f"{work}/store", notebook])


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--tree", default="build-rel")
    parser.add_argument("--mb", type=float, default=None)
    parser.add_argument("--scales", type=int, nargs="+", default=[1, 4, 16])
    parser.add_argument("--forms", nargs="+", default=["bif", "icf"])
    parser.add_argument("--kinds", nargs="+", default=["handbook", "verses", "scripture"],
                        choices=sorted(gendoc.KINDS))
    parser.add_argument("--keep", help="folder for the documents and books (kept)")
    args = parser.parse_args()
    bin_dir = os.path.join(TOP, args.tree, "bin")
    root = args.keep or tempfile.mkdtemp(prefix="buildbench")
    os.makedirs(root, exist_ok=True)
    rows = []
    try:
        for kind, scale in ((k, s) for k in args.kinds for s in args.scales):
            bif, icf_desc = generate(kind, scale, root, args.mb)
            size = os.path.getsize(bif)
            for form in args.forms:
                work = f"{root}/{kind}-{form}{scale}"
                if form == "bif":
                    stages, code, out = bif_build(bin_dir, work, bif)
                else:
                    stages, code, out = icf_build(bin_dir, work, icf_desc, scale)
                messages = sorted({w[:8] for w in out.split() if w.startswith("QVX") and w[7:8] == "E"})
                rows.append((kind, form, scale, size, stages, code, " ".join(messages)))
                with open(f"{work}.log", "w") as f:
                    f.write(out)
    finally:
        if not args.keep:
            shutil.rmtree(root, ignore_errors=True)

    print(f"{'kind':<8} {'form':<5} {'scale':>5} {'MB':>6} {'stage':<12} {'wall s':>8} "
          f"{'cpu s':>8} {'peak MB':>8}  end")
    for kind, form, scale, size, stages, code, messages in rows:
        for name, wall, cpu, peak in stages:
            end = (f"exit {code} {messages}".strip()) if name == "total" else ""
            print(f"{kind:<8} {form:<5} {'x%d' % scale:>5} {size / 1048576:6.1f} {name:<12} "
                  f"{wall:8.2f} {cpu:8.2f} {peak / 1024:8.1f}  {end}")


if __name__ == "__main__":
    main()
