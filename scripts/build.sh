#!/usr/bin/env bash
# Configures and builds into a build tree: scripts/build.sh [tree] [cmake args...]
# A new tree is made for Ninja where it is installed: Make's generator spent
# about 100 processor-seconds walking its targets' dependency files even when
# nothing had to be built. A tree already made keeps the generator it has.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
tree=${1:-build}; shift || true
generator=()
if [ ! -f "$top/$tree/CMakeCache.txt" ] && command -v ninja >/dev/null 2>&1; then
  generator=(-G Ninja)
fi
cmake "${generator[@]}" -S "$top" -B "$top/$tree" "$@" >/dev/null
cmake --build "$top/$tree" -j"$(nproc)"
