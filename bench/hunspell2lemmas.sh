#!/usr/bin/env bash
# Times hunspell2lemmas on each installed Hunspell dictionary it is given
# (default: en_US and de_DE) and prints its counts: bench/hunspell2lemmas.sh [build] [lang...]
set -euo pipefail
build=${1:-build}
shift || true
langs=("$@")
[ ${#langs[@]} -gt 0 ] || langs=(en_US de_DE)
tool="$build/bin/hunspell2lemmas"
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
for lang in "${langs[@]}"; do
  base=/usr/share/hunspell/$lang
  if [ ! -f "$base.aff" ]; then echo "$lang: not installed"; continue; fi
  start=$(date +%s.%N)
  "$tool" "$base" "$out/$lang.txt"
  end=$(date +%s.%N)
  printf '%s: %s s, lemma list %s bytes\n' "$lang" "$(awk -v a="$start" -v b="$end" 'BEGIN{printf "%.2f", b-a}')" "$(stat -c %s "$out/$lang.txt")"
done
