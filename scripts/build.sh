#!/usr/bin/env bash
# Configures and builds into a build tree: scripts/build.sh [tree] [cmake args...]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
tree=${1:-build}; shift || true
cmake -S "$top" -B "$top/$tree" "$@" >/dev/null
cmake --build "$top/$tree" -j"$(nproc)"
