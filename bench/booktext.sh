#!/usr/bin/env bash
# Times the book file builder's phases on a generated interchange file:
#   bench/booktext.sh [build] [megabytes]
# The linguistic library is the tests' stand-in (no base forms), which takes
# any dictionary file.
set -euo pipefail
build=${1:-build}
megabytes=${2:-4}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
echo dictionary > "$work/US.DIC"
"$build/bench/booktext_bench" "$work/US.DIC" "$megabytes" "$work"
