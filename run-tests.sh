#!/usr/bin/env bash
# Builds everything and runs every test: run-tests.sh [tree] [cmake args...]
set -euo pipefail
cd "$(dirname "$0")"
tree=${1:-build}; shift || true
scripts/deps.sh
scripts/build.sh "$tree" "$@"
cd "$tree" && ctest --output-on-failure -j"$(nproc)"
