#!/usr/bin/env bash
# Runs every fuzz target of a clang tree for a given time each and prints
# one line per target: executions, coverage (edges), features, findings.
#   scripts/fuzz-all.sh [tree] [seconds] [jobs] [pattern]
# (pattern: an extended regular expression; only the targets it matches run)
# The tree is configured once with:
#   CC=clang CXX=clang++ cmake -S . -B build-fuzz -DQVX_SANITIZE=ON -DQVX_FUZZ=ON \
#     -DQVX_FUZZ_COVER_ALL=ON -DCMAKE_BUILD_TYPE=Debug && cmake --build build-fuzz -j
# (QVX_FUZZ_COVER_ALL gives libFuzzer coverage from every library; without
# it only the converter, the book builder and the engine are instrumented.)
# Each target starts from its seeds (fuzz/seeds/<target>/ of its folder, as
# the tests do) and grows a corpus of its own under <tree>/fuzz/long/.
# Findings (crash-*, leak-*, timeout-*) are kept there for a regression test.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
tree=$(cd "${1:-build-fuzz}" && pwd)
seconds=${2:-60}
jobs=${3:-$(nproc)}
pattern=${4:-.}
[ -d "$tree/fuzz" ] || { echo "no fuzz targets in $tree (configure with -DQVX_FUZZ=ON)" >&2; exit 1; }
export ASAN_OPTIONS=detect_leaks=1

run_one() {
  local target=$1 name seeds out
  name=$(basename "$target")
  seeds=$(find "$top" -path "*/fuzz/seeds/$name" -type d -not -path "$tree/*" | head -1)
  out="$tree/fuzz/long/$name"
  mkdir -p "$out/corpus"
  # An input that runs 20 s is a finding (timeout-*); the outer limit ends
  # a target that hangs where libFuzzer's own alarm cannot, and that counts
  # as a finding too.
  local rc=0
  (cd "$out" && timeout --kill-after=30 $((seconds + 300)) "$target" -max_total_time="$seconds" \
     -max_len=8192 -timeout=20 -print_final_stats=1 corpus ${seeds:+"$seeds"} > log 2>&1) || rc=$?
  if [ "$rc" -eq 124 ] || [ "$rc" -eq 137 ]; then
    echo "ended by the outer time limit" >> "$out/log"
    touch "$out/timeout-whole-run"
  fi
  local done execs cov ft findings
  done=$(grep -E '^#[0-9]+[[:space:]]+DONE' "$out/log" | tail -1 || true)
  execs=$(grep -oE 'stat::number_of_executed_units: *[0-9]+' "$out/log" | grep -oE '[0-9]+$' || echo "?")
  cov=$(grep -oE 'cov: [0-9]+' <<<"$done" | grep -oE '[0-9]+' || echo "?")
  ft=$(grep -oE 'ft: [0-9]+' <<<"$done" | grep -oE '[0-9]+' || echo "?")
  findings=$(find "$out" -maxdepth 1 \( -name 'crash-*' -o -name 'leak-*' -o -name 'timeout-*' -o -name 'oom-*' \) | wc -l)
  printf '%-26s %12s %8s %8s %9s\n' "$name" "$execs" "$cov" "$ft" "$findings"
}
export -f run_one
export top tree seconds

printf '%-26s %12s %8s %8s %9s\n' target executions edges features findings
find "$tree/fuzz" -maxdepth 1 -type f -executable -name '*_fuzz' | sort |
  grep -E "/[^/]*($pattern)[^/]*$" |
  xargs -P "$jobs" -I{} bash -c 'run_one "$@"' _ {}
