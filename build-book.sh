#!/usr/bin/env bash
# Builds everything and runs the main job: a sample book build.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh
scripts/build.sh build
exec scripts/sample-book.sh build
