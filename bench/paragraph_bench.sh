#!/usr/bin/env bash
# One paragraph of 1, 4 and 16 MB through the converter (bif2boo): time and
# peak memory of each. The stages run as far as the converter goes; the
# point is that time grows with the paragraph's size, not with its square.
# Usage: bench/paragraph_bench.sh [tree]   (default tree: build)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
bin="$top/${1:-build}/bin"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 - "$top/samples/handbook.bif" "$work" <<'PY'
import sys
head = open(sys.argv[1]).read().split('<body>')[0] + "<body>\n<h1 id='big'>Big\n<p>"
words = ['harbour', 'boats', 'ropes', 'order', 'small', 'kit', 'manual', 'keep']
for mb in (1, 4, 16):
    parts, size, i = [], 0, 0
    while size < mb * 1024 * 1024:
        w = words[i % len(words)] + ('\n' if i % 12 == 11 else ' ')
        parts.append(w); size += len(w); i += 1
    open(f"{sys.argv[2]}/p{mb}.bif", "w").write(head + ''.join(parts) + "\n</body>\n</Quirepk>\n")
PY
printf '%-6s %10s %12s\n' size seconds peak-KB
for mb in 1 4 16; do
  /usr/bin/time -f "%e %M" -o "$work/time" "$bin/bif2boo" --work "$work" "$work/p$mb.bif" >/dev/null 2>&1 || true
  read -r seconds peak < <(tail -1 "$work/time")
  printf '%-6s %10s %12s\n' "${mb}MB" "$seconds" "$peak"
done
